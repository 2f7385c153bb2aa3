/*
 * Stateless helpers for the viewer's keys and scrolling. The screen steps either give a new scroll
 * position or ask for a page turn. The key table, the zoom step and the page-number check sit
 * alongside the counter and image rotation of the button animation. Callers keep the scroll state,
 * the counter and the images.
 */
#include "app/navigation.h"

#include <algorithm>

namespace zelk {

namespace {

// A view lower than the overlap still moves by a pixel a step.
int ScreenAdvance(const ScrollState& scroll) {
  // A client height of 500 gives 470; a height of 20 gives max(-10, 1), which is 1.
  return std::max(scroll.clientHeight - kScreenOverlap, 1);
}

}  // namespace

ScreenStep ScrollDownStep(const ScrollState& scroll, bool fitHeight) {
  ScreenStep step;
  // Fit height turns at once, whatever the position. When turnTag is set, position stays 0 and is
  // not meant to be used.
  if (fitHeight || scroll.position >= scroll.maximum) {
    step.turnTag = kTurnNext;
    return step;
  }
  // Position 900, maximum 1000, height 500: 900 + 470 is clamped to 1000.
  step.position = std::min(scroll.position + ScreenAdvance(scroll), scroll.maximum);
  return step;
}

ScreenStep ScrollUpStep(const ScrollState& scroll) {
  ScreenStep step;
  if (scroll.position <= 0) {
    step.turnTag = kTurnPrevious;
    step.toBottomAfterTurn = true;
    return step;
  }
  step.position = std::max(scroll.position - ScreenAdvance(scroll), 0);
  return step;
}

KeyAction KeyActionFor(int key) {
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_PageUp:
      return KeyAction::TurnBack;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
      return KeyAction::TurnForward;
    case Qt::Key_Space:
      return KeyAction::ScreenDown;
    case Qt::Key_End:
      return KeyAction::BottomRight;
    case Qt::Key_Home:
      return KeyAction::TopLeft;
    case Qt::Key_Up:
      return KeyAction::LineUp;
    case Qt::Key_Down:
      return KeyAction::LineDown;
    default:
      return KeyAction::None;
  }
}

int ZoomStepWidth(int blue, int direction, int maxBlue) {
  // For blue 10 going up, change is 2 and the result is 12. For blue 3 going down, change is 1
  // (3/4 is 0) and the result is 2. The result is never below 1, even when maxBlue is 0 or less.
  const int change = std::max(blue / 4, 1);
  const int next = direction < 0 ? blue - change : blue + change;
  return std::clamp(next, 1, std::max(maxBlue, 1));
}

int ParsePageNumber(const QString& text, int pages) {
  bool ok = false;
  // Trimmed, so " 12 " is accepted. "3a", 0 and numbers above `pages` all give 0.
  const int number = text.trimmed().toInt(&ok);
  return ok && number >= 1 && number <= pages ? number : 0;
}

bool AdvanceAnimationCounter(qint32& counter) {
  const qint32 c = counter;
  counter = c + 1;
  // When c is 300, the counter becomes 301 and the animation starts. When c is 0, the counter
  // becomes 1, so the very first tick never starts it.
  const bool starts = c % kAnimationEvery == 0 && counter != 1;
  // When c is 32767, the counter becomes 32768 and is reset to 0. The next tick goes from 0 to 1
  // and does not start the animation.
  if (counter > kAnimationCounterLimit) counter = 0;
  return starts;
}

ProjectButtonImages RotateProjectButtonImages(const ProjectButtonImages& images) {
  // {15, 16, 14, 17} becomes {16, 14, 17, 15}.
  return {images[1], images[2], images[3], images[0]};
}

}  // namespace zelk
