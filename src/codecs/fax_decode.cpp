#include "codecs/fax_decode.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "codecs/fax_tables.h"
#include "codecs/g3fax2d.h"

namespace zelk {
namespace {

using namespace fax;

// The widest row taken: far beyond any scanner, and it keeps the change
// lists (two of width + a few entries) small.
constexpr int32_t kMaxWidth = 1 << 20;
// Entries after a row's changes that hold the width, so the reference
// search and the pass mode always stop inside the list.
constexpr int kClosing = 4;

// A row's colour changes, left to right: even entries where white turns
// black, odd ones where black turns white (a row starts white). The list
// is kept one entry into its block, whose first entry is the 0 that opens
// the first white run, so FillRow paints the row from it.
struct RowDecode {
  int count = 0;  // changes written
  bool ok = true;
};

RowDecode DecodeOneDRow(BitReader& reader, const Tables& t, int32_t* cur, int32_t width, int cap) {
  RowDecode out;
  int32_t a0 = 0;
  int colour = 0;  // 0 white, 1 black
  for (;;) {
    const int32_t run =
        colour == 0 ? ReadRun(reader, t.white, kWhiteBits) : ReadRun(reader, t.black, kBlackBits);
    if (run < 0 || run > width - a0) {
      out.ok = false;
      return out;
    }
    a0 += run;
    if (a0 == width) return out;
    if (out.count >= cap) {
      out.ok = false;
      return out;
    }
    cur[out.count++] = a0;
    colour ^= 1;
  }
}

// `ref` is the row above: its changes, then kClosing entries of the width.
RowDecode DecodeTwoDRow(BitReader& reader, const Tables& t, const int32_t* ref, int32_t* cur,
                        int32_t width, int cap) {
  RowDecode out;
  int& n = out.count;
  int32_t a0 = -1;  // left of the row's first pixel
  int colour = 0;   // of the run from a0: 0 white, 1 black
  int j = 0;        // b1 on the row above: an entry of the parity of `colour`
  const auto fail = [&out] {
    out.ok = false;
    return out;
  };
  while (a0 < width) {
    // b1: the first change right of a0 to the colour opposite a0's. Changes
    // never go back, so b1 only moves right, and the closing entries stop it.
    while (ref[j] <= a0 && ref[j] < width) j += 2;
    reader.Refill();
    const ModeEntry& m = t.mode[reader.Peek(7)];
    reader.Skip(m.length);
    switch (m.kind) {
      case kPass:
        // b2 lies inside the row unless b1 was the closing width.
        a0 = ref[j + 1];
        if (a0 < width) j += 2;
        break;
      case kHorizontal: {
        const int32_t start = std::max(a0, 0);
        const int32_t r1 = colour == 0 ? ReadRun(reader, t.white, kWhiteBits)
                                       : ReadRun(reader, t.black, kBlackBits);
        const int32_t r2 = colour == 0 ? ReadRun(reader, t.black, kBlackBits)
                                       : ReadRun(reader, t.white, kWhiteBits);
        if (r1 < 0 || r2 < 0 || r1 > width - start || r2 > width - start - r1 || n + 2 > cap)
          return fail();
        cur[n++] = start + r1;
        a0 = start + r1 + r2;
        cur[n++] = a0;
        break;
      }
      case kV: {
        const int32_t a1 = ref[j] + m.offset;
        if (a1 < std::max(a0, 0) || a1 > width || n + 1 > cap) return fail();
        cur[n++] = a1;
        a0 = a1;
        colour ^= 1;
        // b1 now has the other parity; after a left offset the change just
        // before the old b1 may still lie right of a1.
        j = j > 0 ? j - 1 : j + 1;
        break;
      }
      case kSkipSeven:
      case kExtension:
        // An end-of-line code inside a row, the end of the block, or the
        // uncompressed mode.
        return fail();
    }
  }
  return out;
}

enum class RowStart { kOneD, kTwoD, kEnd };

// Takes the fill bits, end-of-line codes and tag bits that come before a
// Group 3 row. Without an end-of-line code the row starts at once (a tag
// bit is still read for two-dimensional coding).
RowStart TakeRowStart(BitReader& reader, bool twoDCoding) {
  bool rowTwoD = false;
  bool tagRead = false;
  for (;;) {
    reader.Refill();
    if (reader.Peek(11) != 0) break;
    // Eleven or more zero bits: fill, then the 1 that ends an end-of-line code.
    for (;;) {
      reader.Refill();
      const auto word = static_cast<uint32_t>(reader.Peek(32));
      if (word == 0) {
        reader.Skip(32);
        if (reader.Overrun()) return RowStart::kEnd;
        continue;
      }
      reader.Skip(std::countl_zero(word) + 1);
      break;
    }
    if (reader.Overrun()) return RowStart::kEnd;
    if (twoDCoding) {
      reader.Refill();
      rowTwoD = reader.Peek(1) == 0;
      reader.Skip(1);
      tagRead = true;
    }
  }
  if (twoDCoding && !tagRead) {
    rowTwoD = reader.Peek(1) == 0;
    reader.Skip(1);
  }
  return rowTwoD ? RowStart::kTwoD : RowStart::kOneD;
}

// Moves to the next end-of-line code (eleven zero bits), not taking it.
// False when the data ends first.
bool FindEndOfLine(BitReader& reader) {
  for (;;) {
    reader.Refill();
    if (reader.Peek(11) == 0) return !reader.Overrun();
    reader.Skip(1);
    if (reader.Overrun()) return false;
  }
}

uint8_t ReverseBits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

FaxDecodeResult DecodeFax(FaxCoding coding, bool lsbFirst, int32_t width, int32_t height,
                          const uint8_t* data, size_t length, uint8_t* rows, int32_t stride) {
  FaxDecodeResult result;
  if (width <= 0 || width > kMaxWidth || height < 0 || stride < (width + 7) / 8 ||
      (rows == nullptr && height > 0)) {
    return result;
  }
  result.ok = true;
  if (height == 0) return result;
  if (data == nullptr) length = 0;

  std::vector<uint8_t> reversed;
  if (lsbFirst) {
    reversed.resize(length);
    std::transform(data, data + length, reversed.begin(), ReverseBits);
    data = reversed.data();
  }

  // A row of distinct changes has at most one per pixel and one at 0.
  const int cap = width + 2;
  std::vector<int32_t> blockA(static_cast<size_t>(cap) + 1 + kClosing);
  std::vector<int32_t> blockB(blockA.size());
  int32_t* ref = blockA.data() + 1;
  int32_t* cur = blockB.data() + 1;
  std::fill(ref, ref + kClosing, width);

  const Tables& tables = GetTables();
  BitReader reader(data, length);
  const bool groupThree = coding == FaxCoding::kGroup3OneD || coding == FaxCoding::kGroup3TwoD;
  for (int32_t r = 0; r < height; ++r) {
    uint8_t* row = rows + static_cast<size_t>(r) * static_cast<size_t>(stride);
    bool twoD = coding == FaxCoding::kGroup4;
    if (groupThree) {
      const RowStart start = TakeRowStart(reader, coding == FaxCoding::kGroup3TwoD);
      if (start == RowStart::kEnd) {
        std::memset(row, 0xFF, static_cast<size_t>(height - r) * static_cast<size_t>(stride));
        return result;
      }
      twoD = start == RowStart::kTwoD;
    }
    const RowDecode decoded = twoD ? DecodeTwoDRow(reader, tables, ref, cur, width, cap)
                                   : DecodeOneDRow(reader, tables, cur, width, cap);
    const bool broken = !decoded.ok || reader.Overrun();
    if (broken && (!groupThree || reader.Overrun())) {
      std::memset(row, 0xFF, static_cast<size_t>(height - r) * static_cast<size_t>(stride));
      return result;
    }
    int n = decoded.count;
    while (n > 0 && cur[n - 1] >= width) --n;
    std::fill(cur + n, cur + n + kClosing, width);
    // From the 0 before the list to the closing width: white, black, ...
    G3Fax2D::FillRow(cur - 1, n + 2, row, stride);
    std::swap(ref, cur);
    if (broken) {
      result.rowsSkipped = true;
      if (!FindEndOfLine(reader)) {
        if (r + 1 < height)
          std::memset(row + stride, 0xFF,
                      static_cast<size_t>(height - r - 1) * static_cast<size_t>(stride));
        result.rowsDecoded = r + 1;
        return result;
      }
    }
    result.rowsDecoded = r + 1;
    if (coding == FaxCoding::kModifiedHuffman) reader.AlignToByte();
  }
  return result;
}

}  // namespace zelk
