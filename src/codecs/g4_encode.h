#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk {

// Codes bi-level rows as a bare ITU-T T.6 (Group 4) stream, for a PDF
// CCITTFaxDecode filter with K -1 and BlackIs1 false: every row coded
// against the one above (an all-white row above the first), no end-of-line
// codes, the end-of-facsimile-block code at the end, zero bits to the byte.
// The modes are chosen as the recommendation's coding procedure chooses them
// (pass when b2 lies left of a1, vertical when a1 is within three of b1,
// horizontal otherwise), so the stream is the one a conforming coder writes.
//
// `rows` are in the decoder's layout: top-down, `stride` bytes apart, most
// significant bit first, 1 white. Bits past the width are ignored. Empty when
// the size is not positive or the rows are too short.
// Whether `rowsSize` bytes hold `height` rows `stride` bytes apart, each
// long enough for `width` pixels, of a positive size.
bool BiLevelRowsFit(const uint8_t* rows, int32_t stride, int32_t width, int32_t height,
                    size_t rowsSize);

std::vector<uint8_t> EncodeGroup4(const uint8_t* rows, int32_t stride, int32_t width,
                                  int32_t height, size_t rowsSize);

}  // namespace zelk
