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

#include "app/book_commands.h"
#include "app/color_panel.h"
#include "app/compress_book.h"
#include "app/export_pdf.h"
#include "app/page_list.h"
#include "app/page_status.h"
#include "app/page_view.h"
#include "app/view_commands.h"
#include "app/window_settings.h"
#include "app/zelk_view.h"
#include "books/book_folder.h"
#include "books/tiff_book.h"
#include "books/zip_book.h"
#include "extdec/external_render.h"
#include "extdec/outside_decoder_window.h"
#include "pages/page_image.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "reading/place_keeper.h"

namespace zelk {
namespace {

// The open command's filters: page files, images, ZIP books.
// The image pages, comic-book archives and TIFF files a book is opened
// from, after the first three.
QStringList BookOpenFilters() {
  QStringList images;
  for (const QString& extension : ImagePageExtensions()) images << QStringLiteral("*.") + extension;
  return {
      TZelkView::tr("图像页面 (%1)").arg(images.join(u' ')),
      TZelkView::tr("漫画书 (*.cbz)"),
      TZelkView::tr("TIFF文件 (*.tif *.tiff)"),
  };
}

QStringList PageOpenFilters() {
  return QStringList{
             TZelkView::tr("PDG文件(*.pdg) (*.pdg)"),
             TZelkView::tr("Image files(*.jpg,*.gif) (*.jpg *.gif)"),
             TZelkView::tr("Zipped book(*.zip) (*.zip)"),
         } +
         BookOpenFilters();
}

}  // namespace

// ---- Loading pages ----

void TZelkView::LoadPageFile(const QString& path, bool force, qint64 entry) {
  if (reading_.kind() == BookKind::Zip && CompressionRunning()) {
    dialogs().inform(this, QString::fromUtf8(kCompressionBusyText));
    return;
  }
  PageLoadOptions options;
  options.builtInDecoder = cbDecoder->currentIndex() <= 0;
  const RenderOptions colours = viewCommands_->colours();
  // A load that goes past the skip rule ends the wait of an older load still
  // waiting for the outside decoder; one that is skipped, or whose file
  // cannot be read, leaves it waiting, since nothing newer will be shown.
  SessionLoad loaded = reading_.session().load({path, entry}, force, options, [this] {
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
        outside.decoded.UpdateRecord(reading_.pageInfo(), path, entry);
        scBookPanel->setPage(outside.decoded.page, colours);
        scBookPanel->setNote(QString());
        raise();
        activateWindow();
      }
      break;
    }
    case PageLoadResult::Shown:
      scBookPanel->setPage(shownPageOf(page, {path, entry}), colours);
      // A page the decoder could not take stays empty and says nothing in a
      // box, but its sheet tells that it is damaged, not blank.
      scBookPanel->setNote(DamagedPageNote(reading_.pageInfo().damage));
      break;
  }
  // The neighbours are decoded while the reader looks at this page.
  reading_.session().prefetchPages(reading_.neighbours(), options);
  if (scBookPanel->multiPage()) {
    // The view goes to the page unless it is there already; the pages around
    // it are looked for once it stands there.
    const bool feeding = feedingView_;
    feedingView_ = true;
    const int at = reading_.shownIndex();
    scBookPanel->setShownIndex(at, !followingView_);
    if (at >= 0) scBookPanel->setPageAt(at, scBookPanel->page());
    viewCommands_->showLoadedPage();
    feedingView_ = feeding;
    if (!feeding) feedPageView();
  } else {
    viewCommands_->showLoadedPage();
  }
  UpdatePageStatus();
}

void TZelkView::OpenPageFile(const QString& path) {
  if (IsZipBookName(path)) {
    if (placeKeeper_->enabled()) {
      OpenBook(path, BookKind::Zip);
    } else {
      ListZipBook(path);
    }
    return;
  }
  // A TIFF file of several pages is a book of its own, opened at its start;
  // one of a single page is a page of its folder, as any image is.
  if (IsTiffName(path) && TiffPageCount(path) > 1) {
    OpenBook(path, BookKind::Tiff);
    return;
  }
  ListBookFolder(SplitPagePath(path).folder);
  LoadPageFile(path, false);
  SelectPageRow(path);
}

void TZelkView::forgetBook() {
  reading_.closeBook();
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

void TZelkView::showSelectedPage(bool force) {
  const int at = reading_.current();
  if (at < 0) return;
  // A page of the continuous or spread layout shown already: the view goes
  // back to it.
  if (scBookPanel->multiPage() && !force && !followingView_ && at == reading_.shownIndex() &&
      scBookPanel->hasPage()) {
    scBookPanel->setShownIndex(at, true);
    viewCommands_->showLoadedPage();
    return;
  }
  LoadPageFile(reading_.pagePath(at), force, reading_.page(at).entry);
}

void TZelkView::lsFileListDblClick(QObject*) {
  reading_.showCurrent(false);
}

void TZelkView::ToolButton18Click(QObject*) {
  reading_.showCurrent(true);
}

bool TZelkView::lsFileListKeyDown(QKeyEvent*) {
  // The list never moves its selection by itself; the window's key handler
  // has already seen the key.
  return true;
}

// ---- Book folders ----

void TZelkView::ListBookFolder(const QString& folder) {
  const QString location = StripTrailingDelimiter(folder);
  if (location == reading_.location()) return;
  std::shared_ptr<Book> book = ListBook(location, BookKind::Folder);
  if (!book) {
    dialogs().inform(this, FolderMissingText(location));
    return;
  }
  reading_.openBook(std::move(book));
}

void TZelkView::ListZipBook(const QString& zipPath) {
  if (zipPath == reading_.location()) return;
  if (CompressionRunning()) {
    dialogs().inform(this, QString::fromUtf8(kCompressionBusyText));
    return;
  }
  std::shared_ptr<Book> book = ListBook(zipPath, BookKind::Zip);
  if (!book) {
    dialogs().inform(this, ZipMissingText(zipPath));
    return;
  }
  reading_.openBook(std::move(book));
}

void TZelkView::ListTiffBook(const QString& tiffPath) {
  if (tiffPath == reading_.location()) return;
  std::shared_ptr<Book> book = ListBook(tiffPath, BookKind::Tiff);
  if (!book) {
    dialogs().inform(this, tiffPath + QCoreApplication::translate("CommandLine", "\n文件不存在!"));
    return;
  }
  reading_.openBook(std::move(book));
}

void TZelkView::btOpenZipClick(QObject*) {
  const QStringList filters =
      QStringList{
          tr("压缩图书(*.zip) (*.zip)"),
          tr("PDG文件 (*.pdg)"),
          tr("图像文件(*.jpg,*.gif) (*.jpg *.gif)"),
      } +
      BookOpenFilters();
  const QString path = RunOpenDialog(&filters);
  if (!path.isEmpty()) OpenPageFile(path);
}

void TZelkView::btCompressClick(QObject*) {
  bookCommands_->compress();
}

void TZelkView::btExportPdfClick(QObject*) {
  bookCommands_->exportPdf();
}

void TZelkView::SelectPageRow(const QString& path) {
  reading_.selectByName(path);
}

void TZelkView::btLoadBookClick(QObject*) {
  QString start = reading_.location();
  if (reading_.kind() != BookKind::Folder) {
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
  if (placeKeeper_->enabled()) {
    OpenBook(chosen, BookKind::Folder);
  } else {
    ListBookFolder(chosen);
  }
}

void TZelkView::ToolButton10Click(QObject*) {
  reading_.scanTypeCodes();
}

// ---- Page view ----

void TZelkView::btFullSizeClick(QObject* sender) {
  // Only a menu item or a toolbar button names a mode by its tag.
  const int tag = TagOf(sender);
  viewCommands_->layOut(qobject_cast<QAction*>(sender) ? &tag : nullptr);
}

void TZelkView::FormResize(QObject*) {
  // The sheet of a page that could not be decoded follows the pane too.
  if (!scBookPanel->hasPage()) scBookPanel->layOutSheet();
  btFullSizeClick(nullptr);
}

void TZelkView::Splitter1Moved(QObject*) {
  const QList<int> sizes = PageListSizesAfterMove(Splitter1->sizes(), lsFileList->isVisible());
  if (!sizes.isEmpty()) Splitter1->setSizes(sizes);
  viewCommands_->paneWidthChanged();
}

void TZelkView::Splitter2Moved(QObject*) {
  viewCommands_->zoomBarMoved();
}

bool TZelkView::Splitter2CanResize() const {
  return viewCommands_->zoomBarMovable();
}

void TZelkView::UpdateZoomCommands() {
  viewCommands_->updateZoomCommands();
}

void TZelkView::btSmoothClick(QObject*) {
  viewCommands_->setSmoothing(!viewCommands_->smoothing());
}

void TZelkView::AntiAliasSmooth1Click(QObject*) {
  viewCommands_->setSmoothing(!viewCommands_->smoothing());
}

void TZelkView::FastMode1Click(QObject*) {
  viewCommands_->fastMode();
}

void TZelkView::FineMode1Click(QObject*) {
  viewCommands_->fineMode();
}

void TZelkView::btRot90Click(QObject* sender) {
  if (sender) viewCommands_->rotate(TagOf(sender) == 0);
}

void TZelkView::btFlipHClick(QObject* sender) {
  if (sender) viewCommands_->mirror(TagOf(sender) == 0);
}

void TZelkView::foreColorClick(QObject* sender) {
  viewCommands_->chooseColour(qobject_cast<ColorPanel*>(sender), this);
}

void TZelkView::SetForegroundColor1Click(QObject*) {
  foreColorClick(foreColor);
}

void TZelkView::SetBackgroundColor1Click(QObject*) {
  foreColorClick(bkColor);
}

void TZelkView::Night1Click(QObject*) {
  viewCommands_->setNight(!Night1->isChecked());
}

// ---- Status bar and caption ----

void TZelkView::UpdatePageStatus() {
  const QString caption = PageCaption(reading_.bookInfo());
  // The caption stays on this window: an application display name would be
  // appended to every other window's title too.
  setWindowTitle(caption);
  const QStringList texts = PageStatusTexts(reading_.pageInfo(), reading_.bookInfo());
  for (int i = 0; i < texts.size(); ++i) sbInfoPanel(i)->setText(texts[i]);
  // The shown page's own row. (Marking the selected row instead would mark
  // the wrong page when a page is opened by name, since its row is selected
  // only after the load.)
  reading_.pageLoaded();
  // The free last panel counts the pages of the list.
  const int shown = reading_.shownIndex();
  sbInfoPanel(kPageCounterPanel)
      ->setText(shown >= 0 ? PageCounterText(shown + 1, reading_.pageCount()) : QString());
  layOutStatusPanels();
  placeKeeper_->rememberShownPage();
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
