/*
 * Reads TIFF files through libtiff's client procedures instead of its own file handling, and cuts
 * single pages out of them. TiffReader::Open hands libtiff a Source, either in memory or a regular
 * file, through the read, seek and size procedures, with the Source's `pos` as the one file
 * position. The first error libtiff reports is kept on the reader. pageOffsets walks the
 * directories, and ExtractTiffDirectory turns one of them into a TIFF file of its own: first by
 * copying its fields and coded strips or tiles into a MemoryOut, else by handing back the whole
 * file with its header pointing at that directory.
 */
#include "books/tiff_file.h"

#include <tiffio.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/local_files.h"

namespace zelk {

struct TiffReader::Source {
  virtual ~Source() = default;
  // Up to `size` bytes from `at`; the count read, -1 on an error.
  virtual qint64 readAt(qint64 at, char* buffer, qint64 size) = 0;
  virtual qint64 size() const = 0;
  // The position libtiff reads from next; only the procedures below move it, and it may point past
  // the end, where reads give 0.
  quint64 pos = 0;
};

namespace {

using Source = TiffReader::Source;

// Refers to the QByteArray without owning it, so the array must outlive this source and any reader
// opened on it.
class BytesSource final : public Source {
 public:
  explicit BytesSource(const QByteArray& data) : data_(data) {}
  qint64 readAt(qint64 at, char* buffer, qint64 size) override {
    if (at < 0 || at >= data_.size() || size <= 0) return 0;
    const qint64 n = std::min(size, data_.size() - at);
    std::memcpy(buffer, data_.constData() + at, static_cast<size_t>(n));
    return n;
  }
  qint64 size() const override { return data_.size(); }

 private:
  const QByteArray& data_;
};

// A regular file (never a device or a FIFO), read no further than its size
// when opened.
class FileSource final : public Source {
 public:
  bool open(const QString& path, QString* problem) {
    if (file_.open(NativeFilePath(path)) == RegularFile::Status::Ok) return true;
    *problem = file_.errorText();
    return false;
  }
  qint64 readAt(qint64 at, char* buffer, qint64 size) override {
    // A read starting at or past the size taken on opening gives 0, which libtiff takes as the end
    // of the file.
    if (at < 0 || at >= file_.size() || size <= 0) return 0;
    return file_.readAt(at, buffer, size);
  }
  qint64 size() const override { return file_.size(); }

 private:
  RegularFile file_;
};

Source* SourceOf(thandle_t handle) {
  return static_cast<Source*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  Source* source = SourceOf(handle);
  // A position too large for readAt's signed offset reads as the end of the file; only a failed
  // readAt gives libtiff -1.
  if (size < 0 || source->pos > static_cast<quint64>(std::numeric_limits<qint64>::max())) return 0;
  const qint64 n =
      source->readAt(static_cast<qint64>(source->pos), static_cast<char*>(buffer), size);
  if (n < 0) return -1;
  source->pos += static_cast<quint64>(n);
  return static_cast<tmsize_t>(n);
}

tmsize_t NoWrite(thandle_t, void*, tmsize_t) {
  return -1;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  Source* source = SourceOf(handle);
  quint64 base = 0;
  if (whence == SEEK_CUR) base = source->pos;
  if (whence == SEEK_END) base = static_cast<quint64>(source->size());
  // SEEK_SET keeps base 0. The sum is taken in unsigned 64-bit arithmetic and is not checked
  // against the size, so a seek past the end is allowed and the next read there gives 0.
  source->pos = base + offset;
  return source->pos;
}

// Nothing to close: the Source belongs to the reader and the MemoryOut to CopyDirectory, and both
// outlive the TIFF handle.
int CloseProc(thandle_t) {
  return 0;
}

toff_t SizeProc(thandle_t handle) {
  return static_cast<toff_t>(SourceOf(handle)->size());
}

// Returning 0 means there is no mapping, so libtiff reads only through the read procedure.
int NoMap(thandle_t, void**, toff_t*) {
  return 0;
}

void NoUnmap(thandle_t, void*, toff_t) {}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// A TIFF file written into memory.
struct MemoryOut {
  QByteArray bytes;
  quint64 pos = 0;
  // Set by OutComplain when libtiff reports any error while writing the copy; CopyDirectory then
  // gives nothing, even if every call returned success.
  bool failed = false;
};

MemoryOut* OutOf(thandle_t handle) {
  return static_cast<MemoryOut*>(handle);
}

tmsize_t OutRead(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryOut* out = OutOf(handle);
  if (size < 0 || out->pos >= static_cast<quint64>(out->bytes.size())) return 0;
  const quint64 n = std::min<quint64>(static_cast<quint64>(size), out->bytes.size() - out->pos);
  std::memcpy(buffer, out->bytes.constData() + out->pos, n);
  out->pos += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t OutWrite(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryOut* out = OutOf(handle);
  if (size < 0) return -1;
  const quint64 end = out->pos + static_cast<quint64>(size);
  // A write ending past the largest int fails. One ending past the current end grows the array
  // first, so a write after a seek past the end lands where libtiff placed it.
  if (end > static_cast<quint64>(std::numeric_limits<int>::max())) return -1;
  if (end > static_cast<quint64>(out->bytes.size())) out->bytes.resize(static_cast<qsizetype>(end));
  std::memcpy(out->bytes.data() + out->pos, buffer, static_cast<size_t>(size));
  out->pos = end;
  return size;
}

toff_t OutSeek(thandle_t handle, toff_t offset, int whence) {
  MemoryOut* out = OutOf(handle);
  quint64 base = 0;
  if (whence == SEEK_CUR) base = out->pos;
  if (whence == SEEK_END) base = static_cast<quint64>(out->bytes.size());
  out->pos = base + offset;
  return out->pos;
}

toff_t OutSize(thandle_t handle) {
  return static_cast<toff_t>(OutOf(handle)->bytes.size());
}

// Any error libtiff raises on the copy marks it failed, so a page copied with missing or refused
// data is not handed back.
int OutComplain(TIFF*, void* out, const char*, const char*, va_list) {
  static_cast<MemoryOut*>(out)->failed = true;
  return 1;
}

// Carries one field over when the page has it; false when the copy refuses it.
template <typename T>
bool CopyScalar(TIFF* in, TIFF* out, uint32_t tag) {
  // `T` must be the type libtiff passes the tag as, since TIFFGetField writes through the pointer
  // by the tag's own type.
  T value{};
  if (!TIFFGetField(in, tag, &value)) return true;
  return TIFFSetField(out, tag, value) != 0;
}

bool CopyFields(TIFF* in, TIFF* out) {
  // The fields that say how to decode the page, the codec's first.
  for (const uint32_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH})
    if (!CopyScalar<uint32_t>(in, out, tag)) return false;
  for (const uint32_t tag :
       {TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_COMPRESSION, TIFFTAG_PHOTOMETRIC,
        TIFFTAG_PLANARCONFIG, TIFFTAG_FILLORDER, TIFFTAG_ORIENTATION, TIFFTAG_PREDICTOR,
        TIFFTAG_SAMPLEFORMAT, TIFFTAG_RESOLUTIONUNIT, TIFFTAG_INKSET, TIFFTAG_YCBCRPOSITIONING})
    if (!CopyScalar<uint16_t>(in, out, tag)) return false;
  for (const uint32_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION})
    if (!CopyScalar<float>(in, out, tag)) return false;
  for (const uint32_t tag : {TIFFTAG_GROUP3OPTIONS, TIFFTAG_GROUP4OPTIONS})
    if (!CopyScalar<uint32_t>(in, out, tag)) return false;
  uint16_t* red = nullptr;
  uint16_t* green = nullptr;
  uint16_t* blue = nullptr;
  // Fields that libtiff passes as several values, as arrays or as counted blocks are read and
  // written with those same arguments; a field the page lacks is skipped, as in CopyScalar.
  if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue) &&
      !TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue))
    return false;
  uint16_t count = 0;
  uint16_t* extra = nullptr;
  if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &count, &extra) &&
      !TIFFSetField(out, TIFFTAG_EXTRASAMPLES, count, extra))
    return false;
  uint16_t horizontal = 0, vertical = 0;
  if (TIFFGetField(in, TIFFTAG_YCBCRSUBSAMPLING, &horizontal, &vertical) &&
      !TIFFSetField(out, TIFFTAG_YCBCRSUBSAMPLING, horizontal, vertical))
    return false;
  for (const uint32_t tag : {TIFFTAG_REFERENCEBLACKWHITE, TIFFTAG_YCBCRCOEFFICIENTS}) {
    float* values = nullptr;
    if (TIFFGetField(in, tag, &values) && !TIFFSetField(out, tag, values)) return false;
  }
  for (const uint32_t tag : {TIFFTAG_JPEGTABLES, TIFFTAG_ICCPROFILE}) {
    uint32_t length = 0;
    void* data = nullptr;
    if (TIFFGetField(in, tag, &length, &data) && !TIFFSetField(out, tag, length, data))
      return false;
  }
  // Tiled pages take their tile size. Stripped pages always get a rows-per-strip value, the
  // default when the page has none, so the copy's strip count matches the page's.
  if (TIFFIsTiled(in)) {
    for (const uint32_t tag : {TIFFTAG_TILEWIDTH, TIFFTAG_TILELENGTH})
      if (!CopyScalar<uint32_t>(in, out, tag)) return false;
  } else {
    uint32_t rows = 0;
    TIFFGetFieldDefaulted(in, TIFFTAG_ROWSPERSTRIP, &rows);
    if (!TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, rows)) return false;
  }
  return true;
}

// The page's fields and coded data as a file of its own; nothing when
// libtiff will not carry them over.
std::optional<QByteArray> CopyDirectory(TiffReader& reader, TiffReader::Source& source,
                                        qint64 maxBytes) {
  TIFF* in = reader.tiff();
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
  // Old-style JPEG keeps its tables elsewhere in the file.
  if (compression == COMPRESSION_OJPEG) return std::nullopt;
  const bool tiled = TIFFIsTiled(in) != 0;
  // The copy gets the same number of strips or tiles, each written raw with its coded bytes
  // unchanged, so the page is neither decoded nor coded again.
  const uint32_t parts = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
  MemoryOut memory;
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OutComplain, &memory);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
  TIFF* out = TIFFClientOpenExt("page", "wm", &memory, OutRead, OutWrite, OutSeek, CloseProc,
                                OutSize, NoMap, NoUnmap, options.get());
  if (!out) return std::nullopt;
  bool ok = CopyFields(in, out);
  qint64 total = 0;
  QByteArray part;
  for (uint32_t i = 0; ok && i < parts; ++i) {
    // Read as far as the file goes: a cut file keeps what it has.
    const quint64 offset = TIFFGetStrileOffset(in, i);
    const quint64 length = TIFFGetStrileByteCount(in, i);
    const quint64 size = static_cast<quint64>(source.size());
    // `have` is the part's byte count cut at the end of the source, and 0 when the part starts
    // past the end: in a 1000-byte file, a 300-byte strip at 900 gives 100. The running total of
    // bytes read is held to maxBytes.
    const quint64 have = offset < size ? std::min(length, size - offset) : 0;
    total += static_cast<qint64>(have);
    if (total > maxBytes) {
      ok = false;
      break;
    }
    if (have == 0) continue;
    part.resize(static_cast<qsizetype>(have));
    if (source.readAt(static_cast<qint64>(offset), part.data(), part.size()) != part.size()) {
      ok = false;
      break;
    }
    const tmsize_t written = tiled ? TIFFWriteRawTile(out, i, part.data(), part.size())
                                   : TIFFWriteRawStrip(out, i, part.data(), part.size());
    ok = written == part.size();
  }
  ok = ok && TIFFWriteDirectory(out);
  TIFFClose(out);
  // memory.failed is checked after TIFFClose, so an error raised while closing also counts.
  if (!ok || memory.failed) return std::nullopt;
  return memory.bytes;
}

// The whole file with its header's first directory set to `offset`.
std::optional<QByteArray> WholeFileAt(TiffReader::Source& source, quint64 offset, qint64 maxBytes,
                                      QString* problem) {
  // This fallback holds the whole file in memory, so a file over maxBytes cannot use it and the
  // page fails.
  const qint64 size = source.size();
  if (size > maxBytes) {
    *problem = QCoreApplication::translate("Books", "TIFF page cannot be read alone");
    return std::nullopt;
  }
  QByteArray bytes(size, Qt::Uninitialized);
  if (source.readAt(0, bytes.data(), size) != size || !IsTiffData(bytes)) {
    *problem = QCoreApplication::translate("Books", "TIFF page cannot be read alone");
    return std::nullopt;
  }
  // Byte 0 gives the byte order. The version byte (byte 2 for "II", byte 3 for "MM") is 43 for the
  // 8-byte-offset header: its first-directory offset is 8 bytes at byte 8, otherwise 4 bytes at
  // byte 4.
  const bool little = bytes[0] == 'I';
  const bool big = static_cast<uchar>(bytes[little ? 2 : 3]) == 43;
  const int at = big ? 8 : 4;
  const int width = big ? 8 : 4;
  // The offset is written in the file's byte order: a little-endian classic header with offset
  // 0x12345678 gets 78 56 34 12 from byte 4 on.
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (little ? i : width - 1 - i);
    bytes[at + i] = static_cast<char>((offset >> shift) & 0xFF);
  }
  return bytes;
}

}  // namespace

// Only the first error is kept, cut to 511 bytes and prefixed with libtiff's module name when
// there is one; later errors leave it as it is.
int TiffReaderComplain(TIFF*, void* user, const char* module, const char* format, va_list ap) {
  auto* reader = static_cast<TiffReader*>(user);
  if (reader->error_.isEmpty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, ap);
    reader->error_ = module && *module ? QString::fromUtf8(module) + QStringLiteral(": ") +
                                             QString::fromUtf8(text)
                                       : QString::fromUtf8(text);
  }
  return 1;
}

// Needs at least 8 bytes, the classic header's size, and one of the four byte-order and version
// marks.
bool IsTiffData(const QByteArray& data) {
  if (data.size() < 8) return false;
  const QByteArrayView head(data.constData(), 4);
  return head == QByteArrayView("II*\0", 4) || head == QByteArrayView("MM\0*", 4) ||
         head == QByteArrayView("II+\0", 4) || head == QByteArrayView("MM\0+", 4);
}

bool IsTiffFile(const QString& path) {
  const FileRead head = ReadRegularFile(NativeFilePath(path), 8, OverCap::Truncate);
  return head.status == FileRead::Status::Ok && IsTiffData(head.bytes);
}

std::unique_ptr<TiffReader> TiffReader::Open(std::unique_ptr<Source> source, qint64 maxAlloc,
                                             QString* problem) {
  std::unique_ptr<TiffReader> reader(new TiffReader);
  reader->source_ = std::move(source);
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffReaderComplain, reader.get());
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
  // libtiff refuses any single allocation past maxAlloc, which is first held between 1 byte and
  // 2^40.
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      options.get(), static_cast<tmsize_t>(std::clamp<qint64>(maxAlloc, 1, 1ll << 40)));
  // "m": no memory mapping, the procedures are the whole file.
  reader->tiff_ = TIFFClientOpenExt("page", "rm", reader->source_.get(), ReadProc, NoWrite,
                                    SeekProc, CloseProc, SizeProc, NoMap, NoUnmap, options.get());
  // The problem is the error libtiff reported while opening, when there is one; otherwise a
  // general text.
  if (!reader->tiff_) {
    *problem = reader->error_.isEmpty()
                   ? QCoreApplication::translate("Books", "not a readable TIFF file")
                   : reader->error_;
    return nullptr;
  }
  return reader;
}

std::unique_ptr<TiffReader> TiffReader::OpenBytes(const QByteArray& data, qint64 maxAlloc,
                                                  QString* problem) {
  return Open(std::make_unique<BytesSource>(data), maxAlloc, problem);
}

std::unique_ptr<TiffReader> TiffReader::OpenFile(const QString& path, qint64 maxAlloc,
                                                 QString* problem) {
  auto source = std::make_unique<FileSource>();
  if (!source->open(path, problem)) return nullptr;
  return Open(std::move(source), maxAlloc, problem);
}

TiffReader::~TiffReader() {
  if (tiff_) TIFFClose(tiff_);
}

qint64 TiffReader::size() const {
  return source_->size();
}

std::vector<quint64> TiffReader::pageOffsets(int limit) {
  std::vector<quint64> all, pages;
  // A file whose first directory cannot be read gives no pages.
  if (!TIFFSetDirectory(tiff_, 0)) return pages;
  do {
    const quint64 offset = TIFFCurrentDirOffset(tiff_);
    all.push_back(offset);
    uint32_t type = 0;
    // `limit` counts every directory, reduced copies too. A directory without a subfile type
    // counts as a page, and one marked reduced-resolution is left out. When no page is left, every
    // directory is given, so a file of reduced copies only still has pages.
    if (!TIFFGetField(tiff_, TIFFTAG_SUBFILETYPE, &type) || !(type & FILETYPE_REDUCEDIMAGE))
      pages.push_back(offset);
  } while (static_cast<int>(all.size()) < limit && TIFFReadDirectory(tiff_));
  return pages.empty() ? all : pages;
}

std::optional<QByteArray> ExtractTiffDirectory(TiffReader& reader, quint64 offset, qint64 maxBytes,
                                               QString* problem) {
  // TIFFSetSubDirectory reads the directory at that offset directly, so the page need not be found
  // by walking the chain again; a bad offset fails here.
  if (!TIFFSetSubDirectory(reader.tiff(), offset)) {
    *problem = reader.error().isEmpty()
                   ? QCoreApplication::translate("Books", "TIFF page cannot be read alone")
                   : reader.error();
    return std::nullopt;
  }
  // The copy is tried first. If libtiff will not carry the page over, the fallback is the whole
  // file with its header pointed at that directory, and only a failure of that fallback sets
  // `problem`.
  if (std::optional<QByteArray> page = CopyDirectory(reader, *reader.source_, maxBytes))
    return page;
  return WholeFileAt(*reader.source_, offset, maxBytes, problem);
}

}  // namespace zelk
