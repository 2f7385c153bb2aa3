// Turns that come faster than pages are shown: those already waiting when a
// turn begins move the place on, and only the last place is shown.

#include "pages/queued_turns.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <vector>

namespace zelk {
namespace {

// A reader's place in a book and the window's queue of turn keys: taking
// the waiting turns delivers every key queued so far, each one a turn.
struct Reader {
  QueuedTurns turns;
  std::deque<int> waiting;            // steps of the keys still queued
  std::vector<int> queuedDuringShow;  // keys that come in while a page is shown
  int place = 1;
  std::vector<int> shown;

  void turn(int step) {
    turns.turn([&] { place += step; },
               [&] {
                 while (!waiting.empty()) {
                   const int next = waiting.front();
                   waiting.pop_front();
                   turn(next);
                 }
               },
               [&] {
                 shown.push_back(place);
                 // Keys pressed while this page loads wait for the next turn.
                 for (const int key : queuedDuringShow) waiting.push_back(key);
                 queuedDuringShow.clear();
               });
  }
  // The window's event loop: the next key waiting, if any.
  void deliverNext() {
    if (waiting.empty()) return;
    const int step = waiting.front();
    waiting.pop_front();
    turn(step);
  }
};

TEST(QueuedTurns, TurnsWaitingWhenATurnBeginsMoveThePlaceAndOnlyTheLastPageIsShown) {
  const struct {
    const char* name;
    std::vector<int> queuedAtOnce;     // all waiting before the first is taken
    std::vector<int> duringFirstShow;  // pressed while the first page shows
    std::vector<int> shown;
    int passed;
  } cases[] = {
      {"one key", {1}, {}, {2}, 0},
      {"keys one by one", {1}, {1}, {2, 3}, 0},
      {"a burst of 40", std::vector<int>(40, 1), {}, {41}, 39},
      {"forward and back", {1, 1, 1, -1}, {}, {3}, 3},
      {"a burst, then more while it shows", std::vector<int>(5, 1), {1, 1, 1}, {6, 9}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader;
    reader.waiting.assign(c.queuedAtOnce.begin(), c.queuedAtOnce.end());
    reader.queuedDuringShow = c.duringFirstShow;
    while (!reader.waiting.empty()) reader.deliverNext();
    EXPECT_EQ(reader.shown, c.shown);
    EXPECT_EQ(reader.turns.passed(), c.passed);
    EXPECT_FALSE(reader.turns.taking());
  }
}

TEST(QueuedTurns, AFailureWhileTakingTheWaitingTurnsLeavesTheNextTurnToShowItsPage) {
  QueuedTurns turns;
  int shown = 0;
  EXPECT_THROW(turns.turn([] {}, [] { throw std::runtime_error("closed"); }, [&] { ++shown; }),
               std::runtime_error);
  EXPECT_FALSE(turns.taking());
  turns.turn([] {}, [] {}, [&] { ++shown; });
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace zelk
