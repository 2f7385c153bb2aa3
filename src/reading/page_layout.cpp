/*
 * Computes where each page is drawn in the view for the single, continuous and spread layouts,
 * from page sizes, orientation, zoom mode and the view's size. LayOutPages picks a layout routine
 * that fills a PageLayout with a rectangle and scale per placed page, plus the scrollable range.
 * The scroll helpers then use that layout to find the page filling the view, the pages near it,
 * the position that shows a page, and a position kept across relayouts. Spread numbering, zoom-bar
 * width and zoom text are shared helpers, and EstimatePageSizes fills unknown page sizes before
 * layout.
 */
#include "reading/page_layout.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace zelk {
namespace {

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
int Trunc(double v) {
  return static_cast<int>(std::trunc(v));
}

// The order must match PageLayoutKind's values, since both name functions convert between kind and
// name by index.
const char* const kLayoutNames[] = {"single", "continuous", "spread"};

// The zoom mode's scale, as the zoom bar gives it.
float ZoomScale(int blue, int bar) {
  // A bar width of 0 counts as 1, so the division is always defined; blue 150 on bar 200 gives
  // 0.75.
  return static_cast<float>(static_cast<double>(blue) / std::max(1, bar));
}

QSize Oriented(const LayoutInput& in, int index) {
  const QSize size = in.orientation.Apply(in.pages[static_cast<size_t>(index)]);
  // Each side is at least 1, so later divisions by a page's width or height stay defined.
  return {std::max(1, size.width()), std::max(1, size.height())};
}

// The room inside the gaps around the pages.
QSize Room(const LayoutInput& in) {
  // A client smaller than the two gaps still gets a room of 1 on that side.
  return {std::max(1, in.client.width() - 2 * kPageGap),
          std::max(1, in.client.height() - 2 * kPageGap)};
}

PageLayout LayOutSingle(const LayoutInput& in, int shown) {
  PageLayout out;
  out.layout = PageLayoutKind::Single;
  // A shown index outside the book yields a layout with no places.
  if (shown < 0 || shown >= static_cast<int>(in.pages.size())) return out;
  const QSize image = Oriented(in, shown);
  // Delegates to ComputeSheetSize and ComputeSheetPlace, so the range is the sheet itself.
  const SheetSize s = ComputeSheetSize(in.zoom, image, in.box, in.client.width(), in.blue, in.bar);
  const QPoint at = ComputeSheetPlace(in.zoom, image, in.box, s.sheet, in.blue, in.bar);
  out.places.push_back({shown, QRect(at, s.sheet), s.scale});
  out.range = s.sheet;
  out.scale = s.scale;
  return out;
}

PageLayout LayOutContinuous(const LayoutInput& in, int shown) {
  PageLayout out;
  out.layout = PageLayoutKind::Continuous;
  const int count = static_cast<int>(in.pages.size());
  // The clamp of shown further down needs at least one page.
  if (count == 0) return out;
  const QSize room = Room(in);
  const float zoom = ZoomScale(in.blue, in.bar);
  int widest = 0;
  // Pages stack downward, each followed by a gap, so y ends as the full height including the last
  // gap.
  int y = kPageGap;
  out.places.reserve(in.pages.size());
  for (int i = 0; i < count; ++i) {
    const QSize page = Oriented(in, i);
    float scale = 1;
    QSize drawn;
    switch (in.zoom) {
      case ZoomMode::FullSize:
        drawn = page;
        break;
      case ZoomMode::FitWidth:
        // Every page takes the whole room width and keeps its shape: a 1000x1500 page in a room
        // 800 wide scales 0.8 to 800x1200.
        scale = static_cast<float>(static_cast<double>(room.width()) / page.width());
        drawn = {room.width(), std::max(1, Trunc(page.height() * static_cast<double>(scale)))};
        break;
      case ZoomMode::FitHeight:
        // Every page takes the whole room height, so pages of different shapes get different
        // widths and scales.
        scale = static_cast<float>(static_cast<double>(room.height()) / page.height());
        drawn = {std::max(1, Trunc(page.width() * static_cast<double>(scale))), room.height()};
        break;
      case ZoomMode::Zoom:
        scale = zoom;
        drawn = {std::max(1, Trunc(page.width() * static_cast<double>(scale))),
                 std::max(1, Trunc(page.height() * static_cast<double>(scale)))};
        break;
    }
    out.places.push_back({i, QRect(QPoint(0, y), drawn), scale});
    widest = std::max(widest, drawn.width());
    y += drawn.height() + kPageGap;
  }
  // The range width adds a gap on each side of the widest page.
  out.range = {widest + 2 * kPageGap, y};
  // Pages stand in the middle of the view's width, and a book shorter than
  // the view in the middle of its height.
  const int across = std::max(out.range.width(), in.client.width());
  const int down =
      out.range.height() < in.client.height() ? (in.client.height() - out.range.height()) / 2 : 0;
  // Example: a 600-wide page with across 800 moves to x 100, and down shifts every page by the
  // same amount.
  for (PagePlace& p : out.places) p.rect.moveTo((across - p.rect.width()) / 2, p.rect.y() + down);
  const int at = std::clamp(shown, 0, count - 1);
  // The layout's scale is that of the shown page, clamped into the book, since in fit modes pages
  // of different shapes scale differently.
  out.scale = out.places[static_cast<size_t>(at)].scale;
  return out;
}

PageLayout LayOutSpread(const LayoutInput& in, int shown) {
  PageLayout out;
  out.layout = PageLayoutKind::Spread;
  const int count = static_cast<int>(in.pages.size());
  if (shown < 0 || shown >= count) return out;
  // Maps the shown page to its spread and back to one or two page indices; second is -1 when the
  // spread holds a single page.
  const Spread spread = SpreadAt(SpreadOf(shown, in.coverAlone), count, in.coverAlone);
  std::vector<int> pages = {spread.first};
  if (spread.second >= 0) pages.push_back(spread.second);
  // The page read second stands on the left when reading right to left.
  if (in.rightToLeft) std::reverse(pages.begin(), pages.end());

  const QSize room = Room(in);
  const float zoom = ZoomScale(in.blue, in.bar);
  // Fit width gives both pages one height and fills the width with them; a
  // page alone takes the half a page of its shape would in a spread.
  double aspects = 0;
  for (int p : pages) {
    const QSize size = Oriented(in, p);
    aspects += static_cast<double>(size.width()) / size.height();
  }
  // Doubling makes a lone page as tall as it would be beside a twin of its shape. Example: room
  // width less one gap of 800 and two pages of aspect 0.5 give aspects 1, so both pages draw 800
  // high.
  if (pages.size() == 1) aspects *= 2;
  const double fitHeight = (room.width() - kPageGap) / aspects;

  std::vector<QSize> drawn;
  int rowWidth = kPageGap * (static_cast<int>(pages.size()) - 1);
  int rowHeight = 0;
  for (int p : pages) {
    const QSize page = Oriented(in, p);
    float scale = 1;
    switch (in.zoom) {
      case ZoomMode::FullSize:
        break;
      case ZoomMode::FitWidth:
        scale = static_cast<float>(fitHeight / page.height());
        break;
      case ZoomMode::FitHeight:
        scale = static_cast<float>(static_cast<double>(room.height()) / page.height());
        break;
      case ZoomMode::Zoom:
        scale = zoom;
        break;
    }
    QSize size(std::max(1, Trunc(page.width() * static_cast<double>(scale))),
               std::max(1, Trunc(page.height() * static_cast<double>(scale))));
    // Fit height sets the exact room height, so truncating the scaled height cannot leave it a
    // pixel short.
    if (in.zoom == ZoomMode::FitHeight) size.setHeight(room.height());
    drawn.push_back(size);
    out.places.push_back({p, QRect(QPoint(), size), scale});
    rowWidth += size.width();
    rowHeight = std::max(rowHeight, size.height());
  }
  out.range = {rowWidth + 2 * kPageGap, rowHeight + 2 * kPageGap};
  const int across = std::max(out.range.width(), in.client.width());
  int x = (across - rowWidth) / 2;
  // A row shorter than the view is centred vertically; otherwise it starts one gap below the top.
  const int top =
      out.range.height() < in.client.height() ? (in.client.height() - rowHeight) / 2 : kPageGap;
  for (PagePlace& p : out.places) {
    // Shorter pages of the row are centred on the row's height.
    p.rect.moveTo(x, top + (rowHeight - p.rect.height()) / 2);
    x += p.rect.width() + kPageGap;
  }
  // Places are built in on-screen order, which is reversed when reading right to left; sorting
  // restores ascending page index.
  std::sort(out.places.begin(), out.places.end(),
            [](const PagePlace& a, const PagePlace& b) { return a.index < b.index; });
  // The shown page is always one of its spread's pages, so place() cannot return null here.
  out.scale = out.place(shown)->scale;
  return out;
}

}  // namespace

QString PageLayoutName(PageLayoutKind kind) {
  return QString::fromLatin1(kLayoutNames[static_cast<int>(kind)]);
}

std::optional<PageLayoutKind> PageLayoutFromName(const QString& name) {
  // The bound 3 is the number of names in kLayoutNames.
  for (int i = 0; i < 3; ++i) {
    if (name == QLatin1String(kLayoutNames[i])) return static_cast<PageLayoutKind>(i);
  }
  return std::nullopt;
}

int ZoomBarBlueWidth(float scale, int bar) {
  // Example: scale 0.75 on a bar of 200 gives 150 blue pixels.
  return Trunc(bar * static_cast<double>(scale));
}

QString ZoomText(float scale) {
  // A scale of 0.8 shows as 100% and 1.0 as 125%.
  return QString::number(Trunc(scale * 100.0 / 0.8)) + QLatin1Char('%');
}

SheetSize ComputeSheetSize(ZoomMode mode, const QSize& image, const QSize& box, int clientWidth,
                           int blue, int bar) {
  const double w = image.width();
  const double h = image.height();
  SheetSize out;
  switch (mode) {
    case ZoomMode::FullSize:
      out.scale = 1;
      out.sheet = image;
      break;
    case ZoomMode::FitWidth:
      // The scale comes from the client width while the sheet's width comes from the box, so the
      // two are computed separately.
      out.scale = static_cast<float>(clientWidth / w);
      out.sheet = QSize(box.width() - 25, Trunc(h * out.scale));
      break;
    case ZoomMode::FitHeight:
      out.scale = static_cast<float>((box.height() - 5) / h);
      out.sheet = QSize(Trunc(w * out.scale), box.height() - 5);
      break;
    case ZoomMode::Zoom:
      // The zoom scale is the blue part of the bar over the whole bar.
      out.scale = static_cast<float>(static_cast<double>(blue) / bar);
      out.sheet = QSize(Trunc(w * out.scale), Trunc(h * out.scale));
      break;
  }
  out.zoomBarBlueWidth = ZoomBarBlueWidth(out.scale, bar);
  out.zoomText = ZoomText(out.scale);
  return out;
}

QPoint ComputeSheetPlace(ZoomMode mode, const QSize& image, const QSize& box, const QSize& sheet,
                         int blue, int bar) {
  switch (mode) {
    case ZoomMode::FullSize:
      return {0, 0};
    case ZoomMode::FitWidth:
      // The sheet is centred vertically when it fits in the box; otherwise it starts at the top.
      return {0, sheet.height() <= box.height() ? (box.height() - sheet.height()) / 2 : 0};
    case ZoomMode::FitHeight:
      return {sheet.width() <= box.width() ? (box.width() - sheet.width()) / 2 : 0, 0};
    case ZoomMode::Zoom: {
      // The scale passes through float as in ComputeSheetSize, so position and sheet size use the
      // same value.
      const double s = static_cast<float>(static_cast<double>(blue) / bar);
      const double h = image.height() * s;
      const double w = image.width() * s;
      return {box.width() >= w ? Trunc((box.width() - w) * 0.5) : 0,
              box.height() >= h ? Trunc((box.height() - h) * 0.5) : 0};
    }
  }
  return {0, 0};
}

// With coverAlone the cover stands alone: 5 pages give 1 + 2 = 3 spreads, {0}, {1,2} and {3,4}.
// Without it, 5 pages give 3 spreads, {0,1}, {2,3} and {4}.
int SpreadCount(int pageCount, bool coverAlone) {
  if (pageCount <= 0) return 0;
  if (coverAlone) return 1 + pageCount / 2;
  return (pageCount + 1) / 2;
}

int SpreadOf(int page, bool coverAlone) {
  if (page <= 0) return 0;
  // With coverAlone, pages 1 and 2 fall in spread 1 and page 3 in spread 2; without it, pages 2
  // and 3 fall in spread 1.
  return coverAlone ? (page + 1) / 2 : page / 2;
}

Spread SpreadAt(int spread, int pageCount, bool coverAlone) {
  // An out-of-range spread gives a default-constructed Spread.
  if (spread < 0 || spread >= SpreadCount(pageCount, coverAlone)) return {};
  if (coverAlone && spread == 0) return {0, -1};
  const int first = coverAlone ? 2 * spread - 1 : 2 * spread;
  // The second page is -1 when the first is the book's last page.
  return {first, first + 1 < pageCount ? first + 1 : -1};
}

const PagePlace* PageLayout::place(int index) const {
  for (const PagePlace& p : places)
    if (p.index == index) return &p;
  return nullptr;
}

PageLayout LayOutPages(const LayoutInput& in, int shown) {
  switch (in.layout) {
    case PageLayoutKind::Single:
      return LayOutSingle(in, shown);
    case PageLayoutKind::Continuous:
      return LayOutContinuous(in, shown);
    case PageLayoutKind::Spread:
      return LayOutSpread(in, shown);
  }
  return {};
}

// Returns the index of the page with the largest visible area, or -1 when no page overlaps the
// view. On a tie the earlier page stays, since only a strictly larger area replaces it.
int PageFillingView(const PageLayout& layout, const QRect& view) {
  int best = -1;
  qint64 bestArea = 0;
  for (const PagePlace& p : layout.places) {
    const QRect seen = p.rect.intersected(view);
    // The area is computed in 64 bits so that large zoomed pages cannot overflow int.
    const qint64 area = seen.isEmpty() ? 0 : qint64{seen.width()} * seen.height();
    if (area > bestArea) {
      bestArea = area;
      best = p.index;
    }
  }
  return best;
}

// Only vertical overlap counts, widened by margin: with margin 100, pages ending up to 100 pixels
// above the view or starting up to 100 below it are included.
std::vector<int> PagesNear(const PageLayout& layout, const QRect& view, int margin) {
  std::vector<int> out;
  const int top = view.top() - margin;
  const int bottom = view.bottom() + margin;
  for (const PagePlace& p : layout.places) {
    if (p.rect.bottom() >= top && p.rect.top() <= bottom) out.push_back(p.index);
  }
  return out;
}

namespace {
int ClampPosition(const PageLayout& layout, int position, int clientHeight) {
  // The furthest position is the range height less the view height, never below 0, so a book
  // shorter than the view always scrolls to 0.
  return std::clamp(position, 0, std::max(0, layout.range.height() - clientHeight));
}
}  // namespace

int ScrollPositionFor(const PageLayout& layout, int index, int clientHeight) {
  // Only the continuous layout scrolls between pages; the other layouts and missing pages give 0.
  if (layout.layout != PageLayoutKind::Continuous) return 0;
  const PagePlace* p = layout.place(index);
  if (!p) return 0;
  // Puts the gap above the page at the view's top, clamped so the view does not pass the range's
  // end.
  return ClampPosition(layout, p->rect.top() - kPageGap, clientHeight);
}

int KeptScrollPosition(const PageLayout& before, const PageLayout& after, int position,
                       int clientHeight) {
  // The page at the top of the view: the first whose picture or the gap below
  // it reaches the view's top.
  const PagePlace* anchor = nullptr;
  for (const PagePlace& p : before.places) {
    if (p.rect.bottom() + kPageGap >= position) {
      anchor = &p;
      break;
    }
  }
  const PagePlace* now = anchor ? after.place(anchor->index) : nullptr;
  // Without an anchor, or when the anchor page is not in the new layout, the old position is only
  // clamped.
  if (!now) return ClampPosition(after, position, clientHeight);
  // Keeps the same fraction into the anchor page: 300 pixels into a page 1000 high becomes 150
  // into the same page drawn 500 high.
  const double part =
      static_cast<double>(position - anchor->rect.top()) / std::max(1, anchor->rect.height());
  return ClampPosition(after,
                       now->rect.top() + static_cast<int>(std::lround(part * now->rect.height())),
                       clientHeight);
}

// Each empty size takes the nearest known size before it, else the nearest after it, else
// fallback: {?, A, ?, B, ?} becomes {A, A, A, B, B}, and all unknown gives all fallback.
std::vector<QSize> EstimatePageSizes(const std::vector<QSize>& known, const QSize& fallback) {
  std::vector<QSize> out(known.size());
  QSize last;
  for (size_t i = 0; i < known.size(); ++i) {
    if (!known[i].isEmpty()) last = known[i];
    out[i] = known[i].isEmpty() ? last : known[i];
  }
  QSize next;
  for (size_t i = known.size(); i-- > 0;) {
    if (!known[i].isEmpty()) next = known[i];
    if (out[i].isEmpty()) out[i] = next.isEmpty() ? fallback : next;
  }
  return out;
}

}  // namespace zelk
