#include "pages/page_render.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "pages/bilevel_scale.h"
#include "pages/page_image.h"
#include "pages/page_limits.h"

namespace zelk {
namespace {

// Figures scaled into their rectangles as they land on an image of `size`
// (the page's own orientation), then drawn over the plane.
void DrawFiguresSmooth(const PageModel& page, QImage& image) {
  const double sx = double(image.width()) / page.Width();
  const double sy = double(image.height()) / page.Height();
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const PageFigure& figure : page.Figures()) {
    const QRect& r = figure.rect;
    const int left = int(std::lround(r.left() * sx));
    const int top = int(std::lround(r.top() * sy));
    const int right = int(std::lround((r.left() + r.width()) * sx));
    const int bottom = int(std::lround((r.top() + r.height()) * sy));
    if (right <= left || bottom <= top) continue;
    // Scaled on its own first, so a shrunk figure is averaged, not sampled.
    painter.drawImage(left, top,
                      figure.picture.scaled(right - left, bottom - top, Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation));
  }
}

// Without smoothing, each target pixel shows the page pixel under its centre,
// figure or plane, picked as for the plane.
void DrawFiguresNearest(const PageModel& page, QImage& image, const BiLevelScaleOptions& o) {
  const std::vector<int> xs = NearestIndices(page.Width(), image.width(), o.acrossReversed);
  const std::vector<int> ys = NearestIndices(page.Height(), image.height(), o.downReversed);
  for (const PageFigure& figure : page.Figures()) {
    const QRect& r = figure.rect;
    const QImage picture = figure.picture.depth() == 32
                               ? figure.picture
                               : figure.picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      if (!r.contains(r.left(), ys[y])) continue;
      const int fy = int(int64_t{ys[y] - r.top()} * picture.height() / r.height());
      const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(fy));
      auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        if (xs[x] < r.left() || xs[x] > r.right()) continue;
        to[x] = from[int64_t{xs[x] - r.left()} * picture.width() / r.width()];
      }
    }
  }
}

QImage ExpandPlane(const BiLevelPlane& plane, QRgb ink, QRgb paper) {
  QImage image(plane.width, plane.height, QImage::Format_ARGB32);
  if (image.isNull()) return image;
  std::array<std::array<QRgb, 8>, 256> spread{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) spread[byte][bit] = (byte & (0x80 >> bit)) ? paper : ink;
  }
  const int wholeBytes = plane.width / 8;
  const int tail = plane.width % 8;
  for (int y = 0; y < plane.height; ++y) {
    const uint8_t* row = plane.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int i = 0; i < wholeBytes; ++i, out += 8) {
      std::memcpy(out, spread[row[i]].data(), 8 * sizeof(QRgb));
    }
    if (tail != 0) std::memcpy(out, spread[row[wholeBytes]].data(), tail * sizeof(QRgb));
  }
  return image;
}

// The page's picture, in the chosen colours when it takes them. Recoloured
// at full size before any scaling, so the scaled greys blend ink and paper.
QImage TakeColours(const PageModel& page, const RenderOptions& options) {
  QImage picture = page.Picture();
  if (page.PictureTakesColours()) ApplyPageColours(picture, options.ink, options.paper);
  return picture;
}

}  // namespace

QImage RenderPage(const PageModel& page, const QSize& size, const RenderOptions& options) {
  if (page.IsNull() || page.Width() <= 0 || page.Height() <= 0 || size.isEmpty()) return {};
  // Drawn in the page's own orientation at the size that orients to `size`.
  const QSize upright = options.orientation.Apply(size);
  QImage image;
  if (const BiLevelPlane* plane = page.Plane()) {
    const PageOrientation o = options.orientation;
    const BiLevelScaleOptions scale{options.ink, options.paper, options.smooth,
                                    o.mirrored != (o.quarterTurns >= 2),
                                    o.quarterTurns == 1 || o.quarterTurns == 2};
    image = ScaleBiLevelPlane(*plane, upright, scale);
    if (image.isNull()) return image;
    if (options.smooth) {
      DrawFiguresSmooth(page, image);
    } else {
      DrawFiguresNearest(page, image, scale);
    }
  } else {
    const QImage picture = TakeColours(page, options);
    // Opaque pixels read the same as RGB32; seen that way, the scaler skips
    // a premultiplying pass.
    const QImage opaque = picture.format() == QImage::Format_ARGB32
                              ? QImage(picture.constBits(), picture.width(), picture.height(),
                                       picture.bytesPerLine(), QImage::Format_RGB32)
                              : picture.convertToFormat(QImage::Format_RGB32);
    image = opaque.size() == upright
                ? opaque.copy()
                : opaque.scaled(upright, Qt::IgnoreAspectRatio,
                                options.smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
  }
  return OrientImage(image, options.orientation);
}

QImage ComposePage(const PageModel& page, const RenderOptions& options) {
  if (page.IsNull() || !PageImageFits(page.Width(), page.Height())) return {};
  QImage image;
  if (const BiLevelPlane* plane = page.Plane()) {
    if (plane->width <= 0 || plane->height <= 0) return {};
    image = ExpandPlane(*plane, options.ink | 0xFF000000u, options.paper | 0xFF000000u);
    if (image.isNull()) return image;
    // As the figures have always been drawn on the full page: stretched
    // straight into their rectangles, replacing the plane's pixels.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageFigure& figure : page.Figures()) painter.drawImage(figure.rect, figure.picture);
  } else {
    image = TakeColours(page, options).convertToFormat(QImage::Format_ARGB32);
  }
  return OrientImage(image, options.orientation);
}

}  // namespace zelk
