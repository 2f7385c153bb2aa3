#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk {

// Codes bi-level rows as a bare ITU-T T.6 (Group 4) stream through libtiff's
// fax coder, for a PDF CCITTFaxDecode filter with K -1 and BlackIs1 false.
// `rows` are in the decoder's layout: top-down, `stride` bytes apart, most
// significant bit first, 1 white. Bits past the width are ignored. Empty when
// the size is not positive, the rows are too short or libtiff fails.
std::vector<uint8_t> EncodeGroup4(const uint8_t* rows, int32_t stride, int32_t width,
                                  int32_t height, size_t rowsSize);

}  // namespace zelk
