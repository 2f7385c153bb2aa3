/*
 * Checks how a bookmark tree is stored as two texts, names and paths, one line per node in
 * depth-first order with names indented by tabs, and how such texts load back, including
 * hand-written ones with blanks, mixed line breaks and mismatched line counts. It then checks that
 * the stored texts survive a round trip through the application's settings, how a bookmark name is
 * proposed from a title and page name, and how a stored path resolves to a page file, a page
 * inside a ZIP file or nothing. The last test fills a QTreeWidget from a tree, reads it back and
 * appends to it. The settings tests clear the application's store before and after each run, so
 * they start empty and leave nothing behind.
 */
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

// Lets gtest print a node with its children nested in braces, so a failed tree comparison shows
// the shape instead of raw bytes.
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
    // A QSettings with the same organisation and application names as RegsConfigure reaches the
    // same store, so clearing it empties what RegsConfigure reads.
    QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication).clear();
  }
  // Clearing again after the test keeps stored bookmarks from leaking into later tests.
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
  // Depth-first order: Part precedes its children and grandchild follows child one directly; every
  // line ends in CRLF, the last one too.
  EXPECT_EQ(stored.readHistory,
            QStringLiteral("书A[000001.pdg]\r\nPart\r\n\tchild one\r\n\t\tgrandchild\r\n"
                           "\tchild two\r\nlast\r\n"));
  // Paths go in the same order, so line n of each text belongs to the same node; the empty path of
  // "child two" leaves an empty line.
  EXPECT_EQ(stored.historyAddr,
            QStringLiteral("/books/a/000001.pdg\r\n/books/b/cov001.pdg\r\n/books/b/000010.pdg\r\n"
                           "/books/b/000011.pdg\r\n\r\n/books/c.zip/000003.pdg\r\n"));
  // An empty tree stores as two empty texts.
  EXPECT_EQ(StoreBookmarks({}), StoredBookmarks{});
}

TEST(BookmarkStore, StoredTreesComeBack) {
  // Each case stores a tree and loads it back; "back" is the tree loading yields, which need not
  // equal the input.
  const struct {
    const char* name;
    BookmarkTree tree;
    BookmarkTree back;
  } cases[] = {
      {"as they were", SampleTree(), SampleTree()},
      {"a name beginning with a blank, one level deeper",
       {{"first", "/p/1.pdg", {}}, {" second", "/p/2.pdg", {}}, {"third", "/p/3.pdg", {}}},
       {{"first", "/p/1.pdg", {{"second", "/p/2.pdg", {}}}}, {"third", "/p/3.pdg", {}}}},
  };
  // In the second case the leading blank of " second" reads as one level of indent, so it comes
  // back as the child of "first" without its blank.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StoredBookmarks stored = StoreBookmarks(c.tree);
    EXPECT_EQ(LoadBookmarkTree(stored.readHistory, stored.historyAddr), c.back);
  }
}

TEST(BookmarkStore, LoadsTheStoredTexts) {
  // Hand-written texts that may sit in the settings, each with the tree it must load as; names and
  // paths pair up by line number.
  const struct {
    const char* name;
    QString names;
    QString paths;
    BookmarkTree tree;
  } cases[] = {
      // The first line stays at the top whatever it begins with; a line more
      // than one level deeper than the one before becomes its child.
      {"levels from tabs or blanks",
       " a\n\t\t\tb\n  c\n d\ne\n",
       "1\n2\n3\n4\n5\n",
       {{"a", "1", {{"b", "2", {{"c", "3", {}}}}, {"d", "4", {}}}}, {"e", "5", {}}}},
      {"a shallower line goes back up to its level",
       "a\r\n\tb\r\n\t\tc\r\n\td\r\ne\r\n",
       "",
       {{"a", "", {{"b", "", {{"c", "", {}}}}, {"d", "", {}}}}, {"e", "", {}}}},
      {"fewer paths: the last nodes have none",
       "a\r\nb\r\nc\r\n",
       "/1\r\n",
       {{"a", "/1", {}}, {"b", "", {}}, {"c", "", {}}}},
      {"more paths: the extra ones are dropped", "a", "/1\r/2\n/3", {{"a", "/1", {}}}},
      {"paths without names", QString(), "/1\r\n", {}},
      {"line breaks of every kind",
       "a\rb\nc\r\nd",
       "1\r2\n3\r\n4",
       {{"a", "1", {}}, {"b", "2", {}}, {"c", "3", {}}, {"d", "4", {}}}},
      {"an empty line between two others is a node with an empty name",
       "a\r\n\r\nb\r\n",
       "",
       {{"a", "", {}}, {"", "", {}}, {"b", "", {}}}},
  };
  // In the first case " a" stays at the top, "\t\t\tb" ends up only one level below it, "  c"
  // below b, " d" back under a and "e" at the top again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadBookmarkTree(c.names, c.paths), c.tree);
  }
}

TEST_F(BookmarkSettings, SurviveARestartInOrderWithLongPaths) {
  // Over 600 characters plus a non-ASCII folder, so the settings must keep a long path whole and
  // unmangled.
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
  // The title comes first, then the page file name in square brackets with nothing between them.
  EXPECT_EQ(ProposedBookmarkName(QStringLiteral("Unknown"), QStringLiteral("000001.pdg")),
            QStringLiteral("Unknown[000001.pdg]"));
  EXPECT_EQ(ProposedBookmarkName(QStringLiteral("史记"), QStringLiteral("cov001.pdg")),
            QStringLiteral("史记[cov001.pdg]"));
}

TEST(BookmarkTarget, PageFileZipPageOrNothing) {
  // The page file sits in a folder with a blank and book.zip is an empty file; resolving only
  // needs them to exist.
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

  // A path that runs through an existing .zip file splits into the archive path and the page name
  // after it.
  target = ResolveBookmark(zip + QStringLiteral("/000002.pdg"));
  EXPECT_EQ(target.kind, BookmarkTarget::Kind::ZipPage);
  EXPECT_EQ(target.path, zip);
  EXPECT_EQ(target.pageName, QStringLiteral("000002.pdg"));

  // An empty path, a missing page, a folder rather than a file, and a page under a missing .zip
  // each resolve to None.
  for (const QString& nothing :
       {QString(), dir.filePath(QStringLiteral("a b/gone.pdg")),
        dir.filePath(QStringLiteral("a b")), dir.filePath(QStringLiteral("gone.zip/000001.pdg"))}) {
    EXPECT_EQ(ResolveBookmark(nothing).kind, BookmarkTarget::Kind::None) << nothing.toStdString();
  }
}

TEST(BookmarkList, FillReadAndAddAtTheEnd) {
  QTreeWidget list;
  // Item 1 is "Part", so its first child is "child one" and that item's child is the grandchild.
  FillBookmarkList(list, SampleTree());
  ASSERT_EQ(list.topLevelItemCount(), 3);
  EXPECT_EQ(list.topLevelItem(1)->child(0)->text(0), QStringLiteral("child one"));
  // The path is not item text; BookmarkPath reads it back from the item.
  EXPECT_EQ(BookmarkPath(*list.topLevelItem(1)->child(0)->child(0)),
            QStringLiteral("/books/b/000011.pdg"));
  // A node with children is filled expanded.
  EXPECT_TRUE(list.topLevelItem(1)->isExpanded());
  EXPECT_EQ(ReadBookmarkList(list), SampleTree());

  // A new bookmark goes at the top level, after the last node.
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
