// Any bytes as a PDG page for the thumbnailer's own path: it either leaves
// the page to the full command (nothing) or writes a PNG of the asked size,
// never reading outside the record or the figures' streams. The first byte
// gives the size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "tools/lean_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int side = 1 + data[0] % 96;
  const std::vector<uint8_t> png = zelk::tools::LeanPdgThumbnail(data + 1, size - 1, side);
  if (png.empty()) return 0;
  CHECK(png.size() > 33);
  CHECK(png[0] == 0x89 && png[1] == 'P' && png[2] == 'N' && png[3] == 'G');
  const auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
           static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
  };
  const uint32_t width = u32(16);
  const uint32_t height = u32(20);
  CHECK(width >= 1 && height >= 1);
  CHECK(width == static_cast<uint32_t>(side) || height == static_cast<uint32_t>(side));
  CHECK(width <= static_cast<uint32_t>(side) && height <= static_cast<uint32_t>(side));
  return 0;
}
