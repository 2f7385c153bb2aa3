#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/bookmark_tree.h"
#include "books/bookmarks.h"
#include "platform/configure_settings.h"
#include "testkit/qt_printers.h"

namespace zelk {

void PrintTo(const BookmarkNode& node, std::ostream* os) {
  *os << '{' << node.name.toStdString() << " -> " << node.path.toStdString();
  for (const BookmarkNode& child : node.children) {
    *os << ' ';
    PrintTo(child, os);
  }
  *os << '}';
}

namespace {

// Settings of their own for each test that stores bookmarks.
class BookmarkSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication).clear();
  }
  void TearDown() override { SetUp(); }
};

BookmarkTree SampleTree() {
  return {
      {"书A[000001.pdg]", "/books/a/000001.pdg", {}},
      {"Part",
       "/books/b/cov001.pdg",
       {{"child one", "/books/b/000010.pdg", {{"grandchild", "/books/b/000011.pdg", {}}}},
        {"child two", "", {}}}},
      {"last", "/books/c.zip/000003.pdg", {}},
  };
}

TEST(BookmarkStore, TabsPerLevelAndOneLinePerNodeWithCrLf) {
  const StoredBookmarks stored = StoreBookmarks(SampleTree());
  EXPECT_EQ(stored.readHistory,
            QStringLiteral("书A[000001.pdg]\r\nPart\r\n\tchild one\r\n\t\tgrandchild\r\n"
                           "\tchild two\r\nlast\r\n"));
  EXPECT_EQ(stored.historyAddr,
            QStringLiteral("/books/a/000001.pdg\r\n/books/b/cov001.pdg\r\n/books/b/000010.pdg\r\n"
                           "/books/b/000011.pdg\r\n\r\n/books/c.zip/000003.pdg\r\n"));
  EXPECT_EQ(StoreBookmarks({}), StoredBookmarks{});
}

TEST(BookmarkStore, LoadGivesBackWhatWasStored) {
  const StoredBookmarks stored = StoreBookmarks(SampleTree());
  EXPECT_EQ(LoadBookmarkTree(stored.readHistory, stored.historyAddr), SampleTree());
}

TEST(BookmarkStore, NameBeginningWithABlankComesBackOneLevelDeeper) {
  const BookmarkTree tree = {
      {"first", "/p/1.pdg", {}}, {" second", "/p/2.pdg", {}}, {"third", "/p/3.pdg", {}}};
  const StoredBookmarks stored = StoreBookmarks(tree);
  const BookmarkTree back = LoadBookmarkTree(stored.readHistory, stored.historyAddr);
  const BookmarkTree expected = {{"first", "/p/1.pdg", {{"second", "/p/2.pdg", {}}}},
                                 {"third", "/p/3.pdg", {}}};
  EXPECT_EQ(back, expected);
}

TEST(BookmarkStore, LevelsFromTabsOrBlanks) {
  // The first line stays at the top whatever it begins with; a line more than
  // one level deeper than the one before becomes its child.
  const QString names = QStringLiteral(" a\n\t\t\tb\n  c\n d\ne\n");
  const QString paths = QStringLiteral("1\n2\n3\n4\n5\n");
  const BookmarkTree expected = {
      {"a", "1", {{"b", "2", {{"c", "3", {}}}}, {"d", "4", {}}}},
      {"e", "5", {}},
  };
  EXPECT_EQ(LoadBookmarkTree(names, paths), expected);
}

TEST(BookmarkStore, ShallowerLineGoesBackUpToItsLevel) {
  const BookmarkTree expected = {
      {"a", "", {{"b", "", {{"c", "", {}}}}, {"d", "", {}}}},
      {"e", "", {}},
  };
  EXPECT_EQ(LoadBookmarkTree(QStringLiteral("a\r\n\tb\r\n\t\tc\r\n\td\r\ne\r\n"), QString()),
            expected);
}

TEST(BookmarkStore, PathsPairWithNodesUntilEitherRunsOut) {
  // Fewer paths: the last nodes have none. More paths: the extra ones are dropped.
  BookmarkTree tree = LoadBookmarkTree(QStringLiteral("a\r\nb\r\nc\r\n"), QStringLiteral("/1\r\n"));
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0].path, QStringLiteral("/1"));
  EXPECT_TRUE(tree[1].path.isEmpty());
  EXPECT_TRUE(tree[2].path.isEmpty());

  tree = LoadBookmarkTree(QStringLiteral("a"), QStringLiteral("/1\r/2\n/3"));
  ASSERT_EQ(tree.size(), 1u);
  EXPECT_EQ(tree[0].path, QStringLiteral("/1"));
  EXPECT_TRUE(LoadBookmarkTree(QString(), QStringLiteral("/1\r\n")).empty());
}

TEST(BookmarkStore, LineBreaksOfEveryKind) {
  const BookmarkTree tree =
      LoadBookmarkTree(QStringLiteral("a\rb\nc\r\nd"), QStringLiteral("1\r2\n3\r\n4"));
  ASSERT_EQ(tree.size(), 4u);
  EXPECT_EQ(tree[3].name, QStringLiteral("d"));
  EXPECT_EQ(tree[3].path, QStringLiteral("4"));
  // An empty line between two others is a node with an empty name.
  EXPECT_EQ(LoadBookmarkTree(QStringLiteral("a\r\n\r\nb\r\n"), QString()).size(), 3u);
}

TEST_F(BookmarkSettings, SurviveARestartInOrderWithLongPaths) {
  const QString longPath = QStringLiteral("/books/") + QString(600, QLatin1Char('x')) +
                           QStringLiteral("/目录/000001.pdg");
  BookmarkTree tree = SampleTree();
  tree.push_back({"long", longPath, {}});
  {
    RegsConfigure settings;
    const StoredBookmarks stored = StoreBookmarks(tree);
    settings.ReadHistory = stored.readHistory;
    settings.HistoryAddr = stored.historyAddr;
  }
  RegsConfigure settings;
  EXPECT_EQ(LoadBookmarkTree(settings.ReadHistory, settings.HistoryAddr), tree);
}

TEST(BookmarkName, TitleThenPageNameInBrackets) {
  EXPECT_EQ(ProposedBookmarkName(QStringLiteral("Unknown"), QStringLiteral("000001.pdg")),
            QStringLiteral("Unknown[000001.pdg]"));
  EXPECT_EQ(ProposedBookmarkName(QStringLiteral("史记"), QStringLiteral("cov001.pdg")),
            QStringLiteral("史记[cov001.pdg]"));
}

TEST(BookmarkTarget, PageFileZipPageOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString page = dir.filePath(QStringLiteral("a b/000001.pdg"));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a b")));
  QFile(page).open(QIODevice::WriteOnly);
  const QString zip = dir.filePath(QStringLiteral("book.zip"));
  QFile(zip).open(QIODevice::WriteOnly);

  BookmarkTarget target = ResolveBookmark(page);
  EXPECT_EQ(target.kind, BookmarkTarget::Kind::PageFile);
  EXPECT_EQ(target.path, page);

  target = ResolveBookmark(zip + QStringLiteral("/000002.pdg"));
  EXPECT_EQ(target.kind, BookmarkTarget::Kind::ZipPage);
  EXPECT_EQ(target.path, zip);
  EXPECT_EQ(target.pageName, QStringLiteral("000002.pdg"));

  for (const QString& nothing :
       {QString(), dir.filePath(QStringLiteral("a b/gone.pdg")),
        dir.filePath(QStringLiteral("a b")), dir.filePath(QStringLiteral("gone.zip/000001.pdg"))}) {
    EXPECT_EQ(ResolveBookmark(nothing).kind, BookmarkTarget::Kind::None) << nothing.toStdString();
  }
}

TEST(BookmarkList, FillReadAndAddAtTheEnd) {
  QTreeWidget list;
  FillBookmarkList(list, SampleTree());
  ASSERT_EQ(list.topLevelItemCount(), 3);
  EXPECT_EQ(list.topLevelItem(1)->child(0)->text(0), QStringLiteral("child one"));
  EXPECT_EQ(BookmarkPath(*list.topLevelItem(1)->child(0)->child(0)),
            QStringLiteral("/books/b/000011.pdg"));
  EXPECT_TRUE(list.topLevelItem(1)->isExpanded());
  EXPECT_EQ(ReadBookmarkList(list), SampleTree());

  AddBookmark(list, QStringLiteral("new"), QStringLiteral("/n/1.pdg"));
  BookmarkTree expected = SampleTree();
  expected.push_back({"new", "/n/1.pdg", {}});
  EXPECT_EQ(ReadBookmarkList(list), expected);

  // Filling again replaces what was there.
  FillBookmarkList(list, {});
  EXPECT_EQ(list.topLevelItemCount(), 0);
}

}  // namespace
}  // namespace zelk
