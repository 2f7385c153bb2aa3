#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "books/book_info.h"
#include "platform/code_page.h"

namespace zelk {
namespace {

QByteArray Gbk(const char* utf8) {
  return CodePage::toGbk(QString::fromUtf8(utf8));
}

TEST(BookInfo, ReadsTheGeneralSectionFromGbkText) {
  TBookInfo info = UnknownBookInfo(QStringLiteral("/books/a"));
  ReadBookInfoText(Gbk("[Other]\r\n书名=不是这本\r\n"
                       "[General Information]\r\n"
                       "书名 = 红楼梦 \r\n作者=曹雪芹\r\nSS号=10001234\r\n页数=320\r\n"
                       "下载位置=\"http://example.org/b\"\r\n书名=第二个\r\n"
                       "[Later]\r\n作者=别人\r\n"),
                   info);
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
  EXPECT_EQ(info.title, QStringLiteral("未知"));
  EXPECT_EQ(info.author, QStringLiteral("未知"));
  EXPECT_EQ(info.pageCount, -1);
  EXPECT_EQ(info.downloadLocation, QStringLiteral("未知"));
  // Present with an empty value: the empty text, in a section named in other case.
  EXPECT_EQ(info.ssNumber, QString());
}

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
  EXPECT_EQ(none, (TBookInfo{dir.path(), "Unknown", "Unknown", "Unknown", -1, "Unknown"}));

  QFile file(dir.filePath(QStringLiteral("bookinfo.dat")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Gbk("[General Information]\r\n书名=测试之书\r\n"));
  file.close();
  const TBookInfo read = ReadBookFolderInfo(dir.path());
  EXPECT_EQ(read.title, QStringLiteral("测试之书"));
  EXPECT_EQ(read.author, QStringLiteral("未知"));
  EXPECT_EQ(read.pageCount, -1);
}

}  // namespace
}  // namespace zelk
