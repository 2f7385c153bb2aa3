/*
 * Checks the layout functions behind the page view: LayOutPages places pages for the single,
 * continuous and spread layouts under each zoom mode and quarter turn, and the spread helpers map
 * pages to spreads and back. Each test builds a LayoutInput through Input, lays it out around one
 * shown page, and compares the placed rects, the scroll range and the scale with values worked out
 * by hand. Later tests take a finished layout and ask it for the page filling a view, a page's
 * scroll position, the pages near a view, and the position that keeps the top rows in place when a
 * page size changes. The last tests cover page sizes estimated from neighbours and the layout
 * names.
 */
#include <gtest/gtest.h>

#include <vector>

#include "reading/page_layout.h"

namespace zelk {
namespace {

// A portrait page of 1000 x 1500. In a 750-wide client at fit width it becomes 726 x 1089.
constexpr QSize kTall(1000, 1500);

// Builds a LayoutInput for the given layout kind, zoom mode, page sizes and client area, leaving
// every other field at its default.
LayoutInput Input(PageLayoutKind layout, ZoomMode zoom, std::vector<QSize> pages, QSize client) {
  LayoutInput in;
  in.layout = layout;
  in.zoom = zoom;
  in.pages = std::move(pages);
  in.client = client;
  // The box is set 20 larger than the client each way. The single-layout test replaces it with its
  // own.
  in.box = client + QSize(20, 20);
  return in;
}

// Keeps only the rects, in the order the layout placed them, so whole cases compare in one
// expectation.
std::vector<QRect> Rects(const PageLayout& layout) {
  std::vector<QRect> out;
  for (const PagePlace& p : layout.places) out.push_back(p.rect);
  return out;
}

// The continuous layout: each zoom mode over a book of three pages, mixed
// page shapes, a book shorter than the view, a quarter turn.
TEST(PageLayoutTest, ContinuousStacksEveryPageWithGapsForEachZoomMode) {
  struct Case {
    const char* name;
    ZoomMode zoom;
    std::vector<QSize> pages;
    QSize client;
    int quarterTurns;
    std::vector<QRect> rects;
    QSize range;
  };
  // Every page keeps a 12-pixel margin on each side and 12 between pages, and the range adds the
  // closing margin. Fit width: 750 − 24 = 726 wide and 1500 × 726 / 1000 = 1089 high, the next top
  // is 12 + 1089 + 12 = 1113, and the range height is 2214 + 1089 + 12 = 3315. Fit height: 500 −
  // 24 = 476 high and 317 wide, placed at (750 − 317) / 2 = 216. Full size uses a width of 1000 +
  // 24 = 1024.
  const std::vector<Case> cases = {
      {"fit width fills the width less the gaps",
       ZoomMode::FitWidth,
       {kTall, kTall, kTall},
       {750, 500},
       0,
       {{12, 12, 726, 1089}, {12, 1113, 726, 1089}, {12, 2214, 726, 1089}},
       {750, 3315}},
      {"fit height gives every page the view's height and centres it",
       ZoomMode::FitHeight,
       {kTall, kTall, kTall},
       {750, 500},
       0,
       {{216, 12, 317, 476}, {216, 500, 317, 476}, {216, 988, 317, 476}},
       {341, 1476}},
      {"full size",
       ZoomMode::FullSize,
       {kTall, kTall, kTall},
       {750, 500},
       0,
       {{12, 12, 1000, 1500}, {12, 1524, 1000, 1500}, {12, 3036, 1000, 1500}},
       {1024, 4548}},
      {"zoom at the bar's scale",
       ZoomMode::Zoom,
       {kTall, kTall, kTall},
       {750, 500},
       0,
       {{275, 12, 200, 300}, {275, 324, 200, 300}, {275, 636, 200, 300}},
       {224, 948}},
      {"a landscape page fits the width too",
       ZoomMode::FitWidth,
       {kTall, {2000, 1000}},
       {750, 500},
       0,
       {{12, 12, 726, 1089}, {12, 1113, 726, 363}},
       {750, 1488}},
      {"a book shorter than the view stands in its middle",
       ZoomMode::FitWidth,
       {{1000, 500}},
       {750, 500},
       0,
       {{12, 68, 726, 363}},
       {750, 387}},
      {"a quarter turn swaps each page's sides",
       ZoomMode::FitWidth,
       {{1000, 1452}, {1000, 1452}},
       {750, 500},
       1,
       {{12, 12, 726, 500}, {12, 524, 726, 500}},
       {750, 1036}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutInput in = Input(PageLayoutKind::Continuous, c.zoom, c.pages, c.client);
    in.blue = 37;
    in.orientation.quarterTurns = c.quarterTurns;
    // In the continuous layout every page is placed whatever page is shown, so page 0 serves for
    // all cases.
    const PageLayout layout = LayOutPages(in, 0);
    EXPECT_EQ(Rects(layout), c.rects);
    EXPECT_EQ(layout.range, c.range);
  }
}

TEST(PageLayoutTest, SpreadsOfOddAndEvenCountsWithAndWithoutTheCoverAlone) {
  struct Case {
    int pages;
    bool coverAlone;
    std::vector<Spread> spreads;
  };
  // A second page of -1 means the spread holds one page alone. With the cover alone it stands
  // first, and with an even count the last page is left alone too. Without it, an odd count leaves
  // the last page alone.
  const std::vector<Case> cases = {
      {5, true, {{0, -1}, {1, 2}, {3, 4}}},
      {5, false, {{0, 1}, {2, 3}, {4, -1}}},
      {6, true, {{0, -1}, {1, 2}, {3, 4}, {5, -1}}},
      {6, false, {{0, 1}, {2, 3}, {4, 5}}},
      {1, true, {{0, -1}}},
      {1, false, {{0, -1}}},
      {0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, cover alone " << c.coverAlone);
    ASSERT_EQ(SpreadCount(c.pages, c.coverAlone), static_cast<int>(c.spreads.size()));
    for (int s = 0; s < static_cast<int>(c.spreads.size()); ++s) {
      const Spread spread = SpreadAt(s, c.pages, c.coverAlone);
      EXPECT_EQ(spread, c.spreads[static_cast<size_t>(s)]) << "spread " << s;
      // Each page of a spread maps back to that spread's index, the first page and the second
      // alike.
      EXPECT_EQ(SpreadOf(spread.first, c.coverAlone), s);
      if (spread.second >= 0) {
        EXPECT_EQ(SpreadOf(spread.second, c.coverAlone), s);
      }
    }
    // Asking for the spread one past the last gives an empty Spread(), not a clamped one.
    EXPECT_EQ(SpreadAt(static_cast<int>(c.spreads.size()), c.pages, c.coverAlone), Spread());
  }
}

// Where the pages of the shown spread stand: the page read first on the left
// from left to right, on the right from right to left; a page alone in the
// middle, sized as half a spread of its shape.
TEST(PageLayoutTest, SpreadPlacesBothPagesByTheReadingDirection) {
  struct Case {
    const char* name;
    bool coverAlone;
    bool rightToLeft;
    int shown;
    std::vector<QRect> rects;  // in page order
  };
  // Two pages share 1036 − 36 = 1000 pixels, so each is 500 wide at scale 0.5 and 750 high. The
  // right page starts at 12 + 500 + 12 = 524, and a page alone at (1036 − 500) / 2 = 268.
  const QRect left(12, 12, 500, 750);
  const QRect right(524, 12, 500, 750);
  const QRect alone(268, 12, 500, 750);
  // The shown index is a page, and any page of a spread picks that spread: with the cover alone,
  // indices 2 and 1 both pick the spread of pages 1 and 2.
  const std::vector<Case> cases = {
      {"cover alone", true, false, 0, {alone}},
      {"cover alone, right to left", true, true, 0, {alone}},
      {"pages 2 and 3 after the cover", true, false, 2, {left, right}},
      {"pages 2 and 3 right to left", true, true, 1, {right, left}},
      {"the last of five without the cover alone", false, false, 4, {alone}},
      {"the last of five right to left", false, true, 4, {alone}},
      {"pages 1 and 2 without the cover alone", false, false, 1, {left, right}},
      {"pages 1 and 2 without the cover, right to left", false, true, 0, {right, left}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutInput in = Input(PageLayoutKind::Spread, ZoomMode::FitWidth, std::vector<QSize>(5, kTall),
                           {1036, 600});
    in.coverAlone = c.coverAlone;
    in.rightToLeft = c.rightToLeft;
    const PageLayout layout = LayOutPages(in, c.shown);
    EXPECT_EQ(Rects(layout), c.rects);
    EXPECT_FLOAT_EQ(layout.scale, 0.5f);
  }
}

TEST(PageLayoutTest, SpreadZoomModesFitTheSpreadAndTurnEachPage) {
  struct Case {
    const char* name;
    ZoomMode zoom;
    std::vector<QSize> pages;
    int quarterTurns;
    std::vector<QRect> rects;
    QSize range;
  };
  // Fit width puts both pages at one height h, with widths 2h/3 and 3h/2 that share 1000 pixels,
  // so h comes to 461. The second page starts at 12 + 307 + 12 = 331, and the range height is 461
  // + 24 = 485, centred at (600 − 485) / 2 + 12 = 69. Fit height: 600 − 24 = 576 high and 384
  // wide, giving a spread range width of 384 × 2 + 12 + 24 = 804.
  const std::vector<Case> cases = {
      {"fit width: both pages at one height fill the width",
       ZoomMode::FitWidth,
       {kTall, {1500, 1000}},
       0,
       {{12, 69, 307, 461}, {331, 69, 692, 461}},
       {1035, 485}},
      {"fit height: the spread's height",
       ZoomMode::FitHeight,
       {kTall, kTall},
       0,
       {{128, 12, 384, 576}, {524, 12, 384, 576}},
       {804, 600}},
      {"full size",
       ZoomMode::FullSize,
       {kTall, kTall},
       0,
       {{12, 12, 1000, 1500}, {1024, 12, 1000, 1500}},
       {2036, 1524}},
      {"a quarter turn turns each page, not the spread",
       ZoomMode::FitWidth,
       {kTall, kTall},
       1,
       {{12, 133, 500, 333}, {524, 133, 500, 333}},
       {1036, 357}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutInput in = Input(PageLayoutKind::Spread, c.zoom, c.pages, {1036, 600});
    in.coverAlone = false;
    in.orientation.quarterTurns = c.quarterTurns;
    // With the cover not alone, page 1 belongs to the first spread, pages 0 and 1.
    const PageLayout layout = LayOutPages(in, 1);
    EXPECT_EQ(Rects(layout), c.rects);
    EXPECT_EQ(layout.range, c.range);
  }
}

TEST(PageLayoutTest, SingleLayoutIsTheSheetAsItHasAlwaysBeenPlaced) {
  // A page of 1000 x 1500 in a box 770 wide with a client width of 750:
  // scale 0.75, a sheet of 745 x 1125 and a vertical range of 1125; a
  // shorter sheet is centred vertically.
  LayoutInput in = Input(PageLayoutKind::Single, ZoomMode::FitWidth, {kTall, {10, 10}}, {750, 480});
  in.box = {770, 500};
  PageLayout layout = LayOutPages(in, 0);
  ASSERT_EQ(layout.places.size(), 1u);
  EXPECT_EQ(layout.places[0].rect, QRect(0, 0, 745, 1125));
  EXPECT_EQ(layout.range, QSize(745, 1125));
  EXPECT_FLOAT_EQ(layout.scale, 0.75f);
  EXPECT_EQ(ZoomText(layout.scale), QStringLiteral("93%"));
  in.box = {770, 1200};
  // The sheet is now shorter than the box, so it moves down by (1200 − 1125) / 2, kept as 37.
  layout = LayOutPages(in, 0);
  EXPECT_EQ(layout.places[0].rect, QRect(0, 37, 745, 1125));
  // Only the shown page is laid out.
  EXPECT_EQ(LayOutPages(in, 1).places[0].index, 1);
  // The book has two pages, so index 2 places nothing.
  EXPECT_TRUE(LayOutPages(in, 2).places.empty());
}

TEST(PageLayoutTest, ThePageFillingTheViewAndTheScrollPositionOfAPage) {
  const PageLayout layout = LayOutPages(Input(PageLayoutKind::Continuous, ZoomMode::FitWidth,
                                              std::vector<QSize>(3, kTall), {750, 500}),
                                        0);
  struct Case {
    int top;
    int height;
    int page;
  };
  // Pages stand at 12..1100, 1113..2201 and 2214..3302.
  const std::vector<Case> cases = {
      {0, 500, 0},    {700, 500, 0},  {900, 500, 1},
      {1101, 500, 1}, {2815, 500, 2}, {1101, 10, -1},  // only the gap between two pages
      {1800, 500, 1}, {1980, 500, 2},
  };
  // The page covering the most rows of the view wins. At 700..1200 page 0 has 400 rows and page 1
  // has 87, while at 1980..2480 page 1 has 221 rows and page 2 has 266. A view lying wholly in a
  // gap gives -1.
  for (const Case& c : cases) {
    EXPECT_EQ(PageFillingView(layout, QRect(0, c.top, 750, c.height)), c.page)
        << "view at " << c.top;
  }
  // A page's position is its top less the 12-pixel margin: page 1 at 1113 gives 1101.
  EXPECT_EQ(ScrollPositionFor(layout, 0, 500), 0);
  EXPECT_EQ(ScrollPositionFor(layout, 1, 500), 1101);
  EXPECT_EQ(ScrollPositionFor(layout, 2, 500), 2202);
  EXPECT_EQ(ScrollPositionFor(layout, 2, 1500), 1815);  // no further than the end
  // Index 3 is past the last page, which gives 0.
  EXPECT_EQ(ScrollPositionFor(layout, 3, 500), 0);
  EXPECT_EQ(PagesNear(layout, QRect(0, 1101, 750, 500), 0), (std::vector<int>{1}));
  // A margin of 0 keeps only page 1, which meets rows 1101..1601. A margin of 700 widens the view
  // to 401..2301, which meets all three pages.
  EXPECT_EQ(PagesNear(layout, QRect(0, 1101, 750, 500), 700), (std::vector<int>{0, 1, 2}));

  // A spread or a single page is shown from its top.
  LayoutInput spread =
      Input(PageLayoutKind::Spread, ZoomMode::FullSize, std::vector<QSize>(3, kTall), {750, 500});
  EXPECT_EQ(ScrollPositionFor(LayOutPages(spread, 2), 2, 500), 0);
}

TEST(PageLayoutTest, APageSizeLearntKeepsThePageAtTheTopOfTheViewInPlace) {
  LayoutInput in = Input(PageLayoutKind::Continuous, ZoomMode::FitWidth,
                         std::vector<QSize>(3, kTall), {750, 500});
  // The shown page makes no difference in the continuous layout; page 1 is passed as the shown
  // page both times.
  const PageLayout before = LayOutPages(in, 1);
  in.pages[0] = {2000, 1000};  // page 1 was an estimate; it is landscape
  // The landscape page 0 is now 363 high, so page 1 moves from 1113 to 12 + 363 + 12 = 387.
  const PageLayout after = LayOutPages(in, 1);
  // 500 rows into page 2 before (at 1113) and after (at 387).
  EXPECT_EQ(KeptScrollPosition(before, after, 1113 + 500, 500), 387 + 500);
  // Halfway down a page whose height halves: a quarter of the old height in.
  in.pages[1] = {2000, 1500};
  // Page 1 is now 544 high, so page 2 starts at 387 + 544 + 12 = 943 and the range height is 943 +
  // 1089 + 12 = 2044. 2815 is 601 rows into page 2 of before, and 943 + 601 = 1544 equals 2044 −
  // 500.
  const PageLayout third = LayOutPages(in, 1);
  // 1500 × 726 / 2000 = 544.5, kept as 544.
  EXPECT_EQ(third.place(1)->rect.height(), 544);
  EXPECT_EQ(KeptScrollPosition(after, third, 387 + 544, 500), 387 + 272);
  // The same rows of the last page stay at the top, here the book's end.
  EXPECT_EQ(KeptScrollPosition(before, third, 2815, 500), third.range.height() - 500);
}

TEST(PageLayoutTest, UnknownPageSizesAreEstimatedFromTheirNeighbours) {
  const QSize a(100, 200), b(300, 100), fallback(1, 2);
  // An unknown size (an empty QSize) takes the nearest known size before it, and leading unknowns
  // take the first known one. Only when no size is known does the fallback apply.
  EXPECT_EQ(EstimatePageSizes({{}, a, {}, {}, b, {}}, fallback),
            (std::vector<QSize>{a, a, a, a, b, b}));
  EXPECT_EQ(EstimatePageSizes({{}, {}}, fallback), (std::vector<QSize>{fallback, fallback}));
  EXPECT_TRUE(EstimatePageSizes({}, fallback).empty());
}

TEST(PageLayoutTest, LayoutNames) {
  for (PageLayoutKind kind :
       {PageLayoutKind::Single, PageLayoutKind::Continuous, PageLayoutKind::Spread})
    EXPECT_EQ(PageLayoutFromName(PageLayoutName(kind)), kind);
  EXPECT_EQ(PageLayoutName(PageLayoutKind::Continuous), QStringLiteral("continuous"));
  // Names are matched exactly, so a capitalised name or an empty one gives no layout.
  EXPECT_EQ(PageLayoutFromName(QStringLiteral("Spread")), std::nullopt);
  EXPECT_EQ(PageLayoutFromName(QString()), std::nullopt);
}

}  // namespace
}  // namespace zelk
