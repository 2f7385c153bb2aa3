/*
 * Works out how many times each row of a bi-level page is repeated for square pixels, and builds
 * the plane with its rows repeated.
 */
#include "pages/square_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelk {

int RowRepeatForSquarePixels(double xDpi, double yDpi) {
  // The negated tests also send NaN to 1. For 204 x 98 dpi, 204 >= 147 and round(2.08) gives 2.
  if (!(xDpi > 0) || !(yDpi > 0) || xDpi < 1.5 * yDpi) return 1;
  return static_cast<int>(std::min(4.0, std::round(xDpi / yDpi)));
}

BiLevelPlane RepeatRows(const BiLevelPlane& plane, int times, qint64 maxBytes) {
  BiLevelPlane out;
  // Dividing the budget, not multiplying the size, keeps the check from overflowing.
  if (times < 1 || plane.ByteSize() > maxBytes / times) return out;
  out.width = plane.width;
  out.height = plane.height * times;
  out.stride = plane.stride;
  out.rows = std::make_unique<uint8_t[]>(static_cast<size_t>(out.ByteSize()));
  uint8_t* to = out.rows.get();
  for (int y = 0; y < plane.height; ++y) {
    for (int i = 0; i < times; ++i, to += out.stride)
      std::memcpy(to, plane.Row(y), static_cast<size_t>(plane.stride));
  }
  return out;
}

}  // namespace zelk
