// The main window's reading comfort: where the reader stopped in each book
// and the last books read, the window's layout across runs, books named on
// the command line, the page counter, going to a page by its number, zoom
// steps from the keyboard and the wheel, and the page list's thumbnail mode.
// The rules live in place_keeper, window_settings, navigation and
// page_thumbnails; these handlers read their senders and call them.

#include <QAction>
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
#include "reading/place_keeper.h"

namespace zelk {
namespace {

bool OnSomeScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(frame)) return true;
  return false;
}

}  // namespace

// ---- Reading places and the window's layout ----

void TZelkView::loadReadingState() {
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  placeKeeper_->load(settings);
  RememberPlace1->setChecked(placeKeeper_->enabled());
  const ViewSettings view = ReadViewSettings(settings, settingsFileReadable());
  reading_.session().setCacheBudget(PageCacheBytes(view.cacheMB));
  Thumbnails1->setChecked(view.thumbnails);
  pageThumbnails_->setOn(view.thumbnails);
  viewCommands_->setNight(view.night);
  viewCommands_->setCoverAlone(view.coverAlone);
  viewCommands_->setRightToLeft(view.rightToLeft);
  viewCommands_->setTrimMargins(view.trimMargins);
  setPageLayout(view.layout);
}

void TZelkView::saveReadingState() {
  placeKeeper_->saveTimer()->stop();
  if (!settingsFileReadable()) return;
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  placeKeeper_->save(settings);
  ViewSettings view;
  view.thumbnails = pageThumbnails_->isOn();
  view.night = viewCommands_->night();
  view.layout = viewCommands_->layout();
  view.rightToLeft = viewCommands_->rightToLeft();
  view.coverAlone = viewCommands_->coverAlone();
  view.trimMargins = viewCommands_->trimMargins();
  WriteViewSettings(settings, view);
  // Full screen hides the bars and the frame; the layout to keep is the one
  // from before it.
  if (isFullScreen()) return;
  WriteWindowSetting(settings, WindowSetting::Geometry, saveGeometry());
  WriteWindowSetting(settings, WindowSetting::State, saveState());
  if (const int listWidth = PageListWidthToKeep(Splitter1->sizes(), lsFileList->isHidden()))
    WriteWindowSetting(settings, WindowSetting::PageListWidth, listWidth);
}

bool TZelkView::restoreWindowState() {
  QSettings settings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
  const QByteArray geometry = ReadWindowSetting(settings, WindowSetting::Geometry).toByteArray();
  if (geometry.isEmpty() || !restoreGeometry(geometry)) return false;
  restoreState(ReadWindowSetting(settings, WindowSetting::State).toByteArray());
  // The splitter is not laid out before the window shows: share out the
  // restored width as the window's building does with the design width.
  const QList<int> sizes =
      RestoredPageListSizes(ReadWindowSetting(settings, WindowSetting::PageListWidth).toInt(),
                            width(), Splitter1->handleWidth());
  if (!sizes.isEmpty()) Splitter1->setSizes(sizes);
  // A screen that was there when the window closed may be gone now.
  if (!OnSomeScreen(frameGeometry())) {
    if (const QScreen* s = QGuiApplication::primaryScreen())
      move(s->availableGeometry().center() - rect().center());
  }
  return true;
}

const ReadingPlaces& TZelkView::readingPlaces() const {
  return placeKeeper_->places();
}

void TZelkView::RememberPlace1Click(QObject*) {
  const bool on = !RememberPlace1->isChecked();
  RememberPlace1->setChecked(on);
  placeKeeper_->setEnabled(on, scBookPanel->hasPage());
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
  const int at = placeKeeper_->startPage();
  if (at >= 0) reading_.goTo(at);
}

bool TZelkView::openRememberedBook() {
  const std::optional<ReadingPlace> place = placeKeeper_->bookToReopen();
  if (!place) return true;
  try {
    OpenBook(place->location, place->kind);
  } catch (...) {
    reportCurrentException();
    return false;
  }
  return true;
}

void TZelkView::fillRecentBooks() {
  RecentBooks1->clear();
  const QList<RecentBook> books = placeKeeper_->recentBooks();
  for (const RecentBook& book : books) {
    QAction* item = RecentBooks1->addAction(book.text);
    item->setToolTip(book.location);
    item->setStatusTip(book.location);
    connect(item, &QAction::triggered, this,
            [this, book] { runGuarded([&] { OpenBook(book.location, book.kind); }); });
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
