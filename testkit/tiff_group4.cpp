#include "testkit/tiff_group4.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "codecs/g4_encode.h"

namespace zelk::test {
namespace {

// A TIFF file in memory for libtiff's client I/O.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  uint64_t pos = 0;         // may lie past the end after a seek; a write fills the gap
  bool complained = false;  // libtiff reported an error or a warning
};

MemoryFile* FileOf(thandle_t handle) {
  return static_cast<MemoryFile*>(handle);
}

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile* file = FileOf(handle);
  if (size < 0 || file->pos >= file->bytes.size()) return 0;
  const uint64_t n =
      std::min<uint64_t>(static_cast<uint64_t>(size), file->bytes.size() - file->pos);
  std::memcpy(buffer, file->bytes.data() + file->pos, n);
  file->pos += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t Write(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile* file = FileOf(handle);
  if (size < 0) return -1;
  const uint64_t end = file->pos + static_cast<uint64_t>(size);
  if (end > file->bytes.size()) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->pos, buffer, static_cast<size_t>(size));
  file->pos = end;
  return size;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  MemoryFile* file = FileOf(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->pos;
  if (whence == SEEK_END) base = file->bytes.size();
  file->pos = base + offset;
  return file->pos;
}

int Close(thandle_t) {
  return 0;
}

toff_t Size(thandle_t handle) {
  return FileOf(handle)->bytes.size();
}

int NoMap(thandle_t, void**, toff_t*) {
  return 0;
}

void NoUnmap(thandle_t, void*, toff_t) {}

int Complain(TIFF*, void* file, const char*, const char*, va_list) {
  static_cast<MemoryFile*>(file)->complained = true;
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

TiffHandle Open(MemoryFile& file, const char* mode) {
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Complain, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Complain, &file);
  // "m": no memory mapping; the procedures above are the whole file.
  return TiffHandle(TIFFClientOpenExt("memory", mode, &file, Read, Write, Seek, Close, Size, NoMap,
                                      NoUnmap, options.get()));
}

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
  if (!BiLevelRowsFit(rows, stride, width, height, rowsSize)) return {};
  const size_t packed = (static_cast<size_t>(width) + 7) / 8;
  // The fax coder reads 0 as white (a min-is-white image); ours is 1 white.
  // Padding past the width becomes white so it never makes a colour change.
  const uint8_t lastMask = width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - width % 8));
  std::vector<uint8_t> strip(packed * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
    uint8_t* out = strip.data() + static_cast<size_t>(y) * packed;
    for (size_t i = 0; i < packed; ++i) out[i] = static_cast<uint8_t>(~in[i]);
    out[packed - 1] &= lastMask;
  }
  if (strip.size() > static_cast<size_t>(std::numeric_limits<tmsize_t>::max())) return {};

  MemoryFile file;
  {
    TiffHandle tif = Open(file, "wm");
    if (!tif || !SetGroup4Fields(tif.get(), width, height) ||
        TIFFWriteEncodedStrip(tif.get(), 0, strip.data(), static_cast<tmsize_t>(strip.size())) <
            0 ||
        !TIFFFlush(tif.get())) {
      return {};
    }
  }
  file.pos = 0;
  TiffHandle tif = Open(file, "rm");
  if (!tif) return {};
  const uint64_t length = TIFFGetStrileByteCount(tif.get(), 0);
  if (length == 0 || length > file.bytes.size()) return {};
  std::vector<uint8_t> coded(static_cast<size_t>(length));
  const tmsize_t got = TIFFReadRawStrip(tif.get(), 0, coded.data(), static_cast<tmsize_t>(length));
  if (got < 0 || static_cast<uint64_t>(got) != length) return {};
  return coded;
}

std::optional<std::vector<uint8_t>> LibtiffDecodeGroup4(const std::vector<uint8_t>& coded,
                                                        int32_t width, int32_t height) {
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
  file.complained = false;
  TiffHandle tif = Open(file, "rm");
  if (!tif) return std::nullopt;
  const size_t packed = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> rows(packed * static_cast<size_t>(height));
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
