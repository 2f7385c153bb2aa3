/*
 * Converts a QImage to 32-bit RGB only when needed, hands its rows and stride to EncodePngRgb32,
 * and copies the PNG bytes into a QByteArray.
 */
#include "tools/png_encode.h"

#include "tools/png_rgb.h"

namespace zelk::tools {

QByteArray EncodePng(const QImage& image) {
  if (image.isNull()) return {};
  // ARGB32 is passed through as is, because the encoder reads only the colour bytes.
  const QImage rgb32 =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
          ? image
          : image.convertToFormat(QImage::Format_RGB32);
  const std::vector<uint8_t> png =
      EncodePngRgb32(reinterpret_cast<const uint32_t*>(rgb32.constBits()), rgb32.width(),
                     rgb32.height(), rgb32.bytesPerLine());
  return QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
}

}  // namespace zelk::tools
