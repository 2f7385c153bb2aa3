// Whole page records into PdgDecode, the figure table and the type code; a
// record coded as Group 4 straight from the decoder's change lists must give
// the very bytes its decoded rows code to.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "codecs/g4_encode.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_figures.h"
#include "codecs/pdg_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  // Row blocks of hundreds of megabytes are legal but make each run slow;
  // keep the fuzzer on the logic.
  if (size >= zelk::pdg::kFixedHeaderSize) {
    const int64_t stride = zelk::PdgDecode::StrideFor(zelk::pdg::ReadU16(data + 16));
    if (stride * zelk::pdg::ReadU16(data + 18) > (int64_t{16} << 20)) return 0;
  }
  // A copy of exactly `size` bytes, so any read past the record is caught.
  uint8_t* record = new uint8_t[size ? size : 1];
  if (size) std::memcpy(record, data, size);

  zelk::PdgDecode decoder;
  if (decoder.Decode(record, static_cast<uint32_t>(size)) == 0) {
    const int32_t stride = decoder.GetStride();
    if (int64_t{stride} * decoder.GetHeight() != decoder.GetBitsSize()) __builtin_trap();
    // Touch the whole block so ASan sees it is all there.
    uint64_t sum = 0;
    for (int32_t i = 0; i < decoder.GetBitsSize(); ++i) sum += decoder.GetBits()[i];
    if (sum > uint64_t{255} * static_cast<uint64_t>(decoder.GetBitsSize())) __builtin_trap();
    const std::vector<uint8_t> rows =
        zelk::EncodeGroup4(decoder.GetBits(), stride, decoder.GetWidth(), decoder.GetHeight(),
                           static_cast<size_t>(decoder.GetBitsSize()));
    std::vector<uint8_t> buffer;
    zelk::PdgDecode coder;
    const std::span<const uint8_t> direct =
        coder.EncodeGroup4(record, static_cast<uint32_t>(size), buffer);
    if (!std::equal(rows.begin(), rows.end(), direct.begin(), direct.end())) __builtin_trap();
    if (coder.GetWidth() != decoder.GetWidth() || coder.GetHeight() != decoder.GetHeight())
      __builtin_trap();
  } else if (decoder.GetWidth() != 0 || decoder.GetBits() != nullptr) {
    __builtin_trap();
  }
  const zelk::PdgFigureTable table = zelk::ReadPdgFigureTable(record, size);
  if (table.count != static_cast<int>(table.figures.size()) || table.count > 10) __builtin_trap();
  for (const zelk::PdgFigure& f : table.figures) {
    if (f.drawable && uint64_t{f.offset} + f.length > size) __builtin_trap();
  }
  (void)zelk::PdgTypeCode(record, size);
  delete[] record;
  return 0;
}
