#pragma once

// libtiff on a file in memory, for the test kit's TIFF writers and readers.

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zelk::test {

// A TIFF file in memory for libtiff's client I/O.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  uint64_t pos = 0;         // may lie past the end after a seek; a write fills the gap
  bool complained = false;  // libtiff reported an error or a warning
};

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens `file` with libtiff in `mode` ("wm", "rm": no memory mapping); its
// errors and warnings set `complained`.
TiffHandle Open(MemoryFile& file, const char* mode);

}  // namespace zelk::test
