#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk {

// 1-bit rows as the fax decoder leaves them: top-down, `stride` bytes apart,
// most significant bit first, 1 white.
struct BiLevelRows {
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;
  const uint8_t* rows = nullptr;

  const uint8_t* Row(int y) const { return rows + y * stride; }
};

// Colours are 0xAARRGGBB; the alpha of ink and paper is ignored and the
// pixels drawn are opaque.
struct BiLevelScaleOptions {
  uint32_t ink = 0xFF000000u;
  uint32_t paper = 0xFFFFFFFFu;
  bool smooth = true;
  // Whether the page's rows and columns run backwards once shown (turned or
  // mirrored): nearest sampling breaks ties in the direction shown, so the
  // result equals sampling the turned page.
  bool acrossReversed = false;
  bool downReversed = false;
};

// For nearest sampling of `s` source pixels at `d`: the source pixel under
// each target pixel's centre. A centre on the line between two pixels takes
// the first one in the direction shown, as the usual image scalers do.
std::vector<int> NearestIndices(int s, int d, bool reversed);

// Draws bi-level rows at `width` x `height` 32-bit opaque pixels into `out`
// (rows `outStride` bytes apart), 0 bits in ink and 1 bits in paper, reading
// the 1-bit rows directly. With `smooth`, an axis that shrinks averages the
// area each target pixel covers (so thin strokes stay as grey instead of
// dropping out) and an axis that grows interpolates linearly between pixel
// centres; without, each target pixel takes the page pixel under its centre.
// False, nothing drawn, for an empty source or target.
bool ScaleBiLevelRows(const BiLevelRows& rows, int width, int height,
                      const BiLevelScaleOptions& options, uint32_t* out, ptrdiff_t outStride);

// A rectangle of target pixels: columns [x, x + width), rows [y, y + height).
struct TargetPart {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Only `part` of the drawing ScaleBiLevelRows makes at `width` x `height`,
// each pixel exactly as the whole drawing has it, into `out` (the part's
// top-left pixel first): the cost follows the part, not the whole. False,
// nothing drawn, for an empty source or part, or a part not inside the
// drawing.
bool ScaleBiLevelRowsPart(const BiLevelRows& rows, int width, int height, const TargetPart& part,
                          const BiLevelScaleOptions& options, uint32_t* out, ptrdiff_t outStride);

}  // namespace zelk
