// The book commands on a reading model of their own, without the window:
// the dialogs they ask, the files they write and the bookmarks they add.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "app/book_commands.h"
#include "books/book.h"
#include "books/zip_book.h"
#include "export/pdf_export.h"
#include "page_writers.h"
#include "reading/bookmark_list.h"
#include "reading/reading_model.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

class BookCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The folder name holds a blank, so every path the commands build or propose from it must cope
    // with a space.
    book_ = dir_.filePath(QStringLiteral("my book"));
    ASSERT_TRUE(QDir().mkpath(book_));
    // Two pages, 000001.pdg and 000002.pdg, each a 40 by 60 picture with a red value of 20 and
    // then 40, so the folder lists as a book of exactly two pages.
    for (int i = 1; i <= 2; ++i) {
      QImage page(40, 60, QImage::Format_RGB32);
      page.fill(QColor(20 * i, 255, 255));
      QFile file(pagePath(i));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(samples::WriteJpeg(page));
    }
  }
  QString pagePath(int i) const {
    // The number is padded to six digits with zeros: 1 gives "<book>/000001.pdg" and 2 gives
    // "<book>/000002.pdg".
    return book_ + QStringLiteral("/%1.pdg").arg(i, 6, 10, QLatin1Char('0'));
  }
  // ListBook reads the location as the given kind; a null result fails the test before the model
  // is touched.
  void openBook(const QString& location, BookKind kind) {
    std::shared_ptr<Book> book = ListBook(location, kind);
    ASSERT_NE(book, nullptr);
    model_.openBook(std::move(book));
  }
  // The page record as showing page `index` leaves it.
  void show(int index) {
    // Sets the page record the way the view leaves it: the folder with a trailing slash and the
    // name taken from the model's page list. An index outside the list gives an empty name,
    // because value() returns a default string.
    model_.pageInfo().folder = model_.location() + QLatin1Char('/');
    model_.pageInfo().fileName = model_.pageNames().value(index);
  }

  // Declared first, so it is built before the commands and destroyed after every other member.
  test::ScopedScriptedDialogs dialogs_;
  QTemporaryDir dir_;
  QString book_;
  QWidget parent_;
  ReadingModel model_;
  // Initialised from model_ and parent_, so it must be declared after both; moving it up would
  // hand it unbuilt members.
  BookCommands commands_{model_, &parent_};
  BookmarkList bookmarks_;
};

// With no book open, each command returns without asking anything or touching the bookmark list.
TEST_F(BookCommandsTest, NoBookAsksNothing) {
  commands_.compress();
  commands_.exportPdf();
  commands_.addBookmark(bookmarks_);
  EXPECT_TRUE(dialogs_->shown().empty());
  EXPECT_TRUE(bookmarks_.tree().empty());
}

TEST_F(BookCommandsTest, CompressPacksTheOpenFolderIntoTheZipFileChosen) {
  openBook(book_, BookKind::Folder);
  const QString zip = dir_.filePath(QStringLiteral("packed"));
  dialogs_->queueText(zip);
  commands_.compress();
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  EXPECT_EQ(dialogs_->shown()[0].kind, test::ScriptedDialogs::Kind::SaveFile);
  // The proposed archive name is the open folder's path with ".zip" appended.
  EXPECT_EQ(dialogs_->shown()[0].initial, book_ + QStringLiteral(".zip"));
  // The typed path had no extension, and the archive is expected at that path plus ".zip";
  // reopening it as a ZIP book proves both pages went in.
  const std::shared_ptr<Book> packed = ListBook(zip + QStringLiteral(".zip"), BookKind::Zip);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(packed->pageCount(), 2);

  // A ZIP book is packed already.
  dialogs_->clear();
  openBook(zip + QStringLiteral(".zip"), BookKind::Zip);
  // The refusal shows a message box, so an answer is queued for it before the command runs.
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  commands_.compress();
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("当前图书为压缩格式!")});
}

TEST_F(BookCommandsTest, ExportWritesTheOpenBookToThePdfChosenAndSaysSo) {
  openBook(book_, BookKind::Folder);
  const QString pdf = dir_.filePath(QStringLiteral("book"));
  // The saved name is given without an extension; the written file and the message both carry
  // ".pdf" appended.
  dialogs_->queueSave(pdf, false);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  commands_.exportPdf();
  // Two dialogs in order: the save dialog, then the message box giving the page count.
  ASSERT_EQ(dialogs_->shown().size(), 2u);
  EXPECT_EQ(dialogs_->shown()[0].kind, test::ScriptedDialogs::Kind::SaveFile);
  EXPECT_EQ(dialogs_->shown()[0].initial, ProposedPdfPath(*model_.book()));
  EXPECT_EQ(dialogs_->messages(),
            QStringList{QStringLiteral("已把2页写入PDF文件 %1.pdf。").arg(pdf)});
  QFile written(pdf + QStringLiteral(".pdf"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Only the PDF header signature is read; the pages themselves are not checked.
  EXPECT_TRUE(written.read(5).startsWith("%PDF-"));
}

TEST_F(BookCommandsTest, ABookmarkNamesTheShownPageUnderTheNameGiven) {
  openBook(book_, BookKind::Folder);
  // Index 1 is the second page, so the bookmark and the proposed name point at 000002.pdg.
  show(1);
  dialogs_->queueText(QStringLiteral("here"));
  commands_.addBookmark(bookmarks_);
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  EXPECT_EQ(dialogs_->shown()[0].kind, test::ScriptedDialogs::Kind::Input);
  EXPECT_EQ(dialogs_->shown()[0].title, QStringLiteral("Input the name for the shortcut"));
  // No book information: the title reads "Unknown".
  EXPECT_EQ(dialogs_->shown()[0].initial, QStringLiteral("Unknown[000002.pdg]"));
  // The bookmark is added at the top level with no children.
  EXPECT_EQ(bookmarks_.tree(), (BookmarkTree{{"here", pagePath(2), {}}}));

  // Cancelled, or no name: nothing added.
  dialogs_->queueText(std::nullopt);
  commands_.addBookmark(bookmarks_);
  dialogs_->queueText(QString());
  commands_.addBookmark(bookmarks_);
  EXPECT_EQ(bookmarks_.tree().size(), 1u);
}

// The stored form keeps one bookmark a line: a line break in the page's
// path or in the name given is refused with its own message.
TEST_F(BookCommandsTest, LineBreaksInThePathOrTheNameAreRefused) {
  openBook(book_, BookKind::Folder);
  // The folder is set by hand to one holding a newline; the page need not exist, as the refusal
  // comes before any name is asked.
  model_.pageInfo().folder = book_ + QStringLiteral("/two\nlines/");
  model_.pageInfo().fileName = QStringLiteral("000001.pdg");
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  commands_.addBookmark(bookmarks_);
  EXPECT_EQ(dialogs_->messages(),
            QStringList{QStringLiteral("此页的文件名或文件夹名含有换行符，无法加入书签。")});
  // Only the message box was shown, so the name dialog never opened.
  EXPECT_EQ(dialogs_->shown().size(), 1u);  // no name asked for

  dialogs_->clear();
  show(0);
  // A bare carriage return counts as a line break just as a newline does.
  dialogs_->queueText(QStringLiteral("cr\rname"));
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  commands_.addBookmark(bookmarks_);
  EXPECT_EQ(dialogs_->messages(),
            QStringList{QStringLiteral("书签名称不能含有换行符，书签未添加。")});
  EXPECT_TRUE(bookmarks_.tree().empty());
}

}  // namespace
}  // namespace zelk
