#include "codecs/pdg_decode.h"

#include <cstring>

#include "codecs/g3fax2d.h"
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
  Clear();
  return bits;
}

bool PdgDecode::AcceptsRecord(const uint8_t* data, uint32_t size) {
  if (data == nullptr || size < pdg::kFixedHeaderSize) return false;
  const uint8_t type = data[pdg::kTypeOffset];
  if (type >= pdg::kFirstRefusedType && type <= pdg::kLastRefusedType) return false;
  const uint64_t headerLength = pdg::ReadU32(data + pdg::kHeaderLengthOffset);
  const uint64_t dataLength = pdg::ReadU32(data + pdg::kDataLengthOffset);
  if (headerLength + dataLength > size) return false;
  const bool pageSignature = data[0] == 'H' && data[1] == 'H';
  const bool jpegSignature = data[0] == 0xFF && data[1] == 0xD8;
  return pageSignature || jpegSignature;
}

int PdgDecode::Decode(const uint8_t* data, uint32_t size) {
  Clear();
  if (!AcceptsRecord(data, size)) return -1;
  const uint64_t headerLength = pdg::ReadU32(data + pdg::kHeaderLengthOffset);
  const uint64_t dataLength = pdg::ReadU32(data + pdg::kDataLengthOffset);

  const int32_t width = pdg::ReadU16(data + pdg::kWidthOffset);
  const int32_t height = pdg::ReadU16(data + pdg::kHeightOffset);
  if (int64_t{width} * height > kMaxPixels) {
    width_ = width;
    height_ = height;
    return -1;
  }
  // At most 8192 × 65535 bytes: fits the 32-bit size.
  const int32_t bitsSize = StrideFor(width) * height;
  std::unique_ptr<uint8_t[]> bits;
  if (bitsSize > 0) {
    bits = RowBlockPool::Shared().Take(static_cast<size_t>(bitsSize));
    if (!bits) return -1;
  }
  width_ = width;
  height_ = height;
  bits_ = std::move(bits);
  bitsSize_ = bitsSize;

  G3Fax2D fax;
  if (fax.DecodePage(width_, height_, data + headerLength, static_cast<size_t>(dataLength),
                     bits_.get(), GetStride()) != 0) {
    if (bits_) std::memset(bits_.get(), 0, static_cast<size_t>(bitsSize_));
    return -1;
  }
  return 0;
}

}  // namespace zelk
