#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

#include "pages/page_orientation.h"

namespace zelk {

// A page is shown as square tiles of the picture at the size it is drawn,
// in device pixels, measured after the orientation: tile (column, row)
// holds the picture's pixels from (column, row) × kTileSize, cut at the
// picture's right and bottom edges. Only the tiles that meet the view (and
// a margin round it) are drawn.
inline constexpr int kTileSize = 256;

// The picture's pixels tile `tile` holds; empty when it lies outside a
// picture of `picture`.
QRect TileRect(const QSize& picture, const QPoint& tile, int tileSize = kTileSize);

// The tiles of a picture of `picture` that meet `area` (picture pixels; the
// part outside the picture is ignored), row by row, top to bottom and left
// to right.
std::vector<QPoint> TilesCovering(const QSize& picture, const QRect& area,
                                  int tileSize = kTileSize);

// The device pixels under `logical` (widget pixels) at `ratio` device
// pixels per widget pixel: every device pixel the rectangle touches.
QRect DeviceRect(const QRectF& logical, qreal ratio);

// `rect` widened by `margin` on every side, kept within a picture of
// `picture`.
QRect WithMargin(const QRect& rect, int margin, const QSize& picture);

// The rectangle of the upright picture (before the orientation) that lands
// on `shown`, a rectangle of the shown picture of `shownSize`.
QRect UprightRect(const QRect& shown, const QSize& shownSize, PageOrientation orientation);

// The page pixels a rectangle of the shown picture is drawn from, the page
// of `pageSize` (upright) shown at `shownSize` (after the orientation): the
// upright rectangle under it scaled to the page, widened to whole pixels.
QRect TileSourceRect(const QRect& shown, const QSize& shownSize, const QSize& pageSize,
                     PageOrientation orientation);

}  // namespace zelk
