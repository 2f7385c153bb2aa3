#pragma once

#include <QImage>
#include <QPointF>
#include <vector>

namespace zelk::stroke {

inline constexpr int kStrokePictureSize = 40;

// The key points drawn as red crosses on picture `index` (40 by 40 pixels).
std::vector<QPointF> pictureKeyPoints(int index);

// Picture `index` of the stroke catalogue: the stroke's shape with one red
// cross per key point.
QImage strokePicture(int index);

// The faint picture shown before the first glyph arrives. It holds no pure
// blue pixel, so no key point can be placed on it without Ctrl.
QImage placeholderPicture();

}  // namespace zelk::stroke
