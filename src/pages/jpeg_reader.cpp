#include "pages/jpeg_reader.h"

#include <QCoreApplication>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "codecs/row_block_pool.h"
#include "pages/page_image.h"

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

// Stops the stream once it starts scan number options.maxScans + 1.
struct ScanLimit {
  jpeg_progress_mgr pub;
  ErrorManager* err;
  int maxScans;
};

void CheckScanCount(j_common_ptr cinfo) {
  auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
  const int scan = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
  if (scan <= limit->maxScans) return;
  std::snprintf(limit->err->message, sizeof limit->err->message, "more than %d scans",
                limit->maxScans);
  std::longjmp(limit->err->jump, 1);
}

// The coefficient buffer libjpeg keeps for a multi-scan stream: one block of
// 64 coefficients per 8 x 8 samples of every component, rounded up to whole
// MCUs. A single-scan stream is read a row of blocks at a time.
qint64 CoefficientBytes(j_decompress_ptr cinfo) {
  if (!jpeg_has_multiple_scans(cinfo)) return 0;
  qint64 total = 0;
  for (int i = 0; i < cinfo->num_components; ++i) {
    const jpeg_component_info& c = cinfo->comp_info[i];
    const qint64 across =
        (qint64{c.width_in_blocks} + c.h_samp_factor - 1) / c.h_samp_factor * c.h_samp_factor;
    const qint64 down =
        (qint64{c.height_in_blocks} + c.v_samp_factor - 1) / c.v_samp_factor * c.v_samp_factor;
    total += across * down * static_cast<qint64>(sizeof(JBLOCK));
  }
  return total;
}

// The smallest scale n/8 (n = 1, 2, 4, 8) at which the picture still covers
// `cover`; libjpeg then skips the rest of the inverse transform.
unsigned int CoverScale(JDIMENSION width, JDIMENSION height, const QSize& cover) {
  for (unsigned int n = 1; n < 8; n *= 2) {
    const qint64 w = (qint64{width} * n + 7) / 8;
    const qint64 h = (qint64{height} * n + 7) / 8;
    if (w >= cover.width() && h >= cover.height()) return n;
  }
  return 8;
}

// Everything between setjmp and the last libjpeg call lives in this frame
// and holds no object with a destructor: a longjmp out of libjpeg skips none.
bool Decode(jpeg_decompress_struct* cinfo, ErrorManager* err, ScanLimit* scans, const uint8_t* data,
            size_t size, const JpegReadOptions& options, JpegReadResult* result) {
  if (setjmp(err->jump)) return false;
  jpeg_create_decompress(cinfo);
  cinfo->progress = &scans->pub;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (options.fast) {
    cinfo->dct_method = JDCT_IFAST;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->do_block_smoothing = TRUE;
  }
  if (options.coverSize.isValid()) {
    cinfo->scale_num = CoverScale(cinfo->image_width, cinfo->image_height, options.coverSize);
    cinfo->scale_denom = 8;
  }
  jpeg_calc_output_dimensions(cinfo);
  result->width = static_cast<int>(cinfo->output_width);
  result->height = static_cast<int>(cinfo->output_height);
  // Checked before anything large is allocated: the picture and, for a
  // multi-scan stream, the coefficients held while it is read.
  const qint64 working = CoefficientBytes(cinfo);
  if (working > options.maxImageBytes ||
      !PageImageFits(cinfo->output_width, cinfo->output_height, options.maxImageBytes - working)) {
    result->tooLarge = true;
    return false;
  }
  if (options.sizeOnly) return true;
  // Whatever else libjpeg asks for stays within what is left of the cap.
  cinfo->mem->max_memory_to_use =
      std::max<long>(1, static_cast<long>(options.maxImageBytes -
                                          qint64{cinfo->output_width} * cinfo->output_height * 4));
  // On a pooled block: a turn through a book of pictures writes into memory
  // already mapped.
  result->image =
      PooledImage(result->width, result->height, QImage::Format_ARGB32, RowBlockPool::Shared());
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
  ScanLimit scans{};
  scans.pub.progress_monitor = CheckScanCount;
  scans.err = &err;
  scans.maxScans = options.maxScans;
  const bool ok = size > 0 && Decode(&cinfo, &err, &scans, data, size, options, &result);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    result.image = QImage();
    if (result.tooLarge) {
      result.error = PageTooLargeText(result.width, result.height);
    } else {
      result.error = size == 0 ? QCoreApplication::translate("Pages", "JPEG: empty stream")
                               : QCoreApplication::translate("Pages", "JPEG: ") +
                                     QString::fromLocal8Bit(err.message);
    }
  }
  return result;
}

}  // namespace zelk
