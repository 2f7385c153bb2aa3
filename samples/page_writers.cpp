/*
 * Encodes a QImage as an in-memory JPEG through libjpeg, or as a GIF built byte by byte, for the
 * sample pages. WriteJpeg streams packed RGB rows into a memory destination. WriteGif reduces the
 * image to an 8-bit palette and writes the headers. It then sends LZW codes through CodeWriter,
 * which packs them into bytes before they are cut into length-prefixed sub-blocks.
 */
#include "page_writers.h"

#include <cstdio>
#include <cstdlib>
#include <vector>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace zelk::samples {

QByteArray WriteJpeg(const QImage& image, int quality, bool jfif) {
  // RGB888 rows hold three bytes per pixel, which is the layout that input_components 3 and
  // JCS_RGB declare to libjpeg.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the JFIF flag is set afterwards,
  // because the defaults would overwrite it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.write_JFIF_header = jfif ? TRUE : FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  // jpeg_mem_dest allocated this buffer with malloc, so it is freed once its bytes are copied out.
  std::free(buffer);
  return out;
}

namespace {

// Packs variable-width codes least significant bit first, as GIF's LZW does.
class CodeWriter {
 public:
  void put(int code, int width) {
    // Fewer than 8 bits stay in the accumulator after each call, so adding a 9-bit code never
    // overflows its 32 bits.
    acc_ |= static_cast<quint32>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  QByteArray finish() {
    // The last partial byte is padded with zero bits above the final code.
    if (bits_ > 0) bytes_.push_back(static_cast<char>(acc_ & 0xFF));
    return bytes_;
  }

 private:
  QByteArray bytes_;
  quint32 acc_ = 0;
  int bits_ = 0;
};

void PutLe16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

QByteArray WriteGif(const QImage& image, bool gif89a) {
  QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  QList<QRgb> table = indexed.colorTable();
  // Padded to 256 entries with black, because the header always declares a 256-entry table.
  table.resize(256, qRgb(0, 0, 0));

  QByteArray out(gif89a ? "GIF89a" : "GIF87a");
  PutLe16(out, indexed.width());
  PutLe16(out, indexed.height());
  // 0xF7 means: a table is present, colour resolution is 8 bits, the table is unsorted, and size
  // field 7 gives 2^(7+1) entries.
  out.append(static_cast<char>(0xF7));  // global table of 256 entries
  out.append('\0');
  out.append('\0');
  for (QRgb c : table) {
    out.append(static_cast<char>(qRed(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qBlue(c)));
  }
  out.append(',');
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, indexed.width());
  PutLe16(out, indexed.height());
  // A packed field of 0 means no local table and no interlacing.
  out.append('\0');

  // Every pixel is sent as its own literal code, with a clear code often
  // enough that the code width never grows past 9 bits.
  constexpr int kMinCodeSize = 8;
  constexpr int kClear = 256;
  constexpr int kEnd = 257;
  CodeWriter codes;
  int sinceClear = 0;
  codes.put(kClear, 9);
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* row = indexed.constScanLine(y);
    for (int x = 0; x < indexed.width(); ++x) {
      // After a clear, the decoder adds one entry for each code from the second on, starting at
      // 258. Entry 511 arrives on the 255th code, so clearing after 250 codes keeps the width at 9
      // bits.
      if (sinceClear == 250) {
        codes.put(kClear, 9);
        sinceClear = 0;
      }
      codes.put(row[x], 9);
      ++sinceClear;
    }
  }
  codes.put(kEnd, 9);
  const QByteArray data = codes.finish();
  out.append(static_cast<char>(kMinCodeSize));
  // The data goes out in sub-blocks of at most 255 bytes, each led by its length; 600 bytes become
  // blocks of 255, 255 and 90.
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const qsizetype n = std::min<qsizetype>(255, data.size() - at);
    out.append(static_cast<char>(n));
    out.append(data.mid(at, n));
  }
  // A zero-length block ends the image data, and ';' is the file trailer.
  out.append('\0');
  out.append(';');
  return out;
}

}  // namespace zelk::samples
