#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "codecs/row_block_pool.h"
#include "pages/page_limits.h"
#include "pages/page_pixels.h"

namespace zelk {

// Page images are QImage::Format_ARGB32, every pixel opaque.

// A colour kept as 00BBGGRR (settings, colour panels) as an opaque pixel.
QRgb PixelFromColourValue(qint32 bbggrr);

// Maps pure white pixels to `paper` and pure black pixels to `ink`; every
// other pixel (figures, anything drawn later) stays. Touches only pixels
// that change.
void ApplyPageColours(QImage& image, QRgb ink, QRgb paper);

// A 32-bit image (`format` of four bytes a pixel, rows `width` × 4 bytes
// apart) whose pixels live in a block of `pool`, contents undefined. The
// block goes back to the pool with the image's last copy: images made and
// dropped on every page turn then write into memory already mapped instead
// of faulting in fresh memory each time. Null when no block is had or the
// size is empty.
QImage PooledImage(int width, int height, QImage::Format format, RowBlockPool& pool);

// The pool that the parts of pages drawn for the page view (tiles) take
// their pixels from: a turn drops the last page's tiles and draws the next
// page's at the same size.
RowBlockPool& PagePartPixels();

}  // namespace zelk
