// Any image through our Group 4 coder: libtiff's decoder must give back every
// pixel inside the width, and libtiff's own coder must write the same bytes.
// The first four bytes give the width and height, the fifth the stride's
// slack, the rest the rows (repeated to fill them, padding bits included).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/g4_encode.h"
#include "fuzz_check.h"
#include "testkit/tiff_group4.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const int32_t width = (data[0] | (data[1] << 8)) % 9000;
  const int32_t height = (data[2] | (data[3] << 8)) % 64;
  const int32_t stride = (width + 7) / 8 + data[4] % 5;
  const size_t total = static_cast<size_t>(stride) * static_cast<size_t>(height);
  std::vector<uint8_t> rows(total);
  for (size_t i = 0; i < total; ++i) rows[i] = data[5 + i % (size - 5)];

  const std::vector<uint8_t> coded = zelk::EncodeGroup4(rows.data(), stride, width, height, total);
  if (width == 0 || height == 0) {
    CHECK(coded.empty());
    return 0;
  }
  CHECK(!coded.empty());
  CHECK(coded == zelk::test::LibtiffEncodeGroup4(rows.data(), stride, width, height, total));
  const std::optional<std::vector<uint8_t>> back =
      zelk::test::LibtiffDecodeGroup4(coded, width, height);
  CHECK(back.has_value());
  const size_t packed = (static_cast<size_t>(width) + 7) / 8;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* a = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
    const uint8_t* b = back->data() + static_cast<size_t>(y) * packed;
    for (int32_t x = 0; x < width; ++x) CHECK(((a[x >> 3] ^ b[x >> 3]) >> (7 - (x & 7)) & 1) == 0);
  }
  return 0;
}
