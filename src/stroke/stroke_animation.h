#pragma once

#include <QPoint>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zelk::stroke {

inline constexpr int kAnimationStepMs = 20;
inline constexpr int kAnimationPauseMs = 200;
inline constexpr int kAnimationStepsPerSegment = 10;

// Items of an entry split as a comma text: commas and blanks separate, double
// quotes group.
QStringList commaTextItems(const QString& entry);

// "%f;%f": two numbers joined by ";", or nullopt.
std::optional<std::pair<double, double>> readPointPair(const QString& item);

// One step of the animation; `waitMs` is how long to wait after it.
struct AnimationStep {
  enum class Kind { Colour, MoveTo, LineTo, Pause } kind;
  QRgb colour = 0;
  QPoint point;
  int waitMs = 0;
};

// The steps that draw `strokes` on a square of width `w`. `nextColour` gives
// a new 24-bit pen colour for every entry, drawn or not.
std::vector<AnimationStep> animationSteps(const QStringList& strokes, int w,
                                          const std::function<QRgb()>& nextColour);

}  // namespace zelk::stroke
