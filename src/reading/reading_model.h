#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "books/book.h"
#include "books/book_info.h"
#include "books/book_kind.h"
#include "pages/page_info.h"
#include "pages/queued_turns.h"
#include "pages/reading_session.h"
#include "reading/page_turn.h"

namespace zelk {

// How a page of the list stands: listed and not yet shown, shown, shown and
// carrying figures. (A cross marks nothing the viewer does today.)
enum RowState { kRowListed = 0, kRowShown = 1, kRowCross = 2, kRowShownWithFigures = 3 };

// The state a page's row takes once the page has been shown: 3 with figures,
// 1 without.
int ShownRowState(const TPageInfo& page);

// What is being read, without a window: the open book (its location, kind,
// ordered pages and information), the reading position in it (the selected
// page), the record of the page last loaded, each page's state, and the
// session that reads, decodes and caches the pages. The rules of moving
// through the book live here; the window asks and shows what is announced.
//
// The reading position is the selected page, -1 when none: a turn past
// either end selects nothing while the page last shown stays shown, and the
// next turn starts again at the first page. The page shown is the one the
// page record names; it need not be the selected one.
//
// Showing a page is the window's work (it picks the decoder and the colours
// and paints): the model hands that to the page shower the window installs,
// called with the position already selected.
class ReadingModel : public QObject {
  Q_OBJECT
 public:
  explicit ReadingModel(QObject* parent = nullptr);
  ~ReadingModel() override;

  // Reads, decodes and caches the book's pages; keeps the page record.
  ReadingSession& session() { return session_; }
  const ReadingSession& session() const { return session_; }
  // The record of the page last loaded (written by the page loader).
  TPageInfo& pageInfo() { return session_.pageInfo; }
  const TPageInfo& pageInfo() const { return session_.pageInfo; }
  // The open book's information (written when a book is opened).
  TBookInfo& bookInfo() { return session_.bookInfo; }
  const TBookInfo& bookInfo() const { return session_.bookInfo; }

  // ---- The open book ----

  // Opens a listed book: its pages replace the list (each one listed, none
  // selected), its information the book record, and the session reads
  // through it. Announces bookChanged().
  void openBook(std::shared_ptr<Book> book);
  // No book: no pages, no location, no book information and no page record,
  // so any page opened next lists its book afresh. Announces bookChanged().
  void closeBook();

  // The book's folder (no trailing delimiter) or ZIP file; empty with no book.
  const QString& location() const { return location_; }
  // The open book, or null.
  const std::shared_ptr<Book>& book() const { return book_; }
  BookKind kind() const { return kind_; }
  int pageCount() const { return static_cast<int>(names_.size()); }
  const QStringList& pageNames() const { return names_; }
  // Every page's archive entry in list order (-1 where a page has none).
  std::vector<qint64> entries() const;
  // Page `index` as the book reads it, and its path: location, the
  // delimiter, the page's name.
  ListedPage page(int index) const;
  QString pagePath(int index) const;
  SessionPage sessionPage(int index) const;
  // The first page of that exact name; -1 when none.
  int indexOfName(const QString& name) const;

  // ---- The reading position ----

  int current() const { return current_; }
  // Makes `index` (or, when out of range, no page) the selected page without
  // showing it: the reader picked a row. Announces currentChanged().
  void select(int index);
  // Selects the first page named as the name part of `path` (exact
  // comparison), or none. Announces currentChanged() with `byName` set.
  void selectByName(const QString& path);
  // A page turn by tag (PageTurnTag): the turn rule picks the new selection,
  // then the selected page, if any, is shown. On a book of fewer than two
  // pages nothing happens. False when the turn did nothing at all.
  // Before the page is shown the turns already waiting are taken (see
  // setWaitingTurns()); a turn among them only moves the selection, and the
  // page at the last selection is shown once.
  bool turn(int tag);
  // Delivers the turns waiting behind the one being made (the window runs
  // its pending events, keys pressed while a page loaded); each comes back
  // through turn(). Without it every turn shows its page.
  void setWaitingTurns(std::function<void()> takeWaiting) { takeWaiting_ = std::move(takeWaiting); }
  // Turns that moved the selection without showing their page.
  int passedTurns() const { return queuedTurns_.passed(); }
  // Turns move by spreads of two pages (the first alone with `coverAlone`)
  // while `on`: from a page to the first page of the spread named.
  void setSpreads(bool on, bool coverAlone);
  bool spreads() const { return spreads_; }
  // Selects page `index` (or none when out of range) and shows it.
  void goTo(int index);
  // Shows the selected page, if any; `force` loads it even when it is the
  // page already shown (the reload command).
  void showCurrent(bool force = false);

  // Called by showCurrent() and the turns to show the selected page; the
  // window installs it. It may throw; the exception leaves the model as the
  // turn left it.
  using PageShower = std::function<void(bool force)>;
  void setPageShower(PageShower shower) { shower_ = std::move(shower); }

  // ---- The page shown ----

  // The page of the list the page record names (the one of its archive entry
  // when the record has one, else the first of its name); -1 when the record
  // names a page of another book or none.
  int shownIndex() const;
  // A page has been loaded: its row takes its shown state. Announces
  // rowStateChanged() for it.
  void pageLoaded();
  int rowState(int index) const;
  // The pages to decode ahead of a turn from the page shown: the next two
  // and the previous one, those that exist (in spreads: the two pages after
  // the spread, the page beside the one shown and the two before); nothing
  // when no page of the list is shown.
  QList<SessionPage> neighbours() const;

  // ---- Type codes ----

  // Reads every page's type code (byte 15 of its file) and adds its text to
  // the page's texts. Pages whose file cannot be read or is shorter than 16
  // bytes get nothing, and so do the entries of a ZIP book. Announces
  // typeTextsChanged().
  void scanTypeCodes();
  // The texts the scans have collected for page `index`, first scan first.
  QStringList typeTexts(int index) const;

 signals:
  // The page list was replaced (another book, or none).
  void bookChanged();
  // The selected page changed to `index` (-1: none). `byName` when the page
  // was selected by its name rather than by a turn or the reader.
  void currentChanged(int index, bool byName);
  void rowStateChanged(int index);
  void typeTextsChanged();

 private:
  void setCurrent(int index, bool byName);

  ReadingSession session_;
  QString location_;
  BookKind kind_ = BookKind::Folder;
  // The open book, and its page names in list order as the list shows them.
  std::shared_ptr<Book> book_;
  QStringList names_;
  std::vector<int> states_;
  std::vector<QStringList> types_;
  int current_ = -1;
  PageShower shower_;
  bool spreads_ = false;
  bool coverAlone_ = true;
  std::function<void()> takeWaiting_;
  // Page turns that come faster than pages are shown.
  QueuedTurns queuedTurns_;
};

}  // namespace zelk
