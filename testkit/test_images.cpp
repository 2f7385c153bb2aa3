/*
 * Builds and compares bi-level test pages held as packed rows, one bit per pixel with 1 white, the
 * leftmost pixel in the high bit, rows `stride` bytes apart as PdgDecode::StrideFor gives.
 * WhiteImage makes the blank page that the generators draw on with SetPixel and FillRect.
 * RandomImage scatters black pixels and random padding bits; TextLikePage draws glyph-like
 * strokes, a ruled dithered box and specks. SamePixels looks only inside the width, so padding
 * never affects it.
 */
#include "testkit/test_images.h"

#include <algorithm>

#include "codecs/pdg_decode.h"

namespace zelk::test {

BiLevelImage WhiteImage(int32_t width, int32_t height) {
  BiLevelImage image;
  image.width = width;
  image.height = height;
  image.stride = PdgDecode::StrideFor(width);
  // 0xFF whitens the padding bits too.
  image.rows.assign(static_cast<size_t>(image.stride) * static_cast<size_t>(height), 0xFF);
  return image;
}

bool Pixel(const BiLevelImage& image, int32_t x, int32_t y) {
  // x must be below stride * 8 and y below height; nothing here checks them. E.g. x = 10 reads
  // byte 1, bit 0x20.
  const uint8_t byte = image.rows[static_cast<size_t>(y) * image.stride + x / 8];
  return (byte >> (7 - x % 8)) & 1;
}

void SetPixel(BiLevelImage& image, int32_t x, int32_t y, bool white) {
  uint8_t& byte = image.rows[static_cast<size_t>(y) * image.stride + x / 8];
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  byte = white ? (byte | bit) : (byte & ~bit);
}

BiLevelImage RandomImage(std::mt19937& rng, int32_t width, int32_t height, double ink) {
  BiLevelImage image = WhiteImage(width, height);
  // `ink` is each pixel's chance of being black.
  std::bernoulli_distribution black(ink);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (black(rng)) SetPixel(image, x, y, false);
    }
  }
  // Garbage in the padding must not matter to the coder.
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = width; x < image.stride * 8; ++x) SetPixel(image, x, y, rng() & 1);
  }
  return image;
}

namespace {

void FillRect(BiLevelImage& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool white) {
  // Clips to the image; the rectangle is half-open, and empty or inverted ranges draw nothing.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, image.width);
  y1 = std::min(y1, image.height);
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) SetPixel(image, x, y, white);
  }
}

}  // namespace

BiLevelImage TextLikePage(std::mt19937& rng, int32_t width, int32_t height) {
  BiLevelImage image = WhiteImage(width, height);
  auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Sizes follow the width: 1200 gives margin 100, glyph 30, stroke 3, so lines are 45 rows apart
  // and glyphs 35 columns apart.
  const int32_t margin = std::max(1, width / 12);
  const int32_t glyph = std::max(4, width / 40);
  const int32_t stroke = std::max(1, glyph / 8);
  // Lines of glyphs: each glyph a few horizontal, vertical and slanted strokes.
  for (int32_t top = margin; top + glyph < height - margin; top += glyph + glyph / 2) {
    for (int32_t left = margin; left + glyph < width - margin; left += glyph + glyph / 6) {
      // About one glyph in 31 is left blank.
      if (uniform(0, 30) == 0) continue;  // a space
      const int strokes = uniform(3, 9);
      for (int s = 0; s < strokes; ++s) {
        const int kind = uniform(0, 2);
        const int32_t x = left + uniform(0, glyph - 1);
        const int32_t y = top + uniform(0, glyph - 1);
        const int32_t len = uniform(glyph / 3, glyph);
        if (kind == 0)
          FillRect(image, left + uniform(0, glyph / 2), y, left + len, y + stroke, false);
        if (kind == 1)
          FillRect(image, x, top + uniform(0, glyph / 2), x + stroke, top + len, false);
        if (kind == 2) {
          // Steps down one row and half a pixel right per step.
          for (int32_t i = 0; i < len; ++i)
            FillRect(image, x + i / 2, y + i, x + i / 2 + stroke, y + i + 1, false);
        }
      }
    }
  }
  // A ruled box with a dithered grey inside.
  const int32_t bx = uniform(0, std::max(0, width / 2));
  const int32_t by = uniform(0, std::max(0, height / 2));
  const int32_t bw = std::max(2, width / 4);
  const int32_t bh = std::max(2, height / 6);
  FillRect(image, bx, by, bx + bw, by + bh, false);
  // Whitening the inside leaves a one-pixel black frame.
  FillRect(image, bx + 1, by + 1, bx + bw - 1, by + bh - 1, true);
  // SetPixel does not clip, so the dither loops stop at the page edge themselves.
  for (int32_t y = by + 2; y < std::min(by + bh - 2, height); ++y) {
    for (int32_t x = bx + 2; x < std::min(bx + bw - 2, width); ++x) {
      // Three of the seven residues of 3x + 5y are black, about 43% grey.
      if (((x * 3 + y * 5) % 7) < 3) SetPixel(image, x, y, false);
    }
  }
  // Speckle.
  const int specks = width * height / 2000;
  for (int i = 0; i < specks; ++i) {
    if (width > 0 && height > 0)
      SetPixel(image, uniform(0, width - 1), uniform(0, height - 1), false);
  }
  return image;
}

bool SamePixels(const BiLevelImage& a, const BiLevelImage& b) {
  // Strides may differ; only the size and the pixels count.
  if (a.width != b.width || a.height != b.height) return false;
  for (int32_t y = 0; y < a.height; ++y) {
    for (int32_t x = 0; x < a.width; ++x) {
      if (Pixel(a, x, y) != Pixel(b, x, y)) return false;
    }
  }
  return true;
}

}  // namespace zelk::test
