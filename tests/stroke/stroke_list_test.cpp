#include "stroke/stroke_list.h"

#include <gtest/gtest.h>

namespace zelk::stroke {
namespace {

const QString kA = QStringLiteral("H,0.1000;0.5000,0.9000;0.5000");
const QString kB = QStringLiteral("S,0.5000;0.1000,0.5000;0.9000");
const QString kC = QStringLiteral("D,0.2000;0.2000,0.3000;0.3000");

StrokeList threeStrokes(int selected) {
  StrokeList list;
  list.setRows({kA, kB, kC});
  list.select(selected);
  return list;
}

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
  const Case cases[] = {
      {"middle up", 1, true, true, {kB, kA, kC}, 0},
      {"middle down", 1, false, true, {kA, kC, kB}, 2},
      {"first up", 0, true, false, {kA, kB, kC}, 0},
      {"last down", 2, false, false, {kA, kB, kC}, 2},
      {"none up", -1, true, false, {kA, kB, kC}, -1},
      {"none down", -1, false, false, {kA, kB, kC}, -1},
  };
  for (const Case& c : cases) {
    StrokeList list = threeStrokes(c.selected);
    EXPECT_EQ(c.changed, c.up ? list.moveSelectedUp() : list.moveSelectedDown()) << c.what;
    EXPECT_EQ(c.rows, list.rows()) << c.what;
    EXPECT_EQ(c.selectedAfter, list.selected()) << c.what;
  }
}

TEST(StrokeList, RemovingTakesOnlyTheSelectedStroke) {
  StrokeList list = threeStrokes(1);
  EXPECT_TRUE(list.removeSelected());
  EXPECT_EQ((QStringList{kA, kC}), list.rows());
  // Nothing stays selected, so a second removal changes nothing.
  EXPECT_EQ(-1, list.selected());
  EXPECT_FALSE(list.removeSelected());
  EXPECT_EQ(2, list.count());
}

TEST(StrokeList, MarkingAndRenamingActOnTheSelectedStrokeOnly) {
  StrokeList list = threeStrokes(2);
  EXPECT_TRUE(list.markSelectedTaiwan());
  EXPECT_FALSE(list.markSelectedTaiwan());  // marked once only
  EXPECT_EQ((QStringList{kA, kB, QStringLiteral("TW:") + kC}), list.rows());

  EXPECT_FALSE(list.renameSelected(QString()));
  EXPECT_TRUE(list.renameSelected(QStringLiteral("P,0.9;0.1,0.1;0.9")));
  EXPECT_EQ((QStringList{kA, kB, QStringLiteral("P,0.9;0.1,0.1;0.9")}), list.rows());

  list.select(-1);
  EXPECT_FALSE(list.markSelectedTaiwan());
  EXPECT_FALSE(list.renameSelected(QStringLiteral("H")));
  EXPECT_EQ(kA, list.rows()[0]);
}

TEST(StrokeList, SelectionNeverPointsPastTheRows) {
  StrokeList list = threeStrokes(3);
  EXPECT_EQ(-1, list.selected());
  list.select(2);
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

}  // namespace
}  // namespace zelk::stroke
