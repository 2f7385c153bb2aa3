// Data areas into G3Fax2D, checked row for row against the bit-at-a-time
// reference decoder. The first four bytes give the width and height.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "codecs/g3fax2d.h"
#include "codecs/pdg_decode.h"
#include "testkit/reference_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // Wide enough to overflow a row's change list, small enough to stay fast.
  const int32_t width = (data[0] | (data[1] << 8)) % 20000;
  const int32_t height = (data[2] | (data[3] << 8)) % 512;
  const size_t length = size - 4;
  std::vector<uint8_t> area(data + 4, data + size);  // exact size: overreads are caught
  const int32_t stride = zelk::PdgDecode::StrideFor(width);
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(height), 0xCD);
  zelk::G3Fax2D fax;
  if (fax.DecodePage(width, height, area.data(), length, rows.data(), stride) != 0) {
    __builtin_trap();
  }
  const zelk::test::ReferenceResult ref =
      zelk::test::ReferenceDecodePage(width, height, area.data(), length, stride);
  if (ref.rows != rows) __builtin_trap();
  return 0;
}
