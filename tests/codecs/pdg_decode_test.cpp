/*
 * Tests PdgDecode against hand-built records: the signature and type-code checks, header plus data
 * lengths against the given size, short buffers, stride rounding, empty pages, a pixel cap applied
 * before any rows are allocated, reuse of one decoder, and handing the rows over with TakeBits.
 * Each record starts from test::PdgRecord, and PutU32 then overwrites header fields in place to
 * reach each edge case. Where a refusal is checked, Decode returns -1 and ExpectEmpty confirms
 * that width, height, size and rows are cleared. In these tests AcceptsRecord is expected to agree
 * with Decode on every record.
 */
#include "codecs/pdg_decode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecs/pdg_record.h"
#include "testkit/bit_strings.h"
#include "testkit/pdg_records.h"

namespace zelk {
namespace {

// Stores the low 16 bits of v little-endian, so 0x1234 becomes the bytes 34 12.
void PutU16(std::vector<uint8_t>& r, size_t at, uint32_t v) {
  r[at] = static_cast<uint8_t>(v);
  r[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Stores the low half at `at` and the high half two bytes later, so 0x00010020 becomes 20 00 01
// 00.
void PutU32(std::vector<uint8_t>& r, size_t at, uint32_t v) {
  PutU16(r, at, v & 0xFFFF);
  PutU16(r, at + 2, v >> 16);
}

// A record by hand: 64-byte header, then `data`; a white page of width 40
// by default.
std::vector<uint8_t> Record(uint8_t type, uint16_t width, uint16_t height,
                            const std::vector<uint8_t>& data) {
  return test::PdgRecord(type, width, height, data);
}

// DecodesAWhitePage checks that this decodes to three all-white rows of 40 pixels. The type byte
// is the only field that callers vary.
std::vector<uint8_t> WhiteRecord(uint8_t type = 0) {
  return Record(type, 40, 3, test::Bits("11 11 11"));
}

int Decode(PdgDecode& d, const std::vector<uint8_t>& r) {
  return d.Decode(r.data(), static_cast<uint32_t>(r.size()));
}

// This is the state of a fresh decoder, and the state expected after a refused Decode.
void ExpectEmpty(const PdgDecode& d) {
  EXPECT_EQ(d.GetWidth(), 0);
  EXPECT_EQ(d.GetHeight(), 0);
  EXPECT_EQ(d.GetBitsSize(), 0);
  EXPECT_EQ(d.GetBits(), nullptr);
}

TEST(PdgDecodeTest, DecodesAWhitePage) {
  PdgDecode d;
  ExpectEmpty(d);
  ASSERT_EQ(Decode(d, WhiteRecord()), 0);
  EXPECT_EQ(d.GetWidth(), 40);
  EXPECT_EQ(d.GetHeight(), 3);
  EXPECT_EQ(d.GetStride(), 8);
  ASSERT_EQ(d.GetBitsSize(), 24);
  // At width 40 the stride is 8: five bytes of ones hold the white pixels, and the three padding
  // bytes past the width stay zero.
  const std::vector<uint8_t> row = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(std::memcmp(d.GetBits() + r * d.GetStride(), row.data(), 8), 0) << r;
  }
}

TEST(PdgDecodeTest, TypeCodesAtTheRefusedRangeBoundaries) {
  struct Case {
    uint8_t type;
    int result;
  };
  // The refused range is 0x64 through 0xA9 inclusive, and each end is tested from both sides.
  for (const Case& c : {Case{0x00, 0}, Case{0x63, 0}, Case{0x64, -1}, Case{0x80, -1},
                        Case{0xA9, -1}, Case{0xAA, 0}, Case{0xFF, 0}}) {
    PdgDecode d;
    const std::vector<uint8_t> r = WhiteRecord(c.type);
    EXPECT_EQ(Decode(d, r), c.result) << int{c.type};
    EXPECT_EQ(PdgDecode::AcceptsRecord(r.data(), static_cast<uint32_t>(r.size())), c.result == 0);
    if (c.result != 0) ExpectEmpty(d);
  }
}

TEST(PdgDecodeTest, HeaderPlusDataAgainstTheSize) {
  std::vector<uint8_t> r = WhiteRecord();
  const uint32_t size = static_cast<uint32_t>(r.size());
  struct Case {
    uint32_t headerLength, dataLength;
    int result;
  };
  // The header length plus the data length may equal the size but not exceed it, and a header
  // alone may fill the whole record. The last two cases sum past 32 bits (0xFFFFFFFF + 2 wraps to
  // 1), and both must still be refused.
  for (const Case& c : {Case{64, size - 64, 0}, Case{64, size - 63, -1}, Case{size, 0, 0},
                        Case{size + 1, 0, -1}, Case{0xFFFFFFFF, 2, -1}, Case{2, 0xFFFFFFFF, -1}}) {
    PutU32(r, pdg::kHeaderLengthOffset, c.headerLength);
    PutU32(r, pdg::kDataLengthOffset, c.dataLength);
    PdgDecode d;
    EXPECT_EQ(Decode(d, r), c.result) << c.headerLength << " + " << c.dataLength;
    EXPECT_EQ(PdgDecode::AcceptsRecord(r.data(), size), c.result == 0);
  }
}

TEST(PdgDecodeTest, SignatureTest) {
  PdgDecode d;
  std::vector<uint8_t> gif = WhiteRecord();
  std::memcpy(gif.data(), "GIF87a", 6);
  EXPECT_EQ(Decode(d, gif), -1);
  EXPECT_FALSE(PdgDecode::AcceptsRecord(gif.data(), static_cast<uint32_t>(gif.size())));
  ExpectEmpty(d);

  std::vector<uint8_t> other = WhiteRecord();
  other[1] = 'h';
  EXPECT_EQ(Decode(d, other), -1);

  // Data that begins FF D8 passes and is read as a record; here its header
  // fields happen to describe the white page.
  std::vector<uint8_t> jpeg = WhiteRecord();
  // FF D8 is accepted in place of the page signature, so the same header fields still describe the
  // 40 x 3 page.
  jpeg[0] = 0xFF;
  jpeg[1] = 0xD8;
  EXPECT_EQ(Decode(d, jpeg), 0);
  EXPECT_EQ(d.GetWidth(), 40);
}

TEST(PdgDecodeTest, ShortRecordsAreRefused) {
  const std::vector<uint8_t> r = WhiteRecord();
  PdgDecode d;
  // Every size below 32 is refused, whatever the fields would say.
  for (uint32_t size : {0u, 2u, 16u, 31u}) {
    // A copy of exactly `size` bytes, so reading past it shows under ASan.
    std::vector<uint8_t> head(r.begin(), r.begin() + size);
    EXPECT_EQ(d.Decode(head.data(), size), -1) << size;
    EXPECT_FALSE(PdgDecode::AcceptsRecord(head.data(), size)) << size;
  }
  EXPECT_EQ(d.Decode(nullptr, 0), -1);
  // 32 bytes hold every field the decoder reads: a header of 32 and no data.
  std::vector<uint8_t> head(r.begin(), r.begin() + 32);
  PutU32(head, pdg::kHeaderLengthOffset, 32);
  PutU32(head, pdg::kDataLengthOffset, 0);
  EXPECT_EQ(d.Decode(head.data(), 32), 0);
  // 3 rows at stride 8 give 24 bytes. They exist even without data.
  EXPECT_EQ(d.GetBitsSize(), 24);  // rows left black: there is no data
}

TEST(PdgDecodeTest, TakeBitsHandsOverTheRowsAndEmptiesTheDecoder) {
  PdgDecode d;
  ASSERT_EQ(Decode(d, WhiteRecord()), 0);
  const uint8_t* rows = d.GetBits();
  const std::unique_ptr<uint8_t[]> taken = d.TakeBits();
  // The pointer handed over is the decoder's own block, and ownership passes to the caller.
  EXPECT_EQ(taken.get(), rows);
  EXPECT_EQ(taken[0], 0xFF);
  ExpectEmpty(d);
}

TEST(PdgDecodeTest, StrideAndEmptyPages) {
  struct Case {
    uint16_t width, height;
    int32_t stride, bitsSize;
  };
  // The stride rounds the width up to whole 32-bit words: 33 pixels take 2 words (8 bytes), 1
  // pixel takes 4 bytes, and 65535 pixels take 2048 words (8192 bytes). A zero width gives stride
  // 0. A zero height keeps the stride but has no rows.
  for (const Case& c : {Case{33, 5, 8, 40}, Case{32, 2, 4, 8}, Case{1, 1, 4, 4}, Case{0, 7, 0, 0},
                        Case{40, 0, 8, 0}, Case{65535, 1, 8192, 8192}}) {
    PdgDecode d;
    EXPECT_EQ(Decode(d, Record(0, c.width, c.height, {})), 0) << c.width;
    EXPECT_EQ(d.GetWidth(), c.width);
    EXPECT_EQ(d.GetHeight(), c.height);
    EXPECT_EQ(d.GetStride(), c.stride);
    EXPECT_EQ(d.GetBitsSize(), c.bitsSize);
    EXPECT_EQ(d.GetBits() == nullptr, c.bitsSize == 0);
  }
}

// A few hundred bytes may claim 65535 x 65535: the claim is refused before a
// row block is allocated (it would be 512 MiB), and the size stays readable.
TEST(PdgDecodeTest, PagesPastThePixelCapAreRefusedBeforeTheirRowsAreAllocated) {
  struct Case {
    uint16_t width, height;
    bool refused;
  };
  // 65535 x 2048 (134,215,680 pixels) is decoded. One more row, or the same dimensions swapped
  // past the limit, is refused.
  for (const Case& c : {Case{65535, 65535, true}, Case{65535, 2049, true}, Case{2049, 65535, true},
                        Case{65535, 2048, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // The same short data goes into every case, so only the claimed size decides.
    std::vector<uint8_t> r = Record(0, c.width, c.height, std::vector<uint8_t>(276, 0xFF));
    PdgDecode d;
    EXPECT_EQ(Decode(d, r), c.refused ? -1 : 0);
    EXPECT_EQ(d.GetWidth(), c.width);
    EXPECT_EQ(d.GetHeight(), c.height);
    EXPECT_EQ(d.GetBits() == nullptr, c.refused);
    EXPECT_EQ(d.GetBitsSize() == 0, c.refused);
  }
}

TEST(PdgDecodeTest, SecondDecodeOnTheSameObject) {
  PdgDecode d;
  ASSERT_EQ(Decode(d, WhiteRecord()), 0);
  // Refused: the earlier rows are released once and nothing is left.
  EXPECT_EQ(Decode(d, WhiteRecord(0x70)), -1);
  ExpectEmpty(d);
  // Accepted again, then replaced by a different page.
  ASSERT_EQ(Decode(d, WhiteRecord()), 0);
  // Width 8 rounds to a stride of 4, so two rows take 8 bytes, and byte 4 starts the second row.
  ASSERT_EQ(Decode(d, Record(0, 8, 2, {0x3F, 0x60})), 0);
  EXPECT_EQ(d.GetWidth(), 8);
  ASSERT_EQ(d.GetBitsSize(), 8);
  EXPECT_EQ(d.GetBits()[0], 0x3F);
  EXPECT_EQ(d.GetBits()[4], 0x3F);
}

TEST(PdgDecodeTest, TypeCodeIsByteFifteen) {
  const std::vector<uint8_t> r = WhiteRecord(0xAB);
  // The type code is read only when at least 16 bytes are given. Shorter or null input gives 0.
  EXPECT_EQ(PdgTypeCode(r.data(), r.size()), 0xAB);
  EXPECT_EQ(PdgTypeCode(r.data(), 16), 0xAB);
  EXPECT_EQ(PdgTypeCode(r.data(), 15), 0);
  EXPECT_EQ(PdgTypeCode(nullptr, 0), 0);
}

}  // namespace
}  // namespace zelk
