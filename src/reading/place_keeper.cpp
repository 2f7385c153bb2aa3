/*
 * Remembers where the reader stopped in each book, using a ReadingPlaces store fed from the
 * ReadingModel's open book and page record. rememberShownPage stores the loaded page and arms a
 * single-shot timer, and the timer's timeout calls saveNow, which writes the store to the
 * application's settings. startPage, bookToReopen and recentBooks answer from the store, and each
 * gives nothing back while the switch is off.
 */
#include "reading/place_keeper.h"

#include <QChar>
#include <QFileInfo>
#include <QSettings>

#include "books/book_folder.h"
#include "books/book_info.h"
#include "platform/configure_settings.h"
#include "reading/reading_model.h"

namespace zelk {

RecentBook RecentBookOf(const ReadingPlace& place) {
  QString title = place.title;
  if (title.isEmpty() || title == QLatin1String(kUnknownText))
    title = QFileInfo(place.location).fileName();
  if (title.size() > kRecentBookTextLength)
    title = title.left(kRecentBookTextLength) + QChar(0x2026);
  // The ampersands are doubled after the cut, so a menu shows them rather than treating them as
  // shortcut marks; the text can then run past 81 characters.
  return {title.replace(QLatin1Char('&'), QStringLiteral("&&")), place.location, place.kind};
}

PlaceKeeper::PlaceKeeper(ReadingModel& reading, QObject* parent)
    : QObject(parent), reading_(reading), saveTimer_(this) {
  saveTimer_.setObjectName(QStringLiteral("placeSaveTimer"));
  saveTimer_.setSingleShot(true);
  saveTimer_.setInterval(kSaveDelayMs);
  connect(&saveTimer_, &QTimer::timeout, this, &PlaceKeeper::saveNow);
}

void PlaceKeeper::load(QSettings& settings) {
  places_.load(settings);
}

void PlaceKeeper::save(QSettings& settings) {
  saveTimer_.stop();
  places_.save(settings);
}

void PlaceKeeper::saveNow() {
  saveTimer_.stop();
  // A settings file that could not be read whole at start is never written over.
  if (!settingsFileReadable()) return;
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  places_.save(settings);
}

void PlaceKeeper::scheduleSave() {
  // Not restarted by later changes: a reader turning pages steadily still
  // has them written every few seconds.
  if (!saveTimer_.isActive()) saveTimer_.start();
}

void PlaceKeeper::setEnabled(bool on, bool pageShown) {
  places_.setEnabled(on);
  if (on && pageShown) rememberShownPage();
  scheduleSave();
}

void PlaceKeeper::rememberShownPage() {
  if (!places_.enabled()) return;
  const QString location = reading_.location();
  const TPageInfo& page = reading_.pageInfo();
  // Only a page whose folder is the open book's location plus the delimiter counts; a record
  // naming another book's page is skipped.
  if (location.isEmpty() || page.folder != location + QLatin1Char(kPathDelimiter)) return;
  const QList<ReadingPlace> before = places_.all();
  places_.remember({location, reading_.kind(), reading_.bookInfo().title, page.fileName, {}});
  // A write is scheduled only when remembering changed the stored places, so reloading the same
  // page costs no write.
  if (places_.all() != before) scheduleSave();
}

int PlaceKeeper::startPage() const {
  if (reading_.pageCount() == 0) return -1;
  int at = -1;
  if (places_.enabled()) {
    if (const ReadingPlace* place = places_.find(reading_.location(), reading_.kind()))
      at = reading_.indexOfName(place->page);
  }
  // A remembered page the book no longer has gives -1 from indexOfName, so the book opens at page
  // 0.
  return at >= 0 ? at : 0;
}

std::optional<ReadingPlace> PlaceKeeper::bookToReopen() const {
  const ReadingPlace* last = places_.enabled() ? places_.last() : nullptr;
  if (!last) return std::nullopt;
  const QFileInfo book(last->location);
  // A folder book must still be a directory and any other kind a file; if the check fails, nothing
  // is reopened.
  if (last->kind == BookKind::Folder ? !book.isDir() : !book.isFile()) return std::nullopt;
  return *last;
}

QList<RecentBook> PlaceKeeper::recentBooks() const {
  QList<RecentBook> books;
  if (!places_.enabled()) return books;
  for (const ReadingPlace& place : places_.recent()) books.append(RecentBookOf(place));
  return books;
}

}  // namespace zelk
