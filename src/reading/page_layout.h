#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "pages/page_orientation.h"

namespace zelk {

// The four ways of fitting the page; the values are the commands' tags.
enum class ZoomMode { FullSize = 0, FitWidth = 1, FitHeight = 2, Zoom = 3 };

// How the pages of a book stand in the page view: one page at a time, every
// page stacked top to bottom, or two pages side by side. The values are the
// commands' tags and the stored setting.
enum class PageLayoutKind { Single = 0, Continuous = 1, Spread = 2 };

// The layout's name on the command line and in the settings ("single",
// "continuous", "spread"), and back (nullopt for any other text).
QString PageLayoutName(PageLayoutKind kind);
std::optional<PageLayoutKind> PageLayoutFromName(const QString& name);

// ---- One page at a time ----

// What the single page's sheet works out to. Scales are single precision and
// sizes are truncated toward zero, as the sheet has always been laid out.
struct SheetSize {
  float scale = 1;
  QSize sheet;
  int zoomBarBlueWidth = 0;  // the blue part of the zoom bar shows the scale
  QString zoomText;          // the scale relative to 0.8, "93%"
};

// `box` is the scroll box's outer size, `clientWidth` its width inside the
// frame and a vertical scroll bar; `blue` and `bar` the zoom bar's widths.
SheetSize ComputeSheetSize(ZoomMode mode, const QSize& image, const QSize& box, int clientWidth,
                           int blue, int bar);
// The sheet's top-left corner inside the scroll box for a laid-out sheet.
QPoint ComputeSheetPlace(ZoomMode mode, const QSize& image, const QSize& box, const QSize& sheet,
                         int blue, int bar);
// The zoom bar's blue part and text for `scale`.
int ZoomBarBlueWidth(float scale, int bar);
QString ZoomText(float scale);

// ---- Spreads ----

// Two pages side by side, in reading order: `first` is read before `second`;
// `second` is -1 when the page stands alone (the cover, or the last page of
// an odd count).
struct Spread {
  int first = -1;
  int second = -1;
  bool operator==(const Spread&) const = default;
};
// With `coverAlone` the first page is a spread of its own and the pages after
// it pair up (1-2, 3-4, ...); without it pages pair from the first (0-1,
// 2-3, ...). The last page stands alone when none is left to pair it with.
int SpreadCount(int pageCount, bool coverAlone);
int SpreadOf(int page, bool coverAlone);
Spread SpreadAt(int spread, int pageCount, bool coverAlone);

// ---- Laying the pages out ----

// Pages stand this far from each other and from the edges of the view in
// the continuous and spread layouts, on the scroll box's colour.
inline constexpr int kPageGap = 12;

struct LayoutInput {
  PageLayoutKind layout = PageLayoutKind::Single;
  ZoomMode zoom = ZoomMode::FitWidth;
  // Every page's size in page pixels as shown, upright (a trimmed page's
  // trimmed size); a page not yet read carries an estimate (EstimatePageSizes).
  std::vector<QSize> pages;
  // Turns every page; a quarter turn swaps its sides.
  PageOrientation orientation;
  // The scroll box's outer size and its inside (less the frame and the
  // scroll bars the view shows).
  QSize box;
  QSize client;
  // The zoom bar's blue part and whole width: the zoom mode's scale.
  int blue = 80;
  int bar = 185;
  bool coverAlone = true;
  bool rightToLeft = false;
};

// A page as laid out: where its picture stands in the scroll range, and the
// scale it is drawn at. In the single layout `rect` is the whole sheet (the
// framed page and its shadow strips), as the sheet has always been placed.
struct PagePlace {
  int index = -1;
  QRect rect;
  float scale = 1;
};

struct PageLayout {
  PageLayoutKind layout = PageLayoutKind::Single;
  // The pages laid out, in page order: the one shown (single), its spread
  // (spread), or all of them (continuous).
  std::vector<PagePlace> places;
  // The scroll ranges: the size of what is laid out.
  QSize range;
  // The scale the zoom bar shows: the page's that `shown` names.
  float scale = 1;

  // The place of page `index`, or null when it is not laid out.
  const PagePlace* place(int index) const;
};

// Lays out the book's pages for `in`, around page `shown` (the single page,
// or the page whose spread is shown; in the continuous layout it only picks
// the zoom bar's scale). Fit width fits the page (a spread: both pages, at
// one height) to the client width, fit height to the client height; full
// size and zoom draw every page at one scale.
PageLayout LayOutPages(const LayoutInput& in, int shown);

// The page whose picture covers the most of `view` (in scroll-range
// coordinates); of two covering as much, the earlier. -1 when none is in view.
int PageFillingView(const PageLayout& layout, const QRect& view);
// The pages whose pictures meet `view` widened by `margin` above and below,
// in page order.
std::vector<int> PagesNear(const PageLayout& layout, const QRect& view, int margin);
// The vertical scroll position that shows page `index` from its top (the gap
// above it in view), within 0 .. range height - `clientHeight`. 0 when the page
// is not laid out or the layout shows one page or spread.
int ScrollPositionFor(const PageLayout& layout, int index, int clientHeight);
// The vertical position in `after` that keeps the page at the top of the view
// in `before` (at `position`) where it was, the part of it above the view
// kept in proportion: for a layout redone under the reader (a page's size
// became known, the view was resized). Within 0 .. range height - `clientHeight`.
int KeptScrollPosition(const PageLayout& before, const PageLayout& after, int position,
                       int clientHeight);

// The sizes to lay out with: a known size as it is; an unknown one (empty)
// takes the size of the nearest known page before it, else after it, else
// `fallback`.
std::vector<QSize> EstimatePageSizes(const std::vector<QSize>& known, const QSize& fallback);

}  // namespace zelk
