#include "codecs/g4_encode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "codecs/t4_codes.h"

namespace zelk {
namespace {

// The mode codes, looked up once.
struct ModeCodes {
  T4ModeCode vertical[7];  // a1 - b1 = -3 .. 3
  T4ModeCode pass;
  T4ModeCode horizontal;
};

ModeCodes MakeModeCodes() {
  ModeCodes m{};
  for (const T4ModeCode& c : T4ModeCodes()) {
    switch (c.mode) {
      case T4Mode::kVL3:
        m.vertical[0] = c;
        break;
      case T4Mode::kVL2:
        m.vertical[1] = c;
        break;
      case T4Mode::kVL1:
        m.vertical[2] = c;
        break;
      case T4Mode::kV0:
        m.vertical[3] = c;
        break;
      case T4Mode::kVR1:
        m.vertical[4] = c;
        break;
      case T4Mode::kVR2:
        m.vertical[5] = c;
        break;
      case T4Mode::kVR3:
        m.vertical[6] = c;
        break;
      case T4Mode::kPass:
        m.pass = c;
        break;
      case T4Mode::kHorizontal:
        m.horizontal = c;
        break;
    }
  }
  return m;
}

// One colour's run codes: terminating codes for 0 to 63, then make-up codes
// for 64 to 2560 by run / 64 (the colour's own up to 1728, the shared
// extended ones above).
struct RunTable {
  T4RunCode terminating[64];
  T4RunCode makeUp[41];  // [0] unused
};

RunTable MakeRunTable(std::span<const T4RunCode> terminating, std::span<const T4RunCode> makeUp) {
  RunTable t{};
  std::copy(terminating.begin(), terminating.end(), t.terminating);
  std::copy(makeUp.begin(), makeUp.end(), t.makeUp + 1);
  const auto extended = T4ExtendedMakeUp();
  std::copy(extended.begin(), extended.end(), t.makeUp + 1 + makeUp.size());
  return t;
}

// The coder's output while it codes a row, kept in locals so that the
// compiler need not store them after every byte written.
struct Bits {
  uint8_t* out;
  size_t used;
  uint64_t acc;
  int count;

  void Put(uint32_t bits, int length) {
    acc = (acc << length) | bits;
    count += length;
    if (count >= 32) {
      count -= 32;
      uint32_t word = static_cast<uint32_t>(acc >> count);
      if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
      std::memcpy(out + used, &word, 4);
      used += 4;
    }
  }
};

// A run of one colour: 2560-pixel make-up codes while more than 2623 are
// left, one make-up code for the multiple of 64 left, then the terminating
// code for the rest.
inline void PutRun(Bits& out, const RunTable& t, int32_t run) {
  while (run >= 2560 + 64) {
    out.Put(t.makeUp[40].bits, t.makeUp[40].length);
    run -= 2560;
  }
  if (run >= 64) {
    const T4RunCode& c = t.makeUp[run >> 6];
    out.Put(c.bits, c.length);
    run &= 63;
  }
  const T4RunCode& c = t.terminating[run];
  out.Put(c.bits, c.length);
}

// The changing elements of one row: every position whose pixel differs from
// the one to its left, the pixel left of the row being white; then the width
// four times, so that a look-up past the last change finds the row's end.
// `out` has room for the width plus ten.
void RowChanges(const uint8_t* row, int32_t width, int32_t* out) {
  const int32_t bytes = (width + 7) / 8;
  int32_t* next = out;
  unsigned previous = 1;  // white, as the decoder's bits have it
  int32_t x = 0;
  int32_t i = 0;
  // Eight bytes at a time while they are whole.
  for (; i + 8 <= bytes; i += 8, x += 64) {
    uint64_t word;
    std::memcpy(&word, row + i, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    uint64_t diff = word ^ ((word >> 1) | (static_cast<uint64_t>(previous) << 63));
    previous = static_cast<unsigned>(word & 1);
    while (diff != 0) {
      const int bit = std::countl_zero(diff);
      *next++ = x + bit;
      diff &= ~(uint64_t{1} << (63 - bit));
    }
  }
  for (; i < bytes; ++i, x += 8) {
    const unsigned byte = row[i];
    unsigned diff = (byte ^ ((byte >> 1) | (previous << 7))) & 0xFF;
    previous = byte & 1;
    while (diff != 0) {
      const int bit = std::countl_zero(diff) - 24;
      *next++ = x + bit;
      diff &= ~(0x80u >> bit);
    }
  }
  // Changes in the padding past the width are none of the row's.
  while (next != out && next[-1] >= width) --next;
  std::fill(next, next + 4, width);
}

}  // namespace

bool BiLevelRowsFit(const uint8_t* rows, int32_t stride, int32_t width, int32_t height,
                    size_t rowsSize) {
  if (rows == nullptr || width <= 0 || height <= 0) return false;
  const size_t packed = (static_cast<size_t>(width) + 7) / 8;
  return stride > 0 && static_cast<size_t>(stride) >= packed &&
         rowsSize / static_cast<size_t>(stride) >= static_cast<size_t>(height);
}

std::vector<uint8_t> EncodeGroup4(const uint8_t* rows, int32_t stride, int32_t width,
                                  int32_t height, size_t rowsSize) {
  // About what a page of text takes, grown if more.
  std::vector<uint8_t> out(BiLevelRowsFit(rows, stride, width, height, rowsSize)
                               ? (static_cast<size_t>(width) + 7) / 8 *
                                     static_cast<size_t>(height) / 4
                               : 0);
  out.resize(EncodeGroup4(rows, stride, width, height, rowsSize, out).size());
  return out;
}

std::span<const uint8_t> EncodeGroup4(const uint8_t* rows, int32_t stride, int32_t width,
                                      int32_t height, size_t rowsSize,
                                      std::vector<uint8_t>& buffer) {
  if (!BiLevelRowsFit(rows, stride, width, height, rowsSize)) return {};
  Group4Coder coder(width, buffer);
  for (int32_t y = 0; y < height; ++y)
    coder.AddRow(rows + static_cast<size_t>(y) * static_cast<size_t>(stride));
  return coder.Finish();
}

Group4Coder::Group4Coder(int32_t width, std::vector<uint8_t>& buffer)
    : width_(width),
      out_(buffer),
      ref_(static_cast<size_t>(width) + 11, width),
      cur_(static_cast<size_t>(width) + 11, width) {
  ref_[0] = -1;
  cur_[0] = -1;
}

void Group4Coder::AddRow(const uint8_t* row) {
  RowChanges(row, width_, cur_.data() + 1);
  Code();
}

void Group4Coder::AddChanges(const int32_t* changes, size_t count) {
  int32_t* list = cur_.data() + 1;
  std::copy(changes, changes + count, list);
  std::fill_n(list + count, 4, width_);
  Code();
}

// Codes cur_ against ref_, then makes it the reference.
void Group4Coder::Code() {
  static const ModeCodes kModes = MakeModeCodes();
  static const RunTable kWhite = MakeRunTable(T4WhiteTerminating(), T4WhiteMakeUp());
  static const RunTable kBlack = MakeRunTable(T4BlackTerminating(), T4BlackMakeUp());
  // A row never takes more than 14 bits a pixel (a pixel-long run of each
  // colour in horizontal mode, its code shared by two pixels), nor its long
  // runs more than a make-up code per 2560 pixels.
  Reserve(static_cast<size_t>(width_) * 2 + 64);
  Bits out{out_.data(), used_, acc_, count_};
  const int32_t width = width_;
  const int32_t* ref = ref_.data() + 1;
  const int32_t* cur = cur_.data() + 1;
  // a0 starts left of the row, white. `ia` indexes the first change of the
  // coding row right of a0; a0's colour is the parity of ia (1 black). `ib`
  // indexes b1, the first reference change right of a0 whose index has that
  // parity (a change to the other colour); b2 follows it. The lists rise
  // strictly up to their closing copies of the width, and each step keeps
  // the change two before b1 at or left of a0, so b1 is found near where it
  // was:
  //  - after a pass a0 is b2 and keeps its colour: b1 is two on;
  //  - after a vertical mode a0 is a1 and takes the other colour: b1 is the
  //    change before the old b1 when that lies right of a1, else the old b2
  //    or further on by twos;
  //  - after a horizontal mode a0 keeps its colour: b1 or on by twos.
  // Inside the loop a0 is left of the width, so the search stops at the
  // closing copies at the latest, and b1 and b2 are read from them when the
  // row has no change left.
  int32_t a0 = -1;
  std::ptrdiff_t ia = 0;
  std::ptrdiff_t ib = 0;
  while (true) {
    const int32_t a1 = cur[ia];
    const int32_t b1 = ref[ib];
    const int32_t b2 = ref[ib + 1];
    if (b2 < a1) {
      out.Put(kModes.pass.bits, kModes.pass.length);
      a0 = b2;
      ib += 2;
      continue;  // b2 is left of a1, itself at most the width
    }
    if (const int32_t d = a1 - b1; d >= -3 && d <= 3) {
      const T4ModeCode& c = kModes.vertical[d + 3];
      out.Put(c.bits, c.length);
      a0 = a1;
      ++ia;
      // ref[-1] is a sentinel left of every a1.
      ib = ref[ib - 1] > a0 ? ib - 1 : ib + 1;
    } else {
      const int32_t a2 = cur[ia + 1];
      const int32_t start = std::max(a0, 0);
      const bool white = (ia & 1) == 0;
      out.Put(kModes.horizontal.bits, kModes.horizontal.length);
      PutRun(out, white ? kWhite : kBlack, a1 - start);
      PutRun(out, white ? kBlack : kWhite, a2 - a1);
      a0 = a2;
      ia += 2;
    }
    if (a0 >= width) break;
    while (ref[ib] <= a0) ib += 2;
  }
  used_ = out.used;
  acc_ = out.acc;
  count_ = out.count;
  std::swap(ref_, cur_);
}

std::span<const uint8_t> Group4Coder::Finish() {
  Reserve(16);
  Bits out{out_.data(), used_, acc_, count_};
  // End of facsimile block: two end-of-line codes.
  out.Put(0x001, 12);
  out.Put(0x001, 12);
  while (out.count >= 8) {
    out.count -= 8;
    out.out[out.used++] = static_cast<uint8_t>(out.acc >> out.count);
  }
  if (out.count > 0) out.out[out.used++] = static_cast<uint8_t>(out.acc << (8 - out.count));
  used_ = out.used;
  acc_ = 0;
  count_ = 0;
  return {out_.data(), used_};
}

}  // namespace zelk
