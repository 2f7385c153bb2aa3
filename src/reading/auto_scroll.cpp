/*
 * Drives hands-free reading. The window's timer ticks into tick(), which nudges the scroll
 * position down one pixel and asks the reading model for the next page when the view refuses to
 * move. toggle() and stop() keep the on flag and the timer's running state in step, and report
 * each change through switched().
 */
#include "reading/auto_scroll.h"

#include "reading/page_turn.h"
#include "reading/reading_model.h"

namespace zelk {

bool AutoScrollIntervalValid(int interval) {
  return interval >= kMinAutoScrollInterval && interval <= kMaxAutoScrollInterval;
}

bool AutoScrollTimerRuns(bool buttonDown, int interval) {
  return buttonDown && interval > 0;
}

// Equal positions mean the view held the position at its bottom.
bool AutoScrollTurns(int before, int after) {
  return after == before;
}

AutoScroll::AutoScroll(ReadingModel& reading, Scroll scroll, QObject* parent)
    : QObject(parent), reading_(reading), scroll_(std::move(scroll)), timer_(this) {
  timer_.setObjectName(QStringLiteral("tmAutoSc"));
  timer_.setInterval(kAutoScrollIntervalAtStart);
}

void AutoScroll::toggle(int speed, const std::function<void(int kept)>& rejected) {
  const bool on = !on_;
  on_ = on;
  if (AutoScrollIntervalValid(speed)) {
    timer_.setInterval(speed);
  } else if (rejected) {
    // A rejected speed leaves the previous interval in place, 300 before any speed was accepted,
    // and that kept value is reported.
    rejected(timer_.interval());
  }
  if (AutoScrollTimerRuns(on, timer_.interval())) {
    timer_.start();
  } else {
    timer_.stop();
  }
  on_ = on;
  emit switched(on);
}

void AutoScroll::stop() {
  timer_.stop();
  on_ = false;
  emit switched(false);
}

void AutoScroll::tick() {
  const int before = scroll_.position();
  scroll_.setPosition(before + 1);
  if (AutoScrollTurns(before, scroll_.position())) reading_.turn(kTurnNext);
}

}  // namespace zelk
