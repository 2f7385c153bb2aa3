/*
 * Checks the Book implementations for folders and ZIP archives: reading pages by name or by index,
 * the size-and-time stamp that comes with each read, and the error text when a file or archive
 * cannot be used. ZipBook keeps one open archive across reads, counted by opens(), and opens it
 * again only when the archive's stamp changes, even with several threads reading. ListBook and
 * ListBookAt produce listed books whose pages, information, files and page paths are compared
 * between a folder and a ZIP holding the same files.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "books/book.h"
#include "books/zip_book.h"
#include "platform/errors.h"
#include "testkit/file_writes.h"
#include "testkit/odd_files.h"
#include "testkit/zip_books.h"

namespace zelk {
namespace {

using test::Touch;
using test::WriteFile;
using test::WriteZipBook;

TEST(FolderBook, ReadsPagesWithTheirStampsAndReportsFilesItCannotRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WriteFile(dir.filePath("a.pdg"), "page a");
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pdg"));
  ASSERT_TRUE(test::MakeFifo(dir.filePath("fifo.pdg")));
  // Given with a trailing delimiter, as the page list's folder part ends.
  const std::unique_ptr<Book> book = OpenFolderBook(dir.path() + QLatin1Char('/'));
  EXPECT_EQ(book->kind(), BookKind::Folder);
  // location() drops the trailing delimiter that was given to OpenFolderBook.
  EXPECT_EQ(book->location(), dir.path());

  const BookRead a = book->readPage("a.pdg");
  ASSERT_EQ(a.status, BookRead::Status::Ok);
  EXPECT_EQ(a.bytes, "page a");
  // The stamp size is the file length, 6 for "page a", and stamp() without a read gives the same
  // stamp.
  EXPECT_EQ(a.stamp.size, 6);
  EXPECT_EQ(book->stamp("a.pdg"), a.stamp);

  // Each message starts with the full path. A missing file leaves the reason after ". " empty,
  // while a directory or FIFO gives "not a regular file". Only the start is compared.
  const struct {
    const char* name;
    const char* message;
  } refused[] = {
      {"missing.pdg", "Cannot open file \"%1\". "},
      {"folder.pdg", "Cannot open file \"%1\". not a regular file"},
      {"fifo.pdg", "Cannot open file \"%1\". not a regular file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const BookRead read = book->readPage(c.name);
    EXPECT_EQ(read.status, BookRead::Status::Failed);
    EXPECT_TRUE(read.error.startsWith(QString::fromUtf8(c.message).arg(dir.filePath(c.name))))
        << read.error.toStdString();
    EXPECT_FALSE(book->stamp(c.name).has_value());
  }
}

// Touch shifts the modification time by seconds, while modified counts milliseconds, so +5 s shows
// as +5000.
TEST(FolderBook, StampChangesWithSizeOrModificationTime) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("a.pdg");
  WriteFile(path, "page a");
  const std::unique_ptr<Book> book = OpenFolderBook(dir.path());
  const std::optional<PageStamp> first = book->stamp("a.pdg");
  ASSERT_TRUE(first.has_value());
  Touch(path, 5);
  const std::optional<PageStamp> touched = book->stamp("a.pdg");
  ASSERT_TRUE(touched.has_value());
  EXPECT_EQ(touched->size, first->size);
  EXPECT_EQ(touched->modified, first->modified + 5000);
  WriteFile(path, "page a, longer");
  Touch(path, -3600);
  // Even with the time moved back an hour, the size shows the 14 bytes of "page a, longer".
  EXPECT_EQ(book->stamp("a.pdg")->size, 14);
}

// Each test gets a fresh archive with 001.pdg one folder down and the other two pages at the top
// level.
class ZipBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    zipPath_ = dir_.filePath("book.zip");
    WriteZipBook(zipPath_, {{"book/001.pdg", "one"}, {"002.pdg", "two"}, {"003.pdg", "three"}});
  }

  QTemporaryDir dir_;
  QString zipPath_;
};

// Pages are found by name whatever folder holds them inside the archive. Every successful read
// carries the stamp of the archive file itself, as LoosePageStamp gives it.
TEST_F(ZipBookTest, ReadsSeveralPagesWithOneOpen) {
  const std::unique_ptr<Book> book = OpenZipBook(zipPath_);
  auto* zip = dynamic_cast<ZipBook*>(book.get());
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(book->kind(), BookKind::Zip);
  EXPECT_EQ(book->location(), zipPath_);
  EXPECT_EQ(zip->opens(), 0);  // opened at the first read

  const struct {
    const char* name;
    BookRead::Status status;
    QByteArray bytes;
  } reads[] = {
      {"001.pdg", BookRead::Status::Ok, "one"},  // one folder down
      {"002.pdg", BookRead::Status::Ok, "two"},   {"004.pdg", BookRead::Status::NotFound, {}},
      {"003.pdg", BookRead::Status::Ok, "three"}, {"001.pdg", BookRead::Status::Ok, "one"},
  };
  const std::optional<PageStamp> archiveStamp = LoosePageStamp(zipPath_);
  ASSERT_TRUE(archiveStamp.has_value());
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name);
    const BookRead read = book->readPage(r.name);
    EXPECT_EQ(read.status, r.status);
    EXPECT_EQ(read.bytes, r.bytes);
    if (r.status == BookRead::Status::Ok) {
      EXPECT_EQ(read.stamp, *archiveStamp);
    }
  }
  // stamp() on a page in the archive is also the archive stamp, and a page not in the archive has
  // none.
  EXPECT_EQ(book->stamp("002.pdg"), archiveStamp);
  EXPECT_FALSE(book->stamp("004.pdg").has_value());
  // Five reads and two stamp lookups all share the one open made at the first read.
  EXPECT_EQ(zip->opens(), 1);
}

// A different archive written at the same path changes the stamp, so the book opens it again. It
// then reads the new bytes, no longer finds 001.pdg, and finds 005.pdg.
TEST_F(ZipBookTest, NoticesAReplacedOrTouchedArchive) {
  const std::unique_ptr<Book> book = OpenZipBook(zipPath_);
  auto* zip = dynamic_cast<ZipBook*>(book.get());
  ASSERT_NE(zip, nullptr);
  ASSERT_EQ(book->readPage("002.pdg").bytes, "two");
  const PageStamp first = *book->stamp("002.pdg");

  // Another archive renamed over it: the open handle still reads the old file.
  WriteZipBook(zipPath_, {{"002.pdg", "second two"}, {"005.pdg", "five"}});
  const BookRead replaced = book->readPage("002.pdg");
  EXPECT_EQ(replaced.bytes, "second two");
  EXPECT_NE(replaced.stamp, first);
  EXPECT_EQ(book->readPage("001.pdg").status, BookRead::Status::NotFound);
  EXPECT_EQ(book->readPage("005.pdg").bytes, "five");
  // The replacement costs exactly one open, not one per read.
  EXPECT_EQ(zip->opens(), 2);

  // Only the time moved: opened again, same pages.
  Touch(zipPath_, 10);
  // A changed time alone counts as a new archive: one more open, with the same pages.
  EXPECT_EQ(book->readPage("005.pdg").bytes, "five");
  EXPECT_EQ(zip->opens(), 3);
}

// The cases run in order on the same book: first the archive is removed, then a plain text file
// takes its path. Both failures begin with the ZIP open message, and only the removal's reason is
// compared in full.
TEST_F(ZipBookTest, AnArchiveGoneOrBrokenFailsWithTheOpenMessage) {
  const std::unique_ptr<Book> book = OpenZipBook(zipPath_);
  ASSERT_EQ(book->readPage("002.pdg").status, BookRead::Status::Ok);
  const QString prefix = QStringLiteral("无法打开ZIP文件 %1: ").arg(zipPath_);
  const struct {
    const char* what;
    std::function<void()> damage;
    const char* reason;
  } cases[] = {
      {"removed", [&] { QFile::remove(zipPath_); }, "not a regular file"},
      {"not an archive", [&] { WriteFile(zipPath_, "plain text, no archive"); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    const BookRead read = book->readPage("002.pdg");
    EXPECT_EQ(read.status, BookRead::Status::Failed);
    EXPECT_TRUE(read.error.startsWith(prefix)) << read.error.toStdString();
    if (c.reason) {
      EXPECT_EQ(read.error, prefix + QString::fromUtf8(c.reason));
    }
    // A failed archive gives no stamp either.
    EXPECT_FALSE(book->stamp("002.pdg").has_value());
  }
  // The same message as a lookup that opens the archive itself.
  EXPECT_EQ(book->readPage("002.pdg").error, ReadZipPage(zipPath_, "002.pdg").error);
}

// Four threads make 200 reads each, starting at different pages so that different entries are
// asked for at once. Any wrong bytes or missing stamp is counted, and the archive must still have
// been opened only once.
TEST_F(ZipBookTest, ThreadsReadPagesAtOnce) {
  const std::unique_ptr<Book> book = OpenZipBook(zipPath_);
  const std::pair<const char*, QByteArray> pages[] = {
      {"001.pdg", "one"}, {"002.pdg", "two"}, {"003.pdg", "three"}};
  std::atomic<int> wrong = 0;
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const auto& [name, bytes] = pages[(i + t) % 3];
        if (book->readPage(name).bytes != bytes || !book->stamp(name)) ++wrong;
      }
    });
  }
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(dynamic_cast<ZipBook*>(book.get())->opens(), 1);
}

// Listing gives a book that knows its pages and its information, and reads
// each listed page by its index, whichever kind it is.
TEST(ListBook, AFolderAndAZipOfTheSamePagesListAndReadAlike) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("Book");
  ASSERT_TRUE(QDir().mkpath(folder));
  // notes.txt is in both the folder and the archive but must never be listed.
  const std::vector<std::pair<QString, QByteArray>> files = {
      {"000002.pdg", "two"}, {"cov001.pdg", "cover"}, {"000001.pdg", "one"}, {"notes.txt", "no"}};
  for (const auto& [name, bytes] : files) WriteFile(folder + "/" + name, bytes);
  const QByteArray info = "[General Information]\r\n\xca\xe9\xc3\xfb=Title\r\n";  // 书名
  WriteFile(folder + "/bookinfo.dat", info);
  const QString zip = dir.filePath("Book.zip");
  WriteZipBook(zip, {files[0], files[1], files[2], files[3], {"bookinfo.dat", info}});

  // A ZIP book's info().location is the folder holding the archive, with a trailing '/', while a
  // folder book reports itself. Both have the name "Book", so the .zip suffix is dropped.
  const struct {
    BookKind kind;
    QString location;
    QString infoLocation;
    QString name;
  } cases[] = {
      {BookKind::Folder, folder, folder, "Book"},
      {BookKind::Zip, zip, dir.path() + "/", "Book"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location.toStdString());
    const std::shared_ptr<Book> book = ListBook(c.location, c.kind);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->kind(), c.kind);
    EXPECT_EQ(book->location(), c.location);
    EXPECT_EQ(book->name(), c.name);
    EXPECT_EQ(book->info().title, "Title");
    EXPECT_EQ(book->info().location, c.infoLocation);
    // cov001.pdg comes first, then the numbered pages, and reads by index follow that order.
    EXPECT_EQ(book->pageNames(), (QStringList{"cov001.pdg", "000001.pdg", "000002.pdg"}));
    ASSERT_EQ(book->pageCount(), 3);
    const QByteArray expected[] = {"cover", "one", "two"};
    for (qsizetype i = 0; i < book->pageCount(); ++i) {
      const BookRead read = book->readPage(i);
      EXPECT_EQ(read.status, BookRead::Status::Ok);
      EXPECT_EQ(read.bytes, expected[i]);
      EXPECT_EQ(book->stamp(i), read.stamp);
    }
    EXPECT_TRUE(book->openProblem().isEmpty());
    // The same listing by what lies at the path.
    EXPECT_EQ(ListBookAt(c.location)->pages(), book->pages());
  }

  // What a writer must not write over, and where a page lies on its own.
  const std::shared_ptr<Book> inFolder = ListBook(folder, BookKind::Folder);
  // files() gives the folder, its bookinfo.dat and the pages in listing order, without notes.txt.
  EXPECT_EQ(inFolder->files(),
            (QStringList{folder, folder + "/bookinfo.dat", folder + "/cov001.pdg",
                         folder + "/000001.pdg", folder + "/000002.pdg"}));
  EXPECT_EQ(inFolder->pageFile(inFolder->page(1)), folder + "/000001.pdg");
  const std::shared_ptr<Book> inZip = ListBook(zip, BookKind::Zip);
  // A ZIP book is a single file, and its pages have no file of their own, so pageFile is empty.
  EXPECT_EQ(inZip->files(), QStringList{zip});
  EXPECT_TRUE(inZip->pageFile(inZip->page(1)).isEmpty());

  // Gone: nothing listed. A ZIP file that is no archive any more says so at once.
  EXPECT_FALSE(ListBook(dir.filePath("gone"), BookKind::Folder));
  EXPECT_FALSE(ListBook(dir.filePath("gone.zip"), BookKind::Zip));
  // Once the archive is overwritten with text, the book listed earlier reports openProblem and its
  // reads fail. A new ListBook throws Error instead of returning null as it does for a missing
  // path.
  WriteFile(zip, "no archive");
  EXPECT_FALSE(inZip->openProblem().isEmpty());
  EXPECT_EQ(inZip->readPage(qsizetype{0}).status, BookRead::Status::Failed);
  EXPECT_THROW(ListBook(zip, BookKind::Zip), Error);
}

}  // namespace
}  // namespace zelk
