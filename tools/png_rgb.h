#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk::tools {

// Opaque 32-bit pixels (0xAARRGGBB, alpha ignored), rows `stride` bytes
// apart, as an 8-bit RGB PNG file, written in one pass through zlib. Rows are
// coded with the Sub filter at zlib's fastest level: thumbnails are small,
// and their makers are started once per file. Empty when the size is not
// positive or zlib fails.
std::vector<uint8_t> EncodePngRgb32(const uint32_t* pixels, int width, int height,
                                    ptrdiff_t stride);

}  // namespace zelk::tools
