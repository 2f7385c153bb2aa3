// The export command of the main window: its dialogs, progress window and
// messages, driven offscreen with scripted dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/compress_book.h"
#include "app/export_pdf.h"
#include "app/zelk_view.h"
#include "books/book_folder.h"
#include "export_fixtures.h"
#include "platform/own_module.h"
#include "testkit/scripted_dialogs.h"
#include "testkit/text_pages.h"
#include "text/text_store.h"

namespace zelk {
namespace {

using test::ScriptedDialogs;

// dir_ holds the fixture book, and pdf_ is where each export writes. Each test queues answers on
// dialogs_ with queueText or queueAnswer before starting an export, then reads shown() and
// messages() back to check which dialogs appeared and in what order.
class ExportPdfWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    book_ = dir_.filePath(QStringLiteral("Book"));
    // The book is written again before every test, so each one starts from the six fixture pages
    // and their bookinfo.dat.
    test::WriteFixtureBook(book_, pages_);
    pdf_ = dir_.filePath(QStringLiteral("out.pdf"));
  }
  // The book folder listed with its pages, and `extra` inserted at row 1.
  std::shared_ptr<Book> listed(const QString& extra = QString()) const {
    std::vector<ListedPage> pages;
    for (const test::BookPage& p : pages_) pages.push_back({p.name});
    // Row 1 falls between the cover and the foreword. No file of that name is written, so the
    // extra entry is a listed page that cannot be read.
    if (!extra.isEmpty()) pages.insert(pages.begin() + 1, {extra});
    return MakeListedBook(BookKind::Folder, book_, ReadBookFolderInfo(book_), std::move(pages));
  }

  QTemporaryDir dir_;
  QString book_;
  QString pdf_;
  // The six fixture pages here are the count that the success messages quote.
  const std::vector<test::BookPage> pages_ = test::FixturePages();
  test::ScopedScriptedDialogs dialogs_;
};

TEST_F(ExportPdfWindowTest, MenuCommandProposesTheTitleAndSaysHowManyPagesWereWritten) {
  // The whole main window is shown and exposed, so the menu command runs as it would for a user.
  TZelkView view(QStringList{QStringLiteral("zelk-viewer")});
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Listing book_ makes it the window's current book, which is what the export command works on.
  view.ListBookFolder(book_);
  dialogs_->queueText(dir_.filePath(QStringLiteral("out")));  // ".pdf" is added
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  view.btExportPdfClick(nullptr);

  // Exactly two dialogs appear: the save dialog first, then the closing message.
  ASSERT_EQ(dialogs_->shown().size(), 2u);
  const ScriptedDialogs::Shown& save = dialogs_->shown()[0];
  EXPECT_EQ(save.kind, ScriptedDialogs::Kind::SaveFile);
  EXPECT_EQ(save.text, QStringLiteral("导出为PDF文件"));
  // The proposed name comes from the title in bookinfo.dat and sits in the folder that holds the
  // book.
  EXPECT_EQ(save.initial, dir_.filePath(QStringLiteral("测试图书.pdf")));
  EXPECT_EQ(save.filters, QStringList{QStringLiteral("PDF(*.pdf)")});
  EXPECT_EQ(save.choice, QStringLiteral("包含可搜索的文字"));
  // The searchable-text choice is offered but starts unchecked.
  EXPECT_FALSE(save.choiceChecked);
  const ScriptedDialogs::Shown& done = dialogs_->shown()[1];
  // The name typed without an extension comes back as pdf_, which shows that .pdf was appended
  // before writing.
  EXPECT_EQ(done.text, QStringLiteral("已把6页写入PDF文件 %1。").arg(pdf_));
  EXPECT_EQ(done.icon, Dialogs::Icon::Information);
  EXPECT_TRUE(test::ReadAll(pdf_).startsWith("%PDF-"));
}

TEST_F(ExportPdfWindowTest, UnreadablePagesAreNamedInTheResult) {
  // gone.pdg is listed but has no file, so seven pages are listed and only six can be written.
  const std::shared_ptr<Book> book = listed(QStringLiteral("gone.pdg"));
  dialogs_->queueText(pdf_);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  ExportListedBookToPdf(nullptr, book);
  ASSERT_EQ(dialogs_->shown().size(), 2u);
  const ScriptedDialogs::Shown& done = dialogs_->shown()[1];
  // The message counts the pages written and then lists each unreadable page by name, followed by
  // its reason.
  EXPECT_TRUE(done.text.startsWith(QStringLiteral("已把6页写入PDF文件 %1。\n以下1页无法读取，"
                                                  "未放入PDF文件:\ngone.pdg: ")
                                       .arg(pdf_)))
      << done.text.toStdString();
  // A failed page turns the closing message into a warning, even though the file was written.
  EXPECT_EQ(done.icon, Dialogs::Icon::Warning);
}

TEST_F(ExportPdfWindowTest, CancelInTheProgressWindowKeepsTheOldFile) {
  // Prior content lets the test see whether the export replaced the file.
  test::WriteFile(pdf_, "an older export");
  dialogs_->queueText(pdf_);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  QString countShown;
  // Runs in the event processing that follows the first page.
  QTimer::singleShot(0, [&] {
    // The progress window is found among the top-level widgets because the test holds no pointer
    // to it. The click happens inside the export's own event processing, after the first page.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TfmPdf*>(w); d && d->isVisible()) {
        countShown = d->txCount->text();
        d->btCancel->click();
      }
  });
  ExportListedBookToPdf(nullptr, listed());
  // 1/6 shows the window had counted the first page of six when the cancel arrived.
  EXPECT_EQ(countShown, QStringLiteral("1/6"));
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("导出已取消，没有写入PDF文件。")});
  // The old content is untouched, so a cancelled export leaves an existing file as it was.
  EXPECT_EQ(test::ReadAll(pdf_), QByteArray("an older export"));
}

// Without the PDF writer's module the export says why in its error message,
// keeps an existing file, and a later export with the module writes.
TEST_F(ExportPdfWindowTest, WithoutTheWritersModuleTheMessageSaysSoAndTheFileIsKept) {
  test::WriteFile(pdf_, "an older export");
  // The first module folder is where the built writer module lies. It is put back right after the
  // failing export, so the second half of this test can load the module.
  const QString built = OwnModuleFolders().value(0);
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  // An empty folder makes the module lookup fail.
  SetOwnModuleFolder(empty.path());
  dialogs_->queueText(pdf_);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  ExportListedBookToPdf(nullptr, listed());
  SetOwnModuleFolder(built);
  ASSERT_EQ(dialogs_->shown().size(), 2u);
  const ScriptedDialogs::Shown& failed = dialogs_->shown()[1];
  // The error repeats the module's own reason, which names the folder that was searched,
  // empty.path().
  EXPECT_EQ(failed.text,
            QStringLiteral("无法导出PDF文件 %1: the PDF writer module cannot be loaded: "
                           "pdf-writer.so: not found in %2")
                .arg(pdf_, empty.path()));
  EXPECT_EQ(failed.icon, Dialogs::Icon::Critical);
  EXPECT_EQ(test::ReadAll(pdf_), QByteArray("an older export"));

  // A second export in the same process then succeeds, so the failed load is not remembered.
  dialogs_->queueText(pdf_);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  ExportListedBookToPdf(nullptr, listed());
  // Four dialogs in all: save and error from the first export, then save and result from this one.
  ASSERT_EQ(dialogs_->shown().size(), 4u);
  EXPECT_EQ(dialogs_->shown()[3].text, QStringLiteral("已把6页写入PDF文件 %1。").arg(pdf_));
  EXPECT_TRUE(test::ReadAll(pdf_).startsWith("%PDF-"));
}

TEST_F(ExportPdfWindowTest, RefusedDuringACompressionAndSilentWithNothingListed) {
  // Answers the compression's save dialog with a ZIP file next to the book.
  dialogs_->queueText(dir_.filePath(QStringLiteral("Book.zip")));
  dialogs_->queueAnswer(Dialogs::Answer::Ok);  // the refusal below
  // The zero-delay shot runs inside the compression's event processing, so the export starts while
  // a compression is under way.
  QTimer::singleShot(0, [&] { ExportListedBookToPdf(nullptr, listed()); });
  CompressListedBook(nullptr, listed());
  // The busy text is the only message and no PDF exists, so the export stopped before asking for a
  // file or writing one.
  EXPECT_EQ(dialogs_->messages(), QStringList{QString::fromUtf8(kCompressionBusyText)});
  EXPECT_FALSE(QFile::exists(pdf_));
  dialogs_->clear();

  // With no book listed, the command opens no dialog at all.
  ExportListedBookToPdf(nullptr, nullptr);
  EXPECT_TRUE(dialogs_->shown().empty());
}

// A book of one page of known words, and a text store of the test's own.
class ExportPdfTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(book_));
    // The page holds kLines as drawn pixels only, so any searchable text in the PDF must come from
    // recognising the page.
    test::WriteFile(book_ + QStringLiteral("/000001.pdg"),
                    test::PdgPage(test::DrawTextPage(QSize(760, 200), kLines, 48).image));
    // The variable points the text store at a file inside the temporary folder; TearDown removes
    // it so other tests do not share this store.
    qputenv(TextStore::kPathVariable, store_.toLocal8Bit());
  }
  void TearDown() override { qunsetenv(TextStore::kPathVariable); }
  std::shared_ptr<Book> listed() const { return ListBookAt(book_); }

  const QStringList kLines = {QStringLiteral("Searchable page"), QStringLiteral("扫描图书")};
  QTemporaryDir dir_;
  // These initialisers use dir_, which works only because dir_ is declared above them and so is
  // constructed first.
  QString book_ = dir_.filePath(QStringLiteral("Book"));
  QString store_ = dir_.filePath(QStringLiteral("text.sqlite"));
  QString pdf_ = dir_.filePath(QStringLiteral("out.pdf"));
  test::ScopedScriptedDialogs dialogs_;
};

TEST_F(ExportPdfTextTest, WithSearchableTextThePdfHoldsThePagesWordsAndTheWindowKeepsWorking) {
  // queueSave answers the save dialog with pdf_ and with the searchable-text choice checked.
  dialogs_->queueSave(pdf_, true);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  // Events go on being handled while the page is recognised.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  // A 10 ms timer counts how often events are handled while the export runs.
  timer.start(10);
  ExportListedBookToPdf(nullptr, listed());
  timer.stop();
  // Two ticks or more show that the event loop kept turning while the page was recognised.
  EXPECT_GE(ticks, 2);
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("已把1页写入PDF文件 %1。").arg(pdf_)});

  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf_, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  // pdftotext ends each page with a form feed, which remains as a line of its own after the split.
  EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            kLines + QStringList{QStringLiteral("\f")});
  // The text is kept for the viewer's find and the next export.
  EXPECT_EQ(TextStore(store_).pageCount(book_), 1);
}

TEST_F(ExportPdfTextTest, CancelWhileAPageIsRecognisedKeepsTheOldFile) {
  test::WriteFile(pdf_, "an older export");
  dialogs_->queueSave(pdf_, true);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  // The first look at the events (before the page is read) starts the timer;
  // it fires while the page is being recognised.
  QTimer::singleShot(0, [] {
    // The 50 ms delay starts only after the export's first event processing, so the click lands
    // while recognition is running.
    QTimer::singleShot(50, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TfmPdf*>(w); d && d->isVisible()) d->btCancel->click();
    });
  });
  ExportListedBookToPdf(nullptr, listed());
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("导出已取消，没有写入PDF文件。")});
  // Cancelling during recognition also leaves the old file as it was.
  EXPECT_EQ(test::ReadAll(pdf_), QByteArray("an older export"));
}

}  // namespace
}  // namespace zelk
