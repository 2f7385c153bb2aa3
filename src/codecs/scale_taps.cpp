#include "codecs/scale_taps.h"

#include <algorithm>

namespace zelk::scaling {

// Area averaging, s >= d: target t covers source [t s / d, (t + 1) s / d).
// Positions are counted in 1/d of a source pixel, so every boundary is exact.
// Only targets [from, to); each target's taps depend on it alone.
AxisTaps AreaTaps(int s, int d, uint32_t one, int from, int to) {
  AxisTaps axis;
  axis.first.reserve(static_cast<size_t>(to - from) + 1);
  for (int t = from; t < to; ++t) {
    axis.first.push_back(static_cast<int>(axis.taps.size()));
    const int64_t begin = int64_t{t} * s;
    const int64_t end = begin + s;
    // Cumulative weight at a position inside the target pixel; the shares
    // telescope to exactly `one`.
    auto share = [&](int64_t at) { return static_cast<uint32_t>((at - begin) * one / s); };
    for (int64_t p = begin / d; p * d < end; ++p) {
      const uint32_t w = share(std::min(end, (p + 1) * d)) - share(std::max(begin, p * d));
      if (w != 0) axis.taps.push_back({static_cast<int>(p), w});
    }
  }
  axis.first.push_back(static_cast<int>(axis.taps.size()));
  return axis;
}

// Linear interpolation, s < d: target t's centre sits at (t + 1/2) s / d - 1/2
// in source pixels; past the first or last centre the edge pixel holds.
// Only targets [from, to).
AxisTaps LinearTaps(int s, int d, uint32_t one, int from, int to) {
  AxisTaps axis;
  axis.first.reserve(static_cast<size_t>(to - from) + 1);
  for (int t = from; t < to; ++t) {
    axis.first.push_back(static_cast<int>(axis.taps.size()));
    // The centre in 1/(2d) of a source pixel.
    const int64_t centre = (2 * int64_t{t} + 1) * s - d;
    if (centre <= 0) {
      axis.taps.push_back({0, one});
      continue;
    }
    const int p = static_cast<int>(centre / (2 * int64_t{d}));
    if (p >= s - 1) {
      axis.taps.push_back({s - 1, one});
      continue;
    }
    const uint32_t right =
        static_cast<uint32_t>(((centre % (2 * int64_t{d})) * one + d) / (2 * int64_t{d}));
    if (right != one) axis.taps.push_back({p, one - right});
    if (right != 0) axis.taps.push_back({p + 1, right});
  }
  axis.first.push_back(static_cast<int>(axis.taps.size()));
  return axis;
}

AxisTaps SmoothTaps(int s, int d, uint32_t one, int from, int to) {
  return s >= d ? AreaTaps(s, d, one, from, to) : LinearTaps(s, d, one, from, to);
}

}  // namespace zelk::scaling
