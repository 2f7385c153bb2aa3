/*
 * Turns stroke entries into a timed list of drawing steps and plays them back. Each entry is split
 * as comma text: its first item is skipped, and each later "x;y" item is a point given as a
 * fraction of the square. animationSteps emits one colour step per entry, a move to the first
 * point, then ten line steps and a pause for each segment. AnimationPlayer keeps the steps, pen
 * and position; start must precede advance, which draws through a callback and returns the delay
 * before the next call.
 */
#include "stroke/stroke_animation.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace zelk::stroke {

// Any character up to a space counts as blank. A quoted item runs to its closing quote, with a
// doubled quote giving one quote. For example, `a, "b""c" d` gives the items a, b"c and d.
QStringList commaTextItems(const QString& entry) {
  QStringList items;
  qsizetype i = 0;
  const qsizetype n = entry.size();
  auto isBlank = [](QChar c) { return c.unicode() <= ' '; };
  while (i < n && isBlank(entry[i])) ++i;
  while (i < n) {
    QString item;
    if (entry[i] == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (entry[i] == QLatin1Char('"')) {
          if (i + 1 < n && entry[i + 1] == QLatin1Char('"')) {
            item += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += entry[i++];
      }
    } else {
      while (i < n && entry[i] != QLatin1Char(',') && !isBlank(entry[i])) item += entry[i++];
    }
    items << item;
    while (i < n && isBlank(entry[i])) ++i;
    if (i < n && entry[i] == QLatin1Char(',')) {
      ++i;
      // A separator at the very end still stands for one more, empty item.
      if (i == n) items << QString();
      while (i < n && isBlank(entry[i])) ++i;
    }
  }
  return items;
}

std::optional<std::pair<double, double>> readPointPair(const QString& item) {
  // The pattern is anchored only at the start, so text after the second number is ignored. No
  // blank is allowed before the ";".
  static const QRegularExpression pattern(QStringLiteral(
      R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?);\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
  const QRegularExpressionMatch m = pattern.match(item);
  if (!m.hasMatch()) return std::nullopt;
  return std::make_pair(m.captured(1).toDouble(), m.captured(2).toDouble());
}

std::vector<AnimationStep> animationSteps(const QStringList& strokes, int w,
                                          const std::function<QRgb()>& nextColour) {
  std::vector<AnimationStep> steps;
  // Entries are free text: keep far-off points inside the integer range.
  auto pixel = [w](double f) {
    // For example, w = 300 and f = 0.5 give 150. NaN or infinite results become 0.
    const double v = std::trunc(w * f);
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6, 1e6)) : 0;
  };
  auto at = [&pixel](double x, double y) { return QPoint(pixel(x), pixel(y)); };
  for (const QString& entry : strokes) {
    // The colour step comes before any skip, so every entry uses up exactly one colour from
    // nextColour.
    steps.push_back({AnimationStep::Kind::Colour, nextColour() & 0xFFFFFF, {}, 0});
    if (entry.isEmpty() || entry.startsWith(QLatin1Char('%'))) continue;
    const QStringList items = commaTextItems(entry);
    // Item 0 is the stroke code; the points start at item 1.
    if (items.size() < 2) continue;
    const auto first = readPointPair(items[1]);
    if (!first) continue;
    double x0 = first->first, y0 = first->second;
    steps.push_back({AnimationStep::Kind::MoveTo, 0, at(x0, y0), 0});
    for (qsizetype k = 2; k < items.size(); ++k) {
      const auto next = readPointPair(items[k]);
      // A point that cannot be read is skipped, and the next segment starts from the last good
      // point.
      if (!next) continue;
      const double x1 = next->first, y1 = next->second;
      for (int s = 1; s <= kAnimationStepsPerSegment; ++s) {
        // The 0.1 factor matches ten steps per segment, so step 10 lands exactly on (x1, y1).
        const QPoint p = at(x0 + s * (x1 - x0) * 0.1, y0 + s * (y1 - y0) * 0.1);
        steps.push_back({AnimationStep::Kind::LineTo, 0, p, kAnimationStepMs});
      }
      steps.push_back({AnimationStep::Kind::Pause, 0, {}, kAnimationPauseMs});
      x0 = x1;
      y0 = y1;
    }
  }
  return steps;
}

void AnimationPlayer::start(std::vector<AnimationStep> steps) {
  steps_ = std::move(steps);
  pos_ = 0;
  // The pen is black at the origin until the first Colour or MoveTo step.
  pen_ = Qt::black;
  at_ = QPoint();
}

void AnimationPlayer::stop() {
  steps_.clear();
  pos_ = 0;
}

// Colour and MoveTo steps have a waitMs of 0, so they are applied without returning. A LineTo step
// returns 20 ms after drawing its line, and a Pause step returns 200 ms.
std::optional<int> AnimationPlayer::advance(const Draw& draw) {
  while (pos_ < steps_.size()) {
    const AnimationStep& step = steps_[pos_++];
    switch (step.kind) {
      case AnimationStep::Kind::Colour:
        pen_ = QColor::fromRgb(step.colour);
        break;
      case AnimationStep::Kind::MoveTo:
        at_ = step.point;
        break;
      case AnimationStep::Kind::LineTo:
        draw(QLine(at_, step.point), pen_);
        at_ = step.point;
        break;
      case AnimationStep::Kind::Pause:
        break;
    }
    if (step.waitMs > 0) return step.waitMs;
  }
  return std::nullopt;
}

}  // namespace zelk::stroke
