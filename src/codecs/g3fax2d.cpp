#include "codecs/g3fax2d.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "codecs/t4_codes.h"

namespace zelk {
namespace {

// Lookup tables: several bits at once instead of the bit-by-bit trees.
//
// Mode table, indexed by the next 7 bits. Every mode code is at most 7 bits
// long except those beginning 0000001, which go to a slow path.
enum ModeKind : uint8_t { kV, kHorizontal, kPass, kSkipSeven, kExtension };

struct ModeEntry {
  ModeKind kind;
  int8_t offset;  // vertical modes: a1 - b1
  uint8_t length;
};

// Run tables: white indexed by the next 12 bits, black by the next 13.
// An entry is (value << 4) | code length; value 4094 stands for −1 (end of
// line), 4095 for −2 (no valid code after eight 0 bits).
constexpr int kWhiteBits = 12;
constexpr int kBlackBits = 13;
constexpr uint16_t kEndOfLine = 4094;
constexpr uint16_t kInvalid = 4095;

struct Tables {
  ModeEntry mode[128];
  uint16_t white[1 << kWhiteBits];
  uint16_t black[1 << kBlackBits];

  Tables() {
    for (int i = 0; i < 128; ++i) {
      mode[i] = {i == 0 ? kSkipSeven : kExtension, 0, 7};
    }
    for (const T4ModeCode& c : T4ModeCodes()) {
      const int shift = 7 - c.length;
      ModeEntry e{kV, 0, c.length};
      switch (c.mode) {
        case T4Mode::kV0:
          e.offset = 0;
          break;
        case T4Mode::kVR1:
          e.offset = 1;
          break;
        case T4Mode::kVR2:
          e.offset = 2;
          break;
        case T4Mode::kVR3:
          e.offset = 3;
          break;
        case T4Mode::kVL1:
          e.offset = -1;
          break;
        case T4Mode::kVL2:
          e.offset = -2;
          break;
        case T4Mode::kVL3:
          e.offset = -3;
          break;
        case T4Mode::kHorizontal:
          e.kind = kHorizontal;
          break;
        case T4Mode::kPass:
          e.kind = kPass;
          break;
      }
      for (int k = 0; k < (1 << shift); ++k) mode[(c.bits << shift) | k] = e;
    }
    FillRun(white, kWhiteBits, T4WhiteTerminating(), T4WhiteMakeUp());
    FillRun(black, kBlackBits, T4BlackTerminating(), T4BlackMakeUp());
  }

  static void Put(uint16_t* table, int bits, uint32_t code, int length, uint16_t value) {
    const int shift = bits - length;
    for (uint32_t k = 0; k < (1u << shift); ++k) {
      table[(code << shift) | k] = static_cast<uint16_t>((value << 4) | length);
    }
  }

  static void FillRun(uint16_t* table, int bits, std::span<const T4RunCode> terminating,
                      std::span<const T4RunCode> makeUp) {
    for (const T4RunCode& c : terminating) Put(table, bits, c.bits, c.length, c.run);
    for (const T4RunCode& c : makeUp) Put(table, bits, c.bits, c.length, c.run);
    for (const T4RunCode& c : T4ExtendedMakeUp()) Put(table, bits, c.bits, c.length, c.run);
    // After eight 0 bits up to four more are taken: 000000000001 is the
    // end-of-line code, everything else is invalid.
    Put(table, bits, 0b000000001, 9, kInvalid);
    Put(table, bits, 0b0000000001, 10, kInvalid);
    Put(table, bits, 0b00000000001, 11, kInvalid);
    Put(table, bits, 0b000000000001, 12, kEndOfLine);
    Put(table, bits, 0b000000000000, 12, kInvalid);
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

// Reads the data area most significant bit first. Bits past the end read as
// 0; Overrun() tells whether any code took one of them. Callers check it at
// the end of each row and wherever zero bits alone could keep them looping.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t length) : data_(data), length_(length) {}

  uint32_t Peek(int bits) const { return static_cast<uint32_t>(buffer_ >> (64 - bits)); }
  void Skip(int bits) {
    buffer_ <<= bits;
    count_ -= bits;
  }
  // Keeps at least 32 bits in the buffer.
  void Refill() {
    if (count_ >= 32) return;
    if (next_ + 4 <= length_) {
      const uint8_t* p = data_ + next_;
      const uint64_t word =
          (uint64_t{p[0]} << 24) | (uint64_t{p[1]} << 16) | (uint64_t{p[2]} << 8) | uint64_t{p[3]};
      buffer_ |= word << (32 - count_);
      count_ += 32;
      next_ += 4;
      return;
    }
    while (count_ <= 56) {
      const uint64_t byte = next_ < length_ ? data_[next_] : 0;
      buffer_ |= byte << (56 - count_);
      count_ += 8;
      ++next_;
    }
  }
  bool Overrun() const {
    return next_ * 8 - static_cast<uint64_t>(count_) > static_cast<uint64_t>(length_) * 8;
  }

 private:
  const uint8_t* data_;
  uint64_t length_;
  uint64_t next_ = 0;    // next byte to load; counts on past the end (as 0 bytes)
  uint64_t buffer_ = 0;  // unread bits, left-aligned
  int count_ = 0;        // bits in buffer_, 0 to 64
};

// One run: make-up codes add up until a terminating code; −1 or −2 ends the
// run at once and is its result.
inline int32_t ReadRun(BitReader& reader, const uint16_t* table, int bits) {
  int32_t sum = 0;
  for (;;) {
    reader.Refill();
    const uint16_t e = table[reader.Peek(bits)];
    reader.Skip(e & 15);
    const int32_t value = e >> 4;
    if (value < 64) return std::min(sum + value, G3Fax2D::kMaxRun);
    if (value == kInvalid) return -2;
    if (value == kEndOfLine) return -1;
    sum = std::min(sum + value, G3Fax2D::kMaxRun);
  }
}

struct RowResult {
  int count;
  bool stop;
};

// Decodes one row into `cur` from the reference `ref` (count `refCount`, its
// closing copies at refCount and refCount + 1). Keeps the reference index at
// or below refCount: every entry from there on holds the closing value.
RowResult DecodeLine(BitReader& reader, const Tables& t, const int32_t* ref, int refCount,
                     int32_t* cur, int32_t width) {
  const uint16_t* runTables[2] = {t.black, t.white};
  const int runBits[2] = {kBlackBits, kWhiteBits};
  int32_t a0 = 0;
  int colour = 0;  // 0 black, 1 white
  int idx = 0;
  int n = 0;
  do {
    // At most two entries are written per mode, so this keeps every write
    // inside the list.
    if (n > G3Fax2D::kMaxChanges) return {n, true};
    reader.Refill();
    const ModeEntry& m = t.mode[reader.Peek(7)];
    reader.Skip(m.length);
    switch (m.kind) {
      case kV: {
        a0 = ref[idx] + m.offset;
        cur[n++] = a0;
        idx = std::min(idx + 1, refCount);
        colour ^= 1;
        break;
      }
      case kHorizontal: {
        const int32_t r1 = ReadRun(reader, runTables[colour], runBits[colour]);
        const int32_t r2 = ReadRun(reader, runTables[colour ^ 1], runBits[colour ^ 1]);
        const int32_t a1 = a0 + r1;
        a0 = a1 + r2;
        cur[n++] = a1;
        cur[n++] = a0;
        // The closing copies are at or beyond the width, so while a0 is left
        // of it this stops within the written entries.
        if (a0 < width) {
          while (ref[idx] <= a0) idx += 2;
          idx = std::min(idx, refCount);
        }
        break;
      }
      case kPass:
        a0 = ref[idx + 1];
        idx = std::min(idx + 2, refCount);
        break;
      case kSkipSeven:
        if (reader.Overrun()) return {n, true};
        break;
      case kExtension: {
        // 0000001 then up to three more bits, up to and including a 0;
        // 0000001111 is the uncompressed-mode code, skipped the same way.
        const uint32_t next = reader.Peek(3);
        reader.Skip(next < 4 ? 1 : next < 6 ? 2 : 3);
        if (reader.Overrun()) return {n, true};
        break;
      }
    }
  } while (a0 < width);
  if (n > G3Fax2D::kMaxChanges) return {n, true};
  cur[n] = a0;
  cur[n + 1] = a0;
  return {n, reader.Overrun()};
}

}  // namespace

void G3Fax2D::FillRow(const int32_t* changes, int count, uint8_t* row, int32_t stride) {
  if (stride <= 0) return;
  std::memset(row, 0, static_cast<size_t>(stride));
  const int64_t limit = int64_t{stride} * 8;
  for (int k = 0; k < count - 1; k += 2) {
    const int64_t s = changes[k];
    const int64_t e = std::min<int64_t>(changes[k + 1], limit);
    if (s < 0 || s >= e) continue;
    int64_t first = s >> 3;
    const int64_t last = e >> 3;  // byte holding pixel e, untouched when e % 8 == 0
    if (first == last) {
      row[first] |= static_cast<uint8_t>((0xFFu >> (s & 7)) & ~(0xFFu >> (e & 7)));
      continue;
    }
    if (s & 7) row[first++] |= static_cast<uint8_t>(0xFFu >> (s & 7));
    // Whole bytes: eight at a time, then the rest.
    constexpr uint64_t kWhite = ~uint64_t{0};
    while (first + 8 <= last) {
      std::memcpy(row + first, &kWhite, 8);
      first += 8;
    }
    while (first < last) row[first++] = 0xFF;
    if (e & 7) row[last] |= static_cast<uint8_t>(~(0xFFu >> (e & 7)));
  }
}

int G3Fax2D::DecodePage(int32_t width, int32_t height, const uint8_t* data, size_t length,
                        uint8_t* rows, int32_t stride) {
  if (width < 0 || width > kMaxDimension || height < 0 || height > kMaxDimension || stride < 0) {
    return -1;
  }
  if (rows == nullptr && height > 0 && stride > 0) return -1;
  if (data == nullptr) length = 0;

  std::unique_ptr<int32_t[]> listA(new (std::nothrow) int32_t[kListEntries]);
  std::unique_ptr<int32_t[]> listB(new (std::nothrow) int32_t[kListEntries]);
  if (!listA || !listB) return -1;

  const Tables& tables = GetTables();
  BitReader reader(data, length);
  int32_t* ref = listA.get();
  int32_t* cur = listB.get();
  // The imaginary row above the page: white from position 0.
  ref[0] = 0;
  ref[1] = width;
  ref[2] = width;
  int refCount = 1;

  for (int32_t r = 0; r < height; ++r) {
    uint8_t* row = rows + static_cast<size_t>(r) * static_cast<size_t>(stride);
    const RowResult result = DecodeLine(reader, tables, ref, refCount, cur, width);
    if (result.stop) {
      if (stride > 0) {
        std::memset(row, 0, static_cast<size_t>(height - r) * static_cast<size_t>(stride));
      }
      break;
    }
    FillRow(cur, result.count, row, stride);
    std::swap(ref, cur);
    refCount = result.count;
  }
  return 0;
}

}  // namespace zelk
