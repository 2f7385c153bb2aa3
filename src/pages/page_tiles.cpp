/*
 * Maps between the pixel rectangles that tiled page drawing uses. TileRect and TilesCovering cut
 * the shown picture into a grid of tileSize squares. DeviceRect turns widget coordinates into
 * device pixels, and WithMargin widens a rectangle inside the picture. TileSourceRect first calls
 * UprightRect to undo the orientation, then scales the result to the page pixels the shown
 * rectangle is drawn from.
 */
#include "pages/page_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zelk {

// Example: for a 600 × 400 picture, tile (2, 1) at 256 is the square (512, 256, 256, 256) cut to
// (512, 256, 88, 144); tile (3, 0) lies outside and gives an empty rectangle.
QRect TileRect(const QSize& picture, const QPoint& tile, int tileSize) {
  if (tileSize <= 0 || tile.x() < 0 || tile.y() < 0) return {};
  const QRect whole(QPoint(), picture);
  const QRect square(tile.x() * tileSize, tile.y() * tileSize, tileSize, tileSize);
  const QRect part = square.intersected(whole);
  return part.isEmpty() ? QRect() : part;
}

std::vector<QPoint> TilesCovering(const QSize& picture, const QRect& area, int tileSize) {
  std::vector<QPoint> tiles;
  const QRect part = area.intersected(QRect(QPoint(), picture));
  if (part.isEmpty() || tileSize <= 0) return tiles;
  // right() and bottom() are the last pixels inside, so a 600-wide picture ends at column 599 /
  // 256 = 2, giving columns 0 to 2.
  const int firstColumn = part.left() / tileSize;
  const int lastColumn = part.right() / tileSize;
  const int firstRow = part.top() / tileSize;
  const int lastRow = part.bottom() / tileSize;
  tiles.reserve(static_cast<size_t>(lastColumn - firstColumn + 1) *
                static_cast<size_t>(lastRow - firstRow + 1));
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) tiles.emplace_back(column, row);
  }
  return tiles;
}

QRect DeviceRect(const QRectF& logical, qreal ratio) {
  if (logical.isEmpty() || ratio <= 0) return {};
  // QRectF's right() is left plus width, not the last pixel, hence the ceil and the minus one;
  // left 0.5 and width 1 at ratio 2 give device pixels 1 to 2.
  const int left = static_cast<int>(std::floor(logical.left() * ratio));
  const int top = static_cast<int>(std::floor(logical.top() * ratio));
  const int right = static_cast<int>(std::ceil(logical.right() * ratio));
  const int bottom = static_cast<int>(std::ceil(logical.bottom() * ratio));
  return {QPoint(left, top), QPoint(right - 1, bottom - 1)};
}

QRect WithMargin(const QRect& rect, int margin, const QSize& picture) {
  if (rect.isEmpty()) return {};
  return rect.adjusted(-margin, -margin, margin, margin).intersected(QRect(QPoint(), picture));
}

QRect UprightRect(const QRect& shown, const QSize& shownSize, PageOrientation orientation) {
  // The orientation mirrors first and then turns: undo the turns one by one
  // (a clockwise turn takes pixel (x, y) of a w × h picture to
  // (h - 1 - y, x)), then the mirroring.
  QRect r = shown;
  QSize size = shownSize;
  for (int turn = 0; turn < orientation.quarterTurns; ++turn) {
    // Before this turn the picture was size.height() × size.width(); its
    // height is the width now.
    r = QRect(QPoint(r.top(), size.width() - 1 - r.right()),
              QPoint(r.bottom(), size.width() - 1 - r.left()));
    size.transpose();
  }
  if (orientation.mirrored) {
    r = QRect(QPoint(size.width() - 1 - r.right(), r.top()),
              QPoint(size.width() - 1 - r.left(), r.bottom()));
  }
  return r;
}

QRect TileSourceRect(const QRect& shown, const QSize& shownSize, const QSize& pageSize,
                     PageOrientation orientation) {
  const QRect upright = UprightRect(shown, shownSize, orientation);
  // drawn gives the shown size in upright axes, so each axis of upright is scaled against the
  // page's matching axis.
  const QSize drawn = orientation.Apply(shownSize);
  if (upright.isEmpty() || drawn.isEmpty() || pageSize.isEmpty()) return {};
  // Target pixel t covers page pixels [t s / d, (t + 1) s / d).
  const auto from = [](int t, int s, int d) { return static_cast<int>(int64_t{t} * s / d); };
  const auto to = [](int t, int s, int d) {
    return static_cast<int>((int64_t{t} * s + d - 1) / d);
  };
  const int left = from(upright.left(), pageSize.width(), drawn.width());
  const int top = from(upright.top(), pageSize.height(), drawn.height());
  const int right = to(upright.right() + 1, pageSize.width(), drawn.width());
  const int bottom = to(upright.bottom() + 1, pageSize.height(), drawn.height());
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace zelk
