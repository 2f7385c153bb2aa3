/*
 * Decodes a page of T.4 two-dimensional codes into packed rows, one bit at a time. Reader hands
 * out bits most significant first and throws Stop once the data is used up. ReadMode walks the
 * mode codes, and ReadCode and ReadRun walk the run codes through maps built from the codec's
 * tables. ReferenceDecodePage keeps each row's change positions, ended by two copies of the final
 * position, as the reference for the next row, and ReferenceFillRow paints the row from them. Runs
 * are capped and change lists bounded, so corrupt input ends the page instead of growing without
 * limit.
 */
#include "testkit/reference_decoder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "codecs/t4_codes.h"

namespace zelk::test {
namespace {

// At most 8190 changes per row; with the two end copies, a row's list holds at most 8192 entries.
constexpr size_t kMaxChanges = 8190;
// A run's sum is capped at 2^24 = 16777216 pixels, however many make-up codes follow.
constexpr int64_t kMaxRun = 1 << 24;

// Thrown when the data runs out or a row would overflow its change list;
// either ends the page with the rest left black.
struct Stop {};

class Reader {
 public:
  Reader(const uint8_t* data, size_t length) : data_(data), length_(length) { Load(); }

  int ReadBit() {
    if (unread_ == 0) Load();
    // Counts bits rather than loaded bytes, so the zeros loaded past the end are never returned:
    // the first read beyond length * 8 bits throws.
    if (consumed_ >= static_cast<uint64_t>(length_) * 8) throw Stop{};
    const int bit = static_cast<int>(buffer_ >> 31);
    buffer_ <<= 1;
    --unread_;
    ++consumed_;
    return bit;
  }
  uint64_t consumed() const { return consumed_; }

 private:
  // Four bytes in file order, the first most significant; none past the end.
  void Load() {
    buffer_ = 0;
    for (int i = 0; i < 4; ++i) {
      const uint32_t byte = next_ < length_ ? data_[next_] : 0;
      buffer_ |= byte << (24 - 8 * i);
      ++next_;
    }
    unread_ = 32;
  }

  const uint8_t* data_;
  size_t length_;
  size_t next_ = 0;
  uint32_t buffer_ = 0;
  int unread_ = 0;
  uint64_t consumed_ = 0;
};

enum class Mode { kP, kH, kV, kIgnored };

struct ModeRead {
  Mode mode;
  int offset;
};

ModeRead ReadMode(Reader& r) {
  if (r.ReadBit()) return {Mode::kV, 0};                     // 1
  if (r.ReadBit()) return {Mode::kV, r.ReadBit() ? 1 : -1};  // 011, 010
  if (r.ReadBit()) return {Mode::kH, 0};                     // 001
  if (r.ReadBit()) return {Mode::kP, 0};                     // 0001
  if (r.ReadBit()) return {Mode::kV, r.ReadBit() ? 2 : -2};  // 000011, 000010
  if (r.ReadBit()) return {Mode::kV, r.ReadBit() ? 3 : -3};  // 0000011, 0000010
  if (!r.ReadBit()) return {Mode::kIgnored, 0};              // 0000000
  // 0000001: up to three more bits, up to and including a 0.
  for (int i = 0; i < 3; ++i) {
    if (!r.ReadBit()) break;
  }
  return {Mode::kIgnored, 0};
}

using CodeMap = std::map<std::pair<int, uint32_t>, int>;  // (length, bits) -> run

CodeMap MakeMap(bool white) {
  CodeMap m;
  auto add = [&m](std::span<const T4RunCode> codes) {
    for (const T4RunCode& c : codes) m[{c.length, c.bits}] = c.run;
  };
  add(white ? T4WhiteTerminating() : T4BlackTerminating());
  add(white ? T4WhiteMakeUp() : T4BlackMakeUp());
  add(T4ExtendedMakeUp());
  return m;
}

// One code of a run, walked bit by bit; −1 or −2 after eight 0 bits.
int ReadCode(Reader& r, const CodeMap& codes) {
  uint32_t bits = 0;
  for (int length = 1;; ++length) {
    bits = (bits << 1) | static_cast<uint32_t>(r.ReadBit());
    // No run code starts with eight 0 bits, so this is checked before the lookup; up to four more
    // bits then decide between -1 and -2.
    if (length == 8 && bits == 0) {
      for (int i = 0; i < 3; ++i) {
        if (r.ReadBit()) return -2;  // 000000001, 0000000001, 00000000001
      }
      return r.ReadBit() ? -1 : -2;  // 000000000001, 000000000000
    }
    auto it = codes.find({length, bits});
    if (it != codes.end()) return it->second;
  }
}

int64_t ReadRun(Reader& r, const CodeMap& codes) {
  int64_t sum = 0;
  for (;;) {
    const int value = ReadCode(r, codes);
    if (value < 0) return value;
    // Make-up codes (64 and up) add and keep reading; the first code below 64 ends the run, e.g.
    // 128 then 5 gives 133.
    sum = std::min<int64_t>(sum + value, kMaxRun);
    if (value < 64) return sum;
  }
}

}  // namespace

void ReferenceFillRow(const std::vector<int64_t>& changes, size_t count, uint8_t* row,
                      int32_t stride) {
  if (stride <= 0) return;
  std::memset(row, 0, static_cast<size_t>(stride));
  const int64_t limit = int64_t{stride} * 8;
  // Pairs (0,1), (2,3), … of the first `count` changes are spans set to 1; everything else,
  // including the pixels before the first change, stays 0. Span ends past stride * 8 bits are
  // clipped, and empty or negative spans are skipped.
  for (size_t k = 0; k + 1 < count; k += 2) {
    const int64_t s = changes[k];
    const int64_t e = std::min(changes[k + 1], limit);
    if (s < 0 || s >= e) continue;
    for (int64_t x = s; x < e; ++x) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
}

ReferenceResult ReferenceDecodePage(int32_t width, int32_t height, const uint8_t* data,
                                    size_t length, int32_t stride) {
  static const CodeMap kBlack = MakeMap(false);
  static const CodeMap kWhite = MakeMap(true);
  ReferenceResult result;
  result.rows.assign(static_cast<size_t>(height) * static_cast<size_t>(stride), 0);
  Reader reader(data, length);
  // The imaginary row above the first: one change at 0, then the two end copies at width.
  std::vector<int64_t> ref = {0, width, width};
  size_t refCount = 1;
  for (int32_t r = 0; r < height; ++r) {
    std::vector<int64_t> cur;
    try {
      const size_t written = refCount + 2;
      // Indices past the list read its last entry, so idx may run beyond the reference row without
      // leaving the vector.
      auto get = [&](uint64_t i) { return ref[std::min<uint64_t>(i, written - 1)]; };
      auto write = [&](int64_t x) {
        if (cur.size() >= kMaxChanges) throw Stop{};
        cur.push_back(x);
      };
      int64_t a0 = 0;
      bool white = false;
      uint64_t idx = 0;
      do {
        const ModeRead m = ReadMode(reader);
        switch (m.mode) {
          case Mode::kP:
            a0 = get(idx + 1);
            idx += 2;
            break;
          case Mode::kH: {
            const int64_t r1 = ReadRun(reader, white ? kWhite : kBlack);
            const int64_t r2 = ReadRun(reader, white ? kBlack : kWhite);
            // The first run uses the table of the current colour and the second uses the other;
            // after two changes the colour is unchanged.
            write(a0 + r1);
            write(a0 + r1 + r2);
            a0 = a0 + r1 + r2;
            while (idx < written && get(idx) <= a0) idx += 2;
            break;
          }
          case Mode::kV:
            // Places the change relative to the reference change at idx, e.g. 40 with offset -2
            // gives 38, then flips the colour.
            a0 = get(idx) + m.offset;
            write(a0);
            ++idx;
            white = !white;
            break;
          case Mode::kIgnored:
            break;
        }
      } while (a0 < width);
      // refCount counts only decoded changes; the two copies of a0 close the list for its use as
      // the next row's reference.
      refCount = cur.size();
      cur.push_back(a0);
      cur.push_back(a0);
    } catch (const Stop&) {
      // bitsConsumed stays at the last complete row.
      result.stopped = true;
      break;  // this row and the rest stay black
    }
    ReferenceFillRow(cur, refCount,
                     result.rows.data() + static_cast<size_t>(r) * static_cast<size_t>(stride),
                     stride);
    result.bitsConsumed = reader.consumed();
    ref = std::move(cur);
  }
  return result;
}

}  // namespace zelk::test
