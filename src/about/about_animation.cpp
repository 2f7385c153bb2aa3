/*
 * Holds the about box's hidden animation apart from any widget. It provides a hit test for the
 * trigger press and a fade step that moves a colour and reports caption changes. It also keeps one
 * state for the whole run and builds the credit line from code units.
 */
#include "about/about_animation.h"

#include <QCoreApplication>
#include <array>

namespace zelk {

AboutAnimation& SharedAboutAnimation() {
  // A function-local static created on first call, so step and phrase carry over from one about
  // box to the next.
  static AboutAnimation state;
  return state;
}

bool AboutAnimationTriggered(Qt::KeyboardModifiers modifiers, QPoint pos) {
  using A = AboutAnimation;
  const bool keys =
      modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::ShiftModifier);
  return keys && pos.x() >= A::kTriggerLeft && pos.x() <= A::kTriggerRight &&
         pos.y() >= A::kTriggerTop && pos.y() <= A::kTriggerBottom;
}

std::optional<QString> AboutAnimationStep(AboutAnimation& state, QColor& colour) {
  const int delta = AboutAnimation::kColourStep * state.step;
  std::optional<QString> caption;
  if (const int red = colour.red() + delta; red < 0 || red > 255) {
    state.step = -state.step;
    // Only a bounce off the top begins a cycle. From white, red runs 255, 240 … 0, turns at 0 with
    // no caption, climbs back, and at 255 yields the next phrase.
    if (state.step < 0) {
      caption = QCoreApplication::translate(
          "About", state.phrase == 0 ? AboutAnimation::kPhrase0 : AboutAnimation::kPhrase1);
      state.phrase = state.phrase == 0 ? 1 : 0;
    }
  }
  const int d = AboutAnimation::kColourStep * state.step;
  // Green and blue move by the same step modulo 256, so 5 − 15 gives 246.
  auto wrap = [d](int v) { return ((v + d) % 256 + 256) % 256; };
  colour = QColor(wrap(colour.red()), wrap(colour.green()), wrap(colour.blue()));
  return caption;
}

QString AboutHiddenCredit() {
  static constexpr std::array<char16_t, 15> kCodes = {0x732E, 0x7ED9, 0x706F, 0x4E0B, 0x8BFB,
                                                      0x4E66, 0x7684, 0x4EBA, 0x2014, 0x2014,
                                                      0x58A8, 0x751F, 0x3001, 0x4E91, 0x98DE};
  QString line;
  // Each code unit becomes one QChar, appended in table order.
  for (char16_t code : kCodes) line.append(QChar(code));
  return line;
}

}  // namespace zelk
