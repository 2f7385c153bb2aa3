#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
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
// The same into `buffer` (see Group4Coder); the code, in it.
std::span<const uint8_t> EncodeGroup4(const uint8_t* rows, int32_t stride, int32_t width,
                                      int32_t height, size_t rowsSize,
                                      std::vector<uint8_t>& buffer);

// The same coding a row at a time, from the row's bits or from its changing
// elements, into a buffer the caller keeps from page to page.
class Group4Coder {
 public:
  // A page `width` pixels wide (positive), coded into `buffer`; what the
  // buffer held is overwritten, and it only grows.
  Group4Coder(int32_t width, std::vector<uint8_t>& buffer);

  // The next row, in EncodeGroup4's layout.
  void AddRow(const uint8_t* row);
  // The next row from its changing elements: `count` positions, rising, each
  // inside the width, where a pixel differs from the one on its left (left
  // of the row is white).
  void AddChanges(const int32_t* changes, size_t count);
  // Ends the page: the end-of-facsimile-block code, zero bits to the byte.
  // The page's code, in the buffer.
  std::span<const uint8_t> Finish();

 private:
  void Code();
  // Room for at least `bytes` more bytes in the buffer.
  void Reserve(size_t bytes) {
    if (out_.size() - used_ < bytes) out_.resize(std::max(out_.size() * 2, used_ + bytes));
  }

  int32_t width_;
  std::vector<uint8_t>& out_;
  size_t used_ = 0;
  // Code words go out most significant bit first, through a 64-bit register
  // emptied 32 bits at a time: only its low count_ bits are still to go.
  uint64_t acc_ = 0;
  int count_ = 0;  // below 32 between rows
  // Change lists from their second entry on, after a −1, each closed by the
  // width four times, with room for the width plus ten: the row above and
  // the row being coded.
  std::vector<int32_t> ref_;
  std::vector<int32_t> cur_;
};

}  // namespace zelk
