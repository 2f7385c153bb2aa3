/*
 * Builds test pages in memory: bi-level images from a predicate, PDG records encoded from them,
 * JPEG bytes, single-colour images, and little-endian patches into finished records.
 */
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "codecs/pdg_encode.h"
#include "page_writers.h"

namespace zelk::test {

// A bi-level page whose pixel (x, y) is black when `black(x, y)` says so.
inline BiLevelImage BiLevel(int width, int height, const std::function<bool(int, int)>& black) {
  BiLevelImage image;
  image.width = width;
  image.height = height;
  // Bytes per row, rounded up to whole 32-bit words: a width of 120 gives 151 / 32 = 4 words,
  // which is 16 bytes; a width of 1001 gives 128 bytes.
  image.stride = (width + 31) / 32 * 4;
  // All bits start at 1, which is white.
  image.rows.assign(static_cast<size_t>(image.stride) * height, 0xFF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bits run from the most significant bit of each byte: x = 9 clears mask 0x40 in byte 1 of
      // the row.
      if (black(x, y)) image.rows[y * image.stride + x / 8] &= ~(0x80 >> (x % 8));
    }
  }
  return image;
}

inline QByteArray PdgPage(const BiLevelImage& image, const PdgEncodeOptions& options = {}) {
  const std::vector<uint8_t> record = PdgEncode(image, options);
  return QByteArray(reinterpret_cast<const char*>(record.data()),
                    static_cast<qsizetype>(record.size()));
}

inline std::vector<uint8_t> JpegBytes(const QImage& image) {
  const QByteArray jpeg = samples::WriteJpeg(image, 95);
  return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
}

inline QImage Solid(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Writes a little-endian 32-bit number into a record.
inline void PutU32(QByteArray& record, qsizetype at, uint32_t v) {
  // The record must already hold four bytes at `at`: 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) record[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace zelk::test
