// TIFF books exported to PDF: a one-strip Group 4 page's data goes in as it
// is, other bi-level pages are coded again without loss, and each page is
// as large as its resolution says.

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "books/book.h"
#include "export/pdf_export.h"
#include "testkit/file_writes.h"
#include "testkit/test_images.h"
#include "testkit/tiff_files.h"
#include "testkit/tiff_group4.h"

namespace zelk {
namespace {

// Builds TIFF files from generated text-like pages and opens them as books, then exports each book
// to PDF with `ExportBookToPdf`. qpdf reads the result back with `ReadImages`, which takes each
// page's single image stream undecoded and the page's media box. The first test writes one page in
// seven TIFF variants. For each page it compares the stream with the TIFF's first strip, decodes
// it with libtiff to check the pixels, and checks the page size against the expected dpi. The
// second test damages one file of a two-file folder book and expects only that page to fail.
QByteArray Bytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// The stream's bytes as stored, still encoded, and the page's media box size in points.
struct PdfImage {
  std::vector<uint8_t> raw;
  QPDFObjectHandle dict;
  double mediaWidth = 0, mediaHeight = 0;
};

// The caller owns `pdf` so that the returned `dict` handles keep a live document behind them. A
// page without an image adds nothing, so the caller's count check catches it.
std::vector<PdfImage> ReadImages(QPDF& pdf, const QString& path) {
  pdf.processFile(QFile::encodeName(path).constData());
  std::vector<PdfImage> images;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    const auto found = page.getImages();
    EXPECT_EQ(found.size(), 1u);
    if (found.empty()) continue;
    QPDFObjectHandle image = found.begin()->second;
    const std::shared_ptr<Buffer> data = image.getRawStreamData();
    const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
    images.push_back({{data->getBuffer(), data->getBuffer() + data->getSize()},
                      image.getDict(),
                      box.urx - box.llx,
                      box.ury - box.lly});
  }
  return images;
}

// Rows are packed most significant bit first, padded to whole bytes. At width 850 a row is 107
// bytes and the last 6 bits are padding. Pixel x = 10 is bit 5 of byte 1, and a set bit must match
// `test::Pixel`.
bool SamePixels(const std::vector<uint8_t>& packed, const BiLevelImage& image) {
  const size_t rowBytes = (static_cast<size_t>(image.width) + 7) / 8;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const bool white = (packed[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
      if (white != test::Pixel(image, x, y)) return false;
    }
  return true;
}

TEST(TiffExportTest, Group4DataIsCopiedOtherBiLevelPagesAreCodedAgainWithoutLoss) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A fixed seed gives the same page on every run.
  std::mt19937 rng(9);
  const BiLevelImage image = test::TextLikePage(rng, 850, 410);
  struct Page {
    const char* name;
    uint16_t compression;
    uint32_t options;
    uint16_t fillOrder;
    uint16_t photometric;
    uint32_t rowsPerStrip;
    float xRes, yRes;
    uint16_t unit;
    bool copied;
    double xDpi, yDpi;  // the size the PDF page must have
  };
  // Compression 4, 3 and 1 are TIFF's Group 4, Group 3 and none; photometric 1 is min-is-black,
  // and unit 2 is inches and 3 is centimetres. Rows with zero resolution expect the export's 150
  // dpi. 100 pixels per centimetre is 254 dpi.
  const Page pages[] = {
      {"G4", 4, 0, 1, 0, 0, 300, 300, 2, true, 300, 300},
      {"G4 min-is-black, no resolution", 4, 0, 1, 1, 0, 0, 0, 2, true, 150, 150},
      {"G4 fill order 2", 4, 0, 2, 0, 0, 400, 400, 2, false, 400, 400},
      {"G4 in strips", 4, 0, 1, 0, 100, 0, 0, 2, false, 150, 150},
      {"G3 2-D fax, fine", 3, 1, 2, 0, 64, 204, 196, 2, false, 204, 196},
      {"G3 1-D fax, standard", 3, 0, 1, 0, 0, 204, 98, 2, false, 204, 98},
      {"uncompressed, per centimetre", 1, 0, 1, 1, 0, 100, 100, 3, false, 254, 254},
  };
  std::vector<test::TiffPageFields> pagesFields;
  for (const Page& p : pages) {
    test::TiffPageFields fields;
    fields.width = image.width;
    fields.height = image.height;
    fields.stride = image.stride;
    fields.pixels = image.rows;
    fields.compression = p.compression;
    fields.faxOptions = p.options;
    fields.fillOrder = p.fillOrder;
    fields.photometric = p.photometric;
    fields.rowsPerStrip = p.rowsPerStrip;
    fields.xResolution = p.xRes;
    fields.yResolution = p.yRes;
    fields.resolutionUnit = p.unit;
    pagesFields.push_back(fields);
  }
  const std::vector<uint8_t> file = test::WriteTiff(pagesFields);
  ASSERT_FALSE(file.empty());
  const QString tiffPath = dir.filePath("fax.tif");
  test::WriteFile(tiffPath, Bytes(file));
  const std::shared_ptr<Book> book = ListBookAt(tiffPath);
  ASSERT_TRUE(book);
  ASSERT_EQ(book->pageCount(), static_cast<qsizetype>(std::size(pages)));

  const QString pdfPath = dir.filePath("fax.pdf");
  PdfExportOptions options;
  // The fallback for pages that state no resolution.
  options.dpi = 150;
  const PdfExportResult result = ExportBookToPdf(*book, pdfPath, options);
  ASSERT_EQ(result.status, PdfExportResult::Status::Written) << result.error.toStdString();
  EXPECT_TRUE(result.failed.isEmpty()) << result.failed.join(u'\n').toStdString();
  QPDF pdf;
  const std::vector<PdfImage> images = ReadImages(pdf, pdfPath);
  ASSERT_EQ(images.size(), std::size(pages));
  for (size_t i = 0; i < images.size(); ++i) {
    const Page& p = pages[i];
    PdfImage got = images[i];
    SCOPED_TRACE(p.name);
    EXPECT_EQ(got.dict.getKey("/Filter").getName(), "/CCITTFaxDecode");
    EXPECT_EQ(got.dict.getKey("/BitsPerComponent").getIntValue(), 1);
    QPDFObjectHandle parms = got.dict.getKey("/DecodeParms");
    // K = -1 is Group 4, so every page ends up Group 4, including the Group 3 and uncompressed
    // ones.
    EXPECT_EQ(parms.getKey("/K").getIntValue(), -1);
    EXPECT_EQ(parms.getKey("/Columns").getIntValue(), image.width);
    EXPECT_EQ(parms.getKey("/Rows").getIntValue(), image.height);
    // Each page was written as one strip or several; only the first is compared. A re-coded page
    // must differ from it.
    const std::vector<uint8_t> strip = test::RawTiffStrips(file, static_cast<int>(i))->front();
    if (p.copied) {
      // The strip, byte for byte; its white runs are black under min-is-black.
      EXPECT_EQ(got.raw, strip);
      EXPECT_EQ(parms.getKey("/BlackIs1").getBoolValue(), p.photometric == 1);
    } else {
      EXPECT_NE(got.raw, strip);
      EXPECT_FALSE(parms.getKey("/BlackIs1").getBoolValue());
    }
    // Whichever way, libtiff decodes the stream back to the page's pixels.
    const auto decoded = test::LibtiffDecodeGroup4(got.raw, image.width, image.height);
    ASSERT_TRUE(decoded);
    // A copied min-is-black stream decodes with the opposite sense, so its bytes are flipped
    // before comparing.
    if (p.copied && p.photometric == 1) {
      std::vector<uint8_t> inverted = *decoded;
      for (uint8_t& b : inverted) b = static_cast<uint8_t>(~b);
      EXPECT_TRUE(SamePixels(inverted, image));
    } else {
      EXPECT_TRUE(SamePixels(*decoded, image));
    }
    // At 300 dpi the 850-pixel width is 850 × 72 / 300 = 204 points. The 204 × 196 fax page is 300
    // × about 150.6 points.
    EXPECT_NEAR(got.mediaWidth, image.width * 72.0 / p.xDpi, 0.01);
    EXPECT_NEAR(got.mediaHeight, image.height * 72.0 / p.yDpi, 0.01);
  }

  // A resolution asked for holds for every page.
  options.pageResolution = false;
  ASSERT_EQ(ExportBookToPdf(*book, pdfPath, options).status, PdfExportResult::Status::Written);
  // A fresh QPDF reads the overwritten file.
  QPDF again;
  for (const PdfImage& got : ReadImages(again, pdfPath)) {
    EXPECT_NEAR(got.mediaWidth, image.width * 72.0 / 150, 0.01);
    EXPECT_NEAR(got.mediaHeight, image.height * 72.0 / 150, 0.01);
  }
}

TEST(TiffExportTest, ADamagedTiffPageIsAFailedPageAndTheRestIsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::mt19937 rng(4);
  const BiLevelImage image = test::TextLikePage(rng, 500, 300);
  test::TiffPageFields fields;
  fields.width = image.width;
  fields.height = image.height;
  fields.stride = image.stride;
  fields.pixels = image.rows;
  QByteArray good = Bytes(test::WriteTiff({fields}));
  QByteArray spoilt = good;
  // Sixty bytes, from offset 100, are overwritten with 0xFF in the copy only.
  for (qsizetype i = 100; i < 160; ++i) spoilt[i] = static_cast<char>(0xFF);
  test::WriteFile(dir.filePath("1.tif"), good);
  test::WriteFile(dir.filePath("2.tif"), spoilt);
  // The book is the folder, so it holds both files as pages.
  const std::shared_ptr<Book> book = ListBookAt(dir.path());
  ASSERT_TRUE(book);
  const PdfExportResult result = ExportBookToPdf(*book, dir.filePath("out.pdf"));
  EXPECT_EQ(result.status, PdfExportResult::Status::Written);
  EXPECT_EQ(result.pagesWritten, 1);
  ASSERT_EQ(result.failed.size(), 1);
  // The failure names the damaged file.
  EXPECT_TRUE(result.failed[0].startsWith(QStringLiteral("2.tif")))
      << result.failed[0].toStdString();
}

}  // namespace
}  // namespace zelk
