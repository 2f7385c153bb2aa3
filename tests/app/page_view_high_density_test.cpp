#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include "app/page_view.h"
#include "pages/page_pixels.h"
#include "shown_page.h"

namespace zelk {
namespace {

// Thin strokes every few pixels, so that a page drawn at logical pixels and
// then doubled differs from one drawn at device pixels.
QImage StripedPage(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(kPageWhite);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; x += 3) image.setPixel(x, y, kPageBlack);
  }
  return image;
}

// Whether every pair of device columns (2k, 2k + 1) is alike: what a copy
// made at logical pixels and stretched to the screen looks like.
bool ColumnsComeInPairs(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x + 1 < image.width(); x += 2) {
      if (image.pixel(x, y) != image.pixel(x + 1, y)) return false;
    }
  }
  return true;
}

TEST(PageViewHighDensity, ThePageIsRenderedAtDevicePixels) {
  PageView view;
  view.resize(770, 500);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_DOUBLE_EQ(view.devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 not in effect";
  view.setPageImage(StripedPage(1000, 1500));
  view.showPage();
  PageImageView* page = view.imPDGImage;
  const QImage rendered = page->wholeImage();
  EXPECT_DOUBLE_EQ(rendered.devicePixelRatio(), 2.0);
  EXPECT_EQ(rendered.size(), page->size() * 2);
  EXPECT_FALSE(ColumnsComeInPairs(rendered));
  // What is painted is that picture, pixel for pixel.
  const QImage painted = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(painted.size(), rendered.size());
  EXPECT_EQ(painted, rendered.convertToFormat(QImage::Format_RGB32));
}

// Scrolled anywhere, the screen shows the whole page's device pixels; only
// the tiles near the view are rendered.
TEST(PageViewHighDensity, AScrolledViewShowsTheWholePagesDevicePixels) {
  PageView view;
  view.resize(770, 500);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.setZoomMode(ZoomMode::FullSize);
  view.setPage(test::StrokedPage(1700, 2300), {});
  view.showPage();
  // 3400 × 4600 device pixels are 14 × 18 tiles; a view of about 1500 ×
  // 1000 device pixels and its margin meet at most 8 × 6 of them.
  int views = 0;
  for (const QPoint scroll : {QPoint(0, 0), QPoint(333, 917), QPoint(10000, 10000)}) {
    view.horizontalScrollBar()->setValue(scroll.x());
    view.verticalScrollBar()->setValue(scroll.y());
    view.imPDGImage->repaint();
    QCoreApplication::processEvents();
    const test::ShownPart s = test::ShownAndWhole(view);
    ASSERT_FALSE(s.part.isEmpty());
    EXPECT_TRUE(s.shown == s.whole) << scroll.x() << "," << scroll.y();
    EXPECT_LE(view.imPDGImage->tilesRendered(), ++views * 8 * 6);
  }
}

// A zoom shows the tiles of the old size scaled at once, never a blank
// view, and the tiles of the new size once they are made.
TEST(PageViewHighDensity, AZoomShowsTheOldTilesScaledUntilTheNewOnesAreMade) {
  PageView view;
  view.resize(770, 500);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  view.setZoomMode(ZoomMode::FitWidth);
  view.setPage(test::StrokedPage(1700, 2300), {});
  view.showPage();
  PageImageView* page = view.imPDGImage;
  page->repaint();
  QCoreApplication::processEvents();
  const int before = page->tilesRendered();
  ASSERT_GT(before, 0);

  // Zoomed in: the old tiles cover what is in view.
  view.setZoomMode(ZoomMode::FullSize);
  view.layOutSheet();
  const test::ShownPart scaled = test::ShownAndWhole(view);
  EXPECT_TRUE(page->showsScaledTiles());
  EXPECT_EQ(page->tilesRendered(), before);
  EXPECT_FALSE(scaled.shown == scaled.whole);
  // Not blank: ink where the page has ink. The page's first column is a
  // stroke.
  EXPECT_LT(qRed(scaled.shown.pixel(0, 40)), 128);
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->showsScaledTiles());
  EXPECT_GT(page->tilesRendered(), before);
  const test::ShownPart exact = test::ShownAndWhole(view);
  EXPECT_TRUE(exact.shown == exact.whole);

  // Zoomed far out, the old tiles do not cover the view: the new tiles are
  // made at once.
  view.setZoomMode(ZoomMode::Zoom);
  view.setZoomBarWidths(20, kZoomBarWidth);
  view.layOutSheet();
  const test::ShownPart smaller = test::ShownAndWhole(view);
  EXPECT_FALSE(page->showsScaledTiles());
  EXPECT_TRUE(smaller.shown == smaller.whole);
}

}  // namespace
}  // namespace zelk
