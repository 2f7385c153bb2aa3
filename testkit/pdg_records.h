#pragma once

#include <cstdint>
#include <vector>

#include "codecs/pdg_record.h"

namespace zelk::test {

// A PDG page record by hand: a 64-byte header giving the type and size,
// then `data` as its data area, whatever it holds.
inline std::vector<uint8_t> PdgRecord(uint8_t type, uint16_t width, uint16_t height,
                                      const std::vector<uint8_t>& data) {
  std::vector<uint8_t> r(64, 0);
  const auto put = [&r](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      r[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  r[0] = 'H';
  r[1] = 'H';
  r[pdg::kTypeOffset] = type;
  put(pdg::kWidthOffset, width, 2);
  put(pdg::kHeightOffset, height, 2);
  put(pdg::kHeaderLengthOffset, 64, 4);
  put(pdg::kDataLengthOffset, static_cast<uint32_t>(data.size()), 4);
  r.insert(r.end(), data.begin(), data.end());
  return r;
}

}  // namespace zelk::test
