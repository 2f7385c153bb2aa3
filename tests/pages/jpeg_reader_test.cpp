#include <gtest/gtest.h>

#include <QImage>

#include "page_writers.h"
#include "pages/jpeg_reader.h"

namespace zelk {
namespace {

QImage Halves(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(qRgb(200, 30, 40));
  for (int y = 0; y < h; ++y) {
    for (int x = w / 2; x < w; ++x) image.setPixel(x, y, qRgb(20, 60, 220));
  }
  return image;
}

JpegReadResult Read(const QByteArray& bytes, JpegReadOptions options = {}) {
  return ReadJpeg(reinterpret_cast<const uint8_t*>(bytes.constData()),
                  static_cast<size_t>(bytes.size()), options);
}

TEST(ReadJpeg, DecodesStraightIntoOpaqueArgb32InBothModes) {
  const QByteArray jpeg = samples::WriteJpeg(Halves(64, 32), 95);
  for (const bool fast : {false, true}) {
    const JpegReadResult read = Read(jpeg, {fast});
    ASSERT_FALSE(read.image.isNull()) << read.error.toStdString();
    EXPECT_EQ(read.image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(read.image.size(), QSize(64, 32));
    const QRgb left = read.image.pixel(10, 10);
    const QRgb right = read.image.pixel(50, 20);
    EXPECT_EQ(qAlpha(left), 255);
    EXPECT_EQ(qAlpha(right), 255);
    EXPECT_NEAR(qRed(left), 200, 12);
    EXPECT_NEAR(qBlue(left), 40, 12);
    EXPECT_NEAR(qBlue(right), 220, 12);
    EXPECT_NEAR(qRed(right), 20, 12);
  }
}

TEST(ReadJpeg, GreyscaleStreamsBecomeGreyPixels) {
  QImage grey(16, 16, QImage::Format_Grayscale8);
  grey.fill(100);
  const JpegReadResult read = Read(samples::WriteJpeg(grey));
  ASSERT_FALSE(read.image.isNull()) << read.error.toStdString();
  EXPECT_NEAR(qRed(read.image.pixel(8, 8)), 100, 3);
  EXPECT_EQ(qRed(read.image.pixel(8, 8)), qBlue(read.image.pixel(8, 8)));
}

TEST(ReadJpeg, BrokenAndOversizedStreamsReportWithoutAnImage) {
  const JpegReadResult garbage = Read(QByteArray("\xFF\xD8\xFF\xE0garbage", 11));
  EXPECT_TRUE(garbage.image.isNull());
  EXPECT_FALSE(garbage.error.isEmpty());
  EXPECT_FALSE(garbage.tooLarge);
  EXPECT_TRUE(Read(QByteArray()).image.isNull());

  JpegReadOptions small;
  small.maxImageBytes = 64 * 32 * 4 - 1;
  const JpegReadResult big = Read(samples::WriteJpeg(Halves(64, 32)), small);
  EXPECT_TRUE(big.image.isNull());
  EXPECT_TRUE(big.tooLarge);
  EXPECT_EQ(big.width, 64);
  EXPECT_EQ(big.height, 32);
  EXPECT_TRUE(big.error.contains(QStringLiteral("64 X 32")));
}

}  // namespace
}  // namespace zelk
