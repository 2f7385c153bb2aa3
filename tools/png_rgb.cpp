/*
 * Builds a whole PNG file in memory from 32-bit pixels. Each row is Sub-filtered into one raw
 * buffer, and that buffer is compressed as a single zlib stream. The stream is then wrapped as the
 * signature followed by the IHDR, IDAT and IEND chunks, each written by PutChunk.
 */
#include "tools/png_rgb.h"

#include <zlib.h>

namespace zelk::tools {
namespace {

// Writes most significant byte first, as PNG stores every length and size.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  PutU32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  // start points at the type bytes, so the length written just before is left out of the CRC.
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePngRgb32(const uint32_t* pixels, int width, int height,
                                    ptrdiff_t stride) {
  if (pixels == nullptr || width <= 0 || height <= 0) return {};
  // Three bytes per pixel plus the filter byte, so a 10-pixel row takes 31 bytes.
  const size_t rowBytes = static_cast<size_t>(width) * 3 + 1;

  // Every row: filter type 1 (Sub), then each byte less the same channel of
  // the pixel to its left.
  std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // stride counts bytes, so the step is taken on a byte pointer; padded rows work as long as
    // stride is at least width*4.
    const auto* in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                       stride * static_cast<ptrdiff_t>(y));
    uint8_t* out = raw.data() + rowBytes * static_cast<size_t>(y);
    *out++ = 1;
    // The left neighbour of each row's first pixel counts as zero. Red values 200 then 50 are
    // stored as 200, then 50-200 wrapped to 106.
    int r = 0, g = 0, b = 0;
    for (int x = 0; x < width; ++x) {
      const int nr = static_cast<int>((in[x] >> 16) & 0xFF);
      const int ng = static_cast<int>((in[x] >> 8) & 0xFF);
      const int nb = static_cast<int>(in[x] & 0xFF);
      *out++ = static_cast<uint8_t>(nr - r);
      *out++ = static_cast<uint8_t>(ng - g);
      *out++ = static_cast<uint8_t>(nb - b);
      r = nr;
      g = ng;
      b = nb;
    }
  }
  // compressBound is a worst case; compress2 shrinks packedSize to the bytes it wrote, and IDAT
  // uses that count.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_SPEED) != Z_OK) {
    return {};
  }

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> png(kSignature, kSignature + 8);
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
