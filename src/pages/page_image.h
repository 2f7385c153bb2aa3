#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "pages/page_limits.h"
#include "pages/page_pixels.h"

namespace zelk {

// Page images are QImage::Format_ARGB32, every pixel opaque.

// A colour kept as 00BBGGRR (settings, colour panels) as an opaque pixel.
QRgb PixelFromColourValue(qint32 bbggrr);

// Expands decoded bi-level rows (most significant bit first, 1 white) into a
// 32-bit page image of pure black and white. Each row uses its first
// ceil(width / 8) bytes; `stride` is the distance between rows.
QImage ExpandBiLevelRows(const uint8_t* bits, qsizetype stride, int width, int height);

// Maps pure white pixels to `paper` and pure black pixels to `ink`; every
// other pixel (figures, anything drawn later) stays. Touches only pixels
// that change.
void ApplyPageColours(QImage& image, QRgb ink, QRgb paper);

// A quarter turn: clockwise moves (x, y) of a W x H image to (H - 1 - y, x),
// counter-clockwise to (y, W - 1 - x).
QImage RotatePageImage(const QImage& image, bool clockwise);
// Mirrors left to right (`horizontal`) or top to bottom.
QImage MirrorPageImage(const QImage& image, bool horizontal);

// The page image drawn at `size`. Smoothing averages the page pixels each
// target pixel covers when shrinking (so thin strokes of bi-level text stay
// as grey instead of dropping out) and interpolates linearly when enlarging;
// without smoothing it samples the nearest pixel.
QImage ScalePageImage(const QImage& image, const QSize& size, bool smooth);

}  // namespace zelk
