#include "pages/page_image.h"

#include <array>
#include <cstring>
#include <thread>

namespace zelk {
namespace {

constexpr qint64 kSplitPixels = 4'000'000;

}  // namespace

QRgb PixelFromColourValue(qint32 bbggrr) {
  const quint32 v = static_cast<quint32>(bbggrr);
  return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QImage ExpandBiLevelRows(const uint8_t* bits, qsizetype stride, int width, int height) {
  if (width <= 0 || height <= 0 || bits == nullptr) return QImage();
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return QImage();
  // Eight pixels per source byte, looked up whole.
  static const auto kSpread = [] {
    std::array<std::array<QRgb, 8>, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        table[byte][bit] = (byte & (0x80 >> bit)) ? kPageWhite : kPageBlack;
      }
    }
    return table;
  }();
  const int wholeBytes = width / 8;
  const int tail = width % 8;
  // Row addresses from one bits() call: scanLine() on two threads would race
  // on the image's detach bookkeeping.
  uchar* const base = image.bits();
  const qsizetype bytesPerLine = image.bytesPerLine();
  auto expand = [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* row = bits + y * stride;
      auto* out = reinterpret_cast<QRgb*>(base + y * bytesPerLine);
      for (int i = 0; i < wholeBytes; ++i, out += 8) {
        std::memcpy(out, kSpread[row[i]].data(), 8 * sizeof(QRgb));
      }
      if (tail != 0) std::memcpy(out, kSpread[row[wholeBytes]].data(), tail * sizeof(QRgb));
    }
  };
  // A full page is tens of megabytes of fresh memory; a second thread takes
  // the lower half so first-touch costs overlap.
  if (static_cast<qint64>(width) * height >= kSplitPixels &&
      std::thread::hardware_concurrency() > 1) {
    std::thread lower(expand, height / 2, height);
    expand(0, height / 2);
    lower.join();
  } else {
    expand(0, height);
  }
  return image;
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

QImage RotatePageImage(const QImage& image, bool clockwise) {
  if (image.isNull()) return image;
  const int w = image.width();
  const int h = image.height();
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  QImage out(h, w, QImage::Format_ARGB32);
  if (out.isNull()) return image;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (clockwise) {
        reinterpret_cast<QRgb*>(out.scanLine(x))[h - 1 - y] = row[x];
      } else {
        reinterpret_cast<QRgb*>(out.scanLine(w - 1 - x))[y] = row[x];
      }
    }
  }
  return out;
}

QImage MirrorPageImage(const QImage& image, bool horizontal) {
  if (image.isNull()) return image;
  return image.mirrored(horizontal, !horizontal);
}

QImage ScalePageImage(const QImage& image, const QSize& size, bool smooth) {
  if (image.isNull() || size.isEmpty()) return QImage();
  if (image.size() == size) return image;
  // Page pixels are opaque, so the words read the same as RGB32; seen that
  // way, the scaler skips a premultiplying pass over the whole page.
  const QImage opaque = image.format() == QImage::Format_ARGB32
                            ? QImage(image.constBits(), image.width(), image.height(),
                                     image.bytesPerLine(), QImage::Format_RGB32)
                            : image;
  // Qt's smooth scaling averages the covered source area when shrinking and
  // interpolates linearly when enlarging.
  return opaque.scaled(size, Qt::IgnoreAspectRatio,
                       smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

}  // namespace zelk
