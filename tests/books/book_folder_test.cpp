#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "books/book_folder.h"

namespace zelk {
namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

TEST(PageKindOrder, GroupsByFirstCharacterThenSortsWithoutCase) {
  const QStringList names = {"000001.pdg", "!00001.pdg", "fow001.pdg", "cov001.pdg",
                             "bok001.pdg", "leg001.pdg", "att001.pdg", "bac001.pdg",
                             "Xyz.pdg",    "Cov001.pdg", "1.pdg",      "Bac002.pdg"};
  EXPECT_EQ(SortPageNames(names),
            (QStringList{"att001.pdg", "bac001.pdg", "bok001.pdg", "cov001.pdg", "leg001.pdg",
                         "fow001.pdg", "!00001.pdg", "000001.pdg", "1.pdg", "Bac002.pdg",
                         "Cov001.pdg", "Xyz.pdg"}));
}

TEST(PageKindOrder, CaseInsensitiveWithinAGroup) {
  EXPECT_EQ(SortPageNames({"Zed.pdg", "abc.pdg", "Abd.pdg", "yes.pdg"}),
            (QStringList{"abc.pdg", "Abd.pdg", "yes.pdg", "Zed.pdg"}));
}

TEST(BookFolder, ListsOnlyPdgNamesIncludingHiddenAndFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"000002.pdg", "000001.PDG", ".hidden.pdg", "cov001.pdg", "page.jpg",
                           "page.gif", "bookinfo.dat", "notes.pdg.txt"}) {
    WriteFile(dir.filePath(QString::fromLatin1(name)), "x");
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.pdg")));

  const auto listing = ReadBookFolder(dir.path() + QLatin1Char('/'));
  ASSERT_TRUE(listing.has_value());
  EXPECT_EQ(listing->location, dir.path());
  EXPECT_EQ(listing->info.location, dir.path());
  EXPECT_EQ(listing->pages,
            (QStringList{"cov001.pdg", "000001.PDG", "000002.pdg", ".hidden.pdg", "sub.pdg"}));
}

TEST(BookFolder, MissingFolderListsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString gone = dir.filePath(QStringLiteral("gone"));
  EXPECT_FALSE(ReadBookFolder(gone).has_value());
  EXPECT_EQ(FolderMissingText(gone), gone + QStringLiteral("无法访问!"));
  // A file is not a folder either.
  WriteFile(dir.filePath(QStringLiteral("f.pdg")), "x");
  EXPECT_FALSE(ReadBookFolder(dir.filePath(QStringLiteral("f.pdg"))).has_value());
}

TEST(BookFolder, TrailingDelimiterNamesTheSameBook) {
  EXPECT_EQ(StripTrailingDelimiter(QStringLiteral("/a/b/")), QStringLiteral("/a/b"));
  EXPECT_EQ(StripTrailingDelimiter(QStringLiteral("/a/b")), QStringLiteral("/a/b"));
  // Only one delimiter goes.
  EXPECT_EQ(StripTrailingDelimiter(QStringLiteral("/a/b//")), QStringLiteral("/a/b/"));
}

TEST(BookListingOutput, JsonCarriesTheInformationAndThePagesInOrder) {
  BookFolderListing listing{QStringLiteral("/books/红楼梦"),
                            UnknownBookInfo("/books/红楼梦"),
                            {"cov001.pdg", "000001.pdg"}};
  listing.info.title = QStringLiteral("红楼梦");
  listing.info.pageCount = 120;
  const QByteArray json = FormatBookListing(listing, false, true);
  ASSERT_TRUE(json.endsWith('\n'));
  const QJsonObject o = QJsonDocument::fromJson(json).object();
  EXPECT_EQ(o.value("location").toString(), QStringLiteral("/books/红楼梦"));
  EXPECT_EQ(o.value("kind").toString(), QStringLiteral("folder"));
  EXPECT_EQ(o.value("title").toString(), QStringLiteral("红楼梦"));
  EXPECT_EQ(o.value("author").toString(), QStringLiteral("Unknown"));
  EXPECT_EQ(o.value("ssNumber").toString(), QStringLiteral("Unknown"));
  EXPECT_TRUE(o.value("pageCount").isDouble());
  EXPECT_EQ(o.value("pageCount").toInt(), 120);
  EXPECT_EQ(o.value("downloadLocation").toString(), QStringLiteral("Unknown"));
  EXPECT_EQ(o.value("pages").toArray(), QJsonArray({"cov001.pdg", "000001.pdg"}));
  EXPECT_EQ(QJsonDocument::fromJson(FormatBookListing(listing, true, true))
                .object()
                .value("kind")
                .toString(),
            QStringLiteral("zip"));

  const QString text = QString::fromUtf8(FormatBookListing(listing, false, false));
  EXPECT_TRUE(text.contains(QStringLiteral("Title: 红楼梦\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("cov001.pdg\n000001.pdg\n")));
}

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
  EXPECT_EQ(TypeCodeText(0x1a), QStringLiteral("1AH"));
  EXPECT_EQ(TypeCodeText(0), QStringLiteral("00H"));
  EXPECT_EQ(TypeCodeText(0xff), QStringLiteral("FFH"));
}

}  // namespace
}  // namespace zelk
