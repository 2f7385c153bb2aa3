/*
 * Decodes the first directory of a TIFF held in memory into a bi-level plane of rows padded to
 * 32-bit words, filled with 0xFF beforehand so that rows no data reaches stay white, with bit 1
 * meaning white. ReadBiLevelFields admits only one-bit, one-sample pages. Strips then go through
 * DecodeStrips, which hands fax codings to DecodeFax, copies uncompressed bytes itself and leaves
 * other compressions to libtiff; tiled pages go through DecodeTiles. Rows are inverted wherever
 * the source's sense of 1 differs from the plane's. FindTiffGroup4Strip instead checks whether the
 * page's data is a single T.6 strip that can be passed on unchanged.
 */
#include "pages/tiff_page.h"

#include <tiffio.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <vector>

#include "books/tiff_file.h"
#include "codecs/fax_decode.h"
#include "codecs/row_block_pool.h"

namespace zelk {
namespace {

// The bi-level page's fields, or nothing for another page.
struct BiLevelFields {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t fillOrder = FILLORDER_MSB2LSB;
  bool minIsBlack = false;
  // Holds the Group 3 or Group 4 options word, depending on the compression; it stays 0 for any
  // other compression.
  uint32_t faxOptions = 0;
  bool tiled = false;
};

std::optional<BiLevelFields> ReadBiLevelFields(TIFF* tif) {
  // TIFFGetField leaves the preset value when a page has no photometric tag, so such a page counts
  // as min-is-white.
  uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISWHITE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  if (bits != 1 || samples != 1 ||
      (photometric != PHOTOMETRIC_MINISWHITE && photometric != PHOTOMETRIC_MINISBLACK))
    return std::nullopt;
  BiLevelFields fields;
  // A missing width or height stays 0 and is rejected in DecodeTiffPlane.
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &fields.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &fields.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &fields.compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_FILLORDER, &fields.fillOrder);
  fields.minIsBlack = photometric == PHOTOMETRIC_MINISBLACK;
  if (fields.compression == COMPRESSION_CCITTFAX3)
    TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &fields.faxOptions);
  if (fields.compression == COMPRESSION_CCITTFAX4)
    TIFFGetField(tif, TIFFTAG_GROUP4OPTIONS, &fields.faxOptions);
  fields.tiled = TIFFIsTiled(tif) != 0;
  return fields;
}

std::optional<FaxCoding> OurCoding(const BiLevelFields& fields) {
  switch (fields.compression) {
    case COMPRESSION_CCITTRLE:
      return FaxCoding::kModifiedHuffman;
    case COMPRESSION_CCITTFAX3:
      // The T.4 options' 2D bit picks between the two-dimensional and one-dimensional decoders.
      return fields.faxOptions & GROUP3OPT_2DENCODING ? FaxCoding::kGroup3TwoD
                                                      : FaxCoding::kGroup3OneD;
    case COMPRESSION_CCITTFAX4:
      return FaxCoding::kGroup4;
    default:
      return std::nullopt;
  }
}

// Swaps nibbles, then bit pairs, then single bits; for example, 0x01 becomes 0x10, then 0x40, then
// 0x80.
uint8_t ReverseBits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Flips whole strides, padding bytes included.
void InvertRows(BiLevelPlane& plane, int top, int rows) {
  uint8_t* p = plane.rows.get() + static_cast<qsizetype>(top) * plane.stride;
  const qsizetype n = static_cast<qsizetype>(rows) * plane.stride;
  for (qsizetype i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(~p[i]);
}

// Packed sample rows (`rowBytes` apart) into the plane from (`x`, `top`);
// `x` is a multiple of 8.
void CopySampleRows(BiLevelPlane& plane, const uint8_t* samples, qsizetype rowBytes, int x, int top,
                    int rows, int columns) {
  // The last byte is rounded up, so 13 columns copy 2 bytes.
  const qsizetype bytes = (columns + 7) / 8;
  for (int y = 0; y < rows; ++y)
    std::memcpy(plane.rows.get() + static_cast<qsizetype>(top + y) * plane.stride + x / 8,
                samples + y * rowBytes, static_cast<size_t>(bytes));
}

// The coded bytes of strip `s` as far as the file holds them.
QByteArrayView StripBytes(TIFF* tif, const QByteArray& data, uint32_t s) {
  // An offset past the data gives an empty view, and a length past the end is cut to what the data
  // holds, so a truncated file yields its leading rows.
  const quint64 offset = TIFFGetStrileOffset(tif, s);
  const quint64 length = TIFFGetStrileByteCount(tif, s);
  const auto size = static_cast<quint64>(data.size());
  if (offset >= size) return {};
  return QByteArrayView(data.constData() + offset,
                        static_cast<qsizetype>(std::min(length, size - offset)));
}

// Decodes the strips into the plane; false when some rows could not be.
bool DecodeStrips(TIFF* tif, const QByteArray& data, const BiLevelFields& fields,
                  BiLevelPlane& plane, qint64 maxBytes) {
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  const int height = plane.height;
  // Rows per strip are clamped to 1 through the height; for example, 5000 on a 3300-row page gives
  // a single strip of 3300 rows, and 0 becomes 1.
  const int perStrip =
      static_cast<int>(std::clamp<uint32_t>(rowsPerStrip, 1, static_cast<uint32_t>(height)));
  const qsizetype packed = (plane.width + 7) / 8;
  const std::optional<FaxCoding> coding = OurCoding(fields);
  const bool lsbFirst = fields.fillOrder == FILLORDER_LSB2MSB;
  bool whole = true;
  std::vector<uint8_t> samples;
  const uint32_t strips = TIFFNumberOfStrips(tif);
  for (uint32_t s = 0; s < strips; ++s) {
    const qint64 top = static_cast<qint64>(s) * perStrip;
    // Strips beyond the page's height are ignored.
    if (top >= height) break;
    const int rows = static_cast<int>(std::min<qint64>(perStrip, height - top));
    uint8_t* first = plane.rows.get() + top * plane.stride;
    if (coding) {
      const QByteArrayView coded = StripBytes(tif, data, s);
      const FaxDecodeResult result = DecodeFax(
          *coding, lsbFirst, plane.width, rows, reinterpret_cast<const uint8_t*>(coded.data()),
          static_cast<size_t>(coded.size()), first, static_cast<int32_t>(plane.stride));
      // The page counts as whole only if the decoder succeeded, produced every row and skipped
      // none.
      whole = whole && result.ok && result.rowsDecoded == rows && !result.rowsSkipped;
      // The fax codes' white runs are 1 here; under min-is-black they are ink.
      if (fields.minIsBlack) InvertRows(plane, static_cast<int>(top), rows);
      continue;
    }
    if (fields.compression == COMPRESSION_NONE) {
      const QByteArrayView raw = StripBytes(tif, data, s);
      // Only rows the strip covers completely are copied; for example, width 1700 packs into 213
      // bytes a row, so 1000 bytes give 4 rows.
      const int have = static_cast<int>(std::min<qint64>(rows, raw.size() / packed));
      CopySampleRows(plane, reinterpret_cast<const uint8_t*>(raw.data()), packed, 0,
                     static_cast<int>(top), have, plane.width);
      // Fill order 2 stores the first pixel in each byte's low bit, so every copied byte is
      // reversed.
      if (lsbFirst) {
        for (int y = 0; y < have; ++y) {
          uint8_t* row = first + static_cast<qsizetype>(y) * plane.stride;
          for (qsizetype i = 0; i < packed; ++i) row[i] = ReverseBits(row[i]);
        }
      }
      // Min-is-white samples have 0 for white, which is the opposite of the plane; only the copied
      // rows are inverted, so the missing ones stay white.
      if (!fields.minIsBlack) InvertRows(plane, static_cast<int>(top), have);
      whole = whole && have == rows;
      continue;
    }
    // Another coding: libtiff decodes the strip (and undoes the fill order).
    const qint64 want = packed * rows;
    // A strip too large to buffer ends decoding here; rows below it stay white and the page is
    // reported as not whole.
    if (want > maxBytes) return false;
    samples.resize(static_cast<size_t>(want));
    const tmsize_t got = TIFFReadEncodedStrip(tif, s, samples.data(), want);
    // A strip libtiff cannot decode is left white and decoding goes on with the next one.
    if (got < 0) {
      whole = false;
      continue;
    }
    // Only the full rows libtiff returned are copied.
    const int have = static_cast<int>(got / packed);
    CopySampleRows(plane, samples.data(), packed, 0, static_cast<int>(top), have, plane.width);
    if (!fields.minIsBlack) InvertRows(plane, static_cast<int>(top), have);
    whole = whole && have == rows;
  }
  return whole;
}

// Tiles through libtiff; their widths are multiples of 16 pixels, so each
// starts on a byte of the plane.
bool DecodeTiles(TIFF* tif, const BiLevelFields& fields, BiLevelPlane& plane, qint64 maxBytes) {
  uint32_t tileWidth = 0, tileHeight = 0;
  TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
  const tmsize_t tileSize = TIFFTileSize(tif);
  // Tile widths that are not whole bytes, empty tiles and tiles over the byte cap are rejected,
  // and the caller then marks the page's rows as failed.
  if (tileWidth == 0 || tileWidth % 8 != 0 || tileHeight == 0 || tileSize <= 0 ||
      tileSize > maxBytes)
    return false;
  const qsizetype rowBytes = tileWidth / 8;
  std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
  bool whole = true;
  for (uint32_t y = 0; y < static_cast<uint32_t>(plane.height); y += tileHeight) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(plane.width); x += tileWidth) {
      // Tiles at the right and bottom edges are clipped to the page.
      const int rows = static_cast<int>(std::min<uint32_t>(tileHeight, plane.height - y));
      const int columns = static_cast<int>(std::min<uint32_t>(tileWidth, plane.width - x));
      if (TIFFReadTile(tif, tile.data(), x, y, 0, 0) < 0) {
        whole = false;
        continue;
      }
      CopySampleRows(plane, tile.data(), rowBytes, static_cast<int>(x), static_cast<int>(y), rows,
                     columns);
    }
  }
  if (!fields.minIsBlack) InvertRows(plane, 0, plane.height);
  return whole;
}

void ReadResolution(TIFF* tif, TiffPlaneDecode& out) {
  float x = 0, y = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  // Inches count 1 and centimetres 2.54, so 118.11 per cm gives about 300 dpi; any other unit
  // gives 0, meaning no resolution.
  const double perInch = unit == RESUNIT_INCH ? 1.0 : unit == RESUNIT_CENTIMETER ? 2.54 : 0.0;
  // Both resolutions must be present and positive, or the dpi stays 0.
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) &&
      x > 0 && y > 0) {
    out.xDpi = x * perInch;
    out.yDpi = y * perInch;
  }
}

}  // namespace

TiffPlaneDecode DecodeTiffPlane(const QByteArray& data, qint64 maxBytes) {
  TiffPlaneDecode out;
  QString problem;
  // When the bytes cannot be opened, the status stays Failed and the reader's reason is copied
  // into `error`.
  const std::unique_ptr<TiffReader> reader = TiffReader::OpenBytes(data, maxBytes, &problem);
  if (!reader) {
    out.error = problem;
    return out;
  }
  TIFF* tif = reader->tiff();
  // The resolution is read before the bi-level check, so a NotBiLevel result still carries it.
  ReadResolution(tif, out);
  const std::optional<BiLevelFields> fields = ReadBiLevelFields(tif);
  if (!fields) {
    out.status = TiffPlaneDecode::Status::NotBiLevel;
    return out;
  }
  out.width = static_cast<int>(std::min<uint32_t>(fields->width, INT32_MAX));
  out.height = static_cast<int>(std::min<uint32_t>(fields->height, INT32_MAX));
  if (out.width <= 0 || out.height <= 0) {
    out.error = QCoreApplication::translate("Pages", "the page has no pixels");
    return out;
  }
  // Rows of whole 32-bit words, as the PDG decoder lays them out.
  const qint64 stride = (static_cast<qint64>(out.width) + 31) / 32 * 4;
  // For example, width 2550 gives a stride of (2550 + 31) / 32 × 4 = 320 bytes; a plane over
  // maxBytes, or wider than 2^20 pixels, is reported TooLarge with its width and height filled in.
  if (stride * out.height > maxBytes || out.width > (1 << 20)) {
    out.status = TiffPlaneDecode::Status::TooLarge;
    return out;
  }
  BiLevelPlane& plane = out.plane;
  plane.width = out.width;
  plane.height = out.height;
  plane.stride = static_cast<qsizetype>(stride);
  // The width and height are positive here.
  plane.rows = RowBlockPool::Shared().Take(static_cast<size_t>(stride * out.height));
  if (!plane.rows) {
    out.status = TiffPlaneDecode::Status::TooLarge;
    return out;
  }
  std::memset(plane.rows.get(), 0xFF, static_cast<size_t>(stride * out.height));
  // Decoding problems never change the status from BiLevel; they only set rowsFailed.
  const bool whole = fields->tiled ? DecodeTiles(tif, *fields, plane, maxBytes)
                                   : DecodeStrips(tif, data, *fields, plane, maxBytes);
  out.rowsFailed = !whole;
  out.status = TiffPlaneDecode::Status::BiLevel;
  return out;
}

std::optional<TiffGroup4Strip> FindTiffGroup4Strip(const QByteArray& data) {
  QString problem;
  const std::unique_ptr<TiffReader> reader =
      TiffReader::OpenBytes(data, kMaxPageDataBytes, &problem);
  if (!reader) return std::nullopt;
  TIFF* tif = reader->tiff();
  const std::optional<BiLevelFields> fields = ReadBiLevelFields(tif);
  // Uncompressed mode allowed in T6Options: a PDF reader need not take it.
  if (!fields || fields->tiled || fields->compression != COMPRESSION_CCITTFAX4 ||
      fields->fillOrder != FILLORDER_MSB2LSB || fields->faxOptions != 0 ||
      TIFFNumberOfStrips(tif) != 1 || fields->width == 0 || fields->height == 0 ||
      fields->width > INT32_MAX || fields->height > INT32_MAX)
    return std::nullopt;
  const quint64 offset = TIFFGetStrileOffset(tif, 0);
  const quint64 length = TIFFGetStrileByteCount(tif, 0);
  // The test is written as length > size − offset, which avoids the overflow that offset + length
  // could cause.
  if (length == 0 || offset > static_cast<quint64>(data.size()) ||
      length > static_cast<quint64>(data.size()) - offset)
    return std::nullopt;
  // The strip is described by its offset and length in the file, not copied out of it.
  return TiffGroup4Strip{static_cast<qint64>(offset), static_cast<qint64>(length),
                         static_cast<int>(fields->width), static_cast<int>(fields->height),
                         fields->minIsBlack};
}

}  // namespace zelk
