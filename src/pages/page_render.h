#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

#include "pages/page_model.h"
#include "pages/page_orientation.h"
#include "pages/page_pixels.h"

namespace zelk {

struct RenderOptions {
  // The bi-level plane's two colours; figures and colour pictures keep theirs.
  QRgb ink = kPageBlack;
  QRgb paper = kPageWhite;
  // Area averaging when shrinking and linear interpolation when enlarging;
  // nearest pixel without.
  bool smooth = true;
  PageOrientation orientation;
};

// The page as shown at exactly `size` (measured after the orientation):
// plane and figures drawn straight at that size, never at full size first.
// Opaque Format_RGB32; null for a null page or an empty size.
QImage RenderPage(const PageModel& page, const QSize& size, const RenderOptions& options);

// The whole page at its own size in opaque Format_ARGB32, colours applied,
// figures drawn, then oriented: for printing and export. Null for a null page
// or when the image would pass kMaxPageImageBytes.
QImage ComposePage(const PageModel& page, const RenderOptions& options);

}  // namespace zelk
