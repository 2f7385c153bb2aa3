#include "pages/page_orientation.h"

namespace zelk {

PageOrientation PageOrientation::Rotated(bool clockwise) const {
  return {(quarterTurns + (clockwise ? 1 : 3)) % 4, mirrored};
}

PageOrientation PageOrientation::Mirrored(bool horizontal) const {
  // A mirroring after k turns equals -k turns after a mirroring; top to
  // bottom is left to right and a half turn.
  const int turns = horizontal ? -quarterTurns : 2 - quarterTurns;
  return {(turns % 4 + 4) % 4, !mirrored};
}

QImage OrientImage(const QImage& image, PageOrientation o) {
  if (image.isNull() || o.IsIdentity()) return image;
  const QImage src = image.depth() == 32 ? image : image.convertToFormat(QImage::Format_ARGB32);
  const int w = src.width();
  const int h = src.height();
  QImage out(o.Apply(src.size()), src.format());
  if (out.isNull()) return QImage();
  // Where source pixel (0, y) lands and how far one step right moves it, in
  // whole pixels of the output.
  const qsizetype line = out.bytesPerLine() / 4;
  auto* base = reinterpret_cast<QRgb*>(out.bits());
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    qsizetype at = 0;
    qsizetype step = 0;
    // Positions of (x, y) after the mirroring, as x' = a + b x.
    const int a = o.mirrored ? w - 1 : 0;
    const int b = o.mirrored ? -1 : 1;
    switch (o.quarterTurns) {
      case 0:  // (x', y)
        at = y * line + a;
        step = b;
        break;
      case 1:  // (h - 1 - y, x')
        at = static_cast<qsizetype>(a) * line + (h - 1 - y);
        step = b * line;
        break;
      case 2:  // (w - 1 - x', h - 1 - y)
        at = (h - 1 - y) * line + (w - 1 - a);
        step = -b;
        break;
      default:  // (y, w - 1 - x')
        at = static_cast<qsizetype>(w - 1 - a) * line + y;
        step = -b * line;
        break;
    }
    for (int x = 0; x < w; ++x, at += step) base[at] = row[x];
  }
  return out;
}

}  // namespace zelk
