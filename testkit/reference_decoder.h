#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk::test {

// The decoder written the plain way, one bit at a time through decision
// trees, with 64-bit positions: the model the table-driven G3Fax2D must
// match bit for bit, corrupt input included.
struct ReferenceResult {
  std::vector<uint8_t> rows;  // height × stride bytes
  uint64_t bitsConsumed = 0;  // by the rows that were decoded
  bool stopped = false;       // data ran out or a row overflowed its list
};

ReferenceResult ReferenceDecodePage(int32_t width, int32_t height, const uint8_t* data,
                                    size_t length, int32_t stride);

// The same rows painted one pixel at a time.
void ReferenceFillRow(const std::vector<int64_t>& changes, size_t count, uint8_t* row,
                      int32_t stride);

}  // namespace zelk::test
