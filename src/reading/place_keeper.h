#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "books/book_kind.h"
#include "books/reading_places.h"

class QSettings;

namespace zelk {

class ReadingModel;

// One of the last books read, as a menu lists it.
struct RecentBook {
  // The book's title, or its file or folder name when it has no title of its
  // own; cut to kRecentBookTextLength characters and with "&" doubled, as a
  // menu item's text.
  QString text;
  QString location;
  BookKind kind = BookKind::Folder;

  bool operator==(const RecentBook&) const = default;
};
// A menu item shows this much of a book's title.
inline constexpr qsizetype kRecentBookTextLength = 80;
RecentBook RecentBookOf(const ReadingPlace& place);

// Where the reader stopped in each book, across runs: the places kept in the
// settings file (their own group, apart from the window's settings), the
// page shown remembered after each load and written a few seconds later, the
// page a book opens at, the book to reopen at start and the last books read.
// No widgets: the window calls it and shows what it answers.
class PlaceKeeper : public QObject {
  Q_OBJECT
 public:
  // The places are written this long after a change, at most once per such
  // span, so that a crash costs seconds of reading, not the session.
  static constexpr int kSaveDelayMs = 3000;

  explicit PlaceKeeper(ReadingModel& reading, QObject* parent = nullptr);

  // Reads the places and the switch from `settings`.
  void load(QSettings& settings);
  // Writes them into `settings`; a write waiting for its delay is dropped.
  void save(QSettings& settings);
  // Writes them into the settings file now, unless that file could not be
  // read whole at start (it is never written over then).
  void saveNow();
  // Has them written kSaveDelayMs after the first change since the last
  // write; later changes do not put the write off.
  void scheduleSave();
  // The delayed write's timer; its object name is "placeSaveTimer".
  QTimer* saveTimer() { return &saveTimer_; }

  const ReadingPlaces& places() const { return places_; }
  // Whether places are kept at all (the switch, on by default).
  bool enabled() const { return places_.enabled(); }
  // Turns the switch; turning it on remembers the page shown when there is
  // one (`pageShown`). Either way the places are written soon.
  void setEnabled(bool on, bool pageShown);

  // A page was loaded: it becomes its book's place, when places are kept and
  // the page is one of the open book's, and a change is written soon.
  void rememberShownPage();
  // The page to open the open book at: its remembered page when places are
  // kept and the book still has that page, else the first; -1 for no page.
  int startPage() const;
  // The book to reopen at start: the most recent one, when places are kept
  // and it is still there (a book that is gone is passed over quietly).
  std::optional<ReadingPlace> bookToReopen() const;
  // The last books read, most recent first; none while places are not kept.
  QList<RecentBook> recentBooks() const;

 private:
  ReadingModel& reading_;
  ReadingPlaces places_;
  QTimer saveTimer_;
};

}  // namespace zelk
