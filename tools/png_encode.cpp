#include "tools/png_encode.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace zelk::tools {
namespace {

void PutU32(QByteArray& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 8), static_cast<char>(v)};
  out.append(bytes, 4);
}

// Length, type, data, and the CRC of type and data.
void PutChunk(QByteArray& out, const char type[4], const uint8_t* data, size_t size) {
  PutU32(out, static_cast<uint32_t>(size));
  const qsizetype start = out.size();
  out.append(type, 4);
  if (size > 0) out.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + start),
                          static_cast<uInt>(size + 4));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

QByteArray EncodePng(const QImage& image) {
  if (image.isNull()) return {};
  const QImage rgb32 =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
          ? image
          : image.convertToFormat(QImage::Format_RGB32);
  const int width = rgb32.width();
  const int height = rgb32.height();
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;

  // Every row: filter type 1 (Sub), then each byte less the same channel of
  // the pixel to its left.
  std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
    uint8_t* out = raw.data() + rowBytes * static_cast<size_t>(y);
    *out++ = 1;
    int r = 0, g = 0, b = 0;
    for (int x = 0; x < width; ++x) {
      const int nr = qRed(in[x]), ng = qGreen(in[x]), nb = qBlue(in[x]);
      *out++ = static_cast<uint8_t>(nr - r);
      *out++ = static_cast<uint8_t>(ng - g);
      *out++ = static_cast<uint8_t>(nb - b);
      r = nr;
      g = ng;
      b = nb;
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_SPEED) != Z_OK) {
    return {};
  }

  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  uint8_t header[13] = {};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
    header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
  }
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  // Compression, filter method and interlace all 0.
  PutChunk(png, "IHDR", header, sizeof header);
  PutChunk(png, "IDAT", packed.data(), packedSize);
  PutChunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace zelk::tools
