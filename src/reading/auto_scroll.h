#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace zelk {

class ReadingModel;

// The auto-scroll speed's range, in milliseconds per pixel.
inline constexpr int kMinAutoScrollInterval = 0;
inline constexpr int kMaxAutoScrollInterval = 10000;
// The timer's interval before any speed is given.
inline constexpr int kAutoScrollIntervalAtStart = 300;
// Whether the auto-scroll timer takes `interval`.
bool AutoScrollIntervalValid(int interval);
// Whether the auto-scroll timer should run: the button is down and the
// interval is not 0 (speed 0 leaves the button down and the timer idle).
bool AutoScrollTimerRuns(bool buttonDown, int interval);
// One auto-scroll tick moved the page from `before` to `after` (the view keeps
// the position within its range): true when it could not move, so the page
// turns forward.
bool AutoScrollTurns(int before, int after);

// Hands-free reading: a timer that moves the page down a pixel a tick and
// turns to the next page at its bottom (through the reading model, so at the
// end of the book one tick selects nothing and the next starts again at the
// first page). It keeps whether auto-scroll is on; the window shows that on
// its button and menu items and hands it the speed the reader sets. No
// widgets: the page's vertical scroll position comes through `scroll`.
class AutoScroll : public QObject {
  Q_OBJECT
 public:
  // The view's vertical scroll position: read it, and set it (the view keeps
  // it within its range).
  struct Scroll {
    std::function<int()> position;
    std::function<void(int)> setPosition;
  };
  AutoScroll(ReadingModel& reading, Scroll scroll, QObject* parent = nullptr);

  // The timer whose ticks the window hands to tick(); its object name is
  // "tmAutoSc".
  QTimer* timer() { return &timer_; }
  bool isOn() const { return on_; }

  // Switches auto-scroll on if it was off and off if it was on. `speed`
  // becomes the timer's interval; when the timer cannot take it,
  // `rejected` is called with the interval the timer keeps, before the timer
  // starts. The timer runs while auto-scroll is on, unless the interval is 0.
  // Announces switched() with the new state.
  void toggle(int speed, const std::function<void(int kept)>& rejected);
  // The speed changed: auto-scroll goes off. Announces switched(false).
  void stop();
  // One tick: the page moves down a pixel, or, when it cannot, the reading
  // model turns to the next page.
  void tick();

 signals:
  void switched(bool on);

 private:
  ReadingModel& reading_;
  Scroll scroll_;
  QTimer timer_;
  bool on_ = false;
};

}  // namespace zelk
