#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
