#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <Qt>
#include <optional>

namespace zelk {

// The about box's hidden animation: a Ctrl+Shift click on one spot of the
// picture makes the first author's label fade between white and black,
// changing its caption once a cycle.
struct AboutAnimation {
  static constexpr int kTriggerLeft = 75;
  static constexpr int kTriggerRight = 93;
  static constexpr int kTriggerTop = 19;
  static constexpr int kTriggerBottom = 44;
  static constexpr int kWiden = 30;
  static constexpr int kColourStep = 15;
  static constexpr int kTimerMs = 100;
  static constexpr const char* kPhrase0 = QT_TRANSLATE_NOOP("About", "行万里路");
  static constexpr const char* kPhrase1 = QT_TRANSLATE_NOOP("About", "读万卷书");

  int step = -1;  // direction of the fade, ±1
  int phrase = 0;
};

// The animation's state for the whole run: it outlives every about box.
AboutAnimation& SharedAboutAnimation();

// True for a press with both Ctrl and Shift held inside the trigger spot
// (bounds included), whatever the button.
bool AboutAnimationTriggered(Qt::KeyboardModifiers modifiers, QPoint pos);

// One step of the fade: moves `colour` on by the step, reversing the step
// first where red would leave 0..255. Returns the caption to show when a
// reversal toward black begins a new cycle.
std::optional<QString> AboutAnimationStep(AboutAnimation& state, QColor& colour);

// The hidden credit line, put together from its character codes when asked.
QString AboutHiddenCredit();

}  // namespace zelk
