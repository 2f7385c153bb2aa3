#include "export/jpeg_header.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace zelk {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void ExitWithError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// Holds no object with a destructor between setjmp and the last libjpeg call.
bool ReadHeader(jpeg_decompress_struct* cinfo, ErrorManager* err, const uint8_t* data, size_t size,
                JpegHeader* header) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  header->width = static_cast<int>(cinfo->image_width);
  header->height = static_cast<int>(cinfo->image_height);
  header->components = cinfo->num_components;
  header->inverted = cinfo->num_components == 4 && cinfo->saw_Adobe_marker;
  return true;
}

}  // namespace

JpegHeader ReadJpegHeader(const uint8_t* data, size_t size) {
  JpegHeader header;
  if (data == nullptr || size == 0) return header;
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ExitWithError;
  err.pub.output_message = IgnoreMessage;
  const bool read = ReadHeader(&cinfo, &err, data, size, &header);
  jpeg_destroy_decompress(&cinfo);
  header.ok = read && header.width > 0 && header.height > 0 &&
              (header.components == 1 || header.components == 3 || header.components == 4);
  return header;
}

size_t JpegStreamLength(const uint8_t* data, size_t size) {
  // Markers as ITU-T T.81 B.1.1.2 gives them: 0xFF, fill bytes 0xFF, a code.
  // SOI, EOI, TEM and RST0-7 stand alone; every other marker starts a segment
  // whose two-byte length counts itself. In entropy-coded data 0xFF 0x00 is
  // a coded 0xFF and RSTn may come between intervals.
  if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return size;
  size_t pos = 2;
  while (pos < size) {
    if (data[pos] != 0xFF) return size;
    while (pos < size && data[pos] == 0xFF) ++pos;
    if (pos >= size) return size;
    const uint8_t code = data[pos++];
    if (code == 0xD9) return pos;
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) continue;
    if (code == 0x00 || code == 0xD8 || pos + 2 > size) return size;
    const size_t length = (size_t{data[pos]} << 8) | data[pos + 1];
    if (length < 2 || length > size - pos) return size;
    pos += length;
    if (code != 0xDA) continue;
    // Entropy-coded data runs up to the next marker other than RSTn.
    while (pos + 1 < size) {
      if (data[pos] != 0xFF) {
        ++pos;
        continue;
      }
      const uint8_t next = data[pos + 1];
      if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
        pos += 2;
      } else if (next == 0xFF) {
        ++pos;
      } else {
        break;
      }
    }
    if (pos + 1 >= size) return size;
  }
  return size;
}

}  // namespace zelk
