#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "codecs/pdg_encode.h"
#include "page_writers.h"

namespace zelk::test {

// A bi-level page whose pixel (x, y) is black when `black(x, y)` says so.
inline BiLevelImage BiLevel(int width, int height, const std::function<bool(int, int)>& black) {
  BiLevelImage image;
  image.width = width;
  image.height = height;
  image.stride = (width + 31) / 32 * 4;
  image.rows.assign(static_cast<size_t>(image.stride) * height, 0xFF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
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
  for (int i = 0; i < 4; ++i) record[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void Append(QByteArray& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.append(static_cast<char>(b));
}

// A progressive stream by hand: `components` components (4 reads as CMYK) of
// width x height (with a JFIF segment when `jfif`), one DC scan of them all and then `scans` - 1 AC
// scans of the first. No scan carries entropy data: libjpeg reads each as all zero coefficients, so
// a stream of a few hundred bytes costs what its claimed size and scan count make it cost.
inline QByteArray ProgressiveStream(int width, int height, int components, int scans,
                                    bool jfif = false) {
  QByteArray out;
  Append(out, {0xFF, 0xD8});
  if (jfif) {
    Append(out, {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  }
  Append(out, {0xFF, 0xDB, 0x00, 0x43, 0x00});  // one quantisation table of ones
  out.append(64, '\x01');
  const int sofLength = 8 + 3 * components;
  Append(out, {0xFF, 0xC2, 0x00, sofLength, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF,
               components});
  for (int c = 1; c <= components; ++c) Append(out, {c, 0x11, 0x00});
  // DC table 0 and AC table 0, each one code of one bit for symbol 0.
  for (int tableClass : {0x00, 0x10}) {
    Append(out, {0xFF, 0xC4, 0x00, 20, tableClass, 1});
    out.append(15, '\0');
    Append(out, {0x00});
  }
  Append(out, {0xFF, 0xDA, 0x00, 6 + 2 * components, components});
  for (int c = 1; c <= components; ++c) Append(out, {c, 0x00});
  Append(out, {0, 0, 0});
  for (int i = 1; i < scans; ++i) Append(out, {0xFF, 0xDA, 0x00, 8, 1, 1, 0x00, 1, 63, 0});
  Append(out, {0xFF, 0xD9});
  return out;
}

// A GIF89a of a width x height screen holding one 1 x 1 image at its corner:
// a red pixel, the rest the background. With `transparent`, colour 0 (the
// background) is transparent. Forty-odd bytes for any claimed size.
inline QByteArray TinyGif(int width, int height, bool transparent) {
  QByteArray out("GIF89a");
  Append(out, {width & 0xFF, width >> 8, height & 0xFF, height >> 8, 0x80, 0, 0});
  Append(out, {0, 0, 0, 0xFF, 0, 0});  // colour 0 black, colour 1 red
  Append(out, {0x21, 0xF9, 4, transparent ? 1 : 0, 0, 0, 0, 0});
  Append(out, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0});
  // Two-bit LZW: clear (4), colour 1, end (5), three bits each.
  Append(out, {2, 2, 0x4C, 0x01, 0, 0x3B});
  return out;
}

// A JPEG page of 16 x 16 pixels whose frame header claims `side` x `side`;
// libjpeg fills in what the data does not cover. A few hundred bytes that
// cost 4 * side^2 bytes when decoded at full size.
inline QByteArray JpegClaimingASquareOf(int side) {
  QByteArray jpeg = samples::WriteJpeg(Solid(16, 16, qRgb(90, 90, 90)), 90);
  const qsizetype frame = jpeg.indexOf("\xFF\xC0");  // baseline frame header
  if (frame < 0) return {};
  for (const qsizetype at : {frame + 5, frame + 7}) {  // height, then width, big-endian
    jpeg[at] = static_cast<char>(side >> 8);
    jpeg[at + 1] = static_cast<char>(side & 0xFF);
  }
  return jpeg;
}

}  // namespace zelk::test
