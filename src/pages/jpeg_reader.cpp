#include "pages/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace zelk {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ExitWithError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// Adobe writes CMYK inverted; this turns such pixels, read four bytes each,
// into BGRA words in place.
void CmykRowToBgra(uint8_t* row, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, row += 4) {
    int c = row[0], m = row[1], y = row[2], k = row[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    row[0] = static_cast<uint8_t>(y * k / 255);  // blue
    row[1] = static_cast<uint8_t>(m * k / 255);  // green
    row[2] = static_cast<uint8_t>(c * k / 255);  // red
    row[3] = 0xFF;
  }
}

// Everything between setjmp and the last libjpeg call lives in this frame
// and holds no object with a destructor: a longjmp out of libjpeg skips none.
bool Decode(jpeg_decompress_struct* cinfo, ErrorManager* err, const uint8_t* data, size_t size,
            const JpegReadOptions& options, JpegReadResult* result) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (options.fast) {
    cinfo->dct_method = JDCT_IFAST;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->do_block_smoothing = TRUE;
  }
  jpeg_calc_output_dimensions(cinfo);
  result->width = static_cast<int>(cinfo->output_width);
  result->height = static_cast<int>(cinfo->output_height);
  if (!PageImageFits(cinfo->output_width, cinfo->output_height, options.maxImageBytes)) {
    result->tooLarge = true;
    return false;
  }
  result->image = QImage(result->width, result->height, QImage::Format_ARGB32);
  if (result->image.isNull()) {
    result->tooLarge = true;
    return false;
  }
  const bool adobeInverted = cmyk && cinfo->saw_Adobe_marker;
  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = result->image.scanLine(static_cast<int>(cinfo->output_scanline));
    jpeg_read_scanlines(cinfo, &row, 1);
    if (cmyk) CmykRowToBgra(row, cinfo->output_width, adobeInverted);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

JpegReadResult ReadJpeg(const uint8_t* data, size_t size, const JpegReadOptions& options) {
  JpegReadResult result;
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ExitWithError;
  err.pub.output_message = IgnoreMessage;
  const bool ok = size > 0 && Decode(&cinfo, &err, data, size, options, &result);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    result.image = QImage();
    if (result.tooLarge) {
      result.error = PageTooLargeText(result.width, result.height);
    } else {
      result.error = size == 0 ? QStringLiteral("JPEG: empty stream")
                               : QStringLiteral("JPEG: ") + QString::fromLocal8Bit(err.message);
    }
  }
  return result;
}

}  // namespace zelk
