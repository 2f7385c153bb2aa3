#include "codecs/bilevel_scale.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "codecs/scale_taps.h"

namespace zelk {
namespace {

using scaling::AreaTaps;
using scaling::AxisTaps;
using scaling::kOne;
using scaling::kWeightBits;
using scaling::LinearTaps;
using scaling::SmoothTaps;
using scaling::SplitRows;
using scaling::Tap;

// Weights that go into byte lanes add up to 255.
constexpr uint32_t kLaneOne = 255;

using Rgb = uint32_t;  // 0xFFRRGGBB

constexpr int Red(Rgb c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int Green(Rgb c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int Blue(Rgb c) {
  return static_cast<int>(c & 0xFF);
}
constexpr Rgb Opaque(int r, int g, int b) {
  return 0xFF000000u | static_cast<Rgb>(r) << 16 | static_cast<Rgb>(g) << 8 | static_cast<Rgb>(b);
}

bool Bit(const uint8_t* row, int x) {
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Colour for each share of paper, 0 (all ink) to 255 (all paper).
std::array<Rgb, 256> Blends(Rgb ink, Rgb paper) {
  std::array<Rgb, 256> table{};
  for (int level = 0; level < 256; ++level) {
    auto mix = [&](int i, int p) { return (i * (255 - level) + p * level + 127) / 255; };
    table[level] = Opaque(mix(Red(ink), Red(paper)), mix(Green(ink), Green(paper)),
                          mix(Blue(ink), Blue(paper)));
  }
  return table;
}

// Area averaging across, any taps down, in two passes per target row, both
// counting ink, which a text page has little of: white stretches cost almost
// nothing. Down: the row's source rows are added pixel by pixel with their
// weights (which sum to 255), eight pixels at a time as byte lanes of one
// word, so each pixel ends as its ink share 0 to 255 (its white share is the
// rest). Across: a target pixel spans source positions X to X' (in 1/d of a
// pixel, X = p d + r); its ink count is d × (shares of pixels p to p' - 1)
// + r' × (share of p') - r × (share of p), and its white count 255 s less
// that.
//
// Made for target columns [columnFrom, columnTo) only: its tables cover
// those, so a part of the row costs what the part takes.
class AreaAcrossScaler {
 public:
  AreaAcrossScaler(const BiLevelRows& plane, int targetWidth, int columnFrom, int columnTo)
      : plane_(plane),
        d_(targetWidth),
        s_(plane.width),
        bytes_((plane.width + 7) / 8),
        edges_(static_cast<size_t>(columnTo - columnFrom) + 1),
        lanes_(static_cast<size_t>(bytes_) + 1) {
    const int s = plane.width;
    for (int j = columnFrom; j <= columnTo; ++j) {
      const int64_t at = int64_t{j} * s;
      int p = static_cast<int>(at / d_);
      int r = static_cast<int>(at % d_);
      // The right page edge as the end of the last pixel, so no share past
      // the width is read.
      if (p == s) {
        p = s - 1;
        r = d_;
      }
      edges_[j - columnFrom] = {p, static_cast<uint32_t>(r)};
    }
    scale_ = (uint64_t{1} << 32) / static_cast<uint64_t>(s);
    // Shrinking by at most 3, a target pixel touches at most four pixels:
    // each gets its overlap with the target pixel as a fixed weight, so the
    // row loop runs without branches. Weights past the last pixel are 0 and
    // read a spare lane word.
    fourTaps_ = s <= 3 * int64_t{d_};
    if (!fourTaps_) return;
    spans_.resize(edges_.size() - 1);
    for (size_t j = 0; j + 1 < edges_.size(); ++j) {
      const Edge& from = edges_[j];
      const Edge& to = edges_[j + 1];
      Span& span = spans_[j];
      span.first = from.pixel;
      for (int k = 0; k < 4; ++k) {
        const int p = from.pixel + k;
        if (p > to.pixel) break;
        const uint32_t begin = p == from.pixel ? from.remainder : 0;
        const uint32_t end = p == to.pixel ? to.remainder : static_cast<uint32_t>(d_);
        span.weight[k] = end - begin;
      }
    }
  }

  // The scaler's target columns of one target row made of `taps`, whose
  // weights add up to 255: each pixel the blend for its white share (0 to
  // 255), `out` holding the first column first. Only the bytes under those
  // columns are read.
  void Row(const Tap* taps, const Tap* end, const std::array<Rgb, 256>& blend, Rgb* out) {
    const int from = 0;
    const int to = static_cast<int>(edges_.size()) - 1;
    // Lanes of the ink (0) bits of a byte.
    static const std::array<uint64_t, 256> kInkLanes = [] {
      std::array<uint64_t, 256> table{};
      for (int v = 0; v < 256; ++v) {
        uint8_t lanes[8];
        for (int bit = 0; bit < 8; ++bit) lanes[bit] = ((v >> (7 - bit)) & 1) ^ 1;
        std::memcpy(&table[v], lanes, 8);
      }
      return table;
    }();
    // The bytes under the columns; the four-tap spans may read up to three
    // pixels past their last one, with weight 0.
    const int byteFrom = edges_[from].pixel >> 3;
    const int byteTo = std::min(bytes_, ((edges_[to].pixel + 3) >> 3) + 1);
    std::fill(lanes_.begin() + byteFrom, lanes_.begin() + byteTo, 0);
    uint64_t* lanes = lanes_.data();
    bool ink = false;
    for (const Tap* tap = taps; tap != end; ++tap) {
      const uint8_t* row = plane_.Row(tap->index);
      const uint64_t w = tap->weight;
      // Four bytes at a time, skipped when all white. Bits past the width
      // land in lanes that are never read.
      int i = byteFrom;
      for (; i + 4 <= byteTo; i += 4) {
        uint32_t word;
        std::memcpy(&word, row + i, 4);
        if (word == 0xFFFFFFFFu) continue;
        ink = true;
        lanes[i] += kInkLanes[row[i]] * w;
        lanes[i + 1] += kInkLanes[row[i + 1]] * w;
        lanes[i + 2] += kInkLanes[row[i + 2]] * w;
        lanes[i + 3] += kInkLanes[row[i + 3]] * w;
      }
      for (; i < byteTo; ++i) {
        if (row[i] == 0xFF) continue;
        ink = true;
        lanes[i] += kInkLanes[row[i]] * w;
      }
    }
    if (!ink) {
      std::fill(out, out + (to - from), blend[255]);
      return;
    }
    const auto* share = reinterpret_cast<const uint8_t*>(lanes);
    const Edge* edge = edges_.data();
    const uint64_t d = static_cast<uint64_t>(d_);
    const uint64_t whole = uint64_t{255} * static_cast<uint64_t>(s_);
    const Rgb paper = blend[255];
    if (fourTaps_) {
      const Span* span = spans_.data() + from;
      for (int j = from; j < to; ++j, ++span) {
        const uint8_t* at = share + span->first;
        const uint64_t count =
            uint64_t{at[0]} * span->weight[0] + uint64_t{at[1]} * span->weight[1] +
            uint64_t{at[2]} * span->weight[2] + uint64_t{at[3]} * span->weight[3];
        out[j - from] = blend[((whole - count) * scale_ + (uint64_t{1} << 31)) >> 32];
      }
      return;
    }
    for (int j = from; j < to; ++j) {
      const Edge& start = edge[j];
      const Edge& stop = edge[j + 1];
      // Paper when the one or two lane words it reads hold no ink.
      const int first = start.pixel >> 3;
      const int last = stop.pixel >> 3;
      if (last - first <= 1 && (lanes[first] | lanes[last]) == 0) {
        out[j - from] = paper;
        continue;
      }
      uint64_t between = 0;
      for (int p = start.pixel; p < stop.pixel; ++p) between += share[p];
      const uint64_t count = d * between + uint64_t{stop.remainder} * share[stop.pixel] -
                             uint64_t{start.remainder} * share[start.pixel];
      out[j - from] = blend[((whole - count) * scale_ + (uint64_t{1} << 31)) >> 32];
    }
  }

 private:
  struct Edge {
    int pixel;
    uint32_t remainder;
  };
  // A target pixel's first source pixel and the overlaps of it and the next
  // three, in 1/d of a pixel.
  struct Span {
    int first = 0;
    uint32_t weight[4] = {};
  };

  const BiLevelRows& plane_;
  int d_;
  int s_;
  int bytes_;                    // bytes a row's pixels take
  std::vector<Edge> edges_;      // of the target columns from the first on
  std::vector<uint64_t> lanes_;  // one spare word past the row
  uint64_t scale_ = 0;
  bool fourTaps_ = false;
  std::vector<Span> spans_;
};

}  // namespace

std::vector<int> NearestIndices(int s, int d, bool reversed) {
  std::vector<int> index(d);
  // Centre of t at (2t + 1) s / (2d); a whole number is a tie.
  const int64_t tieDown = reversed ? 0 : 1;
  for (int t = 0; t < d; ++t) {
    index[t] = static_cast<int>(
        std::min<int64_t>(s - 1, ((2 * int64_t{t} + 1) * s - tieDown) / (2 * int64_t{d})));
  }
  return index;
}

bool ScaleBiLevelRows(const BiLevelRows& plane, int dw, int dh, const BiLevelScaleOptions& options,
                      uint32_t* base, ptrdiff_t line) {
  return ScaleBiLevelRowsPart(plane, dw, dh, {0, 0, dw, dh}, options, base, line);
}

bool ScaleBiLevelRowsPart(const BiLevelRows& plane, int dw, int dh, const TargetPart& part,
                          const BiLevelScaleOptions& options, uint32_t* base, ptrdiff_t line) {
  const Rgb ink = options.ink | 0xFF000000u;
  const Rgb paper = options.paper | 0xFF000000u;
  if (plane.width <= 0 || plane.height <= 0 || plane.rows == nullptr || dw <= 0 || dh <= 0 ||
      base == nullptr || part.width <= 0 || part.height <= 0 || part.x < 0 || part.y < 0 ||
      part.x > dw - part.width || part.y > dh - part.height) {
    return false;
  }
  const int x0 = part.x;
  const int x1 = part.x + part.width;
  // Part row i is target row y0 + i.
  const int y0 = part.y;
  auto outRow = [&](int y) {
    return reinterpret_cast<Rgb*>(reinterpret_cast<uint8_t*>(base) + (y - y0) * line);
  };

  if (!options.smooth) {
    const std::vector<int> xs = NearestIndices(plane.width, dw, options.acrossReversed);
    const std::vector<int> ys = NearestIndices(plane.height, dh, options.downReversed);
    SplitRows(part.height, part.width, [&](int first, int last) {
      for (int y = y0 + first; y < y0 + last; ++y) {
        const uint8_t* row = plane.Row(ys[y]);
        Rgb* px = outRow(y);
        for (int x = x0; x < x1; ++x) px[x - x0] = Bit(row, xs[x]) ? paper : ink;
      }
    });
    return true;
  }

  const std::array<Rgb, 256> blend = Blends(ink, paper);
  // The tables cover the part's rows and columns only.
  const int y1 = y0 + part.height;
  if (plane.width >= dw) {
    const AxisTaps down = SmoothTaps(plane.height, dh, kLaneOne, y0, y1);
    SplitRows(part.height, part.width, [&](int first, int last) {
      AreaAcrossScaler across(plane, dw, x0, x1);
      for (int i = first; i < last; ++i) {
        across.Row(down.taps.data() + down.first[i], down.taps.data() + down.first[i + 1], blend,
                   outRow(y0 + i));
      }
    });
    return true;
  }

  // Growing across: each target pixel from at most two columns.
  const AxisTaps down = SmoothTaps(plane.height, dh, kOne, y0, y1);
  const AxisTaps across = LinearTaps(plane.width, dw, kOne, x0, x1);
  SplitRows(part.height, part.width, [&](int first, int last) {
    std::vector<uint64_t> sums(static_cast<size_t>(part.width));
    for (int i = first; i < last; ++i) {
      const int y = y0 + i;
      std::fill(sums.begin(), sums.end(), 0);
      for (int k = down.first[i]; k < down.first[i + 1]; ++k) {
        const uint8_t* row = plane.Row(down.taps[k].index);
        const uint32_t wy = down.taps[k].weight;
        for (int x = x0; x < x1; ++x) {
          uint64_t h = 0;
          for (int c = across.first[x - x0]; c < across.first[x - x0 + 1]; ++c) {
            if (Bit(row, across.taps[c].index)) h += across.taps[c].weight;
          }
          sums[x - x0] += wy * h;
        }
      }
      Rgb* px = outRow(y);
      for (int x = 0; x < part.width; ++x) {
        px[x] =
            blend[(sums[x] * 255u + (uint64_t{1} << (2 * kWeightBits - 1))) >> (2 * kWeightBits)];
      }
    }
  });
  return true;
}

}  // namespace zelk
