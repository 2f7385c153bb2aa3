#include "codecs/g3fax2d.h"

#include <algorithm>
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
