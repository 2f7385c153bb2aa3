#pragma once

#include <cstdint>
#include <vector>

namespace zelk {

// A bi-level image in the decoder's row layout: top-down rows `stride` bytes
// apart, pixel x at bit 7 - x % 8 of byte x / 8, 1 white, 0 black.
struct BiLevelImage {
  int32_t width = 0, height = 0, stride = 0;
  std::vector<uint8_t> rows;
};

// A JPEG figure drawn, stretched, into a rectangle of the page.
struct PdgFigureSource {
  uint16_t left = 0, top = 0, right = 0, bottom = 0;
  std::vector<uint8_t> jpeg;
};

struct PdgEncodeOptions {
  uint8_t typeCode = 0;
  std::vector<PdgFigureSource> figures;  // at most ten
};

// Makes a PDG page record whose data area G3Fax2D decodes back into exactly
// `image` (pixels inside the width; padding bits past it are not kept). The
// coder follows the decoder's own state, reference index included, so the
// round trip holds for every image the format can carry. Returns an empty
// record when it cannot: width or height above 65535, a row block shorter
// than stride × height or a stride too small for the width, more than ten
// figures, a row with more colour changes than the decoder's change list
// holds (8190 positions), or a record of 4 GiB or more.
std::vector<uint8_t> PdgEncode(const BiLevelImage& image, const PdgEncodeOptions& options = {});

// The data area alone (the coded rows), empty under the same conditions;
// `ok` tells an empty image's empty data from a failure.
std::vector<uint8_t> G3Fax2DEncode(const BiLevelImage& image, bool* ok = nullptr);

}  // namespace zelk
