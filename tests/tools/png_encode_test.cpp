#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include "tools/png_encode.h"

namespace zelk::tools {
namespace {

QImage Noise(int width, int height, QImage::Format format, quint32 seed) {
  QImage image(width, height, QImage::Format_ARGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, random.generate() | 0xFF000000u);
  return image.convertToFormat(format);
}

// What a PNG reader makes of the file is the picture, pixel for pixel: the
// Sub filter's differences wrap around at 256 and undo exactly, whatever the
// width, and pictures of other formats are written as their RGB32 form.
TEST(EncodePng, ReadsBackAsThePicture) {
  const struct {
    int width;
    int height;
    QImage::Format format;
  } cases[] = {
      {1, 1, QImage::Format_RGB32},       {181, 256, QImage::Format_RGB32},
      {3, 7, QImage::Format_ARGB32},      {256, 9, QImage::Format_RGB888},
      {17, 5, QImage::Format_Grayscale8},
  };
  quint32 seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
    const QImage picture = Noise(c.width, c.height, c.format, seed++);
    const QByteArray png = EncodePng(picture);
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    QImage read;
    ASSERT_TRUE(read.loadFromData(png, "PNG"));
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32),
              read.convertToFormat(QImage::Format_RGB32));
  }
  EXPECT_TRUE(EncodePng(QImage()).isEmpty());
}

}  // namespace
}  // namespace zelk::tools
