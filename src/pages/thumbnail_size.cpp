#include "pages/thumbnail_size.h"

#include <algorithm>
#include <cmath>

namespace zelk {

QSize ThumbnailSize(const QSize& page, int longerSide) {
  if (page.isEmpty() || longerSide <= 0) return {};
  const bool wide = page.width() >= page.height();
  const double longer = wide ? page.width() : page.height();
  const double shorter = wide ? page.height() : page.width();
  const int other = std::max(1, static_cast<int>(std::lround(shorter * longerSide / longer)));
  return wide ? QSize(longerSide, other) : QSize(other, longerSide);
}

}  // namespace zelk
