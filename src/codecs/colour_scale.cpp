#include "codecs/colour_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "codecs/scale_taps.h"

namespace zelk {
namespace {

using scaling::AxisTaps;
using scaling::kOne;
using scaling::kWeightBits;
using scaling::SmoothTaps;
using scaling::SplitRows;

// The three channels of a pixel in lanes of 21 bits of one word, blue
// lowest: a sum of pixels with weights adding up to kOne (12 bits) stays
// below 2^20 in each lane, so one multiply-add weighs all three at once.
constexpr int kLane = 21;
constexpr uint64_t kLaneMask = (uint64_t{1} << kLane) - 1;

inline uint64_t Spread(uint32_t p) {
  return uint64_t{p & 0xFFu} | uint64_t{(p >> 8) & 0xFFu} << kLane |
         uint64_t{(p >> 16) & 0xFFu} << (2 * kLane);
}

// Down first, then across: each target row sums its source rows over the
// columns its part reads (weights of kOne), then each target pixel sums
// those columns (weights of kOne again) and rounds once: every channel is
// the exact separable filter of 24-bit weights, rounded to the nearest.
void SmoothRows(const ColourRows& source, const AxisTaps& down, const AxisTaps& across,
                int columnFrom, int columnTo, int first, int last, int width, uint32_t* base,
                ptrdiff_t line) {
  std::vector<uint64_t> sums(static_cast<size_t>(columnTo - columnFrom));
  for (int i = first; i < last; ++i) {
    const scaling::Tap* tap = down.taps.data() + down.first[i];
    const scaling::Tap* end = down.taps.data() + down.first[i + 1];
    {
      const uint32_t* row = source.Row(tap->index) + columnFrom;
      const uint64_t w = tap->weight;
      for (size_t c = 0; c < sums.size(); ++c) sums[c] = Spread(row[c]) * w;
    }
    for (++tap; tap < end; ++tap) {
      const uint32_t* row = source.Row(tap->index) + columnFrom;
      const uint64_t w = tap->weight;
      for (size_t c = 0; c < sums.size(); ++c) sums[c] += Spread(row[c]) * w;
    }
    auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + i * line);
    const uint64_t* at = sums.data() - columnFrom;
    for (int x = 0; x < width; ++x) {
      constexpr uint32_t kHalf = uint32_t{1} << (2 * kWeightBits - 1);
      uint32_t b = kHalf;
      uint32_t g = kHalf;
      uint32_t r = kHalf;
      for (int k = across.first[x]; k < across.first[x + 1]; ++k) {
        const uint64_t v = at[across.taps[k].index];
        const uint32_t w = across.taps[k].weight;
        b += static_cast<uint32_t>(v & kLaneMask) * w;
        g += static_cast<uint32_t>((v >> kLane) & kLaneMask) * w;
        r += static_cast<uint32_t>(v >> (2 * kLane)) * w;
      }
      constexpr int kShift = 2 * kWeightBits;
      out[x] = 0xFF000000u | (r >> kShift) << 16 | (g >> kShift) << 8 | (b >> kShift);
    }
  }
}

}  // namespace

bool ScaleColourRowsPart(const ColourRows& source, int dw, int dh, const TargetPart& part,
                         const BiLevelScaleOptions& options, uint32_t* base, ptrdiff_t line) {
  if (source.width <= 0 || source.height <= 0 || source.rows == nullptr || dw <= 0 || dh <= 0 ||
      base == nullptr || part.width <= 0 || part.height <= 0 || part.x < 0 || part.y < 0 ||
      part.x > dw - part.width || part.y > dh - part.height) {
    return false;
  }
  const int x0 = part.x;
  const int y0 = part.y;
  auto outRow = [&](int i) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(base) + i * line);
  };

  if (source.width == dw && source.height == dh) {
    SplitRows(part.height, part.width, [&](int first, int last) {
      for (int i = first; i < last; ++i) {
        const uint32_t* from = source.Row(y0 + i) + x0;
        uint32_t* to = outRow(i);
        for (int x = 0; x < part.width; ++x) to[x] = from[x] | 0xFF000000u;
      }
    });
    return true;
  }

  if (!options.smooth) {
    const std::vector<int> xs = NearestIndices(source.width, dw, options.acrossReversed);
    const std::vector<int> ys = NearestIndices(source.height, dh, options.downReversed);
    SplitRows(part.height, part.width, [&](int first, int last) {
      for (int i = first; i < last; ++i) {
        const uint32_t* from = source.Row(ys[y0 + i]);
        uint32_t* to = outRow(i);
        for (int x = 0; x < part.width; ++x) to[x] = from[xs[x0 + x]] | 0xFF000000u;
      }
    });
    return true;
  }

  // The tables cover the part's rows and columns only.
  const AxisTaps down = SmoothTaps(source.height, dh, kOne, y0, y0 + part.height);
  const AxisTaps across = SmoothTaps(source.width, dw, kOne, x0, x0 + part.width);
  const int columnFrom = across.taps.front().index;
  const int columnTo = across.taps.back().index + 1;
  SplitRows(part.height, part.width, [&](int first, int last) {
    SmoothRows(source, down, across, columnFrom, columnTo, first, last, part.width, base, line);
  });
  return true;
}

}  // namespace zelk
