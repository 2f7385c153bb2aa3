#include "pages/page_trim.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "codecs/row_block_pool.h"

namespace zelk {
namespace {

// The ink of a page gathered in square cells: how many ink pixels each cell
// holds and the box around them.
struct Cell {
  int ink = 0;
  int left = std::numeric_limits<int>::max();
  int top = std::numeric_limits<int>::max();
  int right = -1;
  int bottom = -1;
};

class InkCells {
 public:
  InkCells(int width, int height)
      : width_(width),
        height_(height),
        side_(std::max(8, std::min(width, height) / 100)),
        columns_((width + side_ - 1) / side_),
        rows_((height + side_ - 1) / side_),
        cells_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)) {}

  void add(int x, int y) {
    Cell& c = cells_[static_cast<size_t>(y / side_) * columns_ + x / side_];
    ++c.ink;
    c.left = std::min(c.left, x);
    c.right = std::max(c.right, x);
    c.top = std::min(c.top, y);
    c.bottom = std::max(c.bottom, y);
  }

  // The box around every cluster of touching cells that is neither a speck
  // nor a strip along a side.
  QRect inkBox() const {
    const int speck =
        std::max(9, (std::min(width_, height_) / 250) * (std::min(width_, height_) / 250));
    const int edgeBandX = std::max(2, width_ / 50);
    const int edgeBandY = std::max(2, height_ / 50);
    const int thinX = std::max(3, width_ * 3 / 100);
    const int thinY = std::max(3, height_ * 3 / 100);
    std::vector<char> seen(cells_.size(), 0);
    std::vector<int> stack;
    QRect box;
    for (size_t start = 0; start < cells_.size(); ++start) {
      if (seen[start] || cells_[start].ink == 0) continue;
      // One cluster: cells with ink touching at a side or a corner.
      int ink = 0;
      int left = width_, top = height_, right = -1, bottom = -1;
      seen[start] = 1;
      stack.assign(1, static_cast<int>(start));
      while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const Cell& c = cells_[static_cast<size_t>(at)];
        ink += c.ink;
        left = std::min(left, c.left);
        top = std::min(top, c.top);
        right = std::max(right, c.right);
        bottom = std::max(bottom, c.bottom);
        const int cx = at % columns_;
        const int cy = at / columns_;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = cx + dx;
            const int ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= columns_ || ny >= rows_) continue;
            const size_t n = static_cast<size_t>(ny) * columns_ + nx;
            if (seen[n] || cells_[n].ink == 0) continue;
            seen[n] = 1;
            stack.push_back(static_cast<int>(n));
          }
        }
      }
      if (ink < speck) continue;
      const int w = right - left + 1;
      const int h = bottom - top + 1;
      const bool stripLeftOrRight = w <= thinX && (left < edgeBandX || right >= width_ - edgeBandX);
      const bool stripTopOrBottom =
          h <= thinY && (top < edgeBandY || bottom >= height_ - edgeBandY);
      if (stripLeftOrRight || stripTopOrBottom) continue;
      box |= QRect(left, top, w, h);
    }
    return box;
  }

 private:
  int width_, height_, side_, columns_, rows_;
  std::vector<Cell> cells_;
};

// The most common colour of a picture, counted at 5 bits a channel over
// every pixel of a grid of at most about 64k.
QRgb PaperOf(const QImage& picture) {
  const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(picture.width()) *
                                                          picture.height() / 65536)));
  QHash<uint, int> counts;
  uint best = 0;
  int bestCount = 0;
  for (int y = 0; y < picture.height(); y += step) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); x += step) {
      const uint key = (row[x] >> 3) & 0x1F1F1Fu;
      const int n = ++counts[key];
      if (n > bestCount) {
        bestCount = n;
        best = key;
      }
    }
  }
  return 0xFF000000u | (best << 3) | 0x040404u;
}

// A pixel this far from the paper in some channel is ink.
constexpr int kColourInkDistance = 64;

// The ink box of a page of `width` x `height` whose pixel (x, y) is ink when
// `isInk(x, y)`. A column near the left or right side that is inked over at
// least half the page's height is a scanner's edge and is left out, as is a
// row near the top or bottom inked over half the width, unless the dark part
// reaches past the band near the side; what such an edge leaves of itself is
// dropped with the dust by InkCells.
template <class IsInk>
QRect InkBoxOf(int width, int height, IsInk isInk) {
  std::vector<int> inColumn(static_cast<size_t>(width), 0);
  std::vector<int> inRow(static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!isInk(x, y)) continue;
      ++inColumn[static_cast<size_t>(x)];
      ++inRow[static_cast<size_t>(y)];
    }
  }
  const int bandX = std::max(2, width / 50);
  const int bandY = std::max(2, height / 50);
  std::vector<char> edgeColumn(static_cast<size_t>(width), 0);
  std::vector<char> edgeRow(static_cast<size_t>(height), 0);
  // A side's edge counts only when it ends within the band: a dark part
  // wider than that is part of the page.
  const auto dark = [](const std::vector<int>& counts, int at, int length) {
    return at >= 0 && at < static_cast<int>(counts.size()) &&
           counts[static_cast<size_t>(at)] * 2 >= length;
  };
  const bool left = !dark(inColumn, bandX, height);
  const bool right = !dark(inColumn, width - 1 - bandX, height);
  const bool top = !dark(inRow, bandY, width);
  const bool bottom = !dark(inRow, height - 1 - bandY, width);
  for (int x = 0; x < width; ++x)
    edgeColumn[static_cast<size_t>(x)] =
        ((left && x < bandX) || (right && x >= width - bandX)) && dark(inColumn, x, height);
  for (int y = 0; y < height; ++y)
    edgeRow[static_cast<size_t>(y)] =
        ((top && y < bandY) || (bottom && y >= height - bandY)) && dark(inRow, y, width);
  InkCells cells(width, height);
  for (int y = 0; y < height; ++y) {
    if (edgeRow[static_cast<size_t>(y)] || inRow[static_cast<size_t>(y)] == 0) continue;
    for (int x = 0; x < width; ++x)
      if (!edgeColumn[static_cast<size_t>(x)] && isInk(x, y)) cells.add(x, y);
  }
  return cells.inkBox();
}

}  // namespace

QRect PageInkBox(const PageModel& page) {
  if (page.IsNull()) return {};
  if (const BiLevelPlane* plane = page.Plane()) {
    QRect box = InkBoxOf(plane->width, plane->height, [plane](int x, int y) {
      return !(plane->Row(y)[x >> 3] & (0x80 >> (x & 7)));
    });
    const QRect whole(QPoint(0, 0), page.Size());
    for (const PageFigure& figure : page.Figures()) box |= figure.rect & whole;
    return box;
  }
  const QImage picture = page.Picture().convertToFormat(QImage::Format_RGB32);
  const QRgb paper = PaperOf(picture);
  return InkBoxOf(picture.width(), picture.height(), [&picture, paper](int x, int y) {
    const QRgb p = reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x];
    return std::abs(qRed(p) - qRed(paper)) > kColourInkDistance ||
           std::abs(qGreen(p) - qGreen(paper)) > kColourInkDistance ||
           std::abs(qBlue(p) - qBlue(paper)) > kColourInkDistance;
  });
}

QRect TrimmedPageRect(const PageModel& page) {
  const QRect whole(QPoint(0, 0), page.Size());
  const QRect ink = PageInkBox(page);
  if (ink.isEmpty()) return whole;
  const int border = std::max(4, std::min(page.Width(), page.Height()) / 50);
  return ink.adjusted(-border, -border, border, border) & whole;
}

PageModel CropPage(const PageModel& page, const QRect& rect) {
  const QRect area = rect & QRect(QPoint(0, 0), page.Size());
  if (page.IsNull() || area.isEmpty()) return {};
  const BiLevelPlane* plane = page.Plane();
  const QPoint origin = page.Origin() + area.topLeft();
  if (!plane) {
    PageModel picture(page.Picture().copy(area), page.PictureTakesColours()
                                                     ? PageModel::Colours::Take
                                                     : PageModel::Colours::Keep);
    picture.SetOrigin(origin);
    picture.SetCutOf(page, area);
    return picture;
  }
  BiLevelPlane out;
  out.width = area.width();
  out.height = area.height();
  out.stride = (out.width + 7) / 8;
  out.rows = RowBlockPool::Shared().Take(static_cast<size_t>(out.stride) * out.height);
  // Each byte of a cut row is two neighbouring bytes of the page's row
  // shifted by the cut's column within a byte; the bits past the cut's width
  // are paper.
  const int shift = area.left() & 7;
  const qsizetype first = area.left() >> 3;
  const qsizetype inBytes = plane->stride - first;  // bytes of the row from the cut's first
  const int tail = out.width & 7;
  const uint8_t paper = tail == 0 ? 0 : static_cast<uint8_t>(0xFF >> tail);
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* in = plane->Row(area.top() + y) + first;
    uint8_t* row = out.rows.get() + static_cast<size_t>(y) * out.stride;
    if (shift == 0) {
      std::memcpy(row, in, static_cast<size_t>(out.stride));
    } else {
      for (qsizetype i = 0; i < out.stride; ++i) {
        const unsigned next = i + 1 < inBytes ? in[i + 1] : 0xFFu;
        row[i] = static_cast<uint8_t>((in[i] << shift) | (next >> (8 - shift)));
      }
    }
    row[out.stride - 1] |= paper;
  }
  std::vector<PageFigure> figures;
  for (const PageFigure& figure : page.Figures()) {
    if (!figure.rect.intersects(area)) continue;
    figures.push_back({figure.rect.translated(-area.topLeft()), figure.picture});
  }
  PageModel cut(std::move(out), std::move(figures));
  cut.SetOrigin(origin);
  cut.SetCutOf(page, area);
  return cut;
}

}  // namespace zelk
