#pragma once

#include <cstdint>
#include <thread>
#include <vector>

// What the bi-level and the colour scalers share: the source pixels each
// target pixel along one axis is made of, and their weights.
namespace zelk::scaling {

// Weights are fixed-point; a target pixel's weights along one axis add up
// to exactly `one`: kOne in general, less where they go into byte lanes.
inline constexpr int kWeightBits = 12;
inline constexpr uint32_t kOne = 1u << kWeightBits;

struct Tap {
  int index;        // source row or column
  uint32_t weight;  // its share of the target pixel
};

// Taps of the target indices [from, from + first.size() - 1): index t's taps
// are taps[first[t - from]] up to taps[first[t - from + 1]]. Along the
// targets the indices never go back.
struct AxisTaps {
  std::vector<int> first;
  std::vector<Tap> taps;
};

// Area averaging, s >= d: target t covers source [t s / d, (t + 1) s / d).
// Only targets [from, to); each target's taps depend on it alone.
AxisTaps AreaTaps(int s, int d, uint32_t one, int from, int to);

// Linear interpolation, s < d: target t's centre sits at (t + 1/2) s / d - 1/2
// in source pixels; past the first or last centre the edge pixel holds.
// Only targets [from, to).
AxisTaps LinearTaps(int s, int d, uint32_t one, int from, int to);

// Area averaging when shrinking, linear interpolation when enlarging.
AxisTaps SmoothTaps(int s, int d, uint32_t one, int from, int to);

// Large targets are drawn in two halves on two threads: page turns wait for
// this, and every half is independent of the other.
inline constexpr int64_t kSplitPixels = 250'000;

// rows(first, last) for the rows [0, height) of a target `width` wide, in
// two halves on two threads when the target is large.
template <typename Rows>
void SplitRows(int height, int width, Rows rows) {
  if (int64_t{height} * width >= kSplitPixels && height > 1 &&
      std::thread::hardware_concurrency() > 1) {
    std::thread lower(rows, height / 2, height);
    rows(0, height / 2);
    lower.join();
  } else {
    rows(0, height);
  }
}

}  // namespace zelk::scaling
