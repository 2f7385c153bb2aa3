/*
 * Builds TIFF files in memory from TiffPageFields and reads stored strips back out, all through
 * the MemoryFile handle from Open. WriteTiff goes page by page: SetFields tags the current
 * directory, SampleRow turns each row into the bytes libtiff expects, each row is written as one
 * scanline, and TIFFWriteDirectory closes the page so the next one starts a new directory. Any
 * refusal, or any error or warning libtiff reports while writing, gives an empty file.
 * RawTiffStrips reopens bytes for reading, selects a directory and copies each strip exactly as
 * stored, without decoding.
 */
#include "testkit/tiff_files.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "testkit/tiff_memory.h"

namespace zelk::test {
namespace {

bool SetFields(TIFF* t, const TiffPageFields& page, uint32_t pageIndex, uint32_t pageCount) {
  // A rowsPerStrip of 0 puts the whole page in one strip, so a page 100 rows high gets 100 rows
  // per strip.
  const uint32_t rowsPerStrip =
      page.rowsPerStrip == 0 ? static_cast<uint32_t>(page.height) : page.rowsPerStrip;
  bool ok = TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width)) &&
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height)) &&
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, page.bitsPerSample) &&
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, page.samplesPerPixel) &&
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, page.photometric) &&
            TIFFSetField(t, TIFFTAG_FILLORDER, page.fillOrder) &&
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip) &&
            TIFFSetField(t, TIFFTAG_COMPRESSION, page.compression);
  // The fax options go in the tag that matches the compression; any other compression leaves both
  // tags unset and faxOptions unused.
  if (ok && page.compression == COMPRESSION_CCITTFAX3)
    ok = TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, page.faxOptions);
  if (ok && page.compression == COMPRESSION_CCITTFAX4)
    ok = TIFFSetField(t, TIFFTAG_GROUP4OPTIONS, page.faxOptions);
  // Resolution fields are written only when xResolution is positive; yResolution and the unit are
  // then taken as they are, even if zero.
  if (ok && page.xResolution > 0) {
    ok = TIFFSetField(t, TIFFTAG_XRESOLUTION, page.xResolution) &&
         TIFFSetField(t, TIFFTAG_YRESOLUTION, page.yResolution) &&
         TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, page.resolutionUnit);
  }
  // A reduced page is marked only as a reduced image and gets no page number, but it still uses up
  // an index, so pageIndex counts thumbnails too.
  if (ok && page.reduced) ok = TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
  // A lone page gets neither the subfile type nor a page number; several pages get (index, count),
  // both cast to 16 bits.
  if (ok && pageCount > 1 && !page.reduced) {
    ok = TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE) &&
         TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(pageIndex),
                      static_cast<uint16_t>(pageCount));
  }
  return ok;
}

// The samples of one row as the file holds them.
std::vector<uint8_t> SampleRow(const TiffPageFields& page, int32_t y) {
  // Grey and colour rows lie back to back with no stride: width 10 with 3 samples takes 30 bytes a
  // row, starting at y * 30.
  if (page.bitsPerSample != 1) {
    const size_t bytes =
        static_cast<size_t>(page.width) * static_cast<size_t>(page.samplesPerPixel);
    const uint8_t* in = page.pixels.data() + static_cast<size_t>(y) * bytes;
    return {in, in + bytes};
  }
  // Bi-level rows keep only the bytes that hold the width from each stride-spaced row: width 10
  // with stride 4 copies 2 bytes.
  const size_t packed = (static_cast<size_t>(page.width) + 7) / 8;
  const uint8_t* in =
      page.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(page.stride);
  std::vector<uint8_t> row(in, in + packed);
  // Ours is 1 white: min-is-black as it is, min-is-white inverted.
  if (page.photometric == PHOTOMETRIC_MINISWHITE)
    for (uint8_t& b : row) b = static_cast<uint8_t>(~b);
  return row;
}

}  // namespace

// Copies the rows; every other field keeps its default: 1 bit, 1 sample, min-is-white, fill order
// 1, one strip and no resolution.
TiffPageFields BiLevelTiffFields(const BiLevelImage& image, uint16_t compression,
                                 uint32_t faxOptions) {
  TiffPageFields fields;
  fields.width = image.width;
  fields.height = image.height;
  fields.stride = image.stride;
  fields.pixels = image.rows;
  fields.compression = compression;
  fields.faxOptions = faxOptions;
  return fields;
}

std::vector<uint8_t> WriteTiff(const std::vector<TiffPageFields>& pages) {
  MemoryFile file;
  {
    // The handle closes at the end of this block, so anything libtiff still holds is written
    // before the bytes and the complaint flag are read.
    TiffHandle tif = Open(file, "wm");
    if (!tif) return {};
    for (size_t i = 0; i < pages.size(); ++i) {
      const TiffPageFields& page = pages[i];
      if (!SetFields(tif.get(), page, static_cast<uint32_t>(i),
                     static_cast<uint32_t>(pages.size())))
        return {};
      for (int32_t y = 0; y < page.height; ++y) {
        std::vector<uint8_t> row = SampleRow(page, y);
        // Scanline y, sample 0: the planar config is always contiguous, so one call writes the
        // whole row.
        if (TIFFWriteScanline(tif.get(), row.data(), static_cast<uint32_t>(y), 0) < 0) return {};
      }
      if (!TIFFWriteDirectory(tif.get())) return {};
    }
  }
  // A warning also empties the result, even when every call succeeded.
  if (file.complained) return {};
  return file.bytes;
}

std::optional<std::vector<std::vector<uint8_t>>> RawTiffStrips(const std::vector<uint8_t>& bytes,
                                                               int directory) {
  MemoryFile file;
  file.bytes = bytes;
  TiffHandle tif = Open(file, "rm");
  // Directory numbers count from 0 in file order, reduced pages included.
  if (!tif || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(directory))) return std::nullopt;
  std::vector<std::vector<uint8_t>> strips;
  for (uint32_t s = 0; s < TIFFNumberOfStrips(tif.get()); ++s) {
    const uint64_t length = TIFFGetStrileByteCount(tif.get(), s);
    std::vector<uint8_t> strip(static_cast<size_t>(length));
    // A strip with no stored bytes is kept as an empty vector without being read; a short read
    // fails the whole call.
    if (length > 0 && TIFFReadRawStrip(tif.get(), s, strip.data(), static_cast<tmsize_t>(length)) !=
                          static_cast<tmsize_t>(length))
      return std::nullopt;
    strips.push_back(std::move(strip));
  }
  return strips;
}

}  // namespace zelk::test
