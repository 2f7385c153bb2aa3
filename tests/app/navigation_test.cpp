/*
 * Tests the navigation rules as plain functions, with no window: which row a page turn selects in
 * the page list, how far a screen scroll moves or when it turns the page instead, the key table,
 * the auto-scroll checks, and the toolbar button animation counter with its image rotation. Each
 * test feeds plain values in and compares the returned value or struct, so a rule can be changed
 * and checked here without starting the viewer.
 */
#include <gtest/gtest.h>

#include "app/navigation.h"

namespace zelk {
namespace {

// One page-turn case: the list's row count, the selected row (-1 for none), the turn tag, whether
// the turn acts, and the row it then selects, where -1 means the selection is cleared.
struct TurnCase {
  int rows;
  int selected;
  int tag;
  bool acts;
  int select;
};

TEST(PageTurn, SelectionRulesAtBothEnds) {
  const TurnCase cases[] = {
      {0, -1, kTurnNext, false, -1},    // empty list
      {1, 0, kTurnNext, false, -1},     // one page: no turn does anything
      {1, 0, kTurnFirst, false, -1},    //
      {5, -1, kTurnNext, true, 0},      // nothing selected: first row, any direction
      {5, -1, kTurnPrevious, true, 0},  //
      {5, -1, kTurnLast, true, 0},      //
      {5, 2, kTurnNext, true, 3},       //
      {5, 2, kTurnPrevious, true, 1},   //
      {5, 2, kTurnFirst, true, 0},      //
      {5, 2, kTurnLast, true, 4},       //
      {5, 4, kTurnNext, true, -1},      // past the last page: selection cleared
      {5, 0, kTurnPrevious, true, -1},  // before the first page: selection cleared
      {5, 2, 0, true, -1},              // unknown tags select nothing
      {5, 2, 3, true, -1},              //
  };
  for (const TurnCase& c : cases) {
    // The selected row is only compared when the turn acts, since a turn that does nothing has no
    // row to select.
    const PageTurn turn = PageTurnFor({c.rows, c.selected}, c.tag);
    EXPECT_EQ(turn.acts, c.acts) << c.rows << " rows, row " << c.selected << ", tag " << c.tag;
    if (c.acts) {
      EXPECT_EQ(turn.select, c.select)
          << c.rows << " rows, row " << c.selected << ", tag " << c.tag;
    }
  }
}

// Three rows with the last selected: the first forward turn clears the selection, and the next
// one, seeing nothing selected, picks row 0, so forward turning wraps round through a cleared
// selection.
TEST(PageTurn, ForwardPastTheLastPageThenStartsAgainAtTheFirst) {
  PageListState list{3, 2};
  PageTurn turn = PageTurnFor(list, kTurnNext);
  EXPECT_EQ(turn.select, -1);
  list.selected = turn.select;
  turn = PageTurnFor(list, kTurnNext);
  EXPECT_EQ(turn.select, 0);
}

TEST(ScreenScroll, DownTurnsAtTheBottomAndInFitHeightMode) {
  // Fit height turns wherever the view stands.
  ScreenStep step = ScrollDownStep({0, 1000, 400}, true);
  ASSERT_TRUE(step.turnTag.has_value());
  EXPECT_EQ(*step.turnTag, kTurnNext);
  // At the bottom, and on a page that fits the view.
  EXPECT_EQ(ScrollDownStep({1000, 1000, 400}, false).turnTag, kTurnNext);
  // A range end of 0 means the page fits the view, so down turns at once, and the next page is not
  // sent to its bottom.
  EXPECT_EQ(ScrollDownStep({0, 0, 400}, false).turnTag, kTurnNext);
  EXPECT_FALSE(ScrollDownStep({0, 0, 400}, false).toBottomAfterTurn);
  // Else a screen less 30 pixels, kept within the range.
  step = ScrollDownStep({100, 1000, 400}, false);
  EXPECT_FALSE(step.turnTag.has_value());
  EXPECT_EQ(step.position, 470);
  // 900 + 370 would be 1270, which is clamped to the range end of 1000.
  EXPECT_EQ(ScrollDownStep({900, 1000, 400}, false).position, 1000);
}

TEST(ScreenScroll, UpMovesByAScreenLessTheOverlapAndTurnsBackAtTheTop) {
  ScreenStep step = ScrollUpStep({500, 1000, 400});
  EXPECT_FALSE(step.turnTag.has_value());
  EXPECT_EQ(step.position, 130);  // the same 30 pixels stay in view as going down
  // 100 - 370 would be negative and is clamped to 0.
  EXPECT_EQ(ScrollUpStep({100, 1000, 400}).position, 0);

  step = ScrollUpStep({0, 1000, 400});
  EXPECT_EQ(step.turnTag, kTurnPrevious);
  EXPECT_TRUE(step.toBottomAfterTurn);
}

TEST(ScreenScroll, DownThenUpComesBackToTheSameScreen) {
  const ScrollState start{300, 2000, 500};
  const ScreenStep down = ScrollDownStep(start, false);
  // 300 + (500 - 30) = 770 going down, and 770 - 470 = 300 coming back, because both directions
  // keep the same 30-pixel overlap.
  EXPECT_EQ(ScrollUpStep({down.position, 2000, 500}).position, start.position);
}

TEST(ScreenScroll, ViewLowerThanTheOverlapStillMovesDown) {
  // With a view of 20 pixels, the view less the 30-pixel overlap is negative, yet each step still
  // moves in its own direction.
  EXPECT_GT(ScrollDownStep({0, 1000, 20}, false).position, 0);
  EXPECT_LT(ScrollUpStep({500, 1000, 20}).position, 500);
}

TEST(Keys, Table) {
  const struct {
    int key;
    KeyAction action;
  } cases[] = {
      {Qt::Key_Backspace, KeyAction::TurnBack},
      {Qt::Key_PageUp, KeyAction::TurnBack},
      {Qt::Key_Return, KeyAction::TurnForward},
      {Qt::Key_Enter, KeyAction::TurnForward},
      {Qt::Key_PageDown, KeyAction::TurnForward},
      {Qt::Key_Space, KeyAction::ScreenDown},
      {Qt::Key_End, KeyAction::BottomRight},
      {Qt::Key_Home, KeyAction::TopLeft},
      {Qt::Key_Up, KeyAction::LineUp},
      {Qt::Key_Down, KeyAction::LineDown},
      {Qt::Key_Left, KeyAction::None},
      {Qt::Key_A, KeyAction::None},
  };
  // Left and A map to None, so a key outside the table does nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(KeyActionFor(c.key), c.action) << "key " << std::hex << c.key;
  }
}

TEST(AutoScroll, SpeedZeroIdlesAndAStuckTickTurns) {
  EXPECT_TRUE(AutoScrollTimerRuns(true, 100));
  EXPECT_FALSE(AutoScrollTimerRuns(true, 0));
  EXPECT_FALSE(AutoScrollTimerRuns(false, 100));
  // Intervals from 0 to 10000 are valid, both ends included.
  EXPECT_TRUE(AutoScrollIntervalValid(0));
  EXPECT_TRUE(AutoScrollIntervalValid(10000));
  EXPECT_FALSE(AutoScrollIntervalValid(-1));
  EXPECT_FALSE(AutoScrollIntervalValid(10001));
  // A tick turns the page only when its two positions are equal, that is, when the tick left the
  // view where it was.
  EXPECT_FALSE(AutoScrollTurns(10, 11));
  EXPECT_TRUE(AutoScrollTurns(10, 10));
}

TEST(ButtonAnimation, FirstRunOnTheTickFrom300To301) {
  qint32 counter = 0;
  int firstStart = 0;
  // The loop stops at the first tick that starts a run. Reaching 300 does not start one; stepping
  // from 300 to 301 does.
  for (int tick = 1; tick <= 700 && firstStart == 0; ++tick) {
    if (AdvanceAnimationCounter(counter)) firstStart = tick;
  }
  EXPECT_EQ(firstStart, 301);
  EXPECT_EQ(counter, 301);
}

TEST(ButtonAnimation, CounterWrapsPast32767AndRunsAgainFrom300) {
  qint32 counter = 32767;
  // At 32767 the counter wraps to 0 without starting a run.
  EXPECT_FALSE(AdvanceAnimationCounter(counter));
  EXPECT_EQ(counter, 0);
  int starts = 0;
  int startedAt = -1;
  // Of the 301 ticks from 0, only the step from 300 to 301 starts a run, so the wrap itself starts
  // nothing.
  for (int tick = 0; tick < 301; ++tick) {
    if (AdvanceAnimationCounter(counter)) {
      ++starts;
      startedAt = counter;
    }
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(startedAt, 301);
  // 32700 is a multiple of 300: the last start before the wrap.
  counter = 32700;
  EXPECT_TRUE(AdvanceAnimationCounter(counter));
}

TEST(ButtonAnimation, FourRotationsGiveEveryButtonItsImageBack) {
  ProjectButtonImages images = kProjectButtonImages;
  images = RotateProjectButtonImages(images);
  // btVec takes btBmp's image, btBmp btLnf's, btLnf btVecHelp's, btVecHelp btVec's.
  EXPECT_EQ(images, (ProjectButtonImages{16, 14, 17, 15}));
  // One rotation is already applied, so the loop runs from 1, making kAnimationSteps rotations in
  // all, after which every image is back in place.
  for (int i = 1; i < kAnimationSteps; ++i) images = RotateProjectButtonImages(images);
  EXPECT_EQ(images, kProjectButtonImages);
}

}  // namespace
}  // namespace zelk
