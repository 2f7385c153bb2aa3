#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelk::test {

// libtiff's Group 4 coder and decoder, as the reference our own coder is held
// to. Rows are in the decoder's layout: top-down, `stride` bytes apart, most
// significant bit first, 1 white.

// The bare T.6 stream libtiff's coder writes for the rows (its strip of a
// one-strip TIFF). Empty when libtiff refuses.
std::vector<uint8_t> LibtiffEncodeGroup4(const uint8_t* rows, int32_t stride, int32_t width,
                                         int32_t height, size_t rowsSize);

// A bare T.6 stream decoded by libtiff into rows of (width + 7) / 8 bytes,
// bits past the width white. Nothing when libtiff reports an error or a
// warning (a broken code, rows that come out short or long).
std::optional<std::vector<uint8_t>> LibtiffDecodeGroup4(const std::vector<uint8_t>& coded,
                                                        int32_t width, int32_t height);

}  // namespace zelk::test
