#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/page_view.h"
#include "pages/page_pixels.h"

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
  const QImage& rendered = page->scaledImage();
  EXPECT_DOUBLE_EQ(rendered.devicePixelRatio(), 2.0);
  EXPECT_EQ(rendered.size(), page->size() * 2);
  EXPECT_FALSE(ColumnsComeInPairs(rendered));
  // What is painted is that copy, pixel for pixel.
  const QImage painted = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(painted.size(), rendered.size());
  EXPECT_EQ(painted, rendered.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace zelk
