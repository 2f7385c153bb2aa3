#pragma once

#include <QImage>
#include <QSize>

#include "codecs/bilevel_scale.h"
#include "pages/page_model.h"

namespace zelk {

// The plane as bi-level rows for the scaler.
inline BiLevelRows RowsOf(const BiLevelPlane& plane) {
  return {plane.width, plane.height, static_cast<ptrdiff_t>(plane.stride), plane.rows.get()};
}

// Draws a bi-level plane at `size` in 32-bit pixels (Format_RGB32, opaque):
// ScaleBiLevelRows into a new image. Null for an empty plane or size.
QImage ScaleBiLevelPlane(const BiLevelPlane& plane, const QSize& size,
                         const BiLevelScaleOptions& options);

}  // namespace zelk
