#include "app/compress_book.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "books/book_folder.h"
#include "books/zip_book.h"
#include "platform/dialogs.h"
#include "platform/local_files.h"

namespace zelk {

const char* const kCompressionBusyText =
    QT_TRANSLATE_NOOP("zelk::TfmCmp", "正在压缩图书，请等压缩结束后再打开ZIP图书。");

namespace {

bool running = false;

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

void CompressListedBook(QWidget* parent, const ListedBook& book) {
  if (running) {
    dialogs().inform(parent, TfmCmp::tr(kCompressionBusyText));
    return;
  }
  if (book.kind == BookKind::Zip) {
    dialogs().inform(parent, TfmCmp::tr("当前图书为压缩格式!"));
    return;
  }
  const QString folder = StripTrailingDelimiter(book.location);
  if (folder.isEmpty()) return;
  const QFileInfo folderInfo(folder);
  const QString proposed =
      folderInfo.dir().filePath(folderInfo.fileName() + QStringLiteral(".zip"));
  QString zipPath =
      dialogs().saveFile(parent, TfmCmp::tr("压缩为ZIP文件"), proposed, {TfmCmp::tr("Zip(*.zip)")});
  if (zipPath.isEmpty()) return;
  if (QFileInfo(zipPath).suffix().isEmpty()) zipPath += QStringLiteral(".zip");
  if (QFileInfo::exists(zipPath) &&
      dialogs().message(parent, TfmCmp::tr("Overwrite"), TfmCmp::tr("覆盖原来的ZIP文件吗?"),
                        Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
    return;

  RunningFlag flag;
  TfmCmp progress(parent);
  progress.CmpProgress->setMaximum(static_cast<int>(book.captions.size()));
  progress.show();
  if (parent) progress.move(parent->geometry().center() - progress.rect().center());

  ZipBookWriter writer(zipPath);
  if (!writer.begin()) {
    dialogs().message(parent, QString(),
                      TfmCmp::tr("无法创建ZIP文件 %1: %2").arg(zipPath, writer.errorText()),
                      Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return;
  }
  QStringList unreadable;
  bool cancelled = false;
  for (qsizetype i = 0; i < book.captions.size(); ++i) {
    if (!progress.isVisible()) {
      cancelled = true;
      break;
    }
    const QString& caption = book.captions[i];
    if (!writer.addFile(folder + QLatin1Char(kPathDelimiter) + caption, caption))
      unreadable << caption;
    progress.txFileName->setText(caption);
    progress.CmpProgress->setValue(static_cast<int>(i + 1));
    progress.txRatio->setText(writer.ratioText());
    QApplication::processEvents();
  }
  if (!cancelled) {
    // Regular files only: a FIFO named *.dat would stall the archive.
    QStringList dats;
    for (const FolderFile& file : ListRegularFiles(folder)) {
      if (file.name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)) dats << file.name;
    }
    dats.sort();
    for (const QString& dat : dats) writer.addFile(folder + QLatin1Char(kPathDelimiter) + dat, dat);
  }
  // Writing the archive re-reads the pages; the bar shows that second pass.
  progress.BitBtn1->setEnabled(false);
  const bool written = writer.finish([&](double done) {
    progress.CmpProgress->setValue(static_cast<int>(done * progress.CmpProgress->maximum()));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  progress.hide();
  if (!written) {
    dialogs().message(parent, QString(),
                      TfmCmp::tr("无法写入ZIP文件 %1: %2").arg(zipPath, writer.errorText()),
                      Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
    return;
  }
  if (!unreadable.isEmpty())
    dialogs().message(
        parent, QString(),
        TfmCmp::tr("以下页面无法读取，未放入ZIP文件:\n") + unreadable.join(QLatin1Char('\n')),
        Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

}  // namespace zelk
