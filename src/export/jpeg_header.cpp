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

}  // namespace zelk
