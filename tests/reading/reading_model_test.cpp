#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

#include "reading/reading_model.h"
#include "reading_fixtures.h"
#include "testkit/file_writes.h"

namespace zelk {
namespace {

// A book of `kind` at `location` listing `names`, with entries when given
// (a ZIP book's).
std::shared_ptr<Book> Listed(BookKind kind, const QString& location, const QStringList& names,
                             const std::vector<qint64>& entries = {}) {
  return test::ListedBook(kind, location, names, QStringLiteral("A Book"), entries);
}

QStringList Pages(int count) {
  return test::PageNames(count);
}

class ReadingModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The window's part: record which page it was asked to show, and call
    // it shown as the loader would.
    model_.setPageShower([this](bool force) {
      shows_ << QStringLiteral("%1%2").arg(model_.current()).arg(force ? QStringLiteral("!") : "");
      markShown(model_.current());
    });
  }
  void open(int pages) { model_.openBook(Listed(BookKind::Folder, dir_.path(), Pages(pages))); }
  // The page record as a load of page `index` leaves it.
  void markShown(int index, int figures = 0) {
    model_.pageInfo().folder = model_.location() + QLatin1Char('/');
    model_.pageInfo().fileName = model_.pageNames().value(index);
    model_.pageInfo().entry = model_.page(index).entry;
    model_.pageInfo().figureCount = figures;
    model_.pageLoaded();
  }

  QTemporaryDir dir_;
  ReadingModel model_;
  QStringList shows_;
};

TEST_F(ReadingModelTest, OpeningABookListsItsPagesWithNoneSelectedAndClosingForgetsAll) {
  QSignalSpy changed(&model_, &ReadingModel::bookChanged);
  open(3);
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(model_.location(), dir_.path());
  EXPECT_EQ(model_.kind(), BookKind::Folder);
  EXPECT_EQ(model_.pageNames(), Pages(3));
  EXPECT_EQ(model_.entries(), (std::vector<qint64>{-1, -1, -1}));
  EXPECT_EQ(model_.bookInfo().title, QStringLiteral("A Book"));
  EXPECT_EQ(model_.current(), -1);
  EXPECT_EQ(model_.pagePath(1), dir_.path() + QStringLiteral("/000002.pdg"));
  EXPECT_EQ(model_.rowState(0), kRowListed);
  ASSERT_NE(model_.session().book(), nullptr);
  EXPECT_EQ(model_.session().book()->location(), dir_.path());

  model_.goTo(1);
  ASSERT_EQ(model_.rowState(1), kRowShown);
  model_.closeBook();
  EXPECT_EQ(changed.size(), 2);
  EXPECT_TRUE(model_.location().isEmpty());
  EXPECT_EQ(model_.pageCount(), 0);
  EXPECT_EQ(model_.current(), -1);
  EXPECT_EQ(model_.bookInfo(), TBookInfo());
  EXPECT_EQ(model_.pageInfo(), TPageInfo());
  EXPECT_EQ(model_.session().book(), nullptr);
  EXPECT_EQ(model_.shownIndex(), -1);

  // A new book starts with every page listed again.
  open(3);
  EXPECT_EQ(model_.rowState(1), kRowListed);
}

// The turn rule on the model: what is selected afterwards and which page the
// window is asked to show ("" for none).
TEST_F(ReadingModelTest, TurnsSelectByTheRuleAndShowOnlyASelectedPage) {
  const struct {
    int pages;
    int selected;
    int tag;
    bool acts;
    int after;
    const char* shown;
  } cases[] = {
      {1, 0, kTurnNext, false, 0, ""},       // one page: nothing at all
      {1, 0, kTurnFirst, false, 0, ""},      //
      {4, -1, kTurnPrevious, true, 0, "0"},  // none selected: the first, any way
      {4, -1, kTurnLast, true, 0, "0"},      //
      {4, 1, kTurnNext, true, 2, "2"},       //
      {4, 1, kTurnPrevious, true, 0, "0"},   //
      {4, 1, kTurnLast, true, 3, "3"},       //
      {4, 2, kTurnFirst, true, 0, "0"},      //
      {4, 3, kTurnNext, true, -1, ""},       // past the last: none selected, nothing shown
      {4, 0, kTurnPrevious, true, -1, ""},   // before the first: the same
      {4, 2, 0, true, -1, ""},               // a tag that names no turn
      {4, 2, 3, true, -1, ""},               //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.pages << " pages, row " << c.selected << ", tag " << c.tag);
    open(c.pages);
    model_.select(c.selected);
    shows_.clear();
    QSignalSpy selections(&model_, &ReadingModel::currentChanged);
    EXPECT_EQ(model_.turn(c.tag), c.acts);
    EXPECT_EQ(model_.current(), c.after);
    EXPECT_EQ(shows_.join(QLatin1Char(',')), QString::fromLatin1(c.shown));
    // A turn that acts always announces the selection, so a view drops any
    // other row the reader had selected.
    EXPECT_EQ(selections.size(), c.acts ? 1 : 0);
  }
}

TEST_F(ReadingModelTest, OnTheLastPageAForwardTurnKeepsThePageShownAndTheNextStartsOver) {
  open(3);
  model_.goTo(2);
  ASSERT_EQ(model_.shownIndex(), 2);
  model_.turn(kTurnNext);
  EXPECT_EQ(model_.current(), -1);
  EXPECT_EQ(model_.shownIndex(), 2);  // the page stays on screen
  model_.turn(kTurnNext);
  EXPECT_EQ(model_.current(), 0);
  EXPECT_EQ(shows_, (QStringList{"2", "0"}));
  model_.showCurrent(true);
  EXPECT_EQ(shows_.last(), QStringLiteral("0!"));
}

TEST_F(ReadingModelTest, AShowerThatThrowsLeavesTheSelectionAsTheTurnLeftIt) {
  open(3);
  model_.select(1);
  model_.setPageShower([](bool) { throw std::runtime_error("unreadable"); });
  EXPECT_THROW(model_.turn(kTurnLast), std::runtime_error);
  EXPECT_EQ(model_.current(), 2);
  EXPECT_EQ(model_.shownIndex(), -1);
}

// Turns waiting behind a turn (keys pressed while its page loads) are taken
// before its page is shown: each moves the selection on, and only the page
// at the last selection is shown, once. A turn among them that passes the
// end leaves nothing to show.
TEST_F(ReadingModelTest, TurnsWaitingBehindATurnOnlyMoveTheSelectionAndTheLastIsShownOnce) {
  const struct {
    int pages;
    std::vector<int> waiting;
    int after;
    const char* shown;
  } cases[] = {
      {10, {}, 1, "1"},                                 // nothing waiting: as ever
      {10, {kTurnNext, kTurnNext, kTurnNext}, 4, "4"},  // pages 1 to 3 never shown
      {10, {kTurnNext, kTurnPrevious}, 1, "1"},         //
      {10, {kTurnLast, kTurnNext}, -1, ""},             // past the end: nothing shown
      {1, {kTurnNext}, 0, ""},                          // a one-page book turns nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, " << c.waiting.size() << " waiting");
    open(c.pages);
    model_.select(0);
    shows_.clear();
    std::vector<int> waiting = c.waiting;
    int taken = 0;
    model_.setWaitingTurns([&] {
      ++taken;
      // Delivered as events are: each turn comes back into the model, and
      // asks for what waits behind it in its turn.
      std::vector<int> now;
      now.swap(waiting);
      for (const int tag : now) model_.turn(tag);
    });
    const int passedBefore = model_.passedTurns();
    model_.turn(kTurnNext);
    EXPECT_EQ(model_.current(), c.after);
    EXPECT_EQ(shows_.join(QLatin1Char(',')), QString::fromLatin1(c.shown));
    EXPECT_EQ(taken, c.pages > 1 ? 1 : 0);
    const int moved = c.pages > 1 ? static_cast<int>(c.waiting.size()) : 0;
    EXPECT_EQ(model_.passedTurns() - passedBefore, moved);
    model_.setWaitingTurns({});
  }
}

// Spreads of an odd and an even page count, with the first page alone and
// without: each turn names a spread and selects its first page.
TEST_F(ReadingModelTest, SpreadTurnsMoveBySpreadsToTheirFirstPage) {
  const struct {
    int pages;
    bool coverAlone;
    int selected;
    int tag;
    bool acts;
    int after;
  } cases[] = {
      {5, true, -1, kTurnNext, true, 0},     // none selected: the first
      {5, true, 0, kTurnNext, true, 1},      // the cover, then 1-2
      {5, true, 1, kTurnNext, true, 3},      // 1-2, then 3-4
      {5, true, 2, kTurnNext, true, 3},      // from the second page of 1-2 too
      {5, true, 3, kTurnNext, true, -1},     // past the last spread
      {5, true, 4, kTurnPrevious, true, 1},  // 3-4 back to 1-2
      {5, true, 2, kTurnPrevious, true, 0},  // 1-2 back to the cover
      {5, true, 0, kTurnLast, true, 3},      //
      {5, false, 0, kTurnNext, true, 2},     // 0-1, then 2-3
      {5, false, 3, kTurnNext, true, 4},     // 2-3, then the last page alone
      {5, false, 4, kTurnNext, true, -1},    //
      {5, false, 1, kTurnLast, true, 4},     //
      {6, true, 4, kTurnNext, true, 5},      // the last of an even count alone
      {6, false, 5, kTurnFirst, true, 0},    //
      {2, false, 0, kTurnNext, false, 0},    // one spread: nothing at all
      {2, true, 0, kTurnNext, true, 1},      // the cover and the page after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, cover alone " << c.coverAlone << ", row "
                                    << c.selected << ", tag " << c.tag);
    model_.setSpreads(true, c.coverAlone);
    open(c.pages);
    model_.select(c.selected);
    EXPECT_EQ(model_.turn(c.tag), c.acts);
    EXPECT_EQ(model_.current(), c.after);
  }
  // Without spreads a turn moves by a page again.
  model_.setSpreads(false, true);
  open(5);
  model_.select(1);
  model_.turn(kTurnNext);
  EXPECT_EQ(model_.current(), 2);
}

TEST_F(ReadingModelTest, SelectingByNameTakesTheExactNameOrSelectsNothing) {
  model_.openBook(Listed(BookKind::Folder, dir_.path(), {"a.pdg", "B.pdg", "b.pdg", "c.pdg"}));
  QSignalSpy selections(&model_, &ReadingModel::currentChanged);
  model_.selectByName(dir_.filePath(QStringLiteral("b.pdg")));
  EXPECT_EQ(model_.current(), 2);
  model_.selectByName(QStringLiteral("/elsewhere/x.pdg"));
  EXPECT_EQ(model_.current(), -1);
  ASSERT_EQ(selections.size(), 2);
  EXPECT_EQ(selections[0], (QVariantList{2, true}));
  // The reader's own pick that changes nothing says nothing.
  model_.select(-1);
  EXPECT_EQ(selections.size(), 2);
  model_.select(9);  // no such page: none
  EXPECT_EQ(model_.current(), -1);
  shows_.clear();
  model_.showCurrent();
  EXPECT_TRUE(shows_.isEmpty());
}

// Pages listed under one name are told apart by their archive entries; the
// page record names its row in the list only inside the listed book.
TEST_F(ReadingModelTest, TheShownPageIsFoundByFolderNameAndEntryAndTakesItsState) {
  const QString zip = dir_.filePath(QStringLiteral("book.zip"));
  model_.openBook(
      Listed(BookKind::Zip, zip, {"a.pdg", "same.pdg", "same.pdg", "z.pdg"}, {4, 7, 2, 9}));
  QSignalSpy states(&model_, &ReadingModel::rowStateChanged);
  TPageInfo& record = model_.pageInfo();
  record.folder = zip + QLatin1Char('/');
  const struct {
    const char* folder;  // null: the book's
    const char* name;
    qint64 entry;
    int index;
  } cases[] = {
      {nullptr, "same.pdg", 2, 2},   // its own entry
      {nullptr, "same.pdg", 7, 1},   //
      {nullptr, "same.pdg", -1, 1},  // found by name: the first
      {nullptr, "same.pdg", 5, 1},   // an entry no row has: the first of the name
      {nullptr, "x.pdg", -1, -1},    // no such page
      {"/other/", "a.pdg", -1, -1},  // another book's page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record.folder = c.folder ? QString::fromLatin1(c.folder) : zip + QLatin1Char('/');
    record.fileName = QString::fromLatin1(c.name);
    record.entry = c.entry;
    EXPECT_EQ(model_.shownIndex(), c.index);
  }

  record.folder = zip + QLatin1Char('/');
  record.fileName = QStringLiteral("same.pdg");
  record.entry = 2;
  record.figureCount = 2;
  model_.pageLoaded();
  EXPECT_EQ(model_.rowState(2), kRowShownWithFigures);
  EXPECT_EQ(model_.rowState(1), kRowListed);
  record.entry = 7;
  record.figureCount = 0;
  model_.pageLoaded();
  EXPECT_EQ(model_.rowState(1), kRowShown);
  ASSERT_EQ(states.size(), 2);
  EXPECT_EQ(states[0], QVariantList{2});
  // A page of no row marks nothing.
  record.fileName = QStringLiteral("x.pdg");
  model_.pageLoaded();
  EXPECT_EQ(states.size(), 2);
}

TEST_F(ReadingModelTest, NeighboursAreTheNextTwoAndThePreviousOneOfThePageShown) {
  open(5);
  EXPECT_TRUE(model_.neighbours().isEmpty());  // nothing shown
  const auto page = [this](int i) { return model_.sessionPage(i); };
  markShown(2);
  EXPECT_EQ(model_.neighbours(), (QList<SessionPage>{page(3), page(4), page(1)}));
  markShown(4);
  EXPECT_EQ(model_.neighbours(), (QList<SessionPage>{page(3)}));
  markShown(0);
  EXPECT_EQ(model_.neighbours(), (QList<SessionPage>{page(1), page(2)}));
  // Neighbours follow the page shown, not the selection.
  model_.select(3);
  EXPECT_EQ(model_.neighbours(), (QList<SessionPage>{page(1), page(2)}));
  // In spreads the next spread's two pages come first: a turn shows both.
  model_.setSpreads(true, true);
  markShown(1);
  EXPECT_EQ(model_.neighbours(), (QList<SessionPage>{page(3), page(4), page(2), page(0)}));
}

TEST_F(ReadingModelTest, TypeScanAddsATextPerScanAndSkipsUnreadablePages) {
  QByteArray page(20, '\0');
  page[15] = '\x1a';
  test::WriteFile(dir_.filePath(QStringLiteral("a.pdg")), page);
  test::WriteFile(dir_.filePath(QStringLiteral("short.pdg")), QByteArray(15, 'x'));
  model_.openBook(Listed(BookKind::Folder, dir_.path(), {"a.pdg", "short.pdg", "missing.pdg"}));
  QSignalSpy scanned(&model_, &ReadingModel::typeTextsChanged);
  model_.scanTypeCodes();
  EXPECT_EQ(model_.typeTexts(0), QStringList{"1AH"});
  EXPECT_TRUE(model_.typeTexts(1).isEmpty());
  EXPECT_TRUE(model_.typeTexts(2).isEmpty());
  page[15] = '\x02';
  test::WriteFile(dir_.filePath(QStringLiteral("a.pdg")), page);
  model_.scanTypeCodes();
  EXPECT_EQ(model_.typeTexts(0), (QStringList{"1AH", "02H"}));
  EXPECT_EQ(scanned.size(), 2);

  // A ZIP book's pages are entries inside the archive, not files: nothing to read.
  model_.openBook(Listed(BookKind::Zip, dir_.path(), {"a.pdg"}, {0}));
  model_.scanTypeCodes();
  EXPECT_TRUE(model_.typeTexts(0).isEmpty());
}

}  // namespace
}  // namespace zelk
