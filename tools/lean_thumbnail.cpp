#include "tools/lean_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "codecs/bilevel_scale.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_figures.h"
#include "codecs/thumbnail_extent.h"
#include "tools/png_rgb.h"

namespace zelk::tools {
namespace {

// A figure larger than this is left to the full command and its caps.
constexpr int64_t kMaxFigurePixels = int64_t{1} << 26;

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void Silent(j_common_ptr, int) {}
void SilentOutput(j_common_ptr) {}

// A figure's JPEG stream decoded at the smallest of 1/8, 1/4, 1/2 and full
// size that covers `coverWidth` x `coverHeight`, as RGB bytes; false for a
// stream that fails, is progressive, is not RGB or grey, or is too large.
bool DecodeFigure(const uint8_t* data, size_t size, int coverWidth, int coverHeight,
                  std::vector<uint8_t>& rgb, int& width, int& height) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JumpOut;
  error.manager.emit_message = Silent;
  error.manager.output_message = SilentOutput;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.progressive_mode ||
      (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_GRAYSCALE &&
       info.jpeg_color_space != JCS_RGB) ||
      int64_t{info.image_width} * info.image_height > kMaxFigurePixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;
  info.scale_num = 1;
  for (unsigned denom : {8u, 4u, 2u, 1u}) {
    if (denom == 1 || (static_cast<int64_t>(info.image_width) >= int64_t{coverWidth} * denom &&
                       static_cast<int64_t>(info.image_height) >= int64_t{coverHeight} * denom)) {
      info.scale_denom = denom;
      break;
    }
  }
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  rgb.assign(static_cast<size_t>(width) * 3 * static_cast<size_t>(height), 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return width > 0 && height > 0;
}

// Draws `rgb` stretched into the target rectangle [left, right) x [top,
// bottom) of `out`, each target pixel the average of the source pixels it
// covers (the nearest one when the figure is enlarged), clipped to `out`.
void DrawFigure(const std::vector<uint8_t>& rgb, int sw, int sh, int left, int top, int right,
                int bottom, uint32_t* out, int ow, int oh) {
  const int tw = right - left;
  const int th = bottom - top;
  for (int y = std::max(0, top); y < std::min(oh, bottom); ++y) {
    const int y0 = static_cast<int>(int64_t{y - top} * sh / th);
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{y - top + 1} * sh / th));
    for (int x = std::max(0, left); x < std::min(ow, right); ++x) {
      const int x0 = static_cast<int>(int64_t{x - left} * sw / tw);
      const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{x - left + 1} * sw / tw));
      uint32_t r = 0, g = 0, b = 0;
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* p = rgb.data() + (static_cast<size_t>(sy) * sw + x0) * 3;
        for (int sx = x0; sx < x1; ++sx, p += 3) {
          r += p[0];
          g += p[1];
          b += p[2];
        }
      }
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      out[static_cast<size_t>(y) * ow + x] =
          0xFF000000u | ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n);
    }
  }
}

}  // namespace

std::vector<uint8_t> LeanPdgThumbnail(const uint8_t* data, size_t size, int longerSide) {
  if (data == nullptr || size == 0 || size > UINT32_MAX || longerSide <= 0) return {};
  // The page rule looks at the first 20 bytes as a zero-terminated text:
  // "GIF89a" anywhere makes a GIF page, "JFIF" from the seventh byte a JPEG
  // page.
  char header[21] = {};
  std::memcpy(header, data, std::min<size_t>(size, 20));
  if (std::strstr(header, "GIF89a") != nullptr || std::strstr(header + 6, "JFIF") != nullptr)
    return {};
  const uint32_t recordSize = static_cast<uint32_t>(size);
  if (!PdgDecode::AcceptsRecord(data, recordSize)) return {};
  PdgDecode decoder;
  if (decoder.Decode(data, recordSize) != 0) return {};
  const int pageWidth = decoder.GetWidth();
  const int pageHeight = decoder.GetHeight();
  if (pageWidth <= 0 || pageHeight <= 0 || decoder.GetBits() == nullptr) return {};
  int width = 0;
  int height = 0;
  ThumbnailExtent(pageWidth, pageHeight, longerSide, &width, &height);
  if (width <= 0 || height <= 0) return {};

  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  const BiLevelRows rows{pageWidth, pageHeight, decoder.GetStride(), decoder.GetBits()};
  if (!ScaleBiLevelRows(rows, width, height, BiLevelScaleOptions{}, pixels.data(),
                        static_cast<ptrdiff_t>(width) * 4)) {
    return {};
  }

  // Figures as the viewer draws them with smoothing: each rectangle's edges
  // scaled and rounded, the figure shrunk into it on its own.
  const double sx = static_cast<double>(width) / pageWidth;
  const double sy = static_cast<double>(height) / pageHeight;
  const PdgFigureTable table = ReadPdgFigureTable(data, size);
  std::vector<uint8_t> rgb;
  for (const PdgFigure& figure : table.figures) {
    if (!figure.drawable || figure.offset >= size || figure.length > size - figure.offset) continue;
    const int left = static_cast<int>(std::lround(figure.left * sx));
    const int top = static_cast<int>(std::lround(figure.top * sy));
    const int right = static_cast<int>(std::lround(figure.right * sx));
    const int bottom = static_cast<int>(std::lround(figure.bottom * sy));
    // A figure too small to show still decides whether the page is plain.
    int fw = 0;
    int fh = 0;
    if (!DecodeFigure(data + figure.offset, figure.length, std::max(1, right - left),
                      std::max(1, bottom - top), rgb, fw, fh)) {
      return {};
    }
    if (right <= left || bottom <= top) continue;
    DrawFigure(rgb, fw, fh, left, top, right, bottom, pixels.data(), width, height);
  }
  return EncodePngRgb32(pixels.data(), width, height, static_cast<ptrdiff_t>(width) * 4);
}

}  // namespace zelk::tools
