/*
 * Tests the two row lists behind the stroke editor. StrokeList holds finished stroke entries, each
 * a code followed by comma-joined "x;y" key points, and KeyPointList holds the points of the
 * stroke being drawn. Each test fills a list with setRows, picks a row with select, applies one
 * edit, then checks the rows, the selection, the return value and how often the changed signal
 * fired. finishStroke links the two lists by turning the drawn points into a new stroke entry and
 * emptying the point list.
 */
#include "stroke/stroke_list.h"

#include <gtest/gtest.h>

#include "stroke/stroke_catalogue.h"

namespace zelk::stroke {
namespace {

// Ready-made entries in exactly the form add builds, so rows can be compared as plain strings.
const QString kA = QStringLiteral("H,0.1000;0.5000,0.9000;0.5000");
const QString kB = QStringLiteral("S,0.5000;0.1000,0.5000;0.9000");
const QString kC = QStringLiteral("D,0.2000;0.2000,0.3000;0.3000");

// The selection is set after the rows; an index past the rows, such as 3 here, leaves no
// selection.
void setThreeStrokes(StrokeList& list, int selected) {
  list.setRows({kA, kB, kC});
  list.select(selected);
}

// Counts the changes a list reports from now on.
struct ChangeCount {
  // The lambda has no context object, so the connection lasts as long as the list; only signals
  // emitted after construction are counted.
  explicit ChangeCount(RowList& list) {
    QObject::connect(&list, &RowList::changed, [this] { ++n; });
  }
  int n = 0;
};

// "H" with "0.1000;0.5000" and "0.9000;0.5000" joins to exactly kA, and rows keep the order they
// were added in.
TEST(StrokeList, AddJoinsCodeAndKeyPointsInOrder) {
  StrokeList list;
  EXPECT_TRUE(list.add(QStringLiteral("H"),
                       {QStringLiteral("0.1000;0.5000"), QStringLiteral("0.9000;0.5000")}));
  EXPECT_TRUE(list.add(QStringLiteral("S"),
                       {QStringLiteral("0.5000;0.1000"), QStringLiteral("0.5000;0.9000")}));
  EXPECT_EQ((QStringList{kA, kB}), list.rows());
  // Neither a stroke without a code nor one without key points is added.
  EXPECT_FALSE(list.add(QString(), {QStringLiteral("0.1000;0.1000")}));
  EXPECT_FALSE(list.add(QStringLiteral("H"), {}));
  EXPECT_EQ(2, list.count());
  EXPECT_EQ(-1, list.selected());
}

TEST(StrokeList, MovesFollowTheSelectedStrokeAndStopAtTheEnds) {
  struct Case {
    const char* what;
    int selected;
    bool up;
    bool changed;
    QStringList rows;
    int selectedAfter;
  };
  // A move swaps the selected row with its neighbour and the selection follows it: middle up turns
  // A,B,C into B,A,C with selection 0. At either end, or with nothing selected, the move returns
  // false and reports no change.
  const Case cases[] = {
      {"middle up", 1, true, true, {kB, kA, kC}, 0},
      {"middle down", 1, false, true, {kA, kC, kB}, 2},
      {"first up", 0, true, false, {kA, kB, kC}, 0},
      {"last down", 2, false, false, {kA, kB, kC}, 2},
      {"none up", -1, true, false, {kA, kB, kC}, -1},
      {"none down", -1, false, false, {kA, kB, kC}, -1},
  };
  for (const Case& c : cases) {
    StrokeList list;
    setThreeStrokes(list, c.selected);
    // Attached after setup, so the setRows and select calls above are not counted.
    const ChangeCount changes(list);
    EXPECT_EQ(c.changed, c.up ? list.moveSelectedUp() : list.moveSelectedDown()) << c.what;
    EXPECT_EQ(c.rows, list.rows()) << c.what;
    EXPECT_EQ(c.selectedAfter, list.selected()) << c.what;
    EXPECT_EQ(c.changed ? 1 : 0, changes.n) << c.what;
  }
}

// Unlike KeyPointList::removeSelected, removal here clears the selection instead of passing it to
// a neighbour.
TEST(StrokeList, RemovingTakesOnlyTheSelectedStroke) {
  StrokeList list;
  setThreeStrokes(list, 1);
  EXPECT_TRUE(list.removeSelected());
  EXPECT_EQ((QStringList{kA, kC}), list.rows());
  // Nothing stays selected, so a second removal changes nothing.
  EXPECT_EQ(-1, list.selected());
  EXPECT_FALSE(list.removeSelected());
  EXPECT_EQ(2, list.count());
}

TEST(StrokeList, MarkingAndRenamingActOnTheSelectedStrokeOnly) {
  StrokeList list;
  setThreeStrokes(list, 2);
  // Marking prefixes "TW:" to the selected row only; the second call sees the prefix and returns
  // false.
  EXPECT_TRUE(list.markSelectedTaiwan());
  EXPECT_FALSE(list.markSelectedTaiwan());  // marked once only
  EXPECT_EQ((QStringList{kA, kB, QStringLiteral("TW:") + kC}), list.rows());

  // An empty name is refused; a non-empty one replaces the whole row exactly as given, without
  // reformatting its numbers.
  EXPECT_FALSE(list.renameSelected(QString()));
  EXPECT_TRUE(list.renameSelected(QStringLiteral("P,0.9;0.1,0.1;0.9")));
  EXPECT_EQ((QStringList{kA, kB, QStringLiteral("P,0.9;0.1,0.1;0.9")}), list.rows());

  list.select(-1);
  EXPECT_FALSE(list.markSelectedTaiwan());
  EXPECT_FALSE(list.renameSelected(QStringLiteral("H")));
  EXPECT_EQ(kA, list.rows()[0]);
}

TEST(StrokeList, SelectionNeverPointsPastTheRows) {
  StrokeList list;
  setThreeStrokes(list, 3);
  EXPECT_EQ(-1, list.selected());
  list.select(2);
  // Identical rows keep selection 2; a single row cannot hold index 2, so the selection drops to
  // -1.
  list.setRows({kA, kB, kC});  // the same rows again: the selection stays
  EXPECT_EQ(2, list.selected());
  list.setRows({kA});  // its row gone: none
  EXPECT_EQ(-1, list.selected());
  EXPECT_FALSE(list.moveSelectedDown());
  list.select(0);
  list.clear();
  EXPECT_EQ(0, list.count());
  EXPECT_EQ(-1, list.selected());
}

// ---- the key points of the stroke being drawn ----

const QString kP1 = QStringLiteral("0.1000;0.1000");
const QString kP2 = QStringLiteral("0.2000;0.2000");
const QString kP3 = QStringLiteral("0.3000;0.3000");

// Add appends kP3 and leaves the selection alone. RemoveLast drops the last point and moves a
// selection on it to the new last point. RemoveSelected passes the selection to the point that
// takes its place, or to the new last point when the last was removed.
TEST(KeyPointList, EditsOfThePointsBeingDrawn) {
  enum class Edit { Add, RemoveLast, RemoveSelected, Clear };
  struct Case {
    const char* what;
    QStringList rows;
    int selected;
    Edit edit;
    bool changed;
    QStringList rowsAfter;
    int selectedAfter;
  };
  const Case cases[] = {
      {"add to none", {}, -1, Edit::Add, true, {kP3}, -1},
      {"add keeps the selection", {kP1, kP2}, 0, Edit::Add, true, {kP1, kP2, kP3}, 0},
      {"undo takes the last", {kP1, kP2, kP3}, -1, Edit::RemoveLast, true, {kP1, kP2}, -1},
      {"undo keeps an earlier selection",
       {kP1, kP2, kP3},
       1,
       Edit::RemoveLast,
       true,
       {kP1, kP2},
       1},
      {"undo of the selected last point", {kP1, kP2}, 1, Edit::RemoveLast, true, {kP1}, 0},
      {"undo of none", {}, -1, Edit::RemoveLast, false, {}, -1},
      // The selection passes to the next point, or to the one before the last.
      {"delete the selected middle", {kP1, kP2, kP3}, 1, Edit::RemoveSelected, true, {kP1, kP3}, 1},
      {"delete the selected last", {kP1, kP2, kP3}, 2, Edit::RemoveSelected, true, {kP1, kP2}, 1},
      {"delete the only point", {kP1}, 0, Edit::RemoveSelected, true, {}, -1},
      {"delete with none selected", {kP1, kP2}, -1, Edit::RemoveSelected, false, {kP1, kP2}, -1},
      {"clear", {kP1, kP2}, 1, Edit::Clear, true, {}, -1},
      {"clear of none", {}, -1, Edit::Clear, false, {}, -1},
  };
  for (const Case& c : cases) {
    KeyPointList points;
    points.setRows(c.rows);
    points.select(c.selected);
    const ChangeCount changes(points);
    switch (c.edit) {
      case Edit::Add:
        EXPECT_EQ(c.changed, points.add(kP3)) << c.what;
        break;
      case Edit::RemoveLast:
        EXPECT_EQ(c.changed, points.removeLast()) << c.what;
        break;
      case Edit::RemoveSelected:
        EXPECT_EQ(c.changed, points.removeSelected()) << c.what;
        break;
      // clear returns nothing, so for Clear cases c.changed only sets the expected signal count.
      case Edit::Clear:
        points.clear();
        break;
    }
    EXPECT_EQ(c.rowsAfter, points.rows()) << c.what;
    EXPECT_EQ(c.selectedAfter, points.selected()) << c.what;
    // The list control is told once per edit that changed something, and only then.
    EXPECT_EQ(c.changed ? 1 : 0, changes.n) << c.what;
  }
}

// kMaxKeyPoints adds succeed; the next one is refused without touching the rows or emitting
// changed.
TEST(KeyPointList, HoldsNoMoreThanTheMostKeyPointsOfAStroke) {
  KeyPointList points;
  for (int i = 0; i < kMaxKeyPoints; ++i) EXPECT_TRUE(points.add(kP1)) << i;
  const ChangeCount changes(points);
  EXPECT_FALSE(points.add(kP2));
  EXPECT_EQ(QStringList(kMaxKeyPoints, kP1), points.rows());
  EXPECT_EQ(0, changes.n);
}

// finishStroke writes "PT," followed by the drawn points joined by commas, appends it after kA,
// then empties the points and their selection.
TEST(StrokeList, FinishingAStrokeTakesThePointsBeingDrawn) {
  StrokeList strokes;
  strokes.setRows({kA});
  KeyPointList points;
  points.setRows({kP1, kP2});
  points.select(1);
  EXPECT_TRUE(strokes.finishStroke(QStringLiteral("PT"), points));
  EXPECT_EQ((QStringList{kA, QStringLiteral("PT,0.1000;0.1000,0.2000;0.2000")}), strokes.rows());
  EXPECT_EQ(0, points.count());
  EXPECT_EQ(-1, points.selected());

  // Without points, or without a code, neither list changes.
  EXPECT_FALSE(strokes.finishStroke(QStringLiteral("H"), points));
  points.add(kP3);
  EXPECT_FALSE(strokes.finishStroke(QString(), points));
  EXPECT_EQ(2, strokes.count());
  EXPECT_EQ(QStringList{kP3}, points.rows());
}

// Trace of the count: the first setRows gives 1; identical rows and an out-of-range select while
// nothing is selected give none. select(1) gives 2 and repeating it nothing. The first mark gives
// 3 and the second nothing.
TEST(StrokeList, ReportsOnlyEditsThatChangeSomething) {
  StrokeList list;
  ChangeCount changes(list);
  list.setRows({kA, kB});
  list.setRows({kA, kB});  // the same rows
  list.select(5);          // none, as before
  EXPECT_EQ(1, changes.n);
  list.select(1);
  list.select(1);
  EXPECT_EQ(2, changes.n);
  list.markSelectedTaiwan();
  list.markSelectedTaiwan();  // already marked
  EXPECT_EQ(3, changes.n);
  EXPECT_EQ(QStringLiteral("TW:") + kB, list.rows()[1]);
}

}  // namespace
}  // namespace zelk::stroke
