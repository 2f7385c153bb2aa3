#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zelk {

// The built-in decoder for PDG page records: checks the record and has
// G3Fax2D decode its data area into top-down 1-bit rows (most significant
// bit first, 1 white), each row padded to whole 32-bit words.
//
// Besides the format's own checks, a record shorter than the 32 header bytes
// read here is refused, the header-plus-data sum is taken without 32-bit
// overflow, a page of more than kMaxPixels is refused before its row block is
// allocated, and a row block that cannot be allocated is a refusal. Data that
// begins with FF D8 passes the signature test and is decoded from whatever
// its bytes say; every read stays inside the record.
class PdgDecode {
 public:
  PdgDecode() = default;
  PdgDecode(const PdgDecode&) = delete;
  PdgDecode& operator=(const PdgDecode&) = delete;

  // The largest page decoded: 2^27 pixels, 16 MiB of rows, whose 32-bit page
  // image is the viewer's 512 MiB cap. A record may claim 65535 x 65535.
  static constexpr int64_t kMaxPixels = int64_t{1} << 27;

  // 0 when the page was decoded, −1 when it was refused or decoding failed.
  // After −1 from a refusal the object is empty (0 × 0, no rows), except for a
  // page past kMaxPixels: its width and height stay set, so the caller can
  // name them, and there are no rows. After −1 from the fax decoder's
  // allocation, width and height stay set and the rows are black.
  int Decode(const uint8_t* data, uint32_t size);

  // The page's rows coded as Group 4 (see g4_encode.h) into `buffer`, which
  // is kept from page to page: the very code EncodeGroup4 writes from the rows
  // Decode gives, taken from the fax decoder's change lists without painting
  // the rows. Empty, with the object as after a failed Decode, where Decode
  // fails, and for a page of no pixels. Width and height are the page's; no
  // rows are kept.
  std::span<const uint8_t> EncodeGroup4(const uint8_t* data, uint32_t size,
                                        std::vector<uint8_t>& buffer);

  // True when Decode would get past its record checks and allocate rows, so
  // a caller can refuse a page by its size before any allocation.
  static bool AcceptsRecord(const uint8_t* data, uint32_t size);

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetStride() const { return StrideFor(width_); }
  const uint8_t* GetBits() const { return bits_.get(); }
  int32_t GetBitsSize() const { return bitsSize_; }
  // Hands the rows over to the caller; the object is empty afterwards.
  std::unique_ptr<uint8_t[]> TakeBits();

  // Bytes per row: the width rounded up to whole 32-bit words.
  static int32_t StrideFor(int32_t width) { return (width / 32 + (width % 32 != 0 ? 1 : 0)) * 4; }

 private:
  void Clear();
  // Decode's record checks: the data area's place and length, the size set;
  // false where Decode refuses the record.
  bool Begin(const uint8_t* data, uint32_t size, uint64_t* dataOffset, uint64_t* dataLength);

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<uint8_t[]> bits_;
  int32_t bitsSize_ = 0;
};

}  // namespace zelk
