/*
 * Calls ThumbnailExtent and turns a reported width of zero or less into an empty QSize.
 */
#include "pages/thumbnail_size.h"

#include "codecs/thumbnail_extent.h"

namespace zelk {

QSize ThumbnailSize(const QSize& page, int longerSide) {
  int width = 0;
  int height = 0;
  ThumbnailExtent(page.width(), page.height(), longerSide, &width, &height);
  if (width <= 0) return {};
  return QSize(width, height);
}

}  // namespace zelk
