#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/bilevel_scale.h"

namespace zelk {

// 32-bit pixels 0xAARRGGBB, top-down, rows `stride` bytes apart; the alpha
// is ignored (page pictures are opaque).
struct ColourRows {
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;
  const uint8_t* rows = nullptr;

  const uint32_t* Row(int y) const { return reinterpret_cast<const uint32_t*>(rows + y * stride); }
};

// Only `part` of the picture drawn at `width` x `height` in opaque 32-bit
// pixels into `out` (the part's top-left pixel first, rows `outStride` bytes
// apart), reading only the source under the part, so any part equals the
// same rectangle of the whole drawing. Smoothing as the bi-level scaler
// (BiLevelScaleOptions::smooth): an axis that shrinks averages the area
// each target pixel covers, one that grows interpolates linearly between
// pixel centres, each channel rounded once; without, each target pixel
// takes the pixel under its centre (ties broken in the direction shown).
// The ink and paper of `options` are not used. False, nothing drawn, for an
// empty source or part, or a part not inside the drawing.
bool ScaleColourRowsPart(const ColourRows& rows, int width, int height, const TargetPart& part,
                         const BiLevelScaleOptions& options, uint32_t* out, ptrdiff_t outStride);

}  // namespace zelk
