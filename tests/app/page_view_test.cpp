#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "app/page_view.h"
#include "pages/page_image.h"
#include "shown_page.h"

namespace zelk {
namespace {

QImage Page(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(kPageWhite);
  return image;
}

TEST(SheetSize, FitWidthOfTheDesignExample) {
  const SheetSize s =
      ComputeSheetSize(ZoomMode::FitWidth, QSize(1000, 1500), QSize(770, 500), 750, 80, 185);
  EXPECT_FLOAT_EQ(s.scale, 0.75f);
  EXPECT_EQ(s.sheet, QSize(745, 1125));
  EXPECT_EQ(s.zoomText, QStringLiteral("93%"));
  EXPECT_EQ(s.zoomBarBlueWidth, 138);  // 185 x 0.75, truncated
}

TEST(SheetSize, EveryModeByTheTable) {
  const struct {
    ZoomMode mode;
    QSize sheet;
    QString text;
    int blue;
  } cases[] = {
      {ZoomMode::FullSize, QSize(1000, 1500), "125%", 185},  // the blue part fills the bar
      {ZoomMode::FitHeight, QSize(396, 595), "49%", 73},     // (600 - 5) / 1500
      {ZoomMode::Zoom, QSize(432, 648), "54%", 80},          // 80 / 185
  };
  for (const auto& c : cases) {
    const SheetSize s = ComputeSheetSize(c.mode, QSize(1000, 1500), QSize(770, 600), 750, 80, 185);
    EXPECT_EQ(s.sheet, c.sheet) << static_cast<int>(c.mode);
    EXPECT_EQ(s.zoomText, c.text) << static_cast<int>(c.mode);
    EXPECT_EQ(s.zoomBarBlueWidth, c.blue) << static_cast<int>(c.mode);
  }
  // 0.8 reads 100% and 0.4 reads 50%, single precision or not.
  EXPECT_EQ(ComputeSheetSize(ZoomMode::Zoom, QSize(10, 10), QSize(9, 9), 9, 148, 185).zoomText,
            QStringLiteral("100%"));
  EXPECT_EQ(ComputeSheetSize(ZoomMode::Zoom, QSize(10, 10), QSize(9, 9), 9, 74, 185).zoomText,
            QStringLiteral("50%"));
}

TEST(SheetPlace, CentresWhereTheSheetIsSmallerThanTheBox) {
  const QSize page(1000, 1500);
  // Fit width: a short sheet is centred vertically, a tall one starts at the top.
  EXPECT_EQ(ComputeSheetPlace(ZoomMode::FitWidth, page, QSize(770, 1200), QSize(745, 1125), 0, 1),
            QPoint(0, 37));
  EXPECT_EQ(ComputeSheetPlace(ZoomMode::FitWidth, page, QSize(770, 500), QSize(745, 1125), 0, 1),
            QPoint(0, 0));
  EXPECT_EQ(ComputeSheetPlace(ZoomMode::FitHeight, page, QSize(771, 600), QSize(396, 595), 0, 1),
            QPoint(187, 0));
  EXPECT_EQ(ComputeSheetPlace(ZoomMode::FullSize, page, QSize(2000, 2000), page, 0, 1),
            QPoint(0, 0));
  // Zoom 0.2: 200 x 300 in a box of 301 x 301.
  EXPECT_EQ(ComputeSheetPlace(ZoomMode::Zoom, page, QSize(301, 301), QSize(200, 300), 37, 185),
            QPoint(50, 0));
}

// The pages of the continuous or spread layout in view in `shown` (the
// pane grabbed) against each page rendered whole at its place.
struct PagesShown {
  int compared = 0;
  int exact = 0;
};
PagesShown ComparePagesShown(const PageView& view, const QImage& shown, const PageModel* pages,
                             const RenderOptions& options) {
  PagesShown s;
  const QPoint origin(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
  for (const PagePlace& place : view.pageLayout().places) {
    const QRect r = place.rect.translated(-origin);
    const QRect visible = r.intersected(view.viewport()->rect());
    if (visible.isEmpty()) continue;
    const QImage whole = RenderPage(pages[place.index], r.size(), options);
    ++s.compared;
    if (shown.copy(visible) == whole.copy(visible.translated(-r.topLeft()))) ++s.exact;
  }
  return s;
}

class PageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 20px; }"));
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.resize(770, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  PageView view;
};

TEST_F(PageViewTest, FitWidthLaysTheSheetOutAndShowsIt) {
  ASSERT_EQ(view.viewport()->width(), 750);
  EXPECT_TRUE(view.plBase->isHidden());
  view.setPageImage(Page(1000, 1500));
  view.showPage();
  EXPECT_TRUE(view.plBase->isVisible());
  EXPECT_EQ(view.plBase->size(), QSize(745, 1125));
  EXPECT_EQ(view.scrollRange(), QSize(745, 1125));
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 1125 - view.viewport()->height());
  EXPECT_EQ(view.zoomText(), QStringLiteral("93%"));
  // The image fills the frame inside the shadow strips and the border.
  EXPECT_EQ(view.imPDGImage->size(), QSize(745 - 9 - 2, 1125 - 9 - 2));
  EXPECT_EQ(view.plBase->Panel2->geometry(), QRect(736, 0, 9, 1116));
  EXPECT_EQ(view.plBase->Panel1->geometry(), QRect(0, 1116, 745, 9));
}

// Only the tiles in view (and after a scroll a margin round them) are
// rendered; painting again, and scrolling back, renders nothing; a new
// drawing renders again.
TEST_F(PageViewTest, TilesAreRenderedForTheViewAndReusedUntilTheDrawingChanges) {
  view.setZoomMode(ZoomMode::FullSize);
  view.setPage(test::StrokedPage(2000, 3000), {});
  view.showPage();
  PageImageView* image = view.imPDGImage;
  image->repaint();
  QCoreApplication::processEvents();
  const int made = image->tilesRendered();
  // A view of 750 × 480 and a margin of half a tile need at most 5 × 4 tiles
  // of the page's 8 × 12.
  EXPECT_GT(made, 0);
  EXPECT_LE(made, 20);
  image->repaint();
  image->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(image->tilesRendered(), made);

  // Scrolling down a screen renders the tiles that come into view (at most
  // two rows of three or four); back up, nothing.
  view.verticalScrollBar()->setValue(480);
  image->repaint();
  const int scrolled = image->tilesRendered();
  EXPECT_GT(scrolled, made);
  EXPECT_LE(scrolled - made, 8);
  QCoreApplication::processEvents();
  const int withMargin = image->tilesRendered();
  view.verticalScrollBar()->setValue(0);
  image->repaint();
  EXPECT_EQ(image->tilesRendered(), withMargin);
  QCoreApplication::processEvents();
  const int back = image->tilesRendered();

  view.setSmoothing(false);
  image->repaint();
  EXPECT_GT(image->tilesRendered(), back);
  const int nearest = image->tilesRendered();
  view.setPage(test::StrokedPage(2000, 3000), {});
  image->repaint();
  EXPECT_GT(image->tilesRendered(), nearest);
}

// A page that is only turned gets the tiles in view and no margin; once the
// reader scrolls within it, a margin of half a tile round the view is made
// after painting, so a further scroll of less than the margin renders
// nothing and shows the page's exact pixels. The next page starts without
// a margin again.
TEST_F(PageViewTest, TheSinglePageGetsItsMarginOnceTheReaderScrollsWithinIt) {
  view.setZoomMode(ZoomMode::FullSize);
  view.setPage(test::StrokedPage(2000, 3000), {});
  view.showPage();
  PageImageView* image = view.imPDGImage;
  const QSize picture = image->size();  // at one device pixel to the pixel
  ASSERT_EQ(image->devicePixelRatioF(), 1.0);
  // The part of the page in view, from the scroll position.
  const auto inView = [&] {
    return QRect(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()),
                 view.viewport()->size())
        .intersected(QRect(QPoint(), picture));
  };
  const auto tilesFor = [&](const QRect& area) {
    return static_cast<int>(TilesCovering(picture, area).size());
  };
  image->repaint();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // 750 × 480 from the top left: 3 × 2 tiles, no margin.
  EXPECT_EQ(image->tilesRendered(), tilesFor(inView()));
  EXPECT_EQ(image->tilesRendered(), 6);

  // A scroll of a few pixels stays in the tiles in view; after painting the
  // margin round the new view is made.
  view.verticalScrollBar()->setValue(10);
  image->repaint();
  EXPECT_EQ(image->tilesRendered(), 6);
  QCoreApplication::processEvents();
  const int withMargin = image->tilesRendered();
  EXPECT_EQ(withMargin, tilesFor(WithMargin(inView(), kTileSize / 2, picture)));
  EXPECT_GT(withMargin, 6);
  for (const QPoint step : {QPoint(0, kTileSize / 2 - 11), QPoint(kTileSize / 2 - 1, 0)}) {
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + step.x());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + step.y());
    image->repaint();
    EXPECT_EQ(image->tilesRendered(), withMargin) << step.x() << "," << step.y();
    const test::ShownPart shown = test::ShownAndWhole(view);
    EXPECT_TRUE(shown.shown == shown.whole) << step.x() << "," << step.y();
    QCoreApplication::processEvents();
  }

  // The next page: the tiles in view at the top, and again no margin.
  const int turnedAt = image->tilesRendered();
  view.setPage(test::StrokedPage(2000, 3000), {});
  view.showPage();
  image->repaint();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(image->tilesRendered() - turnedAt, 6);
  const test::ShownPart next = test::ShownAndWhole(view);
  EXPECT_TRUE(next.shown == next.whole);
}

// Tiles go to the page worker's cache, within its budget, and scrolling
// back takes them from there; a new page's tiles replace the old page's.
TEST_F(PageViewTest, TilesAreKeptInThePageWorkersCacheForThePageShown) {
  const auto worker = std::make_shared<PageWorker>(64 << 20);
  view.setTileStore(worker);
  view.setZoomMode(ZoomMode::FullSize);
  view.setPage(test::StrokedPage(2000, 6000), {});
  view.showPage();
  PageImageView* image = view.imPDGImage;
  image->repaint();
  QCoreApplication::processEvents();
  const qint64 tileBytes = 256 * 256 * 4;
  EXPECT_EQ(worker->usedBytes(), image->tilesRendered() * tileBytes);
  // Far down and back: the tiles at the top were let go by the view and
  // come back from the cache (the margin that follows the scroll is new).
  view.verticalScrollBar()->setValue(4000);
  image->repaint();
  QCoreApplication::processEvents();
  const int rendered = image->tilesRendered();
  view.verticalScrollBar()->setValue(0);
  image->repaint();
  EXPECT_EQ(image->tilesRendered(), rendered);
  QCoreApplication::processEvents();
  const int first = image->tilesRendered();

  view.setPage(test::StrokedPage(2000, 6000), {});
  image->repaint();
  QCoreApplication::processEvents();
  const int second = image->tilesRendered() - first;
  EXPECT_GT(second, 0);
  EXPECT_EQ(worker->usedBytes(), second * tileBytes);
  // A small budget holds what fits, oldest out first.
  worker->setBudget(3 * tileBytes);
  view.verticalScrollBar()->setValue(2000);
  image->repaint();
  QCoreApplication::processEvents();
  EXPECT_LE(worker->usedBytes(), 3 * tileBytes);
}

// The scroll box shows exactly the pixels of the whole page rendered at
// once, wherever it is scrolled, at every zoom, turned, mirrored, in other
// colours and without smoothing.
TEST_F(PageViewTest, AScrolledViewShowsThePixelsOfTheWholePage) {
  const struct {
    const char* name;
    ZoomMode zoom;
    int quarterTurns;
    bool mirror;
    bool smooth;
    QRgb ink, paper;
    QPoint scroll;  // as fractions of the range, in thousandths
  } cases[] = {
      {"fit width", ZoomMode::FitWidth, 0, false, true, kPageBlack, kPageWhite, {0, 400}},
      {"full size", ZoomMode::FullSize, 0, false, true, kPageBlack, kPageWhite, {530, 610}},
      {"full size, nearest", ZoomMode::FullSize, 0, false, false, kPageBlack, kPageWhite, {999, 0}},
      {"zoom, turned", ZoomMode::Zoom, 1, false, true, kPageBlack, kPageWhite, {300, 700}},
      {"full size, turned back and mirrored",
       ZoomMode::FullSize,
       3,
       true,
       true,
       qRgb(70, 40, 20),
       qRgb(250, 238, 200),
       {250, 1000}},
      {"fit height, half turn", ZoomMode::FitHeight, 2, false, true, kPageWhite, kPageBlack, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.setZoomMode(c.zoom);
    view.setPage(test::StrokedPage(1300, 1900), {c.ink, c.paper, true, {}});
    view.showPage();
    view.setSmoothing(c.smooth);
    for (int i = 0; i < c.quarterTurns; ++i) view.rotatePage(true);
    if (c.mirror) view.mirrorPage(true);
    view.setSmoothing(c.smooth);
    view.layOutSheet();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() * c.scroll.x() /
                                         1000);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() * c.scroll.y() / 1000);
    QCoreApplication::processEvents();
    const test::ShownPart s = test::ShownAndWhole(view);
    ASSERT_FALSE(s.part.isEmpty());
    EXPECT_TRUE(s.shown == s.whole) << s.part.x() << "," << s.part.y();
  }
}

// The continuous and spread layouts draw their pages in tiles too: what is
// in view equals each page rendered whole at its place.
TEST_F(PageViewTest, PagesOfTheContinuousAndSpreadLayoutsShowTheWholePagesPixels) {
  const struct {
    PageLayoutKind layout;
    ZoomMode zoom;
    int quarterTurns;
    int scroll;  // thousandths of the vertical range
  } cases[] = {
      {PageLayoutKind::Continuous, ZoomMode::FullSize, 0, 400},
      {PageLayoutKind::Continuous, ZoomMode::FitWidth, 1, 900},
      {PageLayoutKind::Spread, ZoomMode::FullSize, 0, 300},
  };
  const PageModel pages[] = {test::StrokedPage(900, 1300), test::StrokedPage(1000, 1400),
                             test::StrokedPage(950, 1250)};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.layout));
    view.setLayout(c.layout);
    view.setZoomMode(c.zoom);
    view.setBookPages(3);
    view.setPage(pages[0], {});
    for (int i = 0; i < 3; ++i) view.setPageAt(i, pages[i]);
    for (int i = 0; i < c.quarterTurns; ++i) view.rotatePage(true);
    view.setSmoothing(true);
    view.setShownIndex(1, true);
    view.showPage();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() * c.scroll / 1000);
    view.viewport()->repaint();
    // A zoom from the case before shows the old tiles scaled until then.
    QCoreApplication::processEvents();
    const int made = view.pageTilesRendered();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Painting again renders nothing.
    EXPECT_EQ(view.pageTilesRendered(), made);
    RenderOptions options;
    options.orientation = PageOrientation().Rotated(true);
    if (c.quarterTurns == 0) options.orientation = PageOrientation();
    const PagesShown s = ComparePagesShown(view, shown, pages, options);
    EXPECT_GT(s.compared, 0);
    EXPECT_EQ(s.exact, s.compared);
    // The pages of these layouts keep their orientation: turned back.
    for (int i = 0; i < c.quarterTurns; ++i) view.rotatePage(false);
  }
}

// The continuous and spread layouts keep the tiles they make in the page
// worker's cache: going far (the pages there handed over, those left let
// go, as the window does) and back to a page handed over again renders
// none of its tiles while the budget holds them, and shows its pixels; a
// budget too small for them renders them again and holds no more than it.
TEST_F(PageViewTest, LayoutsTakeTheTilesOfPagesSeenBeforeFromThePageWorkersCache) {
  std::vector<PageModel> pages;
  for (int i = 0; i < 12; ++i) pages.push_back(test::StrokedPage(900, 1300));
  const qint64 tileBytes = 256 * 256 * 4;
  for (const PageLayoutKind layout : {PageLayoutKind::Continuous, PageLayoutKind::Spread}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const auto worker = std::make_shared<PageWorker>(256 << 20);
    view.setTileStore(worker);
    view.setLayout(layout);
    view.setZoomMode(ZoomMode::FitWidth);
    view.setBookPages(static_cast<int>(pages.size()));
    view.setPage(pages[0], {});
    view.setSmoothing(true);
    const auto goTo = [&](int index) {
      view.setShownIndex(index, true);
      view.showPage();
      const std::vector<int> near = view.pagesNearView();
      for (int at : near)
        if (!view.holdsPage(at)) view.setPageAt(at, pages[static_cast<size_t>(at)]);
      view.keepPagesOnly(near);
      view.viewport()->repaint();
      QCoreApplication::processEvents();  // the margin
    };
    goTo(0);
    const int first = view.pageTilesRendered();
    EXPECT_GT(first, 0);
    goTo(11);
    const int far = view.pageTilesRendered();
    EXPECT_GT(far, first);
    EXPECT_FALSE(view.holdsPage(0));
    EXPECT_GT(worker->usedBytes(), 0);
    goTo(0);
    EXPECT_EQ(view.pageTilesRendered(), far);
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const PagesShown s = ComparePagesShown(view, shown, pages.data(), {});
    EXPECT_GT(s.compared, 0);
    EXPECT_EQ(s.exact, s.compared);

    worker->setBudget(4 * tileBytes);
    goTo(11);
    const int small = view.pageTilesRendered();
    goTo(0);
    EXPECT_GT(view.pageTilesRendered(), small);
    EXPECT_LE(worker->usedBytes(), 4 * tileBytes);
  }
}

// Tiles of a margin round the view are made after painting, so a scroll of
// less than the margin renders nothing; a zoom first shows the pages' old
// tiles scaled (never blank), then the exact ones.
TEST_F(PageViewTest, ContinuousPagesGetAMarginAndAZoomShowsTheirOldTilesScaledFirst) {
  const PageModel pages[] = {test::StrokedPage(900, 1300), test::StrokedPage(900, 1300),
                             test::StrokedPage(900, 1300)};
  const auto grab = [&] {
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  view.setLayout(PageLayoutKind::Continuous);
  view.setZoomMode(ZoomMode::FitWidth);
  view.setBookPages(3);
  view.setPage(pages[0], {});
  for (int i = 0; i < 3; ++i) view.setPageAt(i, pages[i]);
  view.setSmoothing(true);
  view.setShownIndex(0, true);
  view.showPage();
  ASSERT_EQ(view.viewport()->devicePixelRatioF(), 1.0);
  view.viewport()->repaint();
  const int painted = view.pageTilesRendered();
  QCoreApplication::processEvents();
  const int withMargin = view.pageTilesRendered();
  EXPECT_GT(withMargin, painted);
  QScrollBar* bar = view.verticalScrollBar();
  for (const int step : {kTileSize / 2 - 1, -(kTileSize / 2 - 1)}) {
    bar->setValue(bar->value() + step);
    view.viewport()->repaint();
    EXPECT_EQ(view.pageTilesRendered(), withMargin) << step;
    const PagesShown s = ComparePagesShown(view, grab(), pages, {});
    EXPECT_EQ(s.exact, s.compared);
    QCoreApplication::processEvents();
  }

  // Zoomed in to full size: the fit-width tiles cover the view.
  const int before = view.pageTilesRendered();
  view.setZoomMode(ZoomMode::FullSize);
  view.showPage();
  view.viewport()->repaint();
  EXPECT_TRUE(view.showsScaledPageTiles());
  EXPECT_EQ(view.pageTilesRendered(), before);
  const QImage scaled = grab();
  const PagesShown roughly = ComparePagesShown(view, scaled, pages, {});
  ASSERT_GT(roughly.compared, 0);
  EXPECT_LT(roughly.exact, roughly.compared);
  // Not blank: the page's first column is a stroke.
  const PagePlace* first = view.pageLayout().place(0);
  ASSERT_NE(first, nullptr);
  const QPoint corner = first->rect.topLeft() - view.viewRect().topLeft() + QPoint(0, 40);
  EXPECT_LT(qRed(scaled.pixel(corner)), 128);
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.showsScaledPageTiles());
  EXPECT_GT(view.pageTilesRendered(), before);
  const PagesShown exact = ComparePagesShown(view, grab(), pages, {});
  EXPECT_EQ(exact.exact, exact.compared);
}

TEST_F(PageViewTest, RotationSwapsTheSheetAndSwitchesSmoothingOff) {
  QImage page = Page(1000, 1500);
  page.setPixel(999, 0, kPageBlack);
  view.setPageImage(page);
  view.showPage();
  ASSERT_TRUE(view.smoothing());
  view.rotatePage(true);
  EXPECT_EQ(view.plBase->size(), QSize(1125, 745));
  EXPECT_EQ(view.scrollRange(), QSize(1125, 745));
  EXPECT_EQ(view.pageImage().size(), QSize(1500, 1000));
  EXPECT_EQ(view.pageImage().pixel(1499, 999), kPageBlack);
  EXPECT_FALSE(view.smoothing());
  view.rotatePage(true);
  view.rotatePage(false);
  view.rotatePage(false);
  EXPECT_EQ(view.pageImage(), page);
  view.mirrorPage(true);
  EXPECT_EQ(view.pageImage().pixel(0, 0), kPageBlack);
}

TEST_F(PageViewTest, DraggingMovesTheScrollPositionsAndBackRestoresThem) {
  view.setZoomMode(ZoomMode::FullSize);
  view.setPageImage(Page(2000, 3000));
  view.showPage();
  view.horizontalScrollBar()->setValue(300);
  view.verticalScrollBar()->setValue(400);
  QWidget* image = view.imPDGImage;
  QTest::mousePress(image, Qt::LeftButton, {}, QPoint(500, 600));
  QMouseEvent move(QEvent::MouseMove, QPointF(450, 570), image->mapToGlobal(QPointF(450, 570)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(image, &move);
  EXPECT_EQ(view.horizontalScrollBar()->value(), 350);
  EXPECT_EQ(view.verticalScrollBar()->value(), 430);
  // The image moved with the sheet: the grabbed point is back under (500, 600).
  QMouseEvent back(QEvent::MouseMove, QPointF(500, 600), image->mapToGlobal(QPointF(500, 600)),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(image, &back);
  EXPECT_EQ(view.horizontalScrollBar()->value(), 350);
  QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(500, 600));
  EXPECT_EQ(view.dragAnchor(), QPoint());

  // A press at (0, 0) starts no drag.
  // (QTest would read a null point as the widget's centre.)
  QMouseEvent origin(QEvent::MouseButtonPress, QPointF(0, 0), image->mapToGlobal(QPointF(0, 0)),
                     Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(image, &origin);
  EXPECT_EQ(view.dragAnchor(), QPoint());
  QMouseEvent far(QEvent::MouseMove, QPointF(100, 100), image->mapToGlobal(QPointF(100, 100)),
                  Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(image, &far);
  EXPECT_EQ(view.horizontalScrollBar()->value(), 350);
}

}  // namespace
}  // namespace zelk
