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

// Maps pure white pixels to `paper` and pure black pixels to `ink`; every
// other pixel (figures, anything drawn later) stays. Touches only pixels
// that change.
void ApplyPageColours(QImage& image, QRgb ink, QRgb paper);

}  // namespace zelk
