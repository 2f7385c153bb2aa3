/*
 * Reads a PDG page record and either paints its fax-coded data area into a pooled row block or
 * recodes it straight to Group 4. Begin is the shared gate: it clears the object, runs
 * AcceptsRecord, finds the data area and sets the page size.
 */
#include "codecs/pdg_decode.h"

#include <cstring>

#include "codecs/g3fax2d.h"
#include "codecs/g4_encode.h"
#include "codecs/pdg_record.h"
#include "codecs/row_block_pool.h"

namespace zelk {

void PdgDecode::Clear() {
  bits_.reset();
  width_ = 0;
  height_ = 0;
  bitsSize_ = 0;
}

std::unique_ptr<uint8_t[]> PdgDecode::TakeBits() {
  std::unique_ptr<uint8_t[]> bits = std::move(bits_);
  // Clearing after the move leaves the object 0 × 0 with no rows, since the caller now owns them.
  Clear();
  return bits;
}

bool PdgDecode::AcceptsRecord(const uint8_t* data, uint32_t size) {
  if (data == nullptr || size < pdg::kFixedHeaderSize) return false;
  const uint8_t type = data[pdg::kTypeOffset];
  if (type >= pdg::kFirstRefusedType && type <= pdg::kLastRefusedType) return false;
  const uint64_t headerLength = pdg::ReadU32(data + pdg::kHeaderLengthOffset);
  const uint64_t dataLength = pdg::ReadU32(data + pdg::kDataLengthOffset);
  // Both lengths are 64-bit, so two values near 2^32 cannot wrap their sum below `size`.
  if (headerLength + dataLength > size) return false;
  const bool pageSignature = data[0] == 'H' && data[1] == 'H';
  const bool jpegSignature = data[0] == 0xFF && data[1] == 0xD8;
  return pageSignature || jpegSignature;
}

bool PdgDecode::Begin(const uint8_t* data, uint32_t size, uint64_t* dataOffset,
                      uint64_t* dataLength) {
  // This runs first, so a refused record keeps no size or rows from an earlier page.
  Clear();
  if (!AcceptsRecord(data, size)) return false;
  *dataOffset = pdg::ReadU32(data + pdg::kHeaderLengthOffset);
  *dataLength = pdg::ReadU32(data + pdg::kDataLengthOffset);
  width_ = pdg::ReadU16(data + pdg::kWidthOffset);
  height_ = pdg::ReadU16(data + pdg::kHeightOffset);
  // The size is set before this test, so a page past kMaxPixels fails with its size still
  // readable; each side is at most 65535.
  return int64_t{width_} * height_ <= kMaxPixels;
}

int PdgDecode::Decode(const uint8_t* data, uint32_t size) {
  uint64_t headerLength = 0;
  uint64_t dataLength = 0;
  if (!Begin(data, size, &headerLength, &dataLength)) return -1;
  // At most 8192 × 65535 bytes: fits the 32-bit size.
  const int32_t bitsSize = StrideFor(width_) * height_;
  std::unique_ptr<uint8_t[]> bits;
  // A page with no pixels allocates nothing and keeps null rows.
  if (bitsSize > 0) {
    bits = RowBlockPool::Shared().Take(static_cast<size_t>(bitsSize));
    if (!bits) {
      Clear();
      return -1;
    }
  }
  bits_ = std::move(bits);
  bitsSize_ = bitsSize;

  G3Fax2D fax;
  if (fax.DecodePage(width_, height_, data + headerLength, static_cast<size_t>(dataLength),
                     bits_.get(), GetStride()) != 0) {
    // A failed decode leaves every row as zero bits, which is black in this layout where 1 is
    // white.
    if (bits_) std::memset(bits_.get(), 0, static_cast<size_t>(bitsSize_));
    return -1;
  }
  return 0;
}

std::span<const uint8_t> PdgDecode::EncodeGroup4(const uint8_t* data, uint32_t size,
                                                 std::vector<uint8_t>& buffer) {
  uint64_t headerLength = 0;
  uint64_t dataLength = 0;
  if (!Begin(data, size, &headerLength, &dataLength) || width_ == 0 || height_ == 0) return {};

  // Each row's changes as the painted row has them; a list the painter takes
  // pair by pair is painted and its changes read back.
  class Coder final : public G3Fax2D::RowSink {
   public:
    Coder(int32_t width, int32_t height, std::vector<uint8_t>& buffer)
        : coder_(width, buffer),
          width_(width),
          height_(height),
          changes_(static_cast<size_t>(width)) {}
    // The row index is ignored: Group4Coder codes each call as the row after the last, so calls
    // must come in row order.
    void Row(int32_t, const int32_t* changes, int count) override {
      const int n = G3Fax2D::PaintedChanges(changes, count, width_, changes_.data());
      if (n >= 0) {
        coder_.AddChanges(changes_.data(), static_cast<size_t>(n));
        return;
      }
      row_.resize(static_cast<size_t>(StrideFor(width_)));
      G3Fax2D::FillRow(changes, count, row_.data(), StrideFor(width_));
      coder_.AddRow(row_.data());
    }
    void Stop(int32_t y) override {
      // Black from here on: one change, at the start.
      const int32_t black = 0;
      // With the left of the row white, one change at 0 turns pixel 0 black, and nothing turns it
      // back before the width.
      for (; y < height_; ++y) coder_.AddChanges(&black, 1);
    }
    std::span<const uint8_t> Finish() { return coder_.Finish(); }

   private:
    Group4Coder coder_;
    const int32_t width_;
    const int32_t height_;
    std::vector<int32_t> changes_;
    std::vector<uint8_t> row_;
  };
  Coder coder(width_, height_, buffer);
  G3Fax2D fax;
  if (fax.DecodeChanges(width_, height_, data + headerLength, static_cast<size_t>(dataLength),
                        coder) != 0) {
    return {};
  }
  return coder.Finish();
}

}  // namespace zelk
