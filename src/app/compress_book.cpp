/*
 * Packs a book stored as a folder into a ZIP file while a small tool window shows progress.
 * CompressListedBook first checks a file-wide running flag and asks for the target path through
 * dialogs(). It then raises the flag with a scoped RunningFlag, shows a TfmCmp and calls
 * CompressBook with callbacks that both read and update that window. Cancelling means hiding the
 * window: the cancelled callback reports true once it is no longer visible. CompressionRunning
 * exposes the flag so that other archive commands can refuse to start.
 */
#include "app/compress_book.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "books/zip_writer.h"
#include "platform/dialogs.h"

namespace zelk {

// QT_TRANSLATE_NOOP files the text under TfmCmp's context but leaves it a source text, so every
// user must pass it through TfmCmp::tr.
const char* const kCompressionBusyText =
    QT_TRANSLATE_NOOP("zelk::TfmCmp", "正在压缩图书，请等压缩结束后再打开ZIP图书。");

namespace {

// Stays raised for the whole compression, including the nested event loops that processEvents
// runs, so a second request arriving then is refused.
bool running = false;

// Lowers the flag in its destructor, so every return after it is built, early error returns
// included, clears it again.
struct RunningFlag {
  RunningFlag() { running = true; }
  ~RunningFlag() { running = false; }
};

}  // namespace

bool CompressionRunning() {
  return running;
}

TfmCmp::TfmCmp(QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName(QStringLiteral("fmCmp"));
  setWindowTitle(tr("压缩图书"));
  auto* grid = new QGridLayout(this);
  txFileName = new QLabel(this);
  txFileName->setObjectName(QStringLiteral("txFileName"));
  txRatio = new QLabel(QStringLiteral("100%"), this);
  txRatio->setObjectName(QStringLiteral("txRatio"));
  CmpProgress = new QProgressBar(this);
  CmpProgress->setObjectName(QStringLiteral("CmpProgress"));
  CmpProgress->setMinimum(0);
  CmpProgress->setValue(0);
  BitBtn1 = new QPushButton(tr("取消"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  grid->addWidget(new QLabel(tr("压缩:"), this), 0, 0);
  grid->addWidget(txFileName, 0, 1);
  grid->addWidget(new QLabel(tr("压缩比例:"), this), 1, 0);
  grid->addWidget(txRatio, 1, 1);
  grid->addWidget(new QLabel(tr("进度:"), this), 2, 0);
  grid->addWidget(CmpProgress, 2, 1);
  grid->addWidget(BitBtn1, 3, 1, Qt::AlignRight);
  setMinimumWidth(320);
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::hide);
}

void CompressListedBook(QWidget* parent, const std::shared_ptr<Book>& book) {
  // Checked before the null test, so a busy compression is reported even when no book is listed.
  if (running) {
    dialogs().inform(parent, TfmCmp::tr(kCompressionBusyText));
    return;
  }
  if (!book) return;
  if (book->kind() != BookKind::Folder) {
    dialogs().inform(parent, TfmCmp::tr("当前图书为压缩格式!"));
    return;
  }
  // Proposes a ZIP beside the folder, named after it: a folder /books/abc gives /books/abc.zip.
  const QFileInfo folderInfo(book->location());
  const QString proposed =
      folderInfo.dir().filePath(folderInfo.fileName() + QStringLiteral(".zip"));
  QString zipPath =
      dialogs().saveFile(parent, TfmCmp::tr("压缩为ZIP文件"), proposed, {TfmCmp::tr("Zip(*.zip)")});
  if (zipPath.isEmpty()) return;
  // The extension is added only when the name has none, so a name such as book.tar keeps its own
  // suffix.
  if (QFileInfo(zipPath).suffix().isEmpty()) zipPath += QStringLiteral(".zip");
  // Any answer other than Yes ends the command without touching the existing file.
  if (QFileInfo::exists(zipPath) &&
      dialogs().message(parent, TfmCmp::tr("Overwrite"), TfmCmp::tr("覆盖原来的ZIP文件吗?"),
                        Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
    return;

  RunningFlag flag;
  TfmCmp progress(parent);
  // The bar's maximum is the page count, so the done count of pageAdded maps straight onto it.
  progress.CmpProgress->setMaximum(static_cast<int>(book->pageCount()));
  progress.show();
  if (parent) progress.move(parent->geometry().center() - progress.rect().center());

  CompressCallbacks callbacks;
  // Both the cancel button and closing the window hide it, and either one stops the run.
  callbacks.cancelled = [&] { return !progress.isVisible(); };
  callbacks.pageAdded = [&](qsizetype done, const QString& page, const QString& ratio) {
    progress.txFileName->setText(page);
    progress.CmpProgress->setValue(static_cast<int>(done));
    progress.txRatio->setText(ratio);
    // Letting events through here is what makes a click on cancel reach the button during the run.
    QApplication::processEvents();
  };
  // Writing the archive re-reads the pages; the bar shows that second pass.
  callbacks.writing = [&](double done) {
    // From here on cancelling is no longer offered. The fraction is scaled to the bar's range: 0.5
    // of a 200-page book sets 100. User input is kept out of the event loop meanwhile.
    progress.BitBtn1->setEnabled(false);
    progress.CmpProgress->setValue(static_cast<int>(done * progress.CmpProgress->maximum()));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  const CompressResult result = CompressBook(*book, zipPath, callbacks);
  progress.hide();
  switch (result.status) {
    case CompressResult::Status::NotCreated:
      dialogs().message(parent, QString(),
                        TfmCmp::tr("无法创建ZIP文件 %1: %2").arg(zipPath, result.error),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
      return;
    case CompressResult::Status::NotWritten:
      dialogs().message(parent, QString(),
                        TfmCmp::tr("无法写入ZIP文件 %1: %2").arg(zipPath, result.error),
                        Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
      return;
    // These outcomes show no message of their own; only unreadable pages, below, are reported.
    case CompressResult::Status::NotAFolder:
    case CompressResult::Status::Written:
    case CompressResult::Status::Cancelled:
      break;
  }
  // Lists the skipped pages one per line after the heading.
  if (!result.unreadable.isEmpty())
    dialogs().message(parent, QString(),
                      TfmCmp::tr("以下页面无法读取，未放入ZIP文件:\n") +
                          result.unreadable.join(QLatin1Char('\n')),
                      Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

}  // namespace zelk
