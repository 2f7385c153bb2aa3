/*
 * Draws a bi-level plane into a new opaque 32-bit image at the requested size. The scaler writes
 * straight into the image's own rows, using its stride.
 */
#include "pages/bilevel_scale.h"

namespace zelk {

QImage ScaleBiLevelPlane(const BiLevelPlane& plane, const QSize& size,
                         const BiLevelScaleOptions& options) {
  if (plane.width <= 0 || plane.height <= 0 || plane.rows == nullptr || size.isEmpty()) return {};
  QImage out(size, QImage::Format_RGB32);
  if (out.isNull()) return {};
  if (!ScaleBiLevelRows(RowsOf(plane), size.width(), size.height(), options,
                        reinterpret_cast<uint32_t*>(out.bits()), out.bytesPerLine()))
    return {};
  return out;
}

}  // namespace zelk
