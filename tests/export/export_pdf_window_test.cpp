// The export command of the main window: its dialogs, progress window and
// messages, driven offscreen with scripted dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/compress_book.h"
#include "app/export_pdf.h"
#include "app/zelk_view.h"
#include "books/book_folder.h"
#include "export_fixtures.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::ScriptedDialogs;

class ExportPdfWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    book_ = dir_.filePath(QStringLiteral("Book"));
    test::WriteFixtureBook(book_, pages_);
    pdf_ = dir_.filePath(QStringLiteral("out.pdf"));
  }
  // The book folder listed with its pages, and `extra` inserted at row 1.
  std::shared_ptr<Book> listed(const QString& extra = QString()) const {
    std::vector<ListedPage> pages;
    for (const test::BookPage& p : pages_) pages.push_back({p.name});
    if (!extra.isEmpty()) pages.insert(pages.begin() + 1, {extra});
    return MakeListedBook(BookKind::Folder, book_, ReadBookFolderInfo(book_), std::move(pages));
  }

  QTemporaryDir dir_;
  QString book_;
  QString pdf_;
  const std::vector<test::BookPage> pages_ = test::FixturePages();
  test::ScopedScriptedDialogs dialogs_;
};

TEST_F(ExportPdfWindowTest, MenuCommandProposesTheTitleAndSaysHowManyPagesWereWritten) {
  TZelkView view(QStringList{QStringLiteral("zelk-viewer")});
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.ListBookFolder(book_);
  dialogs_->queueText(dir_.filePath(QStringLiteral("out")));  // ".pdf" is added
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  view.btExportPdfClick(nullptr);

  ASSERT_EQ(dialogs_->shown().size(), 2u);
  const ScriptedDialogs::Shown& save = dialogs_->shown()[0];
  EXPECT_EQ(save.kind, ScriptedDialogs::Kind::SaveFile);
  EXPECT_EQ(save.text, QStringLiteral("导出为PDF文件"));
  EXPECT_EQ(save.initial, dir_.filePath(QStringLiteral("测试图书.pdf")));
  EXPECT_EQ(save.filters, QStringList{QStringLiteral("PDF(*.pdf)")});
  const ScriptedDialogs::Shown& done = dialogs_->shown()[1];
  EXPECT_EQ(done.text, QStringLiteral("已把6页写入PDF文件 %1。").arg(pdf_));
  EXPECT_EQ(done.icon, Dialogs::Icon::Information);
  EXPECT_TRUE(test::ReadAll(pdf_).startsWith("%PDF-"));
}

TEST_F(ExportPdfWindowTest, UnreadablePagesAreNamedInTheResult) {
  const std::shared_ptr<Book> book = listed(QStringLiteral("gone.pdg"));
  dialogs_->queueText(pdf_);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  ExportListedBookToPdf(nullptr, book);
  ASSERT_EQ(dialogs_->shown().size(), 2u);
  const ScriptedDialogs::Shown& done = dialogs_->shown()[1];
  EXPECT_TRUE(done.text.startsWith(QStringLiteral("已把6页写入PDF文件 %1。\n以下1页无法读取，"
                                                  "未放入PDF文件:\ngone.pdg: ")
                                       .arg(pdf_)))
      << done.text.toStdString();
  EXPECT_EQ(done.icon, Dialogs::Icon::Warning);
}

TEST_F(ExportPdfWindowTest, CancelInTheProgressWindowKeepsTheOldFile) {
  test::WriteFile(pdf_, "an older export");
  dialogs_->queueText(pdf_);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  QString countShown;
  // Runs in the event processing that follows the first page.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TfmPdf*>(w); d && d->isVisible()) {
        countShown = d->txCount->text();
        d->btCancel->click();
      }
  });
  ExportListedBookToPdf(nullptr, listed());
  EXPECT_EQ(countShown, QStringLiteral("1/6"));
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("导出已取消，没有写入PDF文件。")});
  EXPECT_EQ(test::ReadAll(pdf_), QByteArray("an older export"));
}

TEST_F(ExportPdfWindowTest, RefusedDuringACompressionAndSilentWithNothingListed) {
  dialogs_->queueText(dir_.filePath(QStringLiteral("Book.zip")));
  dialogs_->queueAnswer(Dialogs::Answer::Ok);  // the refusal below
  QTimer::singleShot(0, [&] { ExportListedBookToPdf(nullptr, listed()); });
  CompressListedBook(nullptr, listed());
  EXPECT_EQ(dialogs_->messages(), QStringList{QString::fromUtf8(kCompressionBusyText)});
  EXPECT_FALSE(QFile::exists(pdf_));
  dialogs_->clear();

  ExportListedBookToPdf(nullptr, nullptr);
  EXPECT_TRUE(dialogs_->shown().empty());
}

}  // namespace
}  // namespace zelk
