#include "codecs/g3fax2d.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "codecs/fax_tables.h"

namespace zelk {
namespace {

using namespace fax;

static_assert(G3Fax2D::kMaxRun == fax::kMaxRun);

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
    if (m.kind <= kPass) {
      // The vertical modes and the pass mode, the most of a page, in one
      // way without a branch between them: a pass takes b2 and writes
      // nothing (its entry is overwritten or lies past the count).
      const int pass = m.kind == kPass ? 1 : 0;
      a0 = ref[idx + pass] + m.offset;
      cur[n] = a0;
      n += 1 - pass;
      colour ^= 1 - pass;
      idx = std::min(idx + 1 + pass, refCount);
      continue;
    }
    switch (m.kind) {
      case kV:
      case kPass:
        break;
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

// The general painter: each pair on its own, as FillRow promises, for lists
// that go back or start left of the row.
void FillPairs(const int32_t* changes, int count, uint8_t* row, int32_t stride) {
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
    std::memset(row + first, 0xFF, static_cast<size_t>(last - first));
    if (e & 7) row[last] |= static_cast<uint8_t>(~(0xFFu >> (e & 7)));
  }
}

uint64_t LoadBigEndian(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

void StoreBigEndian(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// Turns a row of toggle bits into pixels: each pixel is the parity of the
// toggles at or left of it, `carry` the parity of those before the word.
uint64_t PrefixParity(uint64_t x, uint64_t carry) {
  x ^= x >> 1;
  x ^= x >> 2;
  x ^= x >> 4;
  x ^= x >> 8;
  x ^= x >> 16;
  x ^= x >> 32;
  return x ^ carry;
}

}  // namespace

void G3Fax2D::FillRow(const int32_t* changes, int count, uint8_t* row, int32_t stride) {
  if (stride <= 0) return;
  std::memset(row, 0, static_cast<size_t>(stride));
  // Only whole pairs paint.
  const int used = count > 0 ? count & ~1 : 0;
  if (used == 0) return;
  // A decoded row's changes never go back and start at 0 or right of it;
  // those paint the same as toggling the colour at every change. Anything
  // else takes the pair-by-pair way.
  bool ordered = changes[0] >= 0;
  for (int k = 1; k < used; ++k) ordered &= changes[k - 1] <= changes[k];
  if (!ordered) {
    FillPairs(changes, used, row, stride);
    return;
  }
  // Changes at or past the row's end toggle nothing inside it.
  const int64_t limit = int64_t{stride} * 8;
  int end = used;
  while (end > 0 && changes[end - 1] >= limit) --end;
  if (end == 0) return;
  for (int k = 0; k < end; ++k) {
    const int32_t c = changes[k];
    row[c >> 3] ^= static_cast<uint8_t>(0x80u >> (c & 7));
  }
  // Pixels from the byte of the first toggle on; left of it all is 0.
  size_t at = static_cast<size_t>(changes[0] >> 3);
  const size_t lastToggle = static_cast<size_t>(changes[end - 1] >> 3);
  const auto bytes = static_cast<size_t>(stride);
  uint64_t carry = 0;  // all ones when the pixels before `at` end white
  while (at + 8 <= bytes && at <= lastToggle) {
    const uint64_t pixels = PrefixParity(LoadBigEndian(row + at), carry);
    StoreBigEndian(row + at, pixels);
    carry = 0 - (pixels & 1);
    at += 8;
  }
  for (; at < bytes && at <= lastToggle; ++at) {
    uint8_t x = row[at];
    x ^= x >> 1;
    x ^= x >> 2;
    x ^= x >> 4;
    x ^= static_cast<uint8_t>(carry);
    row[at] = x;
    carry = 0 - static_cast<uint64_t>(x & 1);
  }
  // Past the last toggle every pixel keeps the last colour.
  if (at < bytes && carry != 0) std::memset(row + at, 0xFF, bytes - at);
}

int G3Fax2D::PaintedChanges(const int32_t* changes, int count, int32_t width, int32_t* out) {
  const int used = count > 0 ? count & ~1 : 0;
  if (used > 0 && changes[0] < 0) return -1;
  bool rising = true;  // no entry repeated
  for (int k = 1; k < used; ++k) {
    if (changes[k - 1] > changes[k]) return -1;
    rising &= changes[k - 1] != changes[k];
  }
  if (width <= 0) return 0;
  // A painted row starts black and every entry toggles the colour from its
  // position on; two toggles at one position undo each other. Left of the
  // row is white, so the row's own start is a toggle too.
  int end = used;
  while (end > 0 && changes[end - 1] >= width) --end;
  if (rising) {
    // Every toggle inside the row is a change; the start's undoes one at 0.
    int n = 0;
    if (end == 0 || changes[0] > 0) out[n++] = 0;
    const int from = end > 0 && changes[0] == 0 ? 1 : 0;
    std::copy(changes + from, changes + end, out + n);
    return n + end - from;
  }
  int n = 0;
  int32_t at = 0;
  bool odd = true;
  for (int k = 0; k < end; ++k) {
    if (changes[k] == at) {
      odd = !odd;
      continue;
    }
    if (odd) out[n++] = at;
    at = changes[k];
    odd = true;
  }
  if (odd) out[n++] = at;
  return n;
}

int G3Fax2D::DecodeChanges(int32_t width, int32_t height, const uint8_t* data, size_t length,
                           RowSink& sink) {
  if (width < 0 || width > kMaxDimension || height < 0 || height > kMaxDimension) return -1;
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
    const RowResult result = DecodeLine(reader, tables, ref, refCount, cur, width);
    if (result.stop) {
      sink.Stop(r);
      break;
    }
    sink.Row(r, cur, result.count);
    std::swap(ref, cur);
    refCount = result.count;
  }
  return 0;
}

int G3Fax2D::DecodePage(int32_t width, int32_t height, const uint8_t* data, size_t length,
                        uint8_t* rows, int32_t stride) {
  if (stride < 0) return -1;
  if (rows == nullptr && height > 0 && stride > 0) return -1;
  // Each row painted into its place; from a stop on, black.
  class Painter final : public RowSink {
   public:
    Painter(uint8_t* rows, int32_t stride, int32_t height)
        : rows_(rows), stride_(stride), height_(height) {}
    void Row(int32_t y, const int32_t* changes, int count) override {
      FillRow(changes, count, at(y), stride_);
    }
    void Stop(int32_t y) override {
      if (stride_ > 0)
        std::memset(at(y), 0, static_cast<size_t>(height_ - y) * static_cast<size_t>(stride_));
    }

   private:
    uint8_t* at(int32_t y) const {
      return rows_ + static_cast<size_t>(y) * static_cast<size_t>(stride_);
    }
    uint8_t* rows_;
    int32_t stride_;
    int32_t height_;
  };
  Painter painter(rows, stride, height);
  return DecodeChanges(width, height, data, length, painter);
}

}  // namespace zelk
