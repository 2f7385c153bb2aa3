#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zelk::test {

// Bytes from a string of '0' and '1' (spaces ignored), most significant bit
// first, the last byte padded with 0 bits: Bits("001 11 1110 1 1") is 3F 60.
inline std::vector<uint8_t> Bits(std::string_view text) {
  std::vector<uint8_t> out;
  int used = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (used == 0) out.push_back(0);
    if (c == '1') out.back() |= static_cast<uint8_t>(0x80 >> used);
    used = (used + 1) % 8;
  }
  return out;
}

}  // namespace zelk::test
