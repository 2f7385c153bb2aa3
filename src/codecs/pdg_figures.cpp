/*
 * Reads the record's figure table up to kMaxFigures entries, stopping at the first entry that does
 * not fit in `size` or whose flag word is not 1; each entry read is kept and counted.
 */
#include "codecs/pdg_figures.h"

namespace zelk {

PdgFigureTable ReadPdgFigureTable(const uint8_t* record, size_t size) {
  PdgFigureTable table;
  if (record == nullptr) return table;
  for (int i = 0; i < pdg::kMaxFigures; ++i) {
    const size_t at = pdg::kFigureTableOffset + pdg::kFigureEntrySize * static_cast<size_t>(i);
    if (size < at + pdg::kFigureEntrySize) break;
    const uint8_t* e = record + at;
    if (pdg::ReadU32(e) != 1) break;
    PdgFigure f{};
    f.left = pdg::ReadU16(e + 4);
    f.top = pdg::ReadU16(e + 6);
    f.right = pdg::ReadU16(e + 8);
    f.bottom = pdg::ReadU16(e + 10);
    f.offset = pdg::ReadU32(e + 12);
    f.length = pdg::ReadU32(e + 16);
    const bool startsInside = f.offset < size;
    // The sum is taken in 64 bits; an entry that starts past the end is kept, is not drawable, and
    // ends the table.
    f.drawable = startsInside && uint64_t{f.offset} + f.length <= size;
    table.figures.push_back(f);
    ++table.count;
    if (!startsInside) break;
  }
  return table;
}

}  // namespace zelk
