#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pages/page_limits.h"
#include "pages/page_model.h"

namespace zelk {

struct PdgPageBuild {
  // Null when the record was refused or too large, and for a record the
  // decoder takes whose width or height is 0: an empty page.
  PageModel model;
  int figureCount = 0;   // figure entries counted, drawn or not
  bool refused = false;  // the decoder did not take the record
  bool tooLarge = false;
  // The decoder took the header but not the rows: the model holds the blank
  // rows it leaves then, which is how the viewer shows such a page.
  bool rowsFailed = false;
  int width = 0;  // from the header, also when the page was too large
  int height = 0;
};

// A PDG page record's rows alone, as the fax decoder leaves them.
struct PdgPlaneDecode {
  BiLevelPlane plane;  // no rows when refused or too large
  bool refused = false;
  bool tooLarge = false;
  bool rowsFailed = false;  // see PdgPageBuild
  int width = 0;            // from the header, also when the page was too large
  int height = 0;
};

// Decodes a PDG page record's bi-level rows, nothing else. A page whose
// plane would take more than `maxBytes`, or more pixels than the decoder
// takes on, is too large and refused before any row is allocated.
PdgPlaneDecode DecodePdgPlane(const uint8_t* data, size_t size,
                              qint64 maxBytes = kMaxPageDataBytes);

// A PDG page record's rows as Group 4, as EncodeGroup4 codes the rows
// DecodePdgPlane gives, with its refusals and cap; the rows are never
// painted. `coded` lies in the caller's `buffer`, kept from page to page.
struct PdgGroup4Code {
  std::span<const uint8_t> coded;  // empty when refused, too large or failed
  bool refused = false;            // also a page of no pixels
  bool tooLarge = false;
  bool failed = false;  // the decoder took the header but not the rows
  int width = 0;        // from the header, also when the page was too large
  int height = 0;
};
PdgGroup4Code CodePdgPlaneGroup4(const uint8_t* data, size_t size, qint64 maxBytes,
                                 std::vector<uint8_t>& buffer);

// Decodes a PDG page record into a bi-level plane and its figures. A record
// the decoder refuses gives a null model (an empty page, not an error). A
// page whose plane would take more than `maxBytes` is refused before any row
// is allocated; a figure that cannot be decoded, or would take the page past
// `maxBytes`, is counted and left out.
PdgPageBuild BuildPdgPage(const uint8_t* data, size_t size, qint64 maxBytes = kMaxPageDataBytes);

}  // namespace zelk
