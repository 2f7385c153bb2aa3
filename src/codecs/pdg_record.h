#pragma once

#include <cstddef>
#include <cstdint>

namespace zelk {

// Layout of a PDG page record, as far as this program reads it. Numbers are
// little-endian and offsets count from the first byte of the record.
namespace pdg {
inline constexpr size_t kTypeOffset = 15;
inline constexpr size_t kWidthOffset = 16;
inline constexpr size_t kHeightOffset = 18;
inline constexpr size_t kHeaderLengthOffset = 24;
inline constexpr size_t kDataLengthOffset = 28;
// The decoder reads nothing beyond these first 32 bytes of the header.
inline constexpr size_t kFixedHeaderSize = 32;
inline constexpr size_t kFigureTableOffset = 140;
inline constexpr size_t kFigureEntrySize = 20;
inline constexpr int kMaxFigures = 10;
// Where the encoder puts the data area: just after the figure table.
inline constexpr size_t kRecordHeaderSize = kFigureTableOffset + kFigureEntrySize * kMaxFigures;
// Type codes the built-in decoder refuses.
inline constexpr uint8_t kFirstRefusedType = 100;
inline constexpr uint8_t kLastRefusedType = 169;

inline uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
}  // namespace pdg

// The page's type code: byte 15 of the file, 0 when the file is shorter.
inline uint8_t PdgTypeCode(const uint8_t* data, size_t size) {
  return data != nullptr && size > pdg::kTypeOffset ? data[pdg::kTypeOffset] : 0;
}

}  // namespace zelk
