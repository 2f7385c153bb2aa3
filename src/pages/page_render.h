#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <memory>
#include <mutex>
#include <vector>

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

// Draws parts of one page as RenderPage draws the whole at one size: each
// part equals RenderPage(page, size, options).copy(part) pixel for pixel,
// at a cost that follows the part: a bi-level plane and a colour picture
// are scaled for the part alone, from the pixels under it. What parts share
// (a figure at its size) is made once, when the first part that shows it
// is drawn. render() may be called from several threads at once.
class PagePartRenderer {
 public:
  PagePartRenderer() = default;
  PagePartRenderer(const PageModel& page, const QSize& size, const RenderOptions& options);

  const QSize& size() const { return size_; }
  // Part `part` of the page as drawn at size(), opaque Format_RGB32; null
  // for a null page, an empty size or a part not inside the picture.
  QImage render(const QRect& part) const;

 private:
  struct ScaledFigure {
    QRect rect;  // in the upright picture
    QImage source;
    std::once_flag scaled;
    QImage picture;  // the source at rect's size, once a part has shown it
  };
  const QImage& scaledFigure(ScaledFigure& figure) const;

  PageModel page_;
  QSize size_;
  QSize upright_;
  RenderOptions options_;
  std::vector<std::unique_ptr<ScaledFigure>> figures_;
  QImage picture_;  // a colour page at its own size in its colours, 32-bit
};

// The whole page at its own size in opaque Format_ARGB32, colours applied,
// figures drawn, then oriented: for printing and export. Null for a null page
// or when the image would pass kMaxPageImageBytes.
QImage ComposePage(const PageModel& page, const RenderOptions& options);

}  // namespace zelk
