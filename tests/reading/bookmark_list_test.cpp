// The bookmark list without a window: loaded from and saved into the
// settings' two texts, added to, and where a bookmark's page is found.

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/configure_settings.h"
#include "reading/bookmark_list.h"
#include "testkit/file_writes.h"
#include "testkit/unreadable_bookmarks.h"

namespace zelk {
namespace {

// Opens the store by the organization and application names that RegsConfigure declares, so a test
// can clear it, seed it raw, or read it back without going through RegsConfigure.
QSettings Stored() {
  return QSettings(RegsConfigure::kOrganization, RegsConfigure::kApplication);
}

class BookmarkListTest : public ::testing::Test {
 protected:
  // Clearing on both sides means each test starts from an empty store and leaves nothing behind
  // for the next one.
  void SetUp() override { Stored().clear(); }
  void TearDown() override { Stored().clear(); }
};

TEST_F(BookmarkListTest, LoadedAddedToAndSavedInTheStoredForm) {
  {
    // The texts are set in an inner scope and read back through a second RegsConfigure, so the
    // load below sees only what was stored.
    RegsConfigure settings;
    // A leading tab makes "chapter" a child of "book". The second text gives one address per entry
    // in the same order, so /b/1.pdg goes to book and /b/9.pdg to chapter, as the expected tree
    // shows.
    settings.ReadHistory = QStringLiteral("book\r\n\tchapter\r\n");
    settings.HistoryAddr = QStringLiteral("/b/1.pdg\r\n/b/9.pdg\r\n");
  }
  RegsConfigure settings;
  BookmarkList list;
  QSignalSpy loaded(&list, &BookmarkList::loaded);
  std::vector<BookmarkNode> added;
  QObject::connect(&list, &BookmarkList::added,
                   [&](const BookmarkNode& node) { added.push_back(node); });
  list.load(settings);
  EXPECT_EQ(loaded.size(), 1);
  const BookmarkTree tree{{"book", "/b/1.pdg", {{"chapter", "/b/9.pdg", {}}}}};
  EXPECT_EQ(list.tree(), tree);

  // The new entry has no parent, so it joins "book" at the top level, which makes two top-level
  // entries.
  list.add(QStringLiteral("new"), QStringLiteral("/c.zip/3.pdg"));
  EXPECT_EQ(added, (std::vector<BookmarkNode>{{"new", "/c.zip/3.pdg", {}}}));
  ASSERT_EQ(list.tree().size(), 2u);
  list.save(settings);
  // Saving writes the entries in tree order, each followed by \r\n and a child indented by a tab,
  // and writes the addresses in that same order.
  EXPECT_EQ(settings.ReadHistory, QStringLiteral("book\r\n\tchapter\r\nnew\r\n"));
  EXPECT_EQ(settings.HistoryAddr, QStringLiteral("/b/1.pdg\r\n/b/9.pdg\r\n/c.zip/3.pdg\r\n"));
}

// One of the two texts stored as something the settings cannot read: the
// list shows less than is stored. Unchanged, both texts stay as stored;
// changed, the list is what is written.
TEST_F(BookmarkListTest, AnUnreadableHalfIsKeptUnlessTheListChanged) {
  for (const test::UnreadableBookmarks& c : test::UnreadableBookmarkCases()) {
    SCOPED_TRACE(c.name);
    for (const bool change : {false, true}) {
      // The store is cleared in each pass because the previous pass's save would otherwise be what
      // this pass loads.
      Stored().clear();
      {
        QSettings s = Stored();
        c.store(s);
      }
      {
        RegsConfigure settings;
        BookmarkList list;
        list.load(settings);
        if (change) list.add(QStringLiteral("n"), QStringLiteral("/p/3.pdg"));
        list.save(settings);
      }
      if (!change) {
        EXPECT_TRUE(c.keptIn(Stored()));
      } else {
        RegsConfigure settings;
        // The saved texts are parsed straight back, and the added node has to come last.
        const BookmarkTree back = LoadBookmarkTree(settings.ReadHistory, settings.HistoryAddr);
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(back.back(), (BookmarkNode{"n", "/p/3.pdg", {}}));
      }
    }
  }
}

// A path is split into the book file and the page inside it, and the book's kind is taken from the
// file's bytes, not its name.
TEST(LocateBookmark, APageFileABookFilesPageOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString page = dir.filePath(QStringLiteral("000001.pdg"));
  const QString zip = dir.filePath(QStringLiteral("book.zip"));
  const QString tiff = dir.filePath(QStringLiteral("scans.bin"));  // a TIFF by its bytes
  test::WriteFile(page, QByteArray("page"));
  test::WriteFile(zip, QByteArray("PK\x03\x04"));
  // The explicit length is needed because the bytes contain zeros, and the plain char-pointer
  // constructor would stop at the first one.
  test::WriteFile(tiff, QByteArray("II*\0\x08\0\0\0", 8));
  const struct {
    QString path;
    BookmarkPlace place;
  } cases[] = {
      {page, {BookmarkPlace::Kind::PageFile, page, BookKind::Folder, {}}},
      {zip + QStringLiteral("/002.pdg"),
       {BookmarkPlace::Kind::BookPage, zip, BookKind::Zip, QStringLiteral("002.pdg")}},
      {tiff + QStringLiteral("/0003"),
       {BookmarkPlace::Kind::BookPage, tiff, BookKind::Tiff, QStringLiteral("0003")}},
      {QString(), {}},
      {dir.filePath(QStringLiteral("gone.pdg")), {}},
      {dir.filePath(QStringLiteral("gone.zip/002.pdg")), {}},
  };
  // The last three cases (empty, a missing page, a page under a missing archive) all expect the
  // default BookmarkPlace.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(LocateBookmark(c.path), c.place);
  }
}

}  // namespace
}  // namespace zelk
