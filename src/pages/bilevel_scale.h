#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <vector>

#include "pages/page_model.h"

namespace zelk {

struct BiLevelScaleOptions {
  QRgb ink = 0xFF000000u;
  QRgb paper = 0xFFFFFFFFu;
  bool smooth = true;
  // Whether the page's rows and columns run backwards once shown (turned or
  // mirrored): nearest sampling breaks ties in the direction shown, so the
  // result equals sampling the turned page.
  bool acrossReversed = false;
  bool downReversed = false;
};

// For nearest sampling of `s` source pixels at `d`: the source pixel under
// each target pixel's centre. A centre on the line between two pixels takes
// the first one in the direction shown, as Qt's scaler does.
std::vector<int> NearestIndices(int s, int d, bool reversed);

// Draws a bi-level plane at `size` in 32-bit pixels (Format_RGB32, opaque),
// 0 bits in ink and 1 bits in paper, reading the 1-bit rows directly.
// With `smooth`, an axis that shrinks averages the area each target pixel
// covers (so thin strokes stay as grey instead of dropping out) and an axis
// that grows interpolates linearly between pixel centres; without, each
// target pixel takes the page pixel under its centre.
QImage ScaleBiLevelPlane(const BiLevelPlane& plane, const QSize& size,
                         const BiLevelScaleOptions& options);

}  // namespace zelk
