#pragma once

#include <QString>

#include <qnamespace.h>
#include <QtGlobal>
#include <array>
#include <optional>

#include "reading/auto_scroll.h"
#include "reading/page_turn.h"

namespace zelk {

// The vertical scroll state of the page view, in scroll-bar terms: `position`
// runs from 0 to `maximum` (the range less the client height).
struct ScrollState {
  int position = 0;
  int maximum = 0;
  int clientHeight = 0;
};

// Scrolling by screens keeps this much of the last screen in view.
inline constexpr int kScreenOverlap = 30;
// Up and down arrows.
inline constexpr int kLineStep = 10;
// One wheel step over the page image.
inline constexpr int kWheelStep = 20;

// A zoom key or Ctrl+wheel step: the zoom bar's blue part grows (`direction`
// 1) or shrinks (-1) by a quarter, by a pixel at least, within 1 .. `maxBlue`.
int ZoomStepWidth(int blue, int direction, int maxBlue);

// The page number typed into the go-to box: 1 .. `pages`, or 0 when the text
// is not such a number.
int ParsePageNumber(const QString& text, int pages);

// A screen step: either a page turn (with the position to take afterwards,
// if any) or a new scroll position.
struct ScreenStep {
  std::optional<int> turnTag;
  bool toBottomAfterTurn = false;
  int position = 0;  // when no turn: the new position, kept within 0..maximum
};

// Space: turn forward at the bottom or in fit-height mode, else down by a
// screen less the overlap.
ScreenStep ScrollDownStep(const ScrollState& scroll, bool fitHeight);
// Shift+Space: at the top turn back and show the bottom of the page turned
// to, else up by a screen less the overlap.
ScreenStep ScrollUpStep(const ScrollState& scroll);

// What a key does in the viewer window, seen before the focused control.
enum class KeyAction {
  None,
  TurnBack,     // Backspace, Page Up
  TurnForward,  // Enter, Page Down
  ScreenDown,   // Space
  BottomRight,  // End
  TopLeft,      // Home
  LineUp,       // Up arrow
  LineDown,     // Down arrow
};
// `key` is a Qt::Key. The table goes by the key whatever the modifiers; a
// combination bound to a command never reaches it.
KeyAction KeyActionFor(int key);

// The one-second timer's counter of ticks, kept in the tag of `btVec`.
inline constexpr qint32 kAnimationEvery = 300;
inline constexpr qint32 kAnimationCounterLimit = 32767;
// Advances the counter by one tick; true when the button animation starts on
// this tick (the counter goes from a multiple of 300, other than 0, to the
// next number). Past 32767 the counter starts again at 0.
bool AdvanceAnimationCounter(qint32& counter);

// The image indexes of the four project buttons, in the order btVec, btBmp,
// btLnf, btVecHelp.
using ProjectButtonImages = std::array<int, 4>;
inline constexpr ProjectButtonImages kProjectButtonImages = {15, 16, 14, 17};
// One step of the animation: each button takes the image of the next one,
// the last the old image of the first. Four steps give every button its own
// image back.
ProjectButtonImages RotateProjectButtonImages(const ProjectButtonImages& images);
inline constexpr int kAnimationSteps = 4;
inline constexpr int kAnimationStepMs = 500;

}  // namespace zelk
