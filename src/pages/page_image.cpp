#include "pages/page_image.h"

namespace zelk {

QRgb PixelFromColourValue(qint32 bbggrr) {
  const quint32 v = static_cast<quint32>(bbggrr);
  return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

void ApplyPageColours(QImage& image, QRgb ink, QRgb paper) {
  ink |= 0xFF000000u;
  paper |= 0xFF000000u;
  const bool mapPaper = paper != kPageWhite;
  const bool mapInk = ink != kPageBlack;
  if (image.isNull() || (!mapPaper && !mapInk)) return;
  if (image.format() != QImage::Format_ARGB32) image.convertTo(QImage::Format_ARGB32);
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (px[x] == kPageWhite) {
        if (mapPaper) px[x] = paper;
      } else if (px[x] == kPageBlack) {
        if (mapInk) px[x] = ink;
      }
    }
  }
}

}  // namespace zelk
