#pragma once

#include <QColor>
#include <QLine>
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

// Plays animation steps in time. The pen starts black at the origin.
class AnimationPlayer {
 public:
  using Draw = std::function<void(QLine line, const QColor& pen)>;

  void start(std::vector<AnimationStep> steps);
  void stop();
  // Plays the steps up to and including the next one that waits, drawing its
  // lines through `draw`, and returns that wait; nullopt once every step is played.
  std::optional<int> advance(const Draw& draw);

 private:
  std::vector<AnimationStep> steps_;
  size_t pos_ = 0;
  QColor pen_;
  QPoint at_;
};

}  // namespace zelk::stroke
