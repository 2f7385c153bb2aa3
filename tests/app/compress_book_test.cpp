/*
 * Tests compressing a listed folder book into a ZIP file through scripted dialogs. SetUp writes a
 * book folder to a temporary directory: three 3000-byte pages and a bookinfo.dat. Each test queues
 * its dialog replies on dialogs_ before calling CompressListedBook, because the replies are used
 * in the order the dialogs appear. The test then checks the dialogs that were shown, the messages,
 * and the archive's entry names as read back by entryNames. Nothing is mocked apart from the
 * dialogs, so every archive is a real file that ZipBookArchive reopens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/compress_book.h"
#include "books/book_info.h"
#include "books/zip_archive.h"
#include "books/zip_writer.h"
#include "testkit/odd_files.h"
#include "testkit/scripted_dialogs.h"

namespace zelk {
namespace {

using test::ScopedScriptedDialogs;
using test::ScriptedDialogs;

class CompressBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    book_ = dir_.filePath(QStringLiteral("Book"));
    ASSERT_TRUE(QDir().mkpath(book_));
    // Every page is 3000 copies of 'p', so each page compresses well and shows a nonzero ratio.
    for (const QString& n : pages_) write(book_ + QLatin1Char('/') + n, QByteArray(3000, 'p'));
    write(book_ + QStringLiteral("/bookinfo.dat"), QByteArray("[General Information]\r\n"));
  }
  static void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    // If this fails, ASSERT_TRUE returns only from this helper, not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // The book folder listed with these rows (pages_ unless told).
  std::shared_ptr<Book> listed(const QStringList& rows) const {
    std::vector<ListedPage> pages;
    // The rows are taken only as names, so a row can name a file that does not exist, such as
    // gone.pdg below.
    for (const QString& row : rows) pages.push_back({row});
    return MakeListedBook(BookKind::Folder, book_, ReadBookFolderInfo(book_), std::move(pages));
  }
  std::shared_ptr<Book> listed() const { return listed(pages_); }
  // Entry names of an archive, in directory order.
  static QStringList entryNames(const QString& zip) {
    ZipBookArchive a;
    // A single placeholder name makes any comparison with expected entries fail, rather than match
    // an empty list.
    if (a.open(zip) != ZipBookArchive::Status::Ok) return {QStringLiteral("<unreadable>")};
    QStringList names;
    for (const ZipEntry& e : a.entries()) names << e.name;
    return names;
  }

  QTemporaryDir dir_;
  QString book_;
  const QStringList pages_ = {QStringLiteral("000001.pdg"), QStringLiteral("000002.pdg"),
                              QStringLiteral("000003.pdg")};
  ScopedScriptedDialogs dialogs_;
};

TEST_F(CompressBookTest, ProposesFolderNameAndPacksPagesThenDatFiles) {
  const QString zip = dir_.filePath(QStringLiteral("Book.zip"));
  // This is the path the save dialog will return, so the archive is written there.
  dialogs_->queueText(zip);
  CompressListedBook(nullptr, listed());
  ASSERT_EQ(dialogs_->shown().size(), 1u);
  const auto& save = dialogs_->shown()[0];
  EXPECT_EQ(save.kind, ScriptedDialogs::Kind::SaveFile);
  EXPECT_EQ(save.title, QStringLiteral("压缩为ZIP文件"));
  EXPECT_EQ(QFileInfo(save.initial).fileName(), QStringLiteral("Book.zip"));
  EXPECT_EQ(save.filters, QStringList{QStringLiteral("Zip(*.zip)")});
  // Pages come first in row order, then the folder's .dat files.
  EXPECT_EQ(entryNames(zip), pages_ + QStringList{QStringLiteral("bookinfo.dat")});
  EXPECT_FALSE(CompressionRunning());
}

TEST_F(CompressBookTest, RefusalsChangeNothing) {
  // A ZIP book, nothing listed, a cancelled save dialog, a refused overwrite.
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  CompressListedBook(nullptr, MakeListedBook(BookKind::Zip, dir_.filePath(QStringLiteral("x.zip")),
                                             UnknownBookInfo(dir_.path()), {{pages_[0], 0}}));
  EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("当前图书为压缩格式!")});
  dialogs_->clear();

  // A null book returns before any dialog is shown.
  CompressListedBook(nullptr, nullptr);
  EXPECT_TRUE(dialogs_->shown().empty());

  // A nullopt text stands for a cancelled save dialog: only that dialog is shown.
  dialogs_->queueText(std::nullopt);
  CompressListedBook(nullptr, listed());
  EXPECT_EQ(dialogs_->shown().size(), 1u);
  dialogs_->clear();

  const QString zip = dir_.filePath(QStringLiteral("old.zip"));
  write(zip, QByteArray("old contents"));
  dialogs_->queueText(zip);
  // No refuses the overwrite prompt, so the old file must keep its bytes.
  dialogs_->queueAnswer(Dialogs::Answer::No);
  CompressListedBook(nullptr, listed());
  ASSERT_EQ(dialogs_->shown().size(), 2u);
  EXPECT_EQ(dialogs_->shown()[1].title, QStringLiteral("Overwrite"));
  EXPECT_EQ(dialogs_->shown()[1].text, QStringLiteral("覆盖原来的ZIP文件吗?"));
  EXPECT_EQ(dialogs_->shown()[1].buttons, Dialogs::Buttons::YesNo);
  QFile f(zip);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old contents"));
}

TEST_F(CompressBookTest, CancelAfterTheFirstPageLeavesExactlyThatPage) {
  const QString zip = dir_.filePath(QStringLiteral("Book.zip"));
  dialogs_->queueText(zip);
  QString ratioShown;
  // Runs in the event processing that follows the first page.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TfmCmp*>(w); d && d->isVisible()) {
        ratioShown = d->txRatio->text();
        d->BitBtn1->click();
      }
  });
  CompressListedBook(nullptr, listed());
  EXPECT_EQ(entryNames(zip), QStringList{pages_[0]});
  EXPECT_TRUE(ratioShown.endsWith(QLatin1Char('%')));
  // Seven characters matches the padded form " 0.000%" checked in the next test.
  EXPECT_EQ(ratioShown.size(), 7);
}

TEST_F(CompressBookTest, UnreadablePageIsReportedAndSkippedEmptyPagesGiveZeroRatio) {
  QStringList rows = pages_;
  // gone.pdg sits between real pages; the test expects one message naming it, and the pages on
  // either side are still packed.
  rows.insert(1, QStringLiteral("gone.pdg"));
  const std::shared_ptr<Book> book = listed(rows);
  const QString zip = dir_.filePath(QStringLiteral("Book.zip"));
  dialogs_->queueText(zip);
  // This Ok closes the message about the missing page.
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  CompressListedBook(nullptr, book);
  EXPECT_EQ(entryNames(zip), pages_ + QStringList{QStringLiteral("bookinfo.dat")});
  ASSERT_EQ(dialogs_->messages().size(), 1);
  EXPECT_TRUE(dialogs_->messages()[0].contains(QStringLiteral("gone.pdg")));

  // ZipBookWriter is then driven directly: a zero-byte page must give a zero ratio in the same
  // seven-character form.
  ZipBookWriter writer(dir_.filePath(QStringLiteral("empty.zip")));
  ASSERT_TRUE(writer.begin());
  write(dir_.filePath(QStringLiteral("empty.pdg")), QByteArray());
  ASSERT_TRUE(
      writer.addFile(dir_.filePath(QStringLiteral("empty.pdg")), QStringLiteral("empty.pdg")));
  EXPECT_EQ(writer.ratioText(), QStringLiteral(" 0.000%"));
}

// A FIFO among the pages or named *.dat in the book folder is skipped and
// reported, never waited on: the compression ends and the archive holds the
// regular files.
TEST_F(CompressBookTest, FilesThatAreNotRegularAreSkippedNotWaitedOn) {
  ASSERT_TRUE(test::MakeFifo(book_ + QStringLiteral("/fifo.pdg")));
  ASSERT_TRUE(test::MakeFifo(book_ + QStringLiteral("/pipe.dat")));
  const std::shared_ptr<Book> book = listed(pages_ + QStringList{QStringLiteral("fifo.pdg")});
  const QString zip = dir_.filePath(QStringLiteral("Book.zip"));
  dialogs_->queueText(zip);
  dialogs_->queueAnswer(Dialogs::Answer::Ok);
  {
    test::FifoFeeder page(book_ + QStringLiteral("/fifo.pdg"), "page");
    test::FifoFeeder dat(book_ + QStringLiteral("/pipe.dat"), "dat");
    CompressListedBook(nullptr, book);
    // fed() staying false shows that neither pipe was read, so the call returned without blocking
    // on a writer.
    EXPECT_FALSE(page.fed());
    EXPECT_FALSE(dat.fed());
  }
  EXPECT_EQ(entryNames(zip), pages_ + QStringList{QStringLiteral("bookinfo.dat")});
  ASSERT_EQ(dialogs_->messages().size(), 1);
  EXPECT_TRUE(dialogs_->messages()[0].contains(QStringLiteral("fifo.pdg")));
}

}  // namespace
}  // namespace zelk
