/*
 * Exports a listed book to a PDF file, optionally with a hidden text layer taken from a text store
 * or recognised on worker threads. ExportListedBookToPdf refuses while a compression runs or
 * another export is under way. It then asks for a path and the text choice and checks that the
 * recognition engine loads and its languages are installed. Only then does it show a TfmPdf and
 * run ExportBookToPdf. Both the progress callback and the text callback pump events and treat a
 * hidden window as a cancel. A closing message reports the pages written, any unreadable pages, a
 * cancel or a failure.
 */
#include "app/export_pdf.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <memory>

#include "books/book_folder.h"
#include "export/pdf_export.h"
#include "platform/dialogs.h"
#include "text/page_text_queue.h"
#include "text/text_recognizer.h"
#include "text/text_store.h"

namespace zelk {

const char* const kExportPdfTitle = QT_TRANSLATE_NOOP("zelk::TfmPdf", "导出为PDF文件");
const char* const kSearchableTextChoice = QT_TRANSLATE_NOOP("zelk::TfmPdf", "包含可搜索的文字");

namespace {

// Raised by ExportingFlag for the span of one export and lowered on every way out of it.
bool exporting = false;

struct ExportingFlag {
  ExportingFlag() { exporting = true; }
  ~ExportingFlag() { exporting = false; }
};

// One page name per line, for the closing messages.
QString PageList(const QStringList& failed) {
  return failed.join(QLatin1Char('\n'));
}

// The longest the window waits for a page's text between two looks at its
// events.
constexpr std::chrono::milliseconds kTextWait{20};

}  // namespace

TfmPdf::TfmPdf(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("fmPdf"));
  setWindowTitle(tr(kExportPdfTitle));
  auto* grid = new QGridLayout(this);
  txPageName = new QLabel(this);
  txPageName->setObjectName(QStringLiteral("txPageName"));
  txCount = new QLabel(this);
  txCount->setObjectName(QStringLiteral("txCount"));
  PdfProgress = new QProgressBar(this);
  PdfProgress->setObjectName(QStringLiteral("PdfProgress"));
  PdfProgress->setMinimum(0);
  PdfProgress->setValue(0);
  btCancel = new QPushButton(tr("取消"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  grid->addWidget(new QLabel(tr("页面:"), this), 0, 0);
  grid->addWidget(txPageName, 0, 1);
  grid->addWidget(new QLabel(tr("页数:"), this), 1, 0);
  grid->addWidget(txCount, 1, 1);
  grid->addWidget(new QLabel(tr("进度:"), this), 2, 0);
  grid->addWidget(PdfProgress, 2, 1);
  grid->addWidget(btCancel, 3, 1, Qt::AlignRight);
  setMinimumWidth(320);
  connect(btCancel, &QPushButton::clicked, this, &QWidget::hide);
}

void ExportListedBookToPdf(QWidget* parent, const std::shared_ptr<Book>& book) {
  // The busy text is registered under TfmCmp's context, so it is translated there.
  if (CompressionRunning()) {
    dialogs().inform(parent, TfmCmp::tr(kCompressionBusyText));
    return;
  }
  // The progress window lets events through, so the command can come again.
  if (exporting) return;
  // With nothing listed or an empty book the command ends before any dialog is shown.
  if (!book || book->pageCount() == 0) return;
  bool withText = false;
  QString pdfPath = dialogs().saveFileWithChoice(
      parent, TfmPdf::tr(kExportPdfTitle), ProposedPdfPath(*book), {QStringLiteral("PDF(*.pdf)")},
      TfmPdf::tr(kSearchableTextChoice), &withText);
  if (pdfPath.isEmpty()) return;
  // The extension is appended only when the chosen name has no suffix at all.
  if (QFileInfo(pdfPath).suffix().isEmpty()) pdfPath += QStringLiteral(".pdf");
  RecognizeOptions recognize;
  recognize.languages = TextLanguagesSetting();
  if (withText) {
    // Both checks come before the progress window appears, so a missing engine or language ends
    // with one message and no file written.
    if (QString error; !TextEngineLoads(&error)) {
      dialogs().message(parent, QString(),
                        TfmPdf::tr("无法识别文字：文字识别模块无法加载。\n%1").arg(error),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
      return;
    }
    // Missing languages are shown joined by '+', so two missing codes appear as a+b.
    const QStringList missing = MissingTextLanguages(recognize.languages);
    if (!missing.isEmpty()) {
      dialogs().message(parent, QString(),
                        TfmPdf::tr("无法识别文字：没有安装语言数据 %1。").arg(missing.join(u'+')),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
      return;
    }
  }

  ExportingFlag flag;
  TfmPdf progress(parent);
  const int total = static_cast<int>(book->pageCount());
  progress.PdfProgress->setMaximum(total);
  progress.show();
  if (parent) progress.move(parent->geometry().center() - progress.rect().center());
  // The text is read through the text store on all cores but one, ahead of
  // the export; the window keeps handling its events while it waits for a
  // page's text, and a cancel then stops the export.
  PdfExportOptions options;
  // Declared outside the branch so that they live through ExportBookToPdf, whose text callback
  // uses them by reference.
  std::unique_ptr<TextStore> store;
  std::unique_ptr<PageTextQueue> texts;
  if (withText) {
    store = std::make_unique<TextStore>();
    // A store that failed to open is passed as null, so that pages are then only recognised. The
    // worker count is the ideal thread count minus one, at least one: 8 cores give 7 workers, and
    // 1 core gives 1.
    texts = std::make_unique<PageTextQueue>(BookTextPages(book),
                                            store->isOpen() ? store.get() : nullptr, recognize,
                                            std::max(1, QThread::idealThreadCount() - 1));
    // Waits in slices of kTextWait, handling events between them, so the window stays responsive.
    // Once it is hidden, no text is returned.
    options.pageText = [&](int index) -> std::optional<PageText> {
      const auto at = static_cast<size_t>(index);
      while (!texts->waitFor(at, kTextWait)) {
        QApplication::processEvents();
        if (!progress.isVisible()) return std::nullopt;
      }
      // take hands the page's text over to the export.
      return texts->take(at).text;
    };
  }
  const PdfExportResult result =
      ExportBookToPdf(*book, pdfPath, options, [&](int index, const QString& name) {
        progress.txPageName->setText(name);
        progress.txCount->setText(QStringLiteral("%1/%2").arg(index + 1).arg(total));
        progress.PdfProgress->setValue(index);
        QApplication::processEvents();
        return progress.isVisible();
      });
  progress.hide();

  // Built once and appended to both the success and the failure message; %n picks the plural form
  // for the number of skipped pages.
  const QString unreadable = result.failed.isEmpty()
                                 ? QString()
                                 : TfmPdf::tr("\n以下%n页无法读取，未放入PDF文件:\n", nullptr,
                                              static_cast<int>(result.failed.size())) +
                                       PageList(result.failed);
  switch (result.status) {
    case PdfExportResult::Status::Written:
      // The icon is Information when every page was read and Warning when some were skipped.
      dialogs().message(
          parent, QString(),
          TfmPdf::tr("已把%n页写入PDF文件 %1。", nullptr, result.pagesWritten).arg(pdfPath) +
              unreadable,
          Dialogs::Buttons::Ok,
          result.failed.isEmpty() ? Dialogs::Icon::Information : Dialogs::Icon::Warning);
      break;
    case PdfExportResult::Status::Cancelled:
      dialogs().message(parent, QString(), TfmPdf::tr("导出已取消，没有写入PDF文件。"),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Information);
      break;
    case PdfExportResult::Status::Failed:
      dialogs().message(
          parent, QString(),
          TfmPdf::tr("无法导出PDF文件 %1: %2").arg(pdfPath, result.error) + unreadable,
          Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
      break;
  }
}

}  // namespace zelk
