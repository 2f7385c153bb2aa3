/*
 * Writes a bi-level image as G3Fax2D data and wraps it in a PDG page record. G3Fax2DEncode codes
 * each row against the one above with pass, vertical and horizontal modes. It keeps a reference
 * change list and index that move as the decoder's do, and writes code words through BitWriter.
 * PdgEncode then builds the fixed header and appends the data and each figure's JPEG.
 */
#include "codecs/pdg_encode.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "codecs/g3fax2d.h"
#include "codecs/pdg_record.h"
#include "codecs/t4_codes.h"

namespace zelk {
namespace {

class BitWriter {
 public:
  // Bits go in most significant first; a zero byte is pushed when the last one is full, so the
  // final byte's unused low bits stay zero.
  void Put(uint32_t bits, int length) {
    for (int i = length - 1; i >= 0; --i) {
      if (count_ == 0) out_.push_back(0);
      if ((bits >> i) & 1) out_.back() |= static_cast<uint8_t>(0x80 >> count_);
      count_ = (count_ + 1) & 7;
    }
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
  int count_ = 0;  // bits used in the last byte, 0 to 7
};

void PutMode(BitWriter& w, T4Mode mode) {
  for (const T4ModeCode& c : T4ModeCodes()) {
    if (c.mode == mode) {
      w.Put(c.bits, c.length);
      return;
    }
  }
}

void PutVertical(BitWriter& w, int offset) {
  static constexpr T4Mode kModes[7] = {T4Mode::kVL3, T4Mode::kVL2, T4Mode::kVL1, T4Mode::kV0,
                                       T4Mode::kVR1, T4Mode::kVR2, T4Mode::kVR3};
  // `offset` is a1 - b1 in -3..3; -1, for instance, picks kVL1.
  PutMode(w, kModes[offset + 3]);
}

void PutRun(BitWriter& w, bool white, int32_t run) {
  const auto term = white ? T4WhiteTerminating() : T4BlackTerminating();
  const auto makeUp = white ? T4WhiteMakeUp() : T4BlackMakeUp();
  const auto extended = T4ExtendedMakeUp();
  // extended.back() is taken as the 2560 code. For a run of 3000: one 2560 code leaves 440, then
  // make-up part 6 (384), then terminating code 56.
  while (run >= 2560 + 64) {
    w.Put(extended.back().bits, extended.back().length);
    run -= 2560;
  }
  if (run >= 64) {
    const int32_t part = run / 64;
    // Parts up to 27 are the colour's own make-up codes and later ones are the shared extended
    // codes, so part 28 is extended[0].
    const T4RunCode& c = part <= 27 ? makeUp[part - 1] : extended[part - 28];
    w.Put(c.bits, c.length);
  }
  w.Put(term[run % 64].bits, term[run % 64].length);
}

// Colour changes of one row counted from a black left edge: the first white
// pixel, the next black pixel, and so on.
void RowChanges(const uint8_t* row, int32_t width, std::vector<int32_t>& out) {
  out.clear();
  // Colour starts black, so a row whose first pixel is white records a change at 0.
  int colour = 0;
  for (int32_t x = 0; x < width; ++x) {
    const int pixel = (row[x >> 3] >> (7 - (x & 7))) & 1;
    if (pixel != colour) {
      out.push_back(x);
      colour = pixel;
    }
  }
}

void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  PutU16(p, v & 0xFFFF);
  PutU16(p + 2, v >> 16);
}

}  // namespace

std::vector<uint8_t> G3Fax2DEncode(const BiLevelImage& image, bool* ok) {
  if (ok) *ok = false;
  const int32_t w = image.width;
  const int32_t h = image.height;
  if (w < 0 || h < 0 || w > G3Fax2D::kMaxDimension || h > G3Fax2D::kMaxDimension) return {};
  if (h > 0 && (image.stride < (w + 7) / 8 || image.stride < 0 ||
                image.rows.size() < static_cast<size_t>(image.stride) * static_cast<size_t>(h))) {
    return {};
  }

  BitWriter out;
  // The reference list as the decoder will hold it: entries, then the row's
  // final position twice. Past refCount every entry reads the final position.
  std::vector<int32_t> ref = {0, w, w};
  // One change at 0, counted from black, makes the row above the first all white.
  int refCount = 1;
  std::vector<int32_t> target;
  std::vector<int32_t> cur;
  // Indexes past refCount clamp onto the final position, so b1 and b2 read past the list give the
  // row's end.
  auto get = [&](int i) { return ref[static_cast<size_t>(std::min(i, refCount))]; };

  for (int32_t r = 0; r < h; ++r) {
    RowChanges(image.rows.data() + static_cast<size_t>(r) * static_cast<size_t>(image.stride), w,
               target);
    const size_t m = target.size();
    cur.clear();
    int32_t a0 = 0;
    int idx = 0;
    do {
      const int32_t b1 = get(idx);
      const int32_t b2 = get(idx + 1);
      const size_t n = cur.size();
      if (n == m) {
        // Every change is written; now reach the width. A black row end may
        // pass there without writing; a white one needs a position at or
        // beyond the width to close its last run.
        const bool white = (n & 1) != 0;
        // V0 puts a change on a b1 at or past the width; a black end takes it only while the
        // change list has room.
        if (b1 >= w && (white || n < static_cast<size_t>(G3Fax2D::kMaxChanges))) {
          PutVertical(out, 0);
          cur.push_back(b1);
          a0 = b1;
        } else if (white && b1 + 3 >= w) {
          // Here b1 lies 1 to 3 left of the width: with w = 100 and b1 = 98 this writes VR2 and
          // closes at 100.
          PutVertical(out, w - b1);
          cur.push_back(w);
          a0 = w;
        } else if (!white || b2 < w) {
          PutMode(out, T4Mode::kPass);
          a0 = b2;
          idx = std::min(idx + 2, refCount);
        } else {
          // Reached only for a white end with b1 more than 3 short of the width and b2 at or past
          // it: a white run to the width, then an empty black run.
          PutMode(out, T4Mode::kHorizontal);
          PutRun(out, true, w - a0);
          PutRun(out, false, 0);
          cur.push_back(w);
          cur.push_back(w);
          a0 = w;
        }
        continue;
      }
      const int32_t a1 = target[n];
      if (b2 < a1) {
        PutMode(out, T4Mode::kPass);
        a0 = b2;
        idx = std::min(idx + 2, refCount);
      } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
        PutVertical(out, a1 - b1);
        cur.push_back(a1);
        a0 = a1;
        idx = std::min(idx + 1, refCount);
      } else {
        const int32_t a2 = n + 1 < m ? target[n + 1] : w;
        const bool white = (n & 1) != 0;
        PutMode(out, T4Mode::kHorizontal);
        PutRun(out, white, a1 - a0);
        PutRun(out, !white, a2 - a1);
        cur.push_back(a1);
        cur.push_back(a2);
        a0 = a2;
        // The scan is skipped once a0 reaches the width. Steps of two keep idx's parity, the
        // closing copies end the scan by refCount + 1, and the clamp returns idx to refCount.
        if (a0 < w) {
          while (ref[static_cast<size_t>(idx)] <= a0) idx += 2;
          idx = std::min(idx, refCount);
        }
      }
    } while (a0 < w);
    // Too many changes for the decoder's list fails the whole image, with ok still false.
    if (cur.size() > static_cast<size_t>(G3Fax2D::kMaxChanges)) return {};
    refCount = static_cast<int>(cur.size());
    // a0, at or past the width, becomes the final position that get reads past refCount.
    cur.push_back(a0);
    cur.push_back(a0);
    std::swap(ref, cur);
  }
  if (ok) *ok = true;
  return out.Take();
}

std::vector<uint8_t> PdgEncode(const BiLevelImage& image, const PdgEncodeOptions& options) {
  if (options.figures.size() > static_cast<size_t>(pdg::kMaxFigures)) return {};
  bool ok = false;
  std::vector<uint8_t> data = G3Fax2DEncode(image, &ok);
  if (!ok) return {};

  uint64_t total = pdg::kRecordHeaderSize + data.size();
  for (const PdgFigureSource& f : options.figures) total += f.jpeg.size();
  // The sum is taken in 64 bits; offsets past 32 bits cannot be written, so such a record is
  // refused.
  if (total > std::numeric_limits<uint32_t>::max()) return {};

  // The header is zero-filled, so unused figure entries hold flag 0, where ReadPdgFigureTable
  // stops.
  std::vector<uint8_t> record(pdg::kRecordHeaderSize, 0);
  record[0] = 'H';
  record[1] = 'H';
  record[pdg::kTypeOffset] = options.typeCode;
  PutU16(&record[pdg::kWidthOffset], static_cast<uint32_t>(image.width));
  PutU16(&record[pdg::kHeightOffset], static_cast<uint32_t>(image.height));
  PutU32(&record[pdg::kHeaderLengthOffset], static_cast<uint32_t>(pdg::kRecordHeaderSize));
  PutU32(&record[pdg::kDataLengthOffset], static_cast<uint32_t>(data.size()));
  record.reserve(static_cast<size_t>(total));
  record.insert(record.end(), data.begin(), data.end());
  for (size_t i = 0; i < options.figures.size(); ++i) {
    const PdgFigureSource& f = options.figures[i];
    uint8_t* e = &record[pdg::kFigureTableOffset + pdg::kFigureEntrySize * i];
    PutU32(e, 1);
    PutU16(e + 4, f.left);
    PutU16(e + 6, f.top);
    PutU16(e + 8, f.right);
    PutU16(e + 10, f.bottom);
    // The offset is taken before the insert, so it is the JPEG's first byte in the record; figures
    // follow the data in table order.
    PutU32(e + 12, static_cast<uint32_t>(record.size()));
    PutU32(e + 16, static_cast<uint32_t>(f.jpeg.size()));
    record.insert(record.end(), f.jpeg.begin(), f.jpeg.end());
  }
  return record;
}

}  // namespace zelk
