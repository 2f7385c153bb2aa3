#pragma once

#include <cstddef>
#include <cstdint>

namespace zelk {

// What a PDF image dictionary needs to carry a JPEG stream as it is.
struct JpegHeader {
  bool ok = false;
  int width = 0;
  int height = 0;
  int components = 0;     // 1 grey, 3 colour, 4 CMYK
  bool inverted = false;  // Adobe CMYK, stored inverted
};

// Reads the stream's header with libjpeg; not ok when libjpeg refuses it, the
// size is zero or the component count is not 1, 3 or 4. Never throws.
JpegHeader ReadJpegHeader(const uint8_t* data, size_t size);

// The length of the stream up to and including its end marker (EOI), found by
// walking its marker segments and the entropy-coded data of its scans; `size`
// when the stream does not start with SOI or no end marker is found. What
// follows the end marker is no part of the picture.
size_t JpegStreamLength(const uint8_t* data, size_t size);

}  // namespace zelk
