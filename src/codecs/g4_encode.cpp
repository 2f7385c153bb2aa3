#include "codecs/g4_encode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "codecs/t4_codes.h"

namespace zelk {
namespace {

// Code words go out most significant bit first, through a 64-bit register
// that is emptied 32 bits at a time into a buffer the caller keeps large
// enough (Reserve before each row).
class BitSink {
 public:
  // Room for at least `bytes` more bytes.
  void Reserve(size_t bytes) {
    if (out_.size() - used_ < bytes) out_.resize(std::max(out_.size() * 2, used_ + bytes));
  }
  void Put(uint32_t bits, int length) {
    acc_ = (acc_ << length) | bits;
    count_ += length;
    if (count_ >= 32) {
      count_ -= 32;
      const uint32_t word = static_cast<uint32_t>(acc_ >> count_);
      uint8_t* p = out_.data() + used_;
      p[0] = static_cast<uint8_t>(word >> 24);
      p[1] = static_cast<uint8_t>(word >> 16);
      p[2] = static_cast<uint8_t>(word >> 8);
      p[3] = static_cast<uint8_t>(word);
      used_ += 4;
    }
  }
  // The bits still held, and zero bits up to the next byte.
  std::vector<uint8_t> Finish() {
    Reserve(8);
    while (count_ >= 8) {
      count_ -= 8;
      out_[used_++] = static_cast<uint8_t>(acc_ >> count_);
    }
    if (count_ > 0) out_[used_++] = static_cast<uint8_t>(acc_ << (8 - count_));
    count_ = 0;
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  std::vector<uint8_t> out_;
  size_t used_ = 0;
  uint64_t acc_ = 0;  // only its low count_ bits are still to go
  int count_ = 0;     // below 32 between calls
};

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

// A run of one colour: 2560-pixel make-up codes while more than 2623 are
// left, one make-up code for the multiple of 64 left, then the terminating
// code for the rest.
inline void PutRun(BitSink& out, const RunTable& t, int32_t run) {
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
// three times, so that a look-up past the last change finds the row's end.
void RowChanges(const uint8_t* row, int32_t width, std::vector<int32_t>& out) {
  out.clear();
  const int32_t bytes = (width + 7) / 8;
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
      out.push_back(x + bit);
      diff &= ~(uint64_t{1} << (63 - bit));
    }
  }
  for (; i < bytes; ++i, x += 8) {
    const unsigned byte = row[i];
    unsigned diff = (byte ^ ((byte >> 1) | (previous << 7))) & 0xFF;
    previous = byte & 1;
    while (diff != 0) {
      const int bit = std::countl_zero(diff) - 24;
      out.push_back(x + bit);
      diff &= ~(0x80u >> bit);
    }
  }
  // Changes in the padding past the width are none of the row's.
  while (!out.empty() && out.back() >= width) out.pop_back();
  out.insert(out.end(), 3, width);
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
  if (!BiLevelRowsFit(rows, stride, width, height, rowsSize)) return {};
  const size_t packed = (static_cast<size_t>(width) + 7) / 8;
  static const ModeCodes kModes = MakeModeCodes();
  static const RunTable kWhite = MakeRunTable(T4WhiteTerminating(), T4WhiteMakeUp());
  static const RunTable kBlack = MakeRunTable(T4BlackTerminating(), T4BlackMakeUp());
  // A row never takes more than 14 bits a pixel (a pixel-long run of each
  // colour in horizontal mode, its code shared by two pixels), nor its long
  // runs more than a make-up code per 2560 pixels.
  const size_t rowBound = static_cast<size_t>(width) * 2 + 64;

  BitSink out;
  out.Reserve(packed * static_cast<size_t>(height) / 4 + rowBound);
  std::vector<int32_t> ref(3, width);  // the white row above the first
  std::vector<int32_t> cur;
  for (int32_t y = 0; y < height; ++y) {
    RowChanges(rows + static_cast<size_t>(y) * static_cast<size_t>(stride), width, cur);
    out.Reserve(rowBound);
    // a0 starts left of the row, white. `ia` indexes the first change of the
    // coding row right of a0, `kb` the first of the reference row; a0's
    // colour is the parity of ia (1 black), and b1 is the first reference
    // change right of a0 whose index has that parity (a change to the other
    // colour).
    int32_t a0 = -1;
    size_t ia = 0;
    size_t kb = 0;
    while (true) {
      const int32_t a1 = cur[ia];
      const size_t colour = ia & 1;
      while (ref[kb] <= a0 && ref[kb] < width) ++kb;
      const size_t ib = (kb & 1) == colour ? kb : kb + 1;
      const int32_t b1 = ref[std::min(ib, ref.size() - 2)];
      const int32_t b2 = ref[std::min(ib + 1, ref.size() - 1)];
      if (b2 < a1) {
        out.Put(kModes.pass.bits, kModes.pass.length);
        a0 = b2;
      } else if (const int32_t d = a1 - b1; d >= -3 && d <= 3) {
        const T4ModeCode& c = kModes.vertical[d + 3];
        out.Put(c.bits, c.length);
        a0 = a1;
        ++ia;
      } else {
        const int32_t a2 = cur[ia + 1];
        const int32_t start = std::max(a0, 0);
        out.Put(kModes.horizontal.bits, kModes.horizontal.length);
        PutRun(out, colour == 0 ? kWhite : kBlack, a1 - start);
        PutRun(out, colour == 0 ? kBlack : kWhite, a2 - a1);
        a0 = a2;
        ia += 2;
      }
      if (a0 >= width) break;
    }
    std::swap(ref, cur);
  }
  // End of facsimile block: two end-of-line codes.
  out.Put(0x001, 12);
  out.Put(0x001, 12);
  return out.Finish();
}

}  // namespace zelk
