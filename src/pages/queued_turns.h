#pragma once

#include <functional>

namespace zelk {

// Page turns that come faster than pages are shown: keys pressed while a
// page loads wait in the window's queue. Each turn moves the reading place
// at once (cheap) and shows the page there (dear); a turn that comes in
// while an earlier one is taking the turns already waiting only moves the
// place, and the earlier one then shows the last place, once. So a burst of
// turns shows its last page and decodes none of the pages passed on the way.
class QueuedTurns {
 public:
  // `move` moves the reading place; `takeWaiting` delivers the turns
  // already waiting (the window runs its pending events; each turn among
  // them comes back here); `show` shows the page at the reading place.
  void turn(const std::function<void()>& move, const std::function<void()>& takeWaiting,
            const std::function<void()>& show) {
    move();
    if (taking_) {
      ++passed_;
      return;
    }
    taking_ = true;
    try {
      takeWaiting();
    } catch (...) {
      taking_ = false;
      throw;
    }
    taking_ = false;
    show();
  }

  // True while the turns already waiting are taken.
  bool taking() const { return taking_; }
  // Turns that moved the place without showing their page.
  int passed() const { return passed_; }

 private:
  bool taking_ = false;
  int passed_ = 0;
};

}  // namespace zelk
