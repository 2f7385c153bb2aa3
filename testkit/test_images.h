#pragma once

#include <cstdint>
#include <random>

#include "codecs/pdg_encode.h"

namespace zelk::test {

// A white image with the decoder's stride (whole 32-bit words).
BiLevelImage WhiteImage(int32_t width, int32_t height);

bool Pixel(const BiLevelImage& image, int32_t x, int32_t y);  // true = white
void SetPixel(BiLevelImage& image, int32_t x, int32_t y, bool white);

// Independent pixels, each black with probability `ink`.
BiLevelImage RandomImage(std::mt19937& rng, int32_t width, int32_t height, double ink);

// Something like a scanned text page: margins, lines of glyph-sized blobs
// built from strokes, a ruled box, a dithered grey figure and speckle noise.
BiLevelImage TextLikePage(std::mt19937& rng, int32_t width, int32_t height);

// Whether two images have the same pixels inside the width (padding bits
// past it are ignored).
bool SamePixels(const BiLevelImage& a, const BiLevelImage& b);

}  // namespace zelk::test
