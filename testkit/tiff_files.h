#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "codecs/pdg_encode.h"

namespace zelk::test {

// TIFF files written by libtiff in memory, for tests and seeds.

// One directory. A bi-level page gives its rows in the decoder's layout
// (top-down, `stride` bytes apart, most significant bit first, 1 white);
// the writer turns them into the photometric's samples. A grey or colour
// page gives packed 8-bit samples, `samplesPerPixel` a pixel.
struct TiffPageFields {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  std::vector<uint8_t> pixels;
  int bitsPerSample = 1;
  int samplesPerPixel = 1;
  uint16_t compression = 4;  // COMPRESSION_CCITTFAX4
  uint32_t faxOptions = 0;   // T4Options or T6Options
  uint16_t fillOrder = 1;
  uint16_t photometric = 0;   // PHOTOMETRIC_MINISWHITE
  uint32_t rowsPerStrip = 0;  // 0: one strip
  float xResolution = 0;      // 0: no resolution fields
  float yResolution = 0;
  uint16_t resolutionUnit = 2;  // inch
  // A reduced-resolution copy of another page (a thumbnail), not a page.
  bool reduced = false;
};

// The fields of a bi-level page holding `image`, coded with `compression`
// (a TIFF compression number) and `faxOptions`.
TiffPageFields BiLevelTiffFields(const BiLevelImage& image, uint16_t compression,
                                 uint32_t faxOptions = 0);

// The file, or empty when libtiff refuses.
std::vector<uint8_t> WriteTiff(const std::vector<TiffPageFields>& pages);

// The strips of directory `directory` as they are stored. Nothing when
// libtiff cannot read them.
std::optional<std::vector<std::vector<uint8_t>>> RawTiffStrips(const std::vector<uint8_t>& file,
                                                               int directory);

}  // namespace zelk::test
