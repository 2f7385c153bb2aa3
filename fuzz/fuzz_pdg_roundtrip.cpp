// Any image through PdgEncode and back: the decoded pixels must equal the
// image's, or the encoder must refuse it. The first four bytes give the
// width and height, the rest the rows (repeated to fill them).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/pdg_decode.h"
#include "codecs/pdg_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  zelk::BiLevelImage image;
  image.width = (data[0] | (data[1] << 8)) % 12000;
  image.height = (data[2] | (data[3] << 8)) % 200;
  image.stride = zelk::PdgDecode::StrideFor(image.width);
  const size_t total = static_cast<size_t>(image.stride) * static_cast<size_t>(image.height);
  image.rows.resize(total);
  for (size_t i = 0; i < total; ++i) image.rows[i] = data[4 + i % (size - 4)];

  const std::vector<uint8_t> record = zelk::PdgEncode(image);
  if (record.empty()) return 0;  // more changes in a row than the decoder can hold
  zelk::PdgDecode decoder;
  if (decoder.Decode(record.data(), static_cast<uint32_t>(record.size())) != 0) __builtin_trap();
  if (decoder.GetWidth() != image.width || decoder.GetHeight() != image.height) __builtin_trap();
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* a = image.rows.data() + static_cast<size_t>(y) * image.stride;
    const uint8_t* b = decoder.GetBits() + static_cast<size_t>(y) * image.stride;
    for (int32_t x = 0; x < image.width; ++x) {
      if (((a[x >> 3] ^ b[x >> 3]) >> (7 - (x & 7))) & 1) __builtin_trap();
    }
  }
  return 0;
}
