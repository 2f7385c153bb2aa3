#include "testkit/reference_composition.h"

#include <QPainter>
#include <QRect>
#include <array>
#include <cstring>
#include <thread>

#include "codecs/pdg_decode.h"
#include "codecs/pdg_figures.h"
#include "pages/jpeg_reader.h"
#include "pages/page_image.h"
#include "pages/page_pixels.h"

namespace zelk::test {
namespace {

constexpr qint64 kSplitPixels = 4'000'000;

}  // namespace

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

int DrawPageFigures(const uint8_t* data, size_t size, QImage& image) {
  const PdgFigureTable table = ReadPdgFigureTable(data, size);
  if (image.isNull()) return table.count;
  QPainter painter;
  for (const PdgFigure& figure : table.figures) {
    if (!figure.drawable || figure.offset >= size || figure.length > size - figure.offset) {
      continue;
    }
    // The rectangle runs from (left, top) up to (right, bottom), not including them.
    const QRect target(figure.left, figure.top, figure.right - figure.left,
                       figure.bottom - figure.top);
    if (target.isEmpty()) continue;
    // Decoded no larger than the rectangle needs: a figure stream may claim
    // thousands of pixels for a small corner of the page.
    JpegReadOptions options;
    options.coverSize = target.size();
    const JpegReadResult read = ReadJpeg(data + figure.offset, figure.length, options);
    if (read.image.isNull()) continue;
    if (!painter.isActive()) {
      painter.begin(&image);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    painter.drawImage(target, read.image);
  }
  return table.count;
}

QImage OldComposition(const QByteArray& record, QRgb ink, QRgb paper,
                      const std::vector<PageTurn>& turns) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData());
  PdgDecode decoder;
  decoder.Decode(bytes, static_cast<uint32_t>(record.size()));
  QImage image = ExpandBiLevelRows(decoder.GetBits(), decoder.GetStride(), decoder.GetWidth(),
                                   decoder.GetHeight());
  ApplyPageColours(image, ink, paper);
  DrawPageFigures(bytes, static_cast<size_t>(record.size()), image);
  for (PageTurn turn : turns) {
    switch (turn) {
      case PageTurn::Clockwise:
        image = RotatePageImage(image, true);
        break;
      case PageTurn::CounterClockwise:
        image = RotatePageImage(image, false);
        break;
      case PageTurn::MirrorAcross:
        image = MirrorPageImage(image, true);
        break;
      case PageTurn::MirrorDown:
        image = MirrorPageImage(image, false);
        break;
    }
  }
  return image;
}

}  // namespace zelk::test
