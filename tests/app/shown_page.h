#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>

#include "app/page_view.h"
#include "pages/page_model.h"

namespace zelk::test {

// A bi-level page of `w` × `h` with fine strokes and dots everywhere, so a
// pixel drawn from the wrong place of the page shows.
inline PageModel StrokedPage(int w, int h) {
  BiLevelPlane plane;
  plane.width = w;
  plane.height = h;
  plane.stride = (w + 7) / 8;
  plane.rows.reset(new uint8_t[static_cast<size_t>(plane.stride) * h]);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = plane.rows.get() + y * plane.stride;
    for (int x = 0; x < w; ++x) {
      const bool ink = x % 7 == 0 || (y % 11 < 2 && x % 5 != 0) || (x + 2 * y) % 97 == 0;
      if (ink) {
        row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      } else {
        row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return PageModel(std::move(plane), {});
}

// What the scroll box shows of the page image, in device pixels, and the
// same part of the whole page rendered at once.
struct ShownPart {
  QImage shown;
  QImage whole;
  QRect part;  // in the page image's device pixels
};

inline ShownPart ShownAndWhole(PageView& view) {
  const qreal ratio = view.viewport()->devicePixelRatioF();
  const QImage grabbed = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = view.imPDGImage->mapTo(view.viewport(), QPoint()) * ratio;
  const QImage whole = view.imPDGImage->wholeImage().convertToFormat(QImage::Format_RGB32);
  const QRect inView = QRect(at, whole.size()).intersected(grabbed.rect());
  ShownPart s;
  s.part = inView.translated(-at);
  s.shown = grabbed.copy(inView);
  s.whole = whole.copy(s.part);
  return s;
}

}  // namespace zelk::test
