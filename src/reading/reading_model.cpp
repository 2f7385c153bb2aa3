/*
 * Holds the open book's page list and the selected page, and decides turns through PageTurnFor or
 * SpreadTurnFor. Showing a page is handed to the installed shower, and waiting turns are fetched
 * through the installed callback. The session's page record links the two halves: shownIndex finds
 * its row, and pageLoaded and neighbours build on that row. Per-page states and type texts live in
 * vectors kept the same length as the name list by openBook and closeBook.
 */
#include "reading/reading_model.h"

#include <cstdlib>
#include <utility>

#include "books/book_folder.h"

namespace zelk {

int ShownRowState(const TPageInfo& page) {
  return page.figureCount != 0 ? kRowShownWithFigures : kRowShown;
}

ReadingModel::ReadingModel(QObject* parent) : QObject(parent) {}

ReadingModel::~ReadingModel() = default;

// ---- The open book ----

void ReadingModel::openBook(std::shared_ptr<Book> book) {
  if (!book) {
    closeBook();
    return;
  }
  session_.bookInfo = book->info();
  location_ = book->location();
  kind_ = book->kind();
  names_ = book->pageNames();
  // Every row starts as listed with no type texts, and both vectors match the name count so
  // rowState and typeTexts can index them directly.
  states_.assign(static_cast<size_t>(names_.size()), kRowListed);
  types_.assign(static_cast<size_t>(names_.size()), QStringList());
  current_ = -1;
  // The copy into book_ must come before the move below, which leaves the parameter empty.
  book_ = book;
  session_.setBook(std::move(book));
  emit bookChanged();
}

void ReadingModel::closeBook() {
  session_.setBook(nullptr);
  session_.bookInfo = TBookInfo();
  session_.pageInfo = TPageInfo();
  location_.clear();
  kind_ = BookKind::Folder;
  book_.reset();
  names_.clear();
  states_.clear();
  types_.clear();
  current_ = -1;
  emit bookChanged();
}

std::vector<qint64> ReadingModel::entries() const {
  std::vector<qint64> entries;
  if (!book_) return entries;
  entries.reserve(book_->pages().size());
  for (const ListedPage& page : book_->pages()) entries.push_back(page.entry);
  return entries;
}

ListedPage ReadingModel::page(int index) const {
  // Out-of-range indexes give an empty value, including when no book is open, because pageCount is
  // then 0.
  if (index < 0 || index >= pageCount()) return {};
  return book_->page(index);
}

QString ReadingModel::pagePath(int index) const {
  if (index < 0 || index >= pageCount()) return QString();
  return location_ + QLatin1Char(kPathDelimiter) + names_[index];
}

SessionPage ReadingModel::sessionPage(int index) const {
  if (index < 0 || index >= pageCount()) return {};
  return SessionPage(pagePath(index), book_->page(index).entry);
}

int ReadingModel::indexOfName(const QString& name) const {
  // QStringList::indexOf returns the first exact match as qsizetype, or -1 when none matches.
  return static_cast<int>(names_.indexOf(name));
}

// ---- The reading position ----

void ReadingModel::setCurrent(int index, bool byName) {
  // Any index outside 0..pageCount-1 becomes -1; the signal is emitted even when the selection did
  // not change.
  current_ = index >= 0 && index < pageCount() ? index : -1;
  emit currentChanged(current_, byName);
}

void ReadingModel::select(int index) {
  const int wanted = index >= 0 && index < pageCount() ? index : -1;
  // Unlike setCurrent, choosing the row already selected emits nothing.
  if (wanted == current_) return;
  setCurrent(wanted, false);
}

void ReadingModel::selectByName(const QString& path) {
  // With no delimiter, lastIndexOf gives -1 and the whole path is taken as the name.
  const QString name = path.mid(path.lastIndexOf(QLatin1Char(kPathDelimiter)) + 1);
  setCurrent(indexOfName(name), true);
}

bool ReadingModel::turn(int tag) {
  const PageTurn turn = spreads_ ? SpreadTurnFor({pageCount(), current_}, coverAlone_, tag)
                                 : PageTurnFor({pageCount(), current_}, tag);
  if (!turn.acts) return false;
  // Three callbacks go to the queued turns: moving the selection, taking the waiting turns, and
  // showing the selected page.
  queuedTurns_.turn([&] { setCurrent(turn.select, false); },
                    [this] {
                      if (takeWaiting_) takeWaiting_();
                    },
                    [this] { showCurrent(false); });
  return true;
}

void ReadingModel::setSpreads(bool on, bool coverAlone) {
  spreads_ = on;
  coverAlone_ = coverAlone;
}

void ReadingModel::goTo(int index) {
  setCurrent(index, false);
  showCurrent(false);
}

void ReadingModel::showCurrent(bool force) {
  if (current_ < 0 || !shower_) return;
  shower_(force);
}

// ---- The page shown ----

int ReadingModel::shownIndex() const {
  const TPageInfo& shown = session_.pageInfo;
  // A record from another folder or archive never matches, even if a page there has the same name.
  if (location_ + QLatin1Char(kPathDelimiter) != shown.folder) return -1;
  int first = -1;
  for (int i = 0; i < pageCount(); ++i) {
    if (names_[i] != shown.fileName) continue;
    // A record without an entry (negative) takes the first page of its name; otherwise the page
    // with the same entry wins, and the first name match is kept as the fallback.
    if (shown.entry < 0 || book_->page(i).entry == shown.entry) return i;
    if (first < 0) first = i;
  }
  return first;
}

void ReadingModel::pageLoaded() {
  const int index = shownIndex();
  if (index < 0) return;
  states_[static_cast<size_t>(index)] = ShownRowState(session_.pageInfo);
  emit rowStateChanged(index);
}

int ReadingModel::rowState(int index) const {
  if (index < 0 || index >= pageCount()) return kRowListed;
  return states_[static_cast<size_t>(index)];
}

QList<SessionPage> ReadingModel::neighbours() const {
  const int at = shownIndex();
  if (at < 0) return {};
  if (spreads_) {
    // The next spread's two pages first, then the pages before this spread
    // (the page beside the one shown is in view and decoded already).
    QList<SessionPage> pages;
    // Example with page 4 shown: decode order is 6, 7, 5, 3, 2; rows outside the list are dropped.
    for (const int row : {at + 2, at + 3, at + 1, at - 1, at - 2}) {
      if (row >= 0 && row < pageCount()) pages << sessionPage(row);
    }
    return pages;
  }
  QList<SessionPage> rows;
  rows.reserve(pageCount());
  // Only rows within two of the shown page carry a real page; the others stay empty, so
  // PrefetchNeighbours sees nothing else.
  for (int i = 0; i < pageCount(); ++i)
    rows << (std::abs(i - at) <= 2 ? sessionPage(i) : SessionPage());
  return PrefetchNeighbours(rows, at);
}

// ---- Type codes ----

void ReadingModel::scanTypeCodes() {
  // Only folder books are read; for a ZIP book the signal is still emitted, with the texts
  // unchanged.
  if (kind_ == BookKind::Folder) {
    for (int i = 0; i < pageCount(); ++i) {
      if (const auto code = ReadPageTypeCode(pagePath(i)))
        types_[static_cast<size_t>(i)].append(TypeCodeText(*code));
    }
  }
  emit typeTextsChanged();
}

QStringList ReadingModel::typeTexts(int index) const {
  if (index < 0 || index >= pageCount()) return {};
  return types_[static_cast<size_t>(index)];
}

}  // namespace zelk
