#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/pdg_record.h"

namespace zelk {

// One entry of a page record's figure table: a JPEG stream drawn, stretched,
// into the rectangle left, top, right, bottom of the page.
struct PdgFigure {
  uint16_t left, top, right, bottom;
  uint32_t offset, length;
  bool drawable;  // the stream lies wholly inside the record
};

struct PdgFigureTable {
  int count = 0;                   // the page's figure count
  std::vector<PdgFigure> figures;  // every counted entry, in order
};

// Reads the figure table: entries from 0, at most ten, each wholly inside the
// record. An entry whose `used` is not 1 ends the table. An entry in use is
// counted; when its offset is not below the record's size it also ends the
// table and is not drawn; when its stream runs past the record's end it is
// not drawn and the table goes on. Never reads past `size` bytes.
PdgFigureTable ReadPdgFigureTable(const uint8_t* record, size_t size);

}  // namespace zelk
