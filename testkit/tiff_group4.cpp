/*
 * Wraps libtiff's CCITT Group 4 coder and decoder, using one-strip TIFFs in memory as the carrier.
 * LibtiffEncodeGroup4 inverts the rows into a packed min-is-white strip, has libtiff encode and
 * store it, then reopens the file and returns the strip's raw bytes, which are the bare coded
 * stream. LibtiffDecodeGroup4 does the reverse: it stores the given stream unchanged as the raw
 * strip of a new file, reads it back decoded, and inverts it to 1 white. Both directions tag the
 * file through SetGroup4Fields, so the stream is always read with the geometry and options it was
 * written with.
 */
#include "testkit/tiff_group4.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "codecs/g4_encode.h"

#include "testkit/tiff_memory.h"

namespace zelk::test {
namespace {

// One strip covering every row, no Group 4 options, min-is-white, most significant bit first.
bool SetGroup4Fields(TIFF* t, int32_t width, int32_t height) {
  return TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width)) &&
         TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height)) &&
         TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1) && TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1) &&
         TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
         TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) &&
         TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB) &&
         TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height)) &&
         TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4) &&
         TIFFSetField(t, TIFFTAG_GROUP4OPTIONS, 0);
}

}  // namespace

std::vector<uint8_t> LibtiffEncodeGroup4(const uint8_t* rows, int32_t stride, int32_t width,
                                         int32_t height, size_t rowsSize) {
  // The rows are rejected, giving an empty result, unless BiLevelRowsFit accepts the buffer size
  // for this stride, width and height.
  if (!BiLevelRowsFit(rows, stride, width, height, rowsSize)) return {};
  const size_t packed = (static_cast<size_t>(width) + 7) / 8;
  // The fax coder reads 0 as white (a min-is-white image); ours is 1 white.
  // Padding past the width becomes white so it never makes a colour change.
  const uint8_t lastMask = width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - width % 8));
  // Rows are packed here with no stride, (width + 7) / 8 bytes each, as libtiff expects the strip.
  std::vector<uint8_t> strip(packed * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
    uint8_t* out = strip.data() + static_cast<size_t>(y) * packed;
    for (size_t i = 0; i < packed; ++i) out[i] = static_cast<uint8_t>(~in[i]);
    out[packed - 1] &= lastMask;
  }
  // tmsize_t is signed, so a strip larger than its maximum cannot be passed to
  // TIFFWriteEncodedStrip.
  if (strip.size() > static_cast<size_t>(std::numeric_limits<tmsize_t>::max())) return {};

  MemoryFile file;
  {
    TiffHandle tif = Open(file, "wm");
    // TIFFFlush writes the strip and the directory before the reopen below; the handle itself
    // closes at the end of the block.
    if (!tif || !SetGroup4Fields(tif.get(), width, height) ||
        TIFFWriteEncodedStrip(tif.get(), 0, strip.data(), static_cast<tmsize_t>(strip.size())) <
            0 ||
        !TIFFFlush(tif.get())) {
      return {};
    }
  }
  // Reading starts again from the first written byte.
  file.pos = 0;
  TiffHandle tif = Open(file, "rm");
  if (!tif) return {};
  // The stored byte count of strip 0 is the length of the coded stream; zero, or more than the
  // file holds, is refused.
  const uint64_t length = TIFFGetStrileByteCount(tif.get(), 0);
  if (length == 0 || length > file.bytes.size()) return {};
  std::vector<uint8_t> coded(static_cast<size_t>(length));
  const tmsize_t got = TIFFReadRawStrip(tif.get(), 0, coded.data(), static_cast<tmsize_t>(length));
  // A short read is refused rather than returned as a truncated stream.
  if (got < 0 || static_cast<uint64_t>(got) != length) return {};
  return coded;
}

std::optional<std::vector<uint8_t>> LibtiffDecodeGroup4(const std::vector<uint8_t>& coded,
                                                        int32_t width, int32_t height) {
  // A size that is not positive or an empty stream fails before libtiff is involved.
  if (width <= 0 || height <= 0 || coded.empty()) return std::nullopt;
  MemoryFile file;
  {
    TiffHandle tif = Open(file, "wm");
    std::vector<uint8_t> raw = coded;  // libtiff may swap the bits of what it writes
    if (!tif || !SetGroup4Fields(tif.get(), width, height) ||
        TIFFWriteRawStrip(tif.get(), 0, raw.data(), static_cast<tmsize_t>(raw.size())) < 0 ||
        !TIFFFlush(tif.get())) {
      return std::nullopt;
    }
  }
  file.pos = 0;
  // Complaints made while writing are cleared, so only errors and warnings from the decode below
  // count.
  file.complained = false;
  TiffHandle tif = Open(file, "rm");
  if (!tif) return std::nullopt;
  const size_t packed = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> rows(packed * static_cast<size_t>(height));
  // The strip must be exactly packed * height bytes, width 10 and height 3 giving 2 * 3 = 6, and
  // must decode in full with no complaint.
  if (static_cast<size_t>(TIFFStripSize(tif.get())) != rows.size() ||
      TIFFReadEncodedStrip(tif.get(), 0, rows.data(), static_cast<tmsize_t>(rows.size())) !=
          static_cast<tmsize_t>(rows.size()) ||
      file.complained) {
    return std::nullopt;
  }
  // libtiff's 1 is black; padding past the width comes out white either way.
  const uint8_t pad = width % 8 == 0 ? 0 : static_cast<uint8_t>(0xFF >> (width % 8));
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    uint8_t* row = rows.data() + y * packed;
    for (size_t i = 0; i < packed; ++i) row[i] = static_cast<uint8_t>(~row[i]);
    row[packed - 1] |= pad;
  }
  return rows;
}

}  // namespace zelk::test
