/*
 * Gives libtiff a file held in a MemoryFile: each procedure reaches the same MemoryFile through
 * the client handle, reads and writes at `pos`, and grows `bytes` as needed. Open registers these
 * procedures, turns memory mapping off, and sends libtiff's errors and warnings to Complain, which
 * only sets `complained` so callers can reject output that libtiff merely warned about. The
 * MemoryFile must outlive the handle Open returns, because its address is both the client data and
 * the handlers' argument.
 */
#include "testkit/tiff_memory.h"

#include <algorithm>
#include <cstring>

namespace zelk::test {
namespace {

MemoryFile* FileOf(thandle_t handle) {
  return static_cast<MemoryFile*>(handle);
}

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile* file = FileOf(handle);
  // At or past the end a read gives 0 bytes; otherwise it gives what is left, up to size: 10
  // bytes, pos 8 and size 4 give 2.
  if (size < 0 || file->pos >= file->bytes.size()) return 0;
  const uint64_t n =
      std::min<uint64_t>(static_cast<uint64_t>(size), file->bytes.size() - file->pos);
  std::memcpy(buffer, file->bytes.data() + file->pos, n);
  file->pos += n;
  return static_cast<tmsize_t>(n);
}

// Writing past the end resizes first, so a gap left by seeking beyond the end is filled with zero
// bytes.
tmsize_t Write(thandle_t handle, void* buffer, tmsize_t size) {
  MemoryFile* file = FileOf(handle);
  if (size < 0) return -1;
  const uint64_t end = file->pos + static_cast<uint64_t>(size);
  if (end > file->bytes.size()) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->pos, buffer, static_cast<size_t>(size));
  file->pos = end;
  return size;
}

// There is no bounds check, so pos may end up past the end; a whence other than SEEK_CUR or
// SEEK_END counts from 0.
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  MemoryFile* file = FileOf(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->pos;
  if (whence == SEEK_END) base = file->bytes.size();
  file->pos = base + offset;
  return file->pos;
}

// Nothing to release: the bytes stay in the caller's MemoryFile after TIFFClose.
int Close(thandle_t) {
  return 0;
}

toff_t Size(thandle_t handle) {
  return FileOf(handle)->bytes.size();
}

// Returning 0 turns mapping down, so libtiff always uses Read.
int NoMap(thandle_t, void**, toff_t*) {
  return 0;
}

void NoUnmap(thandle_t, void*, toff_t) {}

// Records the complaint and returns nonzero, so libtiff does not pass the message on to its global
// handlers.
int Complain(TIFF*, void* file, const char*, const char*, va_list) {
  static_cast<MemoryFile*>(file)->complained = true;
  return 1;
}

// The open options are freed once Open returns; TIFFClientOpenExt has taken the handlers by then.
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

TiffHandle Open(MemoryFile& file, const char* mode) {
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Complain, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Complain, &file);
  // "m": no memory mapping; the procedures above are the whole file.
  return TiffHandle(TIFFClientOpenExt("memory", mode, &file, Read, Write, Seek, Close, Size, NoMap,
                                      NoUnmap, options.get()));
}

}  // namespace zelk::test
