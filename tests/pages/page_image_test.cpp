#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "pages/page_image.h"
#include "testkit/reference_composition.h"

namespace zelk {
namespace {

using test::ExpandBiLevelRows;
using test::MirrorPageImage;
using test::RotatePageImage;
using test::ScalePageImage;

QImage Pattern(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) & 0xFF));
  }
  return image;
}

TEST(ExpandBiLevelRows, OneBitsAreWhiteAndTheLastColumnOfAnOddWidthShows) {
  // 1001 pixels: 126 bytes a row, the last byte holding one pixel.
  constexpr int kWidth = 1001;
  constexpr int kStride = 128;  // rounded up to 32-bit words
  std::vector<uint8_t> bits(kStride * 2, 0xFF);
  bits[0] = 0x7F;              // 01111111: pixel 0 of row 0 black
  bits[125] = 0x7F;            // pixel 1000 of row 0 black
  bits[kStride + 125] = 0x80;  // row 1: pixel 1000 white, the rest of the byte ignored
  bits[kStride + 124] = 0xFE;  // 11111110: pixel 999 of row 1 black
  const QImage image = ExpandBiLevelRows(bits.data(), kStride, kWidth, 2);
  ASSERT_EQ(image.size(), QSize(kWidth, 2));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(0, 0), kPageBlack);
  EXPECT_EQ(image.pixel(1, 0), kPageWhite);
  EXPECT_EQ(image.pixel(1000, 0), kPageBlack);
  EXPECT_EQ(image.pixel(999, 1), kPageBlack);
  EXPECT_EQ(image.pixel(1000, 1), kPageWhite);
  EXPECT_EQ(image.pixel(998, 1), kPageWhite);
}

TEST(ExpandBiLevelRows, FullPagesSplitAcrossThreadsKeepEveryRow) {
  // Past the size at which the lower half goes to a second thread.
  constexpr int kWidth = 2480;
  constexpr int kHeight = 1800;
  constexpr int kStride = 312;
  std::vector<uint8_t> bits(static_cast<size_t>(kStride) * kHeight, 0xFF);
  for (int y = 0; y < kHeight; ++y) bits[y * kStride + (y % 310)] = 0x00;  // 8 black pixels
  const QImage image = ExpandBiLevelRows(bits.data(), kStride, kWidth, kHeight);
  ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
  for (int y : {0, 1, kHeight / 2 - 1, kHeight / 2, kHeight / 2 + 1, kHeight - 1}) {
    const int x = (y % 310) * 8;
    EXPECT_EQ(image.pixel(x, y), kPageBlack) << y;
    EXPECT_EQ(image.pixel(x + 7, y), kPageBlack) << y;
    EXPECT_EQ(image.pixel((x + 8) % kWidth, y), kPageWhite) << y;
  }
}

TEST(ExpandBiLevelRows, EmptySizesGiveANullImage) {
  const uint8_t bits[4] = {};
  EXPECT_TRUE(ExpandBiLevelRows(bits, 4, 0, 5).isNull());
  EXPECT_TRUE(ExpandBiLevelRows(bits, 4, 5, 0).isNull());
  EXPECT_TRUE(ExpandBiLevelRows(nullptr, 4, 5, 5).isNull());
}

TEST(PageImageCap, RefusesPagesPastTheCapWithoutOverflow) {
  EXPECT_TRUE(PageImageFits(65535, 2048));    // 512 MiB less a little
  EXPECT_FALSE(PageImageFits(65535, 65535));  // 16 GiB
  EXPECT_TRUE(PageImageFits(8192, 16384));    // exactly 512 MiB
  EXPECT_FALSE(PageImageFits(8192, 16385));
  EXPECT_FALSE(PageImageFits(1ll << 40, 1ll << 40));  // would overflow a product
  EXPECT_TRUE(PageImageFits(0, 0));
  EXPECT_FALSE(PageImageFits(-1, 4));
}

TEST(ApplyPageColours, BlackInkOnWhitePaperTouchesNoPixel) {
  QImage image = ExpandBiLevelRows(std::vector<uint8_t>(8, 0x0F).data(), 4, 8, 2);
  const QImage shared = image;  // a write would detach from this copy
  ApplyPageColours(image, kPageBlack, kPageWhite);
  EXPECT_EQ(image.cacheKey(), shared.cacheKey());
  EXPECT_EQ(image.constBits(), shared.constBits());
}

TEST(ApplyPageColours, MapsOnlyPureBlackAndWhite) {
  QImage image(4, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, kPageBlack);
  image.setPixel(1, 0, kPageWhite);
  image.setPixel(2, 0, qRgb(10, 20, 30));  // a figure's pixel
  image.setPixel(3, 0, qRgb(254, 255, 255));
  const QRgb red = PixelFromColourValue(0x0000FF);  // 00BBGGRR
  const QRgb paper = PixelFromColourValue(0xB0E0F0);
  EXPECT_EQ(red, qRgb(255, 0, 0));
  EXPECT_EQ(paper, qRgb(0xF0, 0xE0, 0xB0));
  ApplyPageColours(image, red, paper);
  EXPECT_EQ(image.pixel(0, 0), red);
  EXPECT_EQ(image.pixel(1, 0), paper);
  EXPECT_EQ(image.pixel(2, 0), qRgb(10, 20, 30));
  EXPECT_EQ(image.pixel(3, 0), qRgb(254, 255, 255));
  // Only the ink changes: white stays white.
  QImage second(2, 1, QImage::Format_ARGB32);
  second.setPixel(0, 0, kPageBlack);
  second.setPixel(1, 0, kPageWhite);
  ApplyPageColours(second, red, kPageWhite);
  EXPECT_EQ(second.pixel(0, 0), red);
  EXPECT_EQ(second.pixel(1, 0), kPageWhite);
}

// A pooled image's pixels go back to its pool with its last copy, not
// before, and the next image of that size is drawn into the same block.
TEST(PooledImage, TheLastCopyGivesTheBlockBackForTheNextImage) {
  RowBlockPool pool(4, 1 << 20);
  const uchar* first = nullptr;
  {
    QImage image = PooledImage(64, 32, QImage::Format_RGB32, pool);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(64, 32));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.bytesPerLine(), 64 * 4);
    image.fill(qRgb(10, 20, 30));
    first = image.constBits();
    const QImage copy = image;
    image = QImage();
    EXPECT_EQ(pool.KeptBlocks(), 0);  // the copy still holds it
    EXPECT_EQ(copy.pixel(63, 31), qRgb(10, 20, 30));
  }
  EXPECT_EQ(pool.KeptBlocks(), 1);
  const QImage next = PooledImage(64, 32, QImage::Format_ARGB32, pool);
  EXPECT_EQ(next.constBits(), first);
  EXPECT_EQ(pool.KeptBlocks(), 0);
  // Empty sizes give nothing and take nothing.
  EXPECT_TRUE(PooledImage(0, 10, QImage::Format_RGB32, pool).isNull());
  EXPECT_TRUE(PooledImage(10, -1, QImage::Format_RGB32, pool).isNull());
}

TEST(RotatePageImage, QuarterTurnsMovePixelsAsSpecifiedAndComeBack) {
  const QImage page = Pattern(5, 3);
  const QImage cw = RotatePageImage(page, true);
  ASSERT_EQ(cw.size(), QSize(3, 5));
  // (x, y) -> (H - 1 - y, x)
  EXPECT_EQ(cw.pixel(3 - 1 - 0, 4), page.pixel(4, 0));
  EXPECT_EQ(cw.pixel(3 - 1 - 2, 1), page.pixel(1, 2));
  const QImage ccw = RotatePageImage(page, false);
  ASSERT_EQ(ccw.size(), QSize(3, 5));
  // (x, y) -> (y, W - 1 - x)
  EXPECT_EQ(ccw.pixel(0, 5 - 1 - 4), page.pixel(4, 0));
  EXPECT_EQ(ccw.pixel(2, 5 - 1 - 1), page.pixel(1, 2));

  QImage twice = RotatePageImage(RotatePageImage(page, true), true);
  twice = RotatePageImage(RotatePageImage(twice, false), false);
  EXPECT_EQ(twice, page);
  QImage four = page;
  for (int i = 0; i < 4; ++i) four = RotatePageImage(four, true);
  EXPECT_EQ(four, page);
  EXPECT_NE(RotatePageImage(RotatePageImage(page, true), true), page);
}

TEST(MirrorPageImage, LeftRightAndTopBottom) {
  const QImage page = Pattern(4, 3);
  const QImage h = MirrorPageImage(page, true);
  const QImage v = MirrorPageImage(page, false);
  EXPECT_EQ(h.pixel(0, 1), page.pixel(3, 1));
  EXPECT_EQ(v.pixel(1, 0), page.pixel(1, 2));
  EXPECT_EQ(MirrorPageImage(h, true), page);
}

// Thin black strokes one pixel wide every fourth column, as bi-level text has.
QImage Strokes(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(kPageWhite);
  for (int x = 1; x < w; x += 4) {
    for (int y = 0; y < h; ++y) image.setPixel(x, y, kPageBlack);
  }
  return image;
}

TEST(ScalePageImage, SmoothShrinkingAveragesSoNoStrokeDropsOut) {
  const QImage page = Strokes(400, 40);
  const QImage smooth = ScalePageImage(page, QSize(100, 10), true);
  ASSERT_EQ(smooth.size(), QSize(100, 10));
  // Every target pixel covers one stroke pixel of four: a grey near 3/4 white.
  for (int x = 0; x < 100; ++x) {
    EXPECT_NEAR(qGray(smooth.pixel(x, 5)), 191, 12) << x;
  }
  // Nearest neighbour keeps pure black or white only.
  const QImage nearest = ScalePageImage(page, QSize(100, 10), false);
  for (int x = 0; x < 100; ++x) {
    const int g = qGray(nearest.pixel(x, 5));
    EXPECT_TRUE(g == 0 || g == 255) << x;
  }
}

TEST(ScalePageImage, SmoothEnlargingInterpolatesNearestDoesNot) {
  QImage page(2, 1, QImage::Format_ARGB32);
  page.setPixel(0, 0, kPageBlack);
  page.setPixel(1, 0, kPageWhite);
  const QImage smooth = ScalePageImage(page, QSize(8, 1), true);
  const QImage nearest = ScalePageImage(page, QSize(8, 1), false);
  int greys = 0;
  for (int x = 0; x < 8; ++x) {
    const int g = qGray(smooth.pixel(x, 0));
    if (g > 0 && g < 255) ++greys;
    const int n = qGray(nearest.pixel(x, 0));
    EXPECT_TRUE(n == 0 || n == 255);
  }
  EXPECT_GE(greys, 2);
  EXPECT_EQ(qGray(nearest.pixel(0, 0)), 0);
  EXPECT_EQ(qGray(nearest.pixel(7, 0)), 255);
}

}  // namespace
}  // namespace zelk
