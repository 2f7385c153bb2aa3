#include "pages/page_render.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "codecs/colour_scale.h"
#include "pages/bilevel_scale.h"
#include "pages/page_image.h"
#include "pages/page_limits.h"
#include "pages/page_tiles.h"

namespace zelk {
namespace {

// Without smoothing, each target pixel shows the page pixel under its centre,
// figure or plane, picked as for the plane. `image` is part `part` of the
// upright picture of `upright`.
void DrawFiguresNearest(const PageModel& page, QImage& image, const QSize& upright,
                        const QRect& part, const BiLevelScaleOptions& o) {
  const std::vector<int> xs = NearestIndices(page.Width(), upright.width(), o.acrossReversed);
  const std::vector<int> ys = NearestIndices(page.Height(), upright.height(), o.downReversed);
  for (const PageFigure& figure : page.Figures()) {
    const QRect& r = figure.rect;
    const QImage picture = figure.picture.depth() == 32
                               ? figure.picture
                               : figure.picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      const int py = ys[part.top() + y];
      if (!r.contains(r.left(), py)) continue;
      const int fy = int(int64_t{py - r.top()} * picture.height() / r.height());
      const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(fy));
      auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        const int px = xs[part.left() + x];
        if (px < r.left() || px > r.right()) continue;
        to[x] = from[int64_t{px - r.left()} * picture.width() / r.width()];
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

PagePartRenderer::PagePartRenderer(const PageModel& page, const QSize& size,
                                   const RenderOptions& options)
    : page_(page), size_(size), options_(options) {
  if (page.IsNull() || page.Width() <= 0 || page.Height() <= 0 || size.isEmpty()) {
    page_ = PageModel();
    return;
  }
  // Drawn in the page's own orientation at the size that orients to `size`.
  upright_ = options.orientation.Apply(size);
  if (page.Plane()) {
    if (!options.smooth) return;
    // Figures scaled into their rectangles as they land on the upright
    // picture, each on its own first, so a shrunk figure is averaged, not
    // sampled.
    const double sx = double(upright_.width()) / page.Width();
    const double sy = double(upright_.height()) / page.Height();
    for (const PageFigure& figure : page.Figures()) {
      const QRect& r = figure.rect;
      const int left = int(std::lround(r.left() * sx));
      const int top = int(std::lround(r.top() * sy));
      const int right = int(std::lround((r.left() + r.width()) * sx));
      const int bottom = int(std::lround((r.top() + r.height()) * sy));
      if (right <= left || bottom <= top) continue;
      // Scaled when first shown: a turn that shows only the top of a page
      // never pays for the figures at its foot.
      auto scaled = std::make_unique<ScaledFigure>();
      scaled->rect = QRect(left, top, right - left, bottom - top);
      scaled->source = figure.picture;
      figures_.push_back(std::move(scaled));
    }
    return;
  }
  // Kept at its own size: each part is scaled from it on its own.
  picture_ = TakeColours(page, options);
  if (picture_.format() != QImage::Format_ARGB32 && picture_.format() != QImage::Format_RGB32)
    picture_ = picture_.convertToFormat(QImage::Format_RGB32);
}

const QImage& PagePartRenderer::scaledFigure(ScaledFigure& figure) const {
  std::call_once(figure.scaled, [&] {
    figure.picture =
        figure.source.scaled(figure.rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    figure.source = QImage();
  });
  return figure.picture;
}

QImage PagePartRenderer::render(const QRect& part) const {
  if (page_.IsNull() || part.isEmpty() || !QRect(QPoint(), size_).contains(part)) return {};
  const QRect upright = UprightRect(part, size_, options_.orientation);
  const PageOrientation o = options_.orientation;
  const BiLevelScaleOptions scale{options_.ink, options_.paper, options_.smooth,
                                  o.mirrored != (o.quarterTurns >= 2),
                                  o.quarterTurns == 1 || o.quarterTurns == 2};
  QImage image =
      PooledImage(upright.width(), upright.height(), QImage::Format_RGB32, PagePartPixels());
  if (image.isNull()) return {};
  const TargetPart target{upright.left(), upright.top(), upright.width(), upright.height()};
  auto* out = reinterpret_cast<uint32_t*>(image.bits());
  if (const BiLevelPlane* plane = page_.Plane()) {
    if (!ScaleBiLevelRowsPart(RowsOf(*plane), upright_.width(), upright_.height(), target, scale,
                              out, image.bytesPerLine()))
      return {};
    if (options_.smooth) {
      QPainter painter;
      for (const std::unique_ptr<ScaledFigure>& figure : figures_) {
        if (!figure->rect.intersects(upright)) continue;
        const QImage& picture = scaledFigure(*figure);
        if (!painter.isActive()) {
          painter.begin(&image);
          painter.setCompositionMode(QPainter::CompositionMode_Source);
        }
        painter.drawImage(figure->rect.topLeft() - upright.topLeft(), picture);
      }
    } else if (!page_.Figures().empty()) {
      DrawFiguresNearest(page_, image, upright_, upright, scale);
    }
  } else {
    const ColourRows source{picture_.width(), picture_.height(), picture_.bytesPerLine(),
                            picture_.constBits()};
    if (!ScaleColourRowsPart(source, upright_.width(), upright_.height(), target, scale, out,
                             image.bytesPerLine()))
      return {};
  }
  return OrientImage(image, options_.orientation);
}

QImage RenderPage(const PageModel& page, const QSize& size, const RenderOptions& options) {
  return PagePartRenderer(page, size, options).render(QRect(QPoint(), size));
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
