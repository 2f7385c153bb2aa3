#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/t4_codes.h"

// The pieces the fax decoders share: lookup tables for the mode and run
// codes, a bit reader most significant bit first, and the run reader. Only
// the decoders in this folder include it.
namespace zelk::fax {

// The largest run the decoders add up; see G3Fax2D::kMaxRun.
inline constexpr int32_t kMaxRun = 1 << 24;

// Lookup tables: several bits at once instead of the bit-by-bit trees.
//
// Mode table, indexed by the next 7 bits. Every mode code is at most 7 bits
// long except those beginning 0000001, which go to a slow path.
// kV and kPass come first: a decoder may take both with one comparison.
enum ModeKind : uint8_t { kV, kPass, kHorizontal, kSkipSeven, kExtension };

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

inline const Tables& GetTables() {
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
  bool Overrun() const { return Consumed() > static_cast<uint64_t>(length_) * 8; }
  // Bits taken so far (past the end too).
  uint64_t Consumed() const { return next_ * 8 - static_cast<uint64_t>(count_); }
  // Skips to the next byte boundary of the data.
  void AlignToByte() {
    const int rest = static_cast<int>(Consumed() % 8);
    if (rest == 0) return;
    Refill();
    Skip(8 - rest);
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
    if (value < 64) return std::min(sum + value, kMaxRun);
    if (value == kInvalid) return -2;
    if (value == kEndOfLine) return -1;
    sum = std::min(sum + value, kMaxRun);
  }
}

}  // namespace zelk::fax
