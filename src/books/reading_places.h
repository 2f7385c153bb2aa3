#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include "books/book_kind.h"

class QSettings;

namespace zelk {

// Where the reader stopped in each book: the last page shown, by the book's
// location (a book folder or a ZIP file) and kind. The most recent book comes
// first. Kept in its own settings group, apart from the window's settings.
struct ReadingPlace {
  QString location;
  BookKind kind = BookKind::Folder;
  QString title;
  QString page;  // the page's name within the book
  // Values of the stored entry that this version does not know, by key, kept
  // so that a newer version's settings survive a run of this one.
  QVariantMap unknown;

  bool operator==(const ReadingPlace&) const = default;
};

class ReadingPlaces {
 public:
  static constexpr const char* kGroup = "Reading";
  static constexpr int kMaxBooks = 200;
  static constexpr int kRecentBooks = 10;
  // The longest location or page name kept; longer ones are not remembered.
  static constexpr qsizetype kMaxTextLength = 4096;

  // Reads the group; entries without a location or a page are dropped. A
  // stored count past kMaxBooks is read as kMaxBooks: nothing past it would
  // be kept.
  void load(QSettings& settings);
  // Writes the switch and the list again. Keys of the group that this
  // version does not know stay as they are.
  void save(QSettings& settings) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // Makes `place` the most recent entry, replacing the book's older entry
  // (whose unknown values it keeps) and dropping the oldest past kMaxBooks.
  void remember(const ReadingPlace& place);
  // The book's entry, or null.
  const ReadingPlace* find(const QString& location, BookKind kind) const;
  // The most recent entry, or null.
  const ReadingPlace* last() const;
  // Up to `count` most recent entries.
  QList<ReadingPlace> recent(int count = kRecentBooks) const;
  const QList<ReadingPlace>& all() const { return places_; }

 private:
  QList<ReadingPlace> places_;
  bool enabled_ = true;
};

}  // namespace zelk
