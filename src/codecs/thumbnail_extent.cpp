/*
 * Scales a page so its longer side equals `longerSide` and rounds the other side in proportion.
 */
#include "codecs/thumbnail_extent.h"

#include <algorithm>
#include <cmath>

namespace zelk {

void ThumbnailExtent(int width, int height, int longerSide, int* thumbWidth, int* thumbHeight) {
  *thumbWidth = 0;
  *thumbHeight = 0;
  if (width <= 0 || height <= 0 || longerSide <= 0) return;
  const bool wide = width >= height;
  const double longer = wide ? width : height;
  const double shorter = wide ? height : width;
  // A square page counts as wide; 1000 x 1500 at 200 gives 1000 * 200 / 1500, which rounds to 133,
  // so the thumbnail is 133 x 200.
  const int other = std::max(1, static_cast<int>(std::lround(shorter * longerSide / longer)));
  *thumbWidth = wide ? longerSide : other;
  *thumbHeight = wide ? other : longerSide;
}

}  // namespace zelk
