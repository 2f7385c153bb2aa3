/*
 * Checks how a folder becomes a book: which directory entries count as pages, how page names are
 * ordered, how names that are not UTF-8 survive listing and reading, and how a listed book is
 * printed. Real temporary directories are filled with FIFOs, device links and dangling links
 * through testkit helpers, then read through ReadBookFolder and the returned Book. SortPageNames
 * orders page files by their leading kind, and NaturalCompare orders image names by digit runs.
 * ReadPageTypeCode and TypeCodeText cover the single type byte of a page file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "books/book_folder.h"
#include "platform/code_page.h"
#include "platform/local_files.h"
#include "testkit/file_writes.h"
#include "testkit/odd_files.h"

namespace zelk {
namespace {

using test::WriteFile;

// The expected list gives the group order: att, bac, bok, cov, leg, then fow, so leg comes before
// fow and the order is not alphabetical; then '!', then digit-led names, then the rest. An
// uppercase initial does not join its lowercase group, so "Bac002.pdg" lands near the end while
// "bac001.pdg" is second.
TEST(PageKindOrder, GroupsByFirstCharacterThenSortsWithoutCase) {
  const QStringList names = {"000001.pdg", "!00001.pdg", "fow001.pdg", "cov001.pdg",
                             "bok001.pdg", "leg001.pdg", "att001.pdg", "bac001.pdg",
                             "Xyz.pdg",    "Cov001.pdg", "1.pdg",      "Bac002.pdg"};
  EXPECT_EQ(SortPageNames(names),
            (QStringList{"att001.pdg", "bac001.pdg", "bok001.pdg", "cov001.pdg", "leg001.pdg",
                         "fow001.pdg", "!00001.pdg", "000001.pdg", "1.pdg", "Bac002.pdg",
                         "Cov001.pdg", "Xyz.pdg"}));
}

// Here only case is ignored: "Abd" follows "abc" because 'd' follows 'c', and "yes" precedes "Zed"
// although 'Z' comes before 'y' in byte order.
TEST(PageKindOrder, CaseInsensitiveWithinAGroup) {
  EXPECT_EQ(SortPageNames({"Zed.pdg", "abc.pdg", "Abd.pdg", "yes.pdg"}),
            (QStringList{"abc.pdg", "Abd.pdg", "yes.pdg", "Zed.pdg"}));
}

// Only regular files whose last suffix is .pdg, in any case, may pass; page.jpg and page.gif stay
// out because page files are present.
TEST(BookFolder, ListsOnlyRegularPdgFilesIncludingHiddenAndLinked) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"000002.pdg", "000001.PDG", ".hidden.pdg", "cov001.pdg", "page.jpg",
                           "page.gif", "bookinfo.dat", "notes.pdg.txt"}) {
    WriteFile(dir.filePath(QString::fromLatin1(name)), "x");
  }
  // Not pages: a folder, a FIFO, a device, a dangling link.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.pdg")));
  ASSERT_TRUE(test::MakeFifo(dir.filePath(QStringLiteral("fifo.pdg"))));
  ASSERT_TRUE(test::MakeLink(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("dev.pdg"))));
  ASSERT_TRUE(test::MakeLink(dir.filePath(QStringLiteral("gone")), dir.filePath("dangling.pdg")));
  // A page: a link to a regular file.
  ASSERT_TRUE(test::MakeLink(dir.filePath(QStringLiteral("cov001.pdg")), dir.filePath("att.pdg")));

  // The trailing '/' is passed on purpose: location() and info().location must both come back
  // without it.
  const auto listing = ReadBookFolder(dir.path() + QLatin1Char('/'));
  ASSERT_TRUE(listing);
  EXPECT_EQ(listing->kind(), BookKind::Folder);
  EXPECT_EQ(listing->location(), dir.path());
  EXPECT_EQ(listing->info().location, dir.path());
  EXPECT_EQ(listing->pageNames(),
            (QStringList{"att.pdg", "cov001.pdg", "000001.PDG", "000002.pdg", ".hidden.pdg"}));
  // The listed pages read through the book.
  EXPECT_EQ(listing->readPage(qsizetype{1}).bytes, "x");
  // The read just above uses qsizetype so that the index overload is chosen, and index 1 is
  // cov001.pdg. indexOf gives a position in pageNames(), so "000002.pdg" is at 3, and a name that
  // is not listed gives -1.
  EXPECT_EQ(listing->indexOf(QStringLiteral("000002.pdg")), 3);
  EXPECT_EQ(listing->indexOf(QStringLiteral("000003.pdg")), -1);
}

// Folders copied from elsewhere often name pages in code page 936 bytes,
// which are not UTF-8. They list as code page 936 text; a name valid in
// neither still lists (with U+FFFD), and every one reads by its own bytes.
TEST(BookFolder, NamesThatAreNotUtf8ListAndRead) {
  test::RawNamedDir dir;
  ASSERT_TRUE(dir.isValid());
  // Names are appended as raw bytes to the encoded folder path, so the file system holds exactly
  // those bytes and not a UTF-8 form of them.
  const QByteArray folder = QFile::encodeName(dir.path()) + '/';
  QByteArray page(16, '\0');
  const struct {
    QByteArray raw;
    char type;
  } files[] = {
      {CodePage::toGbk(QStringLiteral("封面.pdg")), '\x11'},
      {QByteArray("\xFF\xFE.pdg"), '\x22'},  // neither UTF-8 nor code page 936
      {QStringLiteral("正文.pdg").toUtf8(), '\x33'},
  };
  for (const auto& f : files) {
    // Byte 15 is the byte that ReadPageTypeCode returns, so the markers 0x11, 0x22 and 0x33 show
    // which file each read actually opened.
    page[15] = f.type;
    ASSERT_TRUE(test::WriteRawNamed(folder + f.raw, page));
  }
  const auto listing = ReadBookFolder(dir.path());
  ASSERT_TRUE(listing);
  const QStringList pages = listing->pageNames();
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(pages.contains(QStringLiteral("封面.pdg")));
  EXPECT_TRUE(pages.contains(QStringLiteral("正文.pdg")));
  // The undecodable name is expected in whatever form CodePage::fromGbk produces, replacement
  // characters included.
  EXPECT_TRUE(pages.contains(CodePage::fromGbk("\xFF\xFE.pdg")));
  for (const auto& f : files) {
    // FileNameText turns raw bytes into listed text, and NativeFilePath must turn that text back
    // into the same bytes. Without this round trip a listed name could not be opened.
    const QString name = FileNameText(f.raw);
    EXPECT_EQ(NativeFilePath(dir.filePath(name)), folder + f.raw) << name.toStdString();
    EXPECT_EQ(ReadPageTypeCode(dir.filePath(name)), static_cast<quint8>(f.type))
        << name.toStdString();
    EXPECT_EQ(listing->readPage(name).bytes.at(15), f.type) << name.toStdString();
  }
}

// A path that does not exist gives no book from either entry point. FolderMissingText is the path
// followed by a fixed message.
TEST(BookFolder, MissingFolderListsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString gone = dir.filePath(QStringLiteral("gone"));
  EXPECT_FALSE(ReadBookFolder(gone));
  EXPECT_FALSE(ListBook(gone, BookKind::Folder));
  EXPECT_EQ(FolderMissingText(gone), gone + QStringLiteral("无法访问!"));
  // A file is not a folder either.
  WriteFile(dir.filePath(QStringLiteral("f.pdg")), "x");
  EXPECT_FALSE(ReadBookFolder(dir.filePath(QStringLiteral("f.pdg"))));
}

// Stripping makes "/a/b/" and "/a/b" name the same book, and a path with no trailing delimiter
// comes back unchanged.
TEST(BookFolder, TrailingDelimiterNamesTheSameBook) {
  EXPECT_EQ(StripTrailingDelimiter(QStringLiteral("/a/b/")), QStringLiteral("/a/b"));
  EXPECT_EQ(StripTrailingDelimiter(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
  // Only one delimiter goes.
  EXPECT_EQ(StripTrailingDelimiter(QStringLiteral("/a/b//")), QStringLiteral("/a/b/"));
}

// Each pair is checked in both directions, so the order must be strict. A 20-digit run exceeds the
// 64-bit integer range, so these pairs pass only if digit runs are compared without converting
// them to fixed-width integers.
TEST(NaturalOrder, DigitsCompareAsNumbersThenTheNameDecides) {
  const struct {
    const char* before;
    const char* after;
  } pairs[] = {
      {"page2.jpg", "page10.jpg"},  // numbers, not characters
      {"page9.jpg", "page10.jpg"},
      {"p1x2.png", "p1x10.png"},   // every run of digits
      {"01.jpg", "1.jpg"},         // equal as numbers: the text decides
      {"Page3.jpg", "page4.jpg"},  // letters without regard to case
      {"Page4.jpg", "page4.jpg"},  // ... unless that is all that differs
      {"a.jpg", "a1.jpg"},
      {"a1.jpg", "b.jpg"},
      {"page99999999999999999999.jpg", "page100000000000000000000.jpg"},  // any length
      {"ch1/p10.jpg", "ch2/p1.jpg"},  // folders of an archive keep their order
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::string(p.before) + " < " + p.after);
    EXPECT_LT(NaturalCompare(QString::fromUtf8(p.before), QString::fromUtf8(p.after)), 0);
    EXPECT_GT(NaturalCompare(QString::fromUtf8(p.after), QString::fromUtf8(p.before)), 0);
  }
  // Zero comes only when nothing separates the names, since case and leading zeros already break
  // ties above.
  EXPECT_EQ(NaturalCompare(QStringLiteral("p07.jpg"), QStringLiteral("p07.jpg")), 0);
}

// A folder without page files that holds images is an image book; one with
// page files lists them alone, images or not.
TEST(BookFolder, AFolderOfImagesListsThemInNaturalOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(QStringLiteral("Scans"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The names mix extension case (.JPEG), image types and non-images. "._page1.png" is expected to
  // stay out even though its extension is an image one.
  for (const char* name : {"page10.jpg", "page2.JPEG", "page1.png", "cover.webp", "page3.tif",
                           "page11.bmp", "page12.gif", "notes.txt", "._page1.png", "scan.pdf"})
    WriteFile(folder + QLatin1Char('/') + QString::fromLatin1(name), "x");
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("page4.jpg")));  // a folder is no page
  const std::shared_ptr<Book> images = ReadBookFolder(folder);
  ASSERT_TRUE(images);
  // Natural order puts page2 before page10, and cover first because 'c' precedes 'p'.
  EXPECT_EQ(images->pageNames(), (QStringList{"cover.webp", "page1.png", "page2.JPEG", "page3.tif",
                                              "page10.jpg", "page11.bmp", "page12.gif"}));
  // With no bookinfo.dat, an image book takes the folder name as its title and "Unknown" as its
  // author.
  EXPECT_EQ(images->info().title, QStringLiteral("Scans"));
  EXPECT_EQ(images->info().author, QStringLiteral("Unknown"));

  // bookinfo.dat gives the title when it has one.
  WriteFile(folder + QStringLiteral("/bookinfo.dat"),
            CodePage::toGbk(QStringLiteral("[General Information]\r\n书名=扫描\r\n")));
  // Each ReadBookFolder call reads the folder again, so the new bookinfo.dat is seen and its title
  // replaces the folder name.
  EXPECT_EQ(ReadBookFolder(folder)->info().title, QStringLiteral("扫描"));

  // One page file makes it a book of page files.
  WriteFile(folder + QStringLiteral("/000001.pdg"), "x");
  EXPECT_EQ(ReadBookFolder(folder)->pageNames(), QStringList{QStringLiteral("000001.pdg")});

  // Neither: an empty book, with the information of a book folder.
  const QString empty = dir.filePath(QStringLiteral("Empty"));
  ASSERT_TRUE(QDir().mkpath(empty));
  WriteFile(empty + QStringLiteral("/readme.txt"), "x");
  // A folder with neither pages nor images still yields a book with zero pages, titled "Unknown"
  // rather than with the folder name.
  EXPECT_EQ(ReadBookFolder(empty)->pageCount(), 0);
  EXPECT_EQ(ReadBookFolder(empty)->info().title, QStringLiteral("Unknown"));
}

// Only title and pageCount are set, so every other field keeps UnknownBookInfo's "Unknown".
TEST(BookListingOutput, JsonCarriesTheInformationAndThePagesInOrder) {
  TBookInfo info = UnknownBookInfo("/books/红楼梦");
  info.title = QStringLiteral("红楼梦");
  info.pageCount = 120;
  const std::vector<ListedPage> pages = {{"cov001.pdg"}, {"000001.pdg"}};
  const auto folder =
      MakeListedBook(BookKind::Folder, QStringLiteral("/books/红楼梦"), info, pages);
  const QByteArray json = FormatBookListing(*folder, true);
  ASSERT_TRUE(json.endsWith('\n'));
  const QJsonObject o = QJsonDocument::fromJson(json).object();
  EXPECT_EQ(o.value("location").toString(), QStringLiteral("/books/红楼梦"));
  EXPECT_EQ(o.value("kind").toString(), QStringLiteral("folder"));
  EXPECT_EQ(o.value("title").toString(), QStringLiteral("红楼梦"));
  EXPECT_EQ(o.value("author").toString(), QStringLiteral("Unknown"));
  EXPECT_EQ(o.value("ssNumber").toString(), QStringLiteral("Unknown"));
  // pageCount must be a JSON number, not the text "120"; QJsonValue reports every number as a
  // double.
  EXPECT_TRUE(o.value("pageCount").isDouble());
  EXPECT_EQ(o.value("pageCount").toInt(), 120);
  EXPECT_EQ(o.value("downloadLocation").toString(), QStringLiteral("Unknown"));
  EXPECT_EQ(o.value("pages").toArray(), QJsonArray({"cov001.pdg", "000001.pdg"}));
  const auto zip = MakeListedBook(BookKind::Zip, QStringLiteral("/books/红楼梦.zip"), info, pages);
  EXPECT_EQ(
      QJsonDocument::fromJson(FormatBookListing(*zip, true)).object().value("kind").toString(),
      QStringLiteral("zip"));

  // Passing false gives plain text: a "Title: " line, and at the end the page names one per line
  // in listing order.
  const QString text = QString::fromUtf8(FormatBookListing(*folder, false));
  EXPECT_TRUE(text.contains(QStringLiteral("Title: 红楼梦\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("cov001.pdg\n000001.pdg\n")));
}

// The type is byte 15, the sixteenth byte, so a 15-byte file has none, and neither does a missing
// file.
TEST(TypeScan, ReadsByteFifteenOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QByteArray page(16, '\0');
  page[15] = '\x1a';
  WriteFile(dir.filePath(QStringLiteral("a.pdg")), page);
  WriteFile(dir.filePath(QStringLiteral("short.pdg")), QByteArray(15, '\xff'));
  EXPECT_EQ(ReadPageTypeCode(dir.filePath(QStringLiteral("a.pdg"))), quint8{0x1a});
  EXPECT_EQ(ReadPageTypeCode(dir.filePath(QStringLiteral("short.pdg"))), std::nullopt);
  EXPECT_EQ(ReadPageTypeCode(dir.filePath(QStringLiteral("missing.pdg"))), std::nullopt);
  // Not regular files: nothing, and no wait on the FIFO.
  ASSERT_TRUE(test::MakeFifo(dir.filePath(QStringLiteral("fifo.pdg"))));
  {
    // The feeder offers a whole page through the FIFO, so a read would return 0x1a. Getting
    // nullopt shows the FIFO was refused for not being a regular file.
    test::FifoFeeder feeder(dir.filePath(QStringLiteral("fifo.pdg")), page);
    EXPECT_EQ(ReadPageTypeCode(dir.filePath(QStringLiteral("fifo.pdg"))), std::nullopt);
  }
  // /dev/zero would give a zero at byte 15, so nullopt shows the file-type check rejected it.
  ASSERT_TRUE(test::MakeLink(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("z.pdg"))));
  EXPECT_EQ(ReadPageTypeCode(dir.filePath(QStringLiteral("z.pdg"))), std::nullopt);
  // The text is two uppercase hex digits padded with zeros, followed by 'H', so 0 gives "00H".
  EXPECT_EQ(TypeCodeText(0x1a), QStringLiteral("1AH"));
  EXPECT_EQ(TypeCodeText(0), QStringLiteral("00H"));
  EXPECT_EQ(TypeCodeText(0xff), QStringLiteral("FFH"));
}

}  // namespace
}  // namespace zelk
