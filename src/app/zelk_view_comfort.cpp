// The main window's reading comfort: where the reader stopped in each book
// and the last books read, the window's layout across runs, books named on
// the command line, the page counter, going to a page by its number, zoom
// steps from the keyboard and the wheel, and the page list's thumbnail mode.
// The rules live in reading_places, navigation and page_thumbnails; these
// handlers read their senders and call them.

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTreeWidget>

#include "app/book_commands.h"
#include "app/navigation.h"
#include "app/page_list.h"
#include "app/page_thumbnails.h"
#include "app/page_view.h"
#include "app/view_commands.h"
#include "app/window_settings.h"
#include "app/zelk_view.h"
#include "platform/configure_settings.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/handler_guard.h"

namespace zelk {
namespace {

// A menu item shows this much of a book's title.
constexpr qsizetype kMenuTitleLength = 80;

// The shown name of a remembered book: its title, or its file or folder name
// when the book has no title of its own.
QString BookMenuText(const ReadingPlace& place) {
  QString title = place.title;
  if (title.isEmpty() || title == QLatin1String(kUnknownText))
    title = QFileInfo(place.location).fileName();
  if (title.size() > kMenuTitleLength) title = title.left(kMenuTitleLength) + QChar(0x2026);
  return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

bool OnSomeScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(frame)) return true;
  return false;
}

}  // namespace

// ---- Reading places and the window's layout ----

void TZelkView::loadReadingState() {
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  places().load(settings);
  RememberPlace1->setChecked(places().enabled());
  // The memory kept for decoded pages ahead of page turns, in megabytes.
  const int defaultCacheMB = WindowSettingDefault(WindowSetting::CacheMB).toInt();
  bool number = false;
  const int cacheMB = ReadWindowSetting(settings, WindowSetting::CacheMB).toInt(&number);
  reading_.session().setCacheBudget(PageCacheBytes(number ? cacheMB : defaultCacheMB));
  // Written out so that the setting can be found and changed.
  if (!settings.contains(WindowSettingKey(WindowSetting::CacheMB)) && settingsFileReadable())
    WriteWindowSetting(settings, WindowSetting::CacheMB, defaultCacheMB);
  const bool thumbnails = ReadWindowSetting(settings, WindowSetting::Thumbnails).toBool();
  Thumbnails1->setChecked(thumbnails);
  pageThumbnails_->setOn(thumbnails);
  viewCommands_->setNight(ReadWindowSetting(settings, WindowSetting::Night).toBool());
  viewCommands_->setCoverAlone(ReadWindowSetting(settings, WindowSetting::CoverAlone).toBool());
  viewCommands_->setRightToLeft(ReadWindowSetting(settings, WindowSetting::RightToLeft).toBool());
  viewCommands_->setTrimMargins(ReadWindowSetting(settings, WindowSetting::TrimMargins).toBool());
  setPageLayout(PageLayoutFromName(ReadWindowSetting(settings, WindowSetting::Layout).toString())
                    .value_or(PageLayoutKind::Single));
}

void TZelkView::saveReadingState() {
  placeSaveTimer_->stop();
  if (!settingsFileReadable()) return;
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  places().save(settings);
  WriteWindowSetting(settings, WindowSetting::Thumbnails, pageThumbnails_->isOn());
  WriteWindowSetting(settings, WindowSetting::Night, viewCommands_->night());
  WriteWindowSetting(settings, WindowSetting::Layout, PageLayoutName(viewCommands_->layout()));
  WriteWindowSetting(settings, WindowSetting::RightToLeft, viewCommands_->rightToLeft());
  WriteWindowSetting(settings, WindowSetting::CoverAlone, viewCommands_->coverAlone());
  WriteWindowSetting(settings, WindowSetting::TrimMargins, viewCommands_->trimMargins());
  // Full screen hides the bars and the frame; the layout to keep is the one
  // from before it.
  if (isFullScreen()) return;
  WriteWindowSetting(settings, WindowSetting::Geometry, saveGeometry());
  WriteWindowSetting(settings, WindowSetting::State, saveState());
  const QList<int> sizes = Splitter1->sizes();
  if (!lsFileList->isHidden() && !sizes.isEmpty() && sizes.first() > 0)
    WriteWindowSetting(settings, WindowSetting::PageListWidth, sizes.first());
}

bool TZelkView::restoreWindowState() {
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  const QByteArray geometry = ReadWindowSetting(settings, WindowSetting::Geometry).toByteArray();
  if (geometry.isEmpty() || !restoreGeometry(geometry)) return false;
  restoreState(ReadWindowSetting(settings, WindowSetting::State).toByteArray());
  // The splitter is not laid out before the window shows: share out the
  // restored width as the window's building does with the design width.
  const int listWidth = ReadWindowSetting(settings, WindowSetting::PageListWidth).toInt();
  if (listWidth > 0 && listWidth < width())
    Splitter1->setSizes({listWidth, width() - listWidth - Splitter1->handleWidth()});
  // A screen that was there when the window closed may be gone now.
  if (!OnSomeScreen(frameGeometry())) {
    if (const QScreen* s = QGuiApplication::primaryScreen())
      move(s->availableGeometry().center() - rect().center());
  }
  return true;
}

void TZelkView::savePlaces() {
  placeSaveTimer_->stop();
  if (!settingsFileReadable()) return;
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  places().save(settings);
}

void TZelkView::schedulePlaceSave() {
  // Not restarted by later changes: a reader turning pages steadily still
  // has them written every few seconds.
  if (!placeSaveTimer_->isActive()) placeSaveTimer_->start();
}

const ReadingPlaces& TZelkView::readingPlaces() const {
  return bookCommands_->places();
}

ReadingPlaces& TZelkView::places() {
  return bookCommands_->places();
}

void TZelkView::rememberShownPage() {
  if (bookCommands_->rememberShownPage()) schedulePlaceSave();
}

void TZelkView::RememberPlace1Click(QObject*) {
  const bool on = !RememberPlace1->isChecked();
  RememberPlace1->setChecked(on);
  places().setEnabled(on);
  if (on && scBookPanel->hasPage()) rememberShownPage();
  schedulePlaceSave();
}

void TZelkView::Thumbnails1Click(QObject*) {
  const bool on = !Thumbnails1->isChecked();
  Thumbnails1->setChecked(on);
  pageThumbnails_->setOn(on);
}

// ---- Opening books ----

void TZelkView::OpenBook(const QString& location, BookKind kind) {
  const QString before = reading_.location();
  const BookKind beforeKind = reading_.kind();
  switch (kind) {
    case BookKind::Zip:
      ListZipBook(location);
      break;
    case BookKind::Tiff:
      ListTiffBook(location);
      break;
    case BookKind::Folder:
      ListBookFolder(location);
      break;
  }
  const QString after = reading_.location();
  if (after.isEmpty() || (after == before && reading_.kind() == beforeKind)) return;
  showBookStart();
}

void TZelkView::showBookStart() {
  const int at = bookCommands_->startPage();
  if (at >= 0) reading_.goTo(at);
}

bool TZelkView::openRememberedBook() {
  const ReadingPlace* last = places().enabled() ? places().last() : nullptr;
  if (!last) return true;
  const ReadingPlace place = *last;
  const QFileInfo book(place.location);
  // A book that is gone is passed over quietly: nobody asked for it this time.
  if (place.kind == BookKind::Folder ? !book.isDir() : !book.isFile()) return true;
  try {
    OpenBook(place.location, place.kind);
  } catch (...) {
    reportCurrentException();
    return false;
  }
  return true;
}

void TZelkView::fillRecentBooks() {
  RecentBooks1->clear();
  const QList<ReadingPlace> books = places().enabled() ? places().recent() : QList<ReadingPlace>();
  for (const ReadingPlace& place : books) {
    QAction* item = RecentBooks1->addAction(BookMenuText(place));
    item->setToolTip(place.location);
    item->setStatusTip(place.location);
    connect(item, &QAction::triggered, this,
            [this, place] { runGuarded([&] { OpenBook(place.location, place.kind); }); });
  }
  if (books.isEmpty()) RecentBooks1->addAction(tr("(无)"))->setEnabled(false);
}

// ---- Going to a page, zoom steps ----

void TZelkView::GotoPage1Click(QObject*) {
  const int rows = reading_.pageCount();
  if (rows == 0) return;
  const int shown = reading_.shownIndex();
  const int at = shown >= 0 ? shown + 1 : 1;
  const std::optional<QString> typed =
      dialogs().inputText(this, tr("转到页"), tr("页码 (1-%1):").arg(rows), QString::number(at));
  if (!typed) return;
  const int number = ParsePageNumber(*typed, rows);
  if (number == 0) {
    dialogs().inform(this, tr("无效的页码，请输入1到%1之间的数字。").arg(rows));
    return;
  }
  reading_.goTo(number - 1);
}

void TZelkView::ZoomIn1Click(QObject* sender) {
  stepZoom(TagOf(sender) < 0 ? -1 : 1);
}

void TZelkView::stepZoom(int direction) {
  if (!scBookPanel->hasPage() || !btZoom->isEnabled() || Splitter2->sizes().size() != 2) return;
  viewCommands_->stepZoom(direction);
  Splitter2Moved(Splitter2);
}

}  // namespace zelk
