/*
 * Checks how book information is read from bookinfo.dat text in code page 936: only the [General
 * Information] section counts, the first value of a key wins, and values are trimmed and unquoted.
 * ReadBookInfoText fills a TBookInfo in place. ReadBookFolderInfo finds the file in a folder,
 * reads at most kMaxBookInfoBytes of it, and accepts only a regular file or a link to one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "books/book_info.h"
#include "platform/code_page.h"
#include "testkit/odd_files.h"

namespace zelk {
namespace {

// The reader expects code page 936 bytes, so every fixture is converted from UTF-8 first.
QByteArray Gbk(const char* utf8) {
  return CodePage::toGbk(QString::fromUtf8(utf8));
}

TEST(BookInfo, ReadsTheGeneralSectionFromGbkText) {
  // The second title key in the section, and the keys in [Other] and [Later], must be ignored.
  // Spaces around key and value, and the quotes around the download location, are dropped.
  TBookInfo info = UnknownBookInfo(QStringLiteral("/books/a"));
  ReadBookInfoText(Gbk("[Other]\r\n书名=不是这本\r\n"
                       "[General Information]\r\n"
                       "书名 = 红楼梦 \r\n作者=曹雪芹\r\nSS号=10001234\r\n页数=320\r\n"
                       "下载位置=\"http://example.org/b\"\r\n书名=第二个\r\n"
                       "[Later]\r\n作者=别人\r\n"),
                   info);
  // location is not in the text, so the value given to UnknownBookInfo stays.
  EXPECT_EQ(info.location, QStringLiteral("/books/a"));
  EXPECT_EQ(info.title, QStringLiteral("红楼梦"));
  EXPECT_EQ(info.author, QStringLiteral("曹雪芹"));
  EXPECT_EQ(info.ssNumber, QStringLiteral("10001234"));
  EXPECT_EQ(info.pageCount, 320);
  EXPECT_EQ(info.downloadLocation, QStringLiteral("http://example.org/b"));
}

TEST(BookInfo, KeysOutsideTheSectionAreMissing) {
  TBookInfo info = UnknownBookInfo(QString());
  ReadBookInfoText(Gbk("书名=外面\n作者=外面\n页数=12\n[general information]\nSS号=\n"
                       "[Other]\n下载位置=x\n"),
                   info);
  // Reading text gives each field it cannot find "未知", replacing the "Unknown" from
  // UnknownBookInfo, and gives pageCount -1.
  EXPECT_EQ(info.title, QStringLiteral("未知"));
  EXPECT_EQ(info.author, QStringLiteral("未知"));
  EXPECT_EQ(info.pageCount, -1);
  EXPECT_EQ(info.downloadLocation, QStringLiteral("未知"));
  // Present with an empty value: the empty text, in a section named in other case.
  EXPECT_EQ(info.ssNumber, QString());
}

// After trimming, the count must be a whole number that fits in qint32. "99999999999" overflows
// and gives -1, as trailing text does.
TEST(BookInfo, PageCountThatIsNotAWholeNumberIsMinusOne) {
  const struct {
    const char* value;
    qint32 count;
  } cases[] = {{"320", 320}, {" -5 ", -5}, {"12页", -1},
               {"", -1},     {"abc", -1},  {"99999999999", -1}};
  for (const auto& c : cases) {
    TBookInfo info;
    ReadBookInfoText(Gbk("[General Information]\n页数=") + Gbk(c.value), info);
    EXPECT_EQ(info.pageCount, c.count) << c.value;
  }
}

TEST(BookInfo, FolderWithoutFileIsUnknownAndWithFileIsRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TBookInfo none = ReadBookFolderInfo(dir.path());
  // With no file, every text field is "Unknown", pageCount is -1, and location is the folder.
  EXPECT_EQ(none, (TBookInfo{dir.path(), "Unknown", "Unknown", "Unknown", -1, "Unknown"}));

  QFile file(dir.filePath(QStringLiteral("bookinfo.dat")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Gbk("[General Information]\r\n书名=测试之书\r\n"));
  file.close();
  const TBookInfo read = ReadBookFolderInfo(dir.path());
  EXPECT_EQ(read.title, QStringLiteral("测试之书"));
  // The file has no author, so the read-text placeholder appears, not "Unknown".
  EXPECT_EQ(read.author, QStringLiteral("未知"));
  EXPECT_EQ(read.pageCount, -1);
}

// Real book information is under 1 KB; a file of any size costs at most
// kMaxBookInfoBytes, and what lies beyond is ignored.
TEST(BookInfo, FolderFileIsReadUpToItsCapOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QByteArray text = Gbk("[General Information]\r\n书名=开头\r\n");
  // A filler line of ';' brings the text to exactly kMaxBookInfoBytes and ends in CRLF. The cap
  // therefore falls just after a complete line, and the author and page count lie wholly beyond
  // it.
  text += QByteArray(kMaxBookInfoBytes - text.size() - 2, ';') + "\r\n";
  ASSERT_EQ(text.size(), kMaxBookInfoBytes);
  text += Gbk("作者=界外\r\n页数=7\r\n");
  QFile file(dir.filePath(QStringLiteral("bookinfo.dat")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  const TBookInfo info = ReadBookFolderInfo(dir.path());
  EXPECT_EQ(info.title, QStringLiteral("开头"));
  EXPECT_EQ(info.author, QStringLiteral("未知"));
  EXPECT_EQ(info.pageCount, -1);
}

// Only a regular file (or a link to one) is book information: a FIFO or a
// device in its place reads as no file, without waiting or reading forever.
TEST(BookInfo, FolderFileThatIsNotRegularIsIgnored) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("bookinfo.dat"));
  ASSERT_TRUE(test::MakeFifo(path));
  {
    // The feeder makes a title available through the FIFO, so getting "Unknown" shows the FIFO was
    // neither read nor waited on.
    test::FifoFeeder feeder(path, Gbk("[General Information]\n书名=管道\n"));
    EXPECT_EQ(ReadBookFolderInfo(dir.path()).title, QStringLiteral("Unknown"));
  }
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(test::MakeLink(QStringLiteral("/dev/null"), path));
  EXPECT_EQ(ReadBookFolderInfo(dir.path()).title, QStringLiteral("Unknown"));

  // A link to a regular file is read.
  ASSERT_TRUE(QFile::remove(path));
  QFile real(dir.filePath(QStringLiteral("real.dat")));
  ASSERT_TRUE(real.open(QIODevice::WriteOnly));
  real.write(Gbk("[General Information]\n书名=链接\n"));
  real.close();
  // The link at bookinfo.dat points to real.dat, so the title comes through the link.
  ASSERT_TRUE(test::MakeLink(real.fileName(), path));
  EXPECT_EQ(ReadBookFolderInfo(dir.path()).title, QStringLiteral("链接"));
}

}  // namespace
}  // namespace zelk
