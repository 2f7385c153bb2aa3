// The main window's part in showing a book: loading and reloading pages,
// listing book folders, the page view's commands, the status bar and the
// caption. The work itself is done by the page loader, the page view and the
// book listing; these handlers read their senders and call them.

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStorageInfo>
#include <QTime>
#include <QTreeWidget>

#include "app/color_panel.h"
#include "app/compress_book.h"
#include "app/export_pdf.h"
#include "app/page_list.h"
#include "app/page_status.h"
#include "app/page_view.h"
#include "app/zelk_view.h"
#include "books/book_folder.h"
#include "books/zip_book.h"
#include "extdec/external_render.h"
#include "extdec/outside_decoder_window.h"
#include "pages/page_image.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

namespace zelk {
namespace {

// The extension as the platform's path functions give it: from the last dot
// of the name part, dot included.
QString Extension(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char(kPathDelimiter)) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

// The open command's filters: page files, images, ZIP books.
QStringList PageOpenFilters() {
  return {
      TZelkView::tr("PDG文件(*.pdg) (*.pdg)"),
      TZelkView::tr("Image files(*.jpg,*.gif) (*.jpg *.gif)"),
      TZelkView::tr("Zipped book(*.zip) (*.zip)"),
  };
}

}  // namespace

// ---- Loading pages ----

void TZelkView::LoadPageFile(const QString& path, bool force, qint64 entry) {
  if (ListBookKind(lsFileList) == BookKind::Zip && CompressionRunning()) {
    dialogs().inform(this, QString::fromUtf8(kCompressionBusyText));
    return;
  }
  PageLoadOptions options;
  options.builtInDecoder = cbDecoder->currentIndex() <= 0;
  RenderOptions colours;
  colours.ink = PixelFromColourValue(foreColor->colorRef());
  colours.paper = PixelFromColourValue(bkColor->colorRef());
  // A load that goes past the skip rule ends the wait of an older load still
  // waiting for the outside decoder; one that is skipped, or whose file
  // cannot be read, leaves it waiting, since nothing newer will be shown.
  SessionLoad loaded = session.load({path, entry}, force, options, [this] {
    if (fmExt) fmExt->clearWaitFlag();
  });
  if (loaded.zipPageMissing) {
    dialogs().inform(this, QCoreApplication::translate("Books", kZipPageMissingText));
    return;
  }
  const PageLoadResult result = loaded.result;
  PageModel page = std::move(loaded.page);
  switch (result) {
    case PageLoadResult::Skipped:
    case PageLoadResult::EmptyFile:
      return;
    case PageLoadResult::OutsideDecoder: {
      const OutsidePage outside = fmExt ? RenderOutsidePage(*fmExt, path) : OutsidePage{};
      // No control: nothing to show. Overtaken: the newer load shows its own page.
      if (outside.result == OutsideRender::NoControl || outside.result == OutsideRender::Superseded)
        return;
      // Without a bitmap the page shown stays and is laid out again.
      if (outside.result == OutsideRender::Bitmap) {
        // The status bar shows the size of the page received; the chosen
        // colours go on when the page is rendered.
        outside.decoded.UpdateRecord(pageInfo, path, entry);
        scBookPanel->setPage(outside.decoded.page, colours);
        scBookPanel->setNote(QString());
        raise();
        activateWindow();
      }
      break;
    }
    case PageLoadResult::Shown:
      scBookPanel->setPage(page, colours);
      // A page the decoder could not take stays empty and says nothing in a
      // box, but its sheet tells that it is damaged, not blank.
      scBookPanel->setNote(DamagedPageNote(pageInfo.damage));
      break;
  }
  // The neighbours are decoded while the reader looks at this page.
  prefetchNeighbours(options);
  scBookPanel->setZoomMode(currentZoomMode());
  scBookPanel->setZoomBarWidths(scBookPanel->zoomBarBlueWidth(), brZoomAll->width());
  scBookPanel->showPage();
  showZoomBar();
  UpdateZoomCommands();
  UpdatePageStatus();
}

void TZelkView::prefetchNeighbours(const PageLoadOptions& options) {
  QTreeWidgetItem* shown =
      FindPageRow(lsFileList, pageInfo.folder, pageInfo.fileName, pathDelimiter(), pageInfo.entry);
  if (!shown) return;
  const int at = lsFileList->indexOfTopLevelItem(shown);
  QList<SessionPage> rows;
  for (int i = 0; i < lsFileList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = lsFileList->topLevelItem(i);
    rows << (std::abs(i - at) <= 2
                 ? SessionPage(RowPath(lsFileList, row, pathDelimiter()), RowEntry(row))
                 : SessionPage());
  }
  session.prefetchPages(PrefetchNeighbours(rows, at), options);
}

void TZelkView::OpenPageFile(const QString& path) {
  if (Extension(path) == QLatin1String(".zip")) {
    if (readingPlaces_.enabled()) {
      OpenBook(path, BookKind::Zip);
    } else {
      ListZipBook(path);
    }
    return;
  }
  ListBookFolder(SplitPagePath(path).folder);
  LoadPageFile(path, false);
  SelectPageRow(path);
}

void TZelkView::forgetBook() {
  lsFileList->clear();
  SetListBook(lsFileList, QString(), BookKind::Folder);
  session.setBook(nullptr);
  bookInfo = TBookInfo();
  pageInfo = TPageInfo();
}

void TZelkView::openCommandLinePage(const QString& path) {
  ListBookFolder(SplitPagePath(path).folder);
  LoadPageFile(path, false);
  SelectPageRow(path);
}

QString TZelkView::RunOpenDialog(const QStringList* filters) {
  if (filters) openDialogFilters_ = *filters;
  if (openDialogFilters_.isEmpty()) openDialogFilters_ = PageOpenFilters();
  return dialogs().openFile(this, tr("打开"), QString(), openDialogFilters_);
}

void TZelkView::btLoadPDGClick(QObject*) {
  const QStringList filters = PageOpenFilters();
  const QString path = RunOpenDialog(&filters);
  if (!path.isEmpty()) OpenPageFile(path);
}

void TZelkView::lsFileListDblClick(QObject*) {
  if (QTreeWidgetItem* row = SelectedRow(lsFileList)) {
    LoadPageFile(RowPath(lsFileList, row, pathDelimiter()), false, RowEntry(row));
  }
}

void TZelkView::ToolButton18Click(QObject*) {
  if (QTreeWidgetItem* row = SelectedRow(lsFileList)) {
    LoadPageFile(RowPath(lsFileList, row, pathDelimiter()), true, RowEntry(row));
  }
}

bool TZelkView::lsFileListKeyDown(QKeyEvent*) {
  // The list never moves its selection by itself; the window's key handler
  // has already seen the key.
  return true;
}

// ---- Book folders ----

void TZelkView::ListBookFolder(const QString& folder) {
  const QString location = StripTrailingDelimiter(folder);
  if (location == ListBookLocation(lsFileList)) return;
  std::optional<BookFolderListing> listing = ReadBookFolder(location);
  if (!listing) {
    dialogs().inform(this, FolderMissingText(location));
    return;
  }
  bookInfo = listing->info;
  FillPageList(lsFileList, listing->pages);
  SetListBook(lsFileList, location, BookKind::Folder);
  session.setBook(OpenFolderBook(location));
}

void TZelkView::ListZipBook(const QString& zipPath) {
  if (zipPath == ListBookLocation(lsFileList)) return;
  if (CompressionRunning()) {
    dialogs().inform(this, QString::fromUtf8(kCompressionBusyText));
    return;
  }
  std::optional<BookFolderListing> listing = ReadZipBook(zipPath);
  if (!listing) {
    dialogs().inform(this, ZipMissingText(zipPath));
    return;
  }
  bookInfo = listing->info;
  FillPageList(lsFileList, listing->pages, listing->entries);
  SetListBook(lsFileList, listing->location, BookKind::Zip);
  session.setBook(OpenZipBook(listing->location));
}

void TZelkView::btOpenZipClick(QObject*) {
  const QStringList filters = {
      tr("压缩图书(*.zip) (*.zip)"),
      tr("PDG文件 (*.pdg)"),
      tr("图像文件(*.jpg,*.gif) (*.jpg *.gif)"),
  };
  const QString path = RunOpenDialog(&filters);
  if (!path.isEmpty()) OpenPageFile(path);
}

ListedBook TZelkView::CurrentListedBook() const {
  ListedBook book;
  book.location = ListBookLocation(lsFileList);
  book.kind = ListBookKind(lsFileList);
  for (int i = 0; i < lsFileList->topLevelItemCount(); ++i)
    book.captions << lsFileList->topLevelItem(i)->text(0);
  book.entries = RowEntries(lsFileList);
  return book;
}

void TZelkView::btCompressClick(QObject*) {
  CompressListedBook(this, CurrentListedBook());
}

void TZelkView::btExportPdfClick(QObject*) {
  ExportListedBookToPdf(this, CurrentListedBook(), bookInfo);
}

void TZelkView::SelectPageRow(const QString& path) {
  zelk::SelectPageRow(lsFileList, path);
}

void TZelkView::btLoadBookClick(QObject*) {
  QString start = ListBookLocation(lsFileList);
  if (ListBookKind(lsFileList) == BookKind::Zip) {
    start = StripTrailingDelimiter(SplitPagePath(start).folder);
  }
  if (start.isEmpty() || !QFileInfo(start).isDir()) {
    // The drive that holds the program.
    start = QStorageInfo(QCoreApplication::applicationDirPath()).rootPath();
  }
  const QString chosen = dialogs().chooseFolder(this, tr("Please select book folder"), start);
  if (chosen.isEmpty()) {
    raise();
    activateWindow();
    return;
  }
  if (readingPlaces_.enabled()) {
    OpenBook(chosen, BookKind::Folder);
  } else {
    ListBookFolder(chosen);
  }
}

void TZelkView::ToolButton10Click(QObject*) {
  ScanFileTypes(lsFileList, pathDelimiter());
}

// ---- Page view ----

ZoomMode TZelkView::currentZoomMode() const {
  if (btFullSize->isChecked()) return ZoomMode::FullSize;
  if (btFitWidth->isChecked()) return ZoomMode::FitWidth;
  if (btFitHeight->isChecked()) return ZoomMode::FitHeight;
  return ZoomMode::Zoom;
}

void TZelkView::checkZoomMode(ZoomMode mode) {
  btFullSize->setChecked(mode == ZoomMode::FullSize);
  btFitWidth->setChecked(mode == ZoomMode::FitWidth);
  btFitHeight->setChecked(mode == ZoomMode::FitHeight);
  btZoom->setChecked(mode == ZoomMode::Zoom);
}

void TZelkView::showZoomBar() {
  const int blue = scBookPanel->zoomBarBlueWidth();
  const int bar = scBookPanel->zoomBarWidth();
  txZoom->setText(scBookPanel->zoomText());
  Splitter2->setSizes({blue, std::max(0, bar - blue - Splitter2->handleWidth())});
}

void TZelkView::btFullSizeClick(QObject* sender) {
  if (!scBookPanel->hasPage()) return;
  if (qobject_cast<QAction*>(sender)) {
    const int tag = TagOf(sender);
    if (tag >= 0 && tag <= 3) checkZoomMode(static_cast<ZoomMode>(tag));
  }
  scBookPanel->setZoomMode(currentZoomMode());
  scBookPanel->setZoomBarWidths(scBookPanel->zoomBarBlueWidth(), brZoomAll->width());
  scBookPanel->layOutSheet();
  showZoomBar();
}

void TZelkView::FormResize(QObject*) {
  // The sheet of a page that could not be decoded follows the pane too.
  if (!scBookPanel->hasPage()) scBookPanel->layOutSheet();
  btFullSizeClick(nullptr);
}

void TZelkView::Splitter1Moved(QObject*) {
  QList<int> sizes = Splitter1->sizes();
  if (lsFileList->isVisible() && sizes.size() == 2 && sizes[0] == 0) {
    Splitter1->setSizes({10, std::max(0, sizes[1] - 10)});
  }
  if (btFitWidth->isEnabled() && (btFitWidth->isChecked() || btZoom->isChecked())) {
    btFullSizeClick(nullptr);
  }
}

void TZelkView::Splitter2Moved(QObject*) {
  checkZoomMode(ZoomMode::Zoom);
  const QList<int> sizes = Splitter2->sizes();
  if (!sizes.isEmpty()) scBookPanel->setZoomBarWidths(sizes.first(), brZoomAll->width());
  btFullSizeClick(nullptr);
}

bool TZelkView::Splitter2CanResize() const {
  return btZoom->isEnabled();
}

void TZelkView::UpdateZoomCommands() {
  const bool enabled = scBookPanel->hasPage();
  for (QAction* a :
       {btFullSize, btFitWidth, btFitHeight, btZoom, FullSize1, Fitwidth1, FitHeight1, Zoom1}) {
    a->setEnabled(enabled);
  }
  brZoomAll->setEnabled(enabled);
  brZoom->setEnabled(enabled);
}

void TZelkView::setSmoothing(bool on) {
  btSmooth->setChecked(on);
  AntiAliasSmooth1->setChecked(on);
  scBookPanel->setSmoothing(on);
}

void TZelkView::btSmoothClick(QObject*) {
  setSmoothing(!btSmooth->isChecked());
}

void TZelkView::AntiAliasSmooth1Click(QObject*) {
  setSmoothing(!btSmooth->isChecked());
}

void TZelkView::FastMode1Click(QObject*) {
  setSmoothing(false);
  bkColor->setColorRef(0xFFFFFF);
  foreColor->setColorRef(0);
  btFullSizeClick(btFitWidth);
}

void TZelkView::FineMode1Click(QObject*) {
  setSmoothing(true);
  btFullSizeClick(btFitWidth);
}

void TZelkView::btRot90Click(QObject* sender) {
  if (!sender) return;
  scBookPanel->rotatePage(TagOf(sender) == 0);
  setSmoothing(false);
}

void TZelkView::btFlipHClick(QObject* sender) {
  if (!sender) return;
  scBookPanel->mirrorPage(TagOf(sender) == 0);
  setSmoothing(false);
}

void TZelkView::foreColorClick(QObject* sender) {
  auto* panel = qobject_cast<ColorPanel*>(sender);
  if (!panel) return;
  if (const std::optional<QColor> chosen = dialogs().chooseColour(this, panel->color())) {
    panel->setColor(*chosen);
  }
}

void TZelkView::SetForegroundColor1Click(QObject*) {
  foreColorClick(foreColor);
}

void TZelkView::SetBackgroundColor1Click(QObject*) {
  foreColorClick(bkColor);
}

// ---- Status bar and caption ----

void TZelkView::UpdatePageStatus() {
  const QString caption = PageCaption(bookInfo);
  // The caption stays on this window: an application display name would be
  // appended to every other window's title too.
  setWindowTitle(caption);
  const QStringList texts = PageStatusTexts(pageInfo, bookInfo);
  for (int i = 0; i < texts.size(); ++i) sbInfoPanel(i)->setText(texts[i]);
  // The shown page's own row. (Marking the selected row instead would mark
  // the wrong page when a page is opened by name, since its row is selected
  // only after the load.)
  QTreeWidgetItem* row =
      FindPageRow(lsFileList, pageInfo.folder, pageInfo.fileName, pathDelimiter(), pageInfo.entry);
  if (row) SetRowState(row, ShownRowState(pageInfo));
  // The free last panel counts the pages of the list.
  sbInfoPanel(kPageCounterPanel)
      ->setText(row ? PageCounterText(lsFileList->indexOfTopLevelItem(row) + 1,
                                      lsFileList->topLevelItemCount())
                    : QString());
  layOutStatusPanels();
  rememberShownPage();
}

void TZelkView::sbInfoDrawPanel(QPainter& painter, int panel, const QRect& rect) {
  if (panel != 8) return;
  const QColor face = palette().color(QPalette::Button);
  const QString text = sbInfoPanel(panel)->text();
  if (text.isEmpty()) {
    painter.fillRect(rect, face);
    return;
  }
  painter.drawPixmap(rect.left() + 6, rect.top(), ClockPicture());
  const QRect textRect = rect.adjusted(27, 0, 0, 0);
  painter.fillRect(textRect, face);
  painter.setPen(Qt::blue);
  painter.drawText(
      textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
      painter.fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(0, textRect.width())));
}

void TZelkView::showClock() {
  sbInfoPanel(8)->setText(ClockText(QTime::currentTime()));
  layOutStatusPanels();
}

}  // namespace zelk
