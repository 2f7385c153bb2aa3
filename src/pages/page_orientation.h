#pragma once

#include <QImage>
#include <QSize>

namespace zelk {

// How a page is turned on screen: mirrored left to right first (when
// `mirrored`), then turned `quarterTurns` quarter turns clockwise. Every run
// of turns and mirrorings comes down to one of these eight.
struct PageOrientation {
  int quarterTurns = 0;  // 0 to 3
  bool mirrored = false;

  // This orientation followed by a quarter turn.
  PageOrientation Rotated(bool clockwise) const;
  // This orientation followed by a mirroring, left to right (`horizontal`)
  // or top to bottom.
  PageOrientation Mirrored(bool horizontal) const;

  bool IsIdentity() const { return quarterTurns == 0 && !mirrored; }
  bool SwapsSides() const { return quarterTurns % 2 != 0; }
  // The size of a page of `size` once oriented, and back.
  QSize Apply(const QSize& size) const { return SwapsSides() ? size.transposed() : size; }

  friend bool operator==(const PageOrientation&, const PageOrientation&) = default;
};

// `image` (32 bits per pixel) in orientation `o`.
QImage OrientImage(const QImage& image, PageOrientation o);

}  // namespace zelk
