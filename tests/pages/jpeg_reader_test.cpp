#include <gtest/gtest.h>

#include <QImage>

#include "page_writers.h"
#include "pages/jpeg_reader.h"
#include "testkit/allocation_peak.h"
#include "testkit/page_fixtures.h"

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

// Each scan is a pass over the whole picture: 2,700 empty scans made a 126 KB
// stream cost half a minute. Past the limit the stream ends with an error.
TEST(ReadJpeg, ProgressiveStreamsPastTheScanLimitAreRefused) {
  struct Case {
    int scans;
    bool decoded;
  };
  for (const Case& c : {Case{10, true}, Case{kMaxJpegScans, true}, Case{kMaxJpegScans + 1, false},
                        Case{2700, false}}) {
    SCOPED_TRACE(c.scans);
    const JpegReadResult read = Read(test::ProgressiveStream(256, 256, 1, c.scans));
    EXPECT_EQ(read.image.isNull(), !c.decoded) << read.error.toStdString();
    EXPECT_FALSE(read.tooLarge);
    if (!c.decoded) {
      EXPECT_EQ(read.error, QStringLiteral("JPEG: more than %1 scans").arg(kMaxJpegScans));
    }
  }
}

// A multi-scan stream holds 2 bytes per sample of every component until its
// last scan: a 279-byte CMYK stream claiming 11585 x 11585 pixels fits the
// 512 MiB picture cap but needed 1 GiB more. The coefficients count against
// the cap, and the refusal comes before anything large is allocated.
TEST(ReadJpeg, MultiScanStreamsCountTheirCoefficientsAgainstTheCap) {
  struct Case {
    int side, components;
    qint64 cap;
    bool tooLarge;
  };
  for (const Case& c : {Case{11585, 4, kMaxPageImageBytes, true},
                        // 7.5 MiB of picture, 15 MiB of coefficients.
                        Case{1400, 4, 16 << 20, true}, Case{1400, 1, 16 << 20, false},
                        Case{64, 4, kMaxPageImageBytes, false}}) {
    SCOPED_TRACE(std::to_string(c.side) + " x " + std::to_string(c.components));
    JpegReadOptions options;
    options.maxImageBytes = c.cap;
    JpegReadResult read;
    const long long peak = test::AllocationPeak(
        [&] { read = Read(test::ProgressiveStream(c.side, c.side, c.components, 2), options); });
    EXPECT_EQ(read.tooLarge, c.tooLarge) << read.error.toStdString();
    EXPECT_EQ(read.image.isNull(), c.tooLarge);
    if (c.tooLarge) {
      EXPECT_TRUE(read.error.contains(QStringLiteral("%1 X %1").arg(c.side)))
          << read.error.toStdString();
      EXPECT_LT(peak, 1 << 20);
    }
  }
}

// A figure is drawn into its rectangle; decoding it bigger than that only
// costs memory and time. The scale is the smallest that still covers it.
TEST(ReadJpeg, CoverSizeDecodesAtTheSmallestScaleThatCoversIt) {
  const QByteArray jpeg = samples::WriteJpeg(Halves(800, 600), 90);
  struct Case {
    QSize cover;
    QSize decoded;
  };
  for (const Case& c :
       {Case{QSize(100, 75), QSize(100, 75)}, Case{QSize(1, 1), QSize(100, 75)},
        Case{QSize(101, 10), QSize(200, 150)}, Case{QSize(10, 300), QSize(400, 300)},
        Case{QSize(401, 300), QSize(800, 600)}, Case{QSize(5000, 5000), QSize(800, 600)},
        Case{QSize(), QSize(800, 600)}}) {
    SCOPED_TRACE(std::to_string(c.cover.width()) + " x " + std::to_string(c.cover.height()));
    JpegReadOptions options;
    options.coverSize = c.cover;
    const JpegReadResult read = Read(jpeg, options);
    ASSERT_FALSE(read.image.isNull()) << read.error.toStdString();
    EXPECT_EQ(read.image.size(), c.decoded);
    EXPECT_EQ(QSize(read.width, read.height), c.decoded);
    // Still the picture: red on the left, blue on the right.
    EXPECT_GT(qRed(read.image.pixel(2, 2)), 150);
    EXPECT_GT(qBlue(read.image.pixel(c.decoded.width() - 3, 2)), 150);
  }
}

}  // namespace
}  // namespace zelk
