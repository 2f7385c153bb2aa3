#pragma once

#include <cstddef>
#include <cstdint>

namespace zelk {

// The fax codings of ITU-T T.4 and T.6 as TIFF files carry them.
enum class FaxCoding {
  // Modified Huffman rows without end-of-line codes, each row starting on a
  // byte boundary (TIFF compression 2).
  kModifiedHuffman,
  // T.4 one-dimensional coding: an end-of-line code (after any fill bits)
  // before each row (TIFF compression 3).
  kGroup3OneD,
  // T.4 two-dimensional coding: each end-of-line code followed by a tag bit,
  // 1 for a one-dimensional row, 0 for a row coded against the one above
  // (TIFF compression 3 with T4Options bit 0).
  kGroup3TwoD,
  // T.6: every row coded against the one above (TIFF compression 4).
  kGroup4,
};

struct FaxDecodeResult {
  // False when the arguments are out of range; nothing was written then.
  bool ok = false;
  // Rows decoded from the data, from the top. Rows below them were not:
  // the data ended or broke there, and they are left white.
  int32_t rowsDecoded = 0;
  // A Group 3 row that broke and was skipped to the next end-of-line code;
  // it holds what was decoded of it before the break.
  bool rowsSkipped = false;
};

// Decodes `height` rows of `width` pixels coded in `coding` into `rows`
// (top-down, `stride` bytes apart, most significant bit first, 1 white as
// the fax codes' white runs, bits past the width as they come). Every row
// starts against an all-white row above. With `lsbFirst` the data's bytes
// hold their first bit in the least significant place (TIFF FillOrder 2).
//
// A Group 4 code that is broken, a run past the row's end, or data that ends
// early stops the page at that row. A broken Group 3 row keeps what was
// decoded of it, and decoding goes on from the next end-of-line code. Codes
// of the uncompressed mode count as broken. Never reads outside `data` or
// writes outside `height` rows of `stride` bytes.
FaxDecodeResult DecodeFax(FaxCoding coding, bool lsbFirst, int32_t width, int32_t height,
                          const uint8_t* data, size_t length, uint8_t* rows, int32_t stride);

}  // namespace zelk
