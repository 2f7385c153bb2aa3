/*
 * Turns clicks on the glyph control into key-point text and builds stroke entries from those
 * points. leftClick maps the click to a picture pixel and accepts it only on pure blue, unless
 * Ctrl is held. It then formats the point as control fractions. strokeEntry joins a code and its
 * points with commas, and markedTaiwan adds the TW: prefix at most once.
 */
#include "stroke/key_points.h"

#include <cmath>

#include "stroke/stroke_catalogue.h"

namespace zelk::stroke {

QString keyPointEntry(double fx, double fy) {
  return QString::number(fx, 'f', 4) + QLatin1Char(';') + QString::number(fy, 'f', 4);
}

bool isStrokePixel(const QImage& picture, int column, int row) {
  if (column < 0 || row < 0 || column >= picture.width() || row >= picture.height()) return false;
  // Alpha is masked off, and only exactly 0x0000FF counts; blended edge shades of blue are
  // refused.
  return (picture.pixel(column, row) & 0xFFFFFFu) == 0x0000FFu;
}

LeftClick leftClick(const QImage& picture, QSize control, QPoint pos, bool ctrl, int pointCount) {
  LeftClick click;
  if (picture.isNull() || control.width() <= 0 || control.height() <= 0) {
    click.refused = true;
    return click;
  }
  // For example, a 40-pixel picture in a 400-pixel control maps x = 399 to column 39.
  const auto column =
      static_cast<int>(std::trunc(double(picture.width()) * pos.x() / control.width()));
  const auto row =
      static_cast<int>(std::trunc(double(picture.height()) * pos.y() / control.height()));
  if (!ctrl && !isStrokePixel(picture, column, row)) {
    click.refused = true;
    return click;
  }
  // At the limit the click is accepted but adds no entry, and tooMany is still reported.
  if (pointCount < kMaxKeyPoints) {
    click.entry =
        keyPointEntry(double(pos.x()) / control.width(), double(pos.y()) / control.height());
    ++pointCount;
  }
  click.tooMany = pointCount >= kMaxKeyPoints;
  return click;
}

std::optional<QString> strokeEntry(const QString& code, const QStringList& keyPoints) {
  const QString joined = keyPoints.join(QLatin1Char(','));
  if (code.isEmpty() || joined.isEmpty()) return std::nullopt;
  return code + QLatin1Char(',') + joined;
}

QString markedTaiwan(const QString& entry) {
  if (entry.contains(QLatin1String("TW:"))) return entry;
  return QStringLiteral("TW:") + entry;
}

}  // namespace zelk::stroke
