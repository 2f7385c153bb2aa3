// TIFF pages: bi-level ones decode to the plane a PDG page has, whatever
// their coding; others are pictures; damaged ones fail as other pages do.

#include "pages/tiff_page.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <random>

#include "codecs/pdg_encode.h"
#include "pages/page_loader.h"
#include "pages/page_render.h"
#include "pages/square_pixels.h"
#include "testkit/test_images.h"
#include "testkit/tiff_files.h"

namespace zelk {
namespace {

// Copies the vector's bytes into a QByteArray; the size is cast to qsizetype, the type QByteArray
// takes.
QByteArray Bytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// The plane's pixels inside the width against the image's.
bool SamePixels(const BiLevelPlane& plane, const BiLevelImage& image) {
  // A plane row packs eight pixels to a byte, leftmost in the most significant bit, and a set bit
  // means white. For x = 10 the bit is byte 1 shifted right by 5. Padding bits past the width are
  // never read, so they may hold anything.
  if (plane.width != image.width || plane.height != image.height) return false;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const bool white = (plane.Row(y)[x / 8] >> (7 - x % 8)) & 1;
      if (white != test::Pixel(image, x, y)) return false;
    }
  return true;
}

// A fixed seed gives every test the same 1001 x 377 page. Its width is not a multiple of 8, so
// each row ends with a byte holding padding bits.
BiLevelImage Page() {
  std::mt19937 rng(11);
  return test::TextLikePage(rng, 1001, 377);
}

TEST(TiffPageTest, AGroup4TiffPageRendersTheSamePixelsAsTheSamePageStoredAsPdg) {
  const BiLevelImage image = Page();
  // The same bi-level image is stored once as PDG and once as a Group 4 TIFF (compression 4), so
  // the two decodes can be compared.
  const QByteArray pdg = Bytes(PdgEncode(image));
  const QByteArray tiff = Bytes(test::WriteTiff({test::BiLevelTiffFields(image, 4)}));
  ASSERT_FALSE(pdg.isEmpty());
  ASSERT_FALSE(tiff.isEmpty());
  const DecodedPage fromPdg = DecodePage(pdg, {}, QStringLiteral("000001.pdg"));
  const DecodedPage fromTiff = DecodePage(tiff, {}, QStringLiteral("0001.tif"));
  ASSERT_EQ(fromTiff.status, DecodedPage::Status::Decoded) << fromTiff.error.toStdString();
  ASSERT_TRUE(fromTiff.page.IsBiLevel());
  ASSERT_TRUE(fromPdg.page.IsBiLevel());
  EXPECT_TRUE(SamePixels(*fromTiff.page.Plane(), image));
  EXPECT_EQ(fromTiff.info.formatName, QStringLiteral("TIFF"));
  EXPECT_EQ(fromTiff.info.bitsPerPixel, 1);
  EXPECT_EQ(fromTiff.info.figureCount, 0);
  EXPECT_EQ(fromTiff.info.damage, PageDamage::None);
  // The native size, then a smaller and a larger size of about the same 1001:377 shape. Each is
  // rendered with and without smoothing, so both scaling paths must match.
  for (const QSize size : {QSize(1001, 377), QSize(400, 151), QSize(1500, 565)}) {
    for (const bool smooth : {true, false}) {
      RenderOptions options;
      options.smooth = smooth;
      // A non-black ink checks that the renderer's ink colour is applied to a TIFF plane just as
      // it is to a PDG plane.
      options.ink = qRgb(20, 30, 90);
      EXPECT_EQ(RenderPage(fromTiff.page, size, options), RenderPage(fromPdg.page, size, options))
          << size.width() << " smooth " << smooth;
    }
  }
}

TEST(TiffPageTest, EveryBiLevelCodingFillOrderPhotometricAndStripLayoutGivesThePlane) {
  const BiLevelImage image = Page();
  struct Case {
    const char* name;
    uint16_t compression;
    uint32_t options;
    uint16_t fillOrder;
    uint16_t photometric;
    uint32_t rowsPerStrip;
  };
  // Compression uses the TIFF codes: 4 Group 4, 3 Group 3, 2 Modified Huffman, 1 none, 5 LZW,
  // 32773 PackBits. Options is the T4Options word: bit 0 means two-dimensional coding and 4 means
  // fill bits. rowsPerStrip 0 leaves the page in one strip.
  const Case cases[] = {
      {"G4", 4, 0, 1, 0, 0},
      {"G4 fill order 2", 4, 0, 2, 0, 0},
      {"G4 min-is-black", 4, 0, 1, 1, 0},
      {"G4 strips of 50 rows", 4, 0, 1, 0, 50},
      {"G3 1-D", 3, 0, 1, 0, 0},
      {"G3 1-D fill order 2, fill bits", 3, 4, 2, 0, 0},
      {"G3 2-D", 3, 1, 1, 0, 0},
      {"G3 2-D strips of 7 rows, min-is-black", 3, 1, 1, 1, 7},
      {"Modified Huffman", 2, 0, 1, 0, 0},
      {"Modified Huffman fill order 2", 2, 0, 2, 0, 16},
      {"uncompressed", 1, 0, 1, 0, 0},
      {"uncompressed fill order 2 min-is-black, strips", 1, 0, 2, 1, 33},
      {"LZW (through libtiff)", 5, 0, 1, 0, 64},
      {"PackBits (through libtiff) fill order 2", 32773, 0, 2, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TiffPageFields fields = test::BiLevelTiffFields(image, c.compression, c.options);
    fields.fillOrder = c.fillOrder;
    fields.photometric = c.photometric;
    fields.rowsPerStrip = c.rowsPerStrip;
    // At 204 x 196 dpi the rows count as square, so no rows are repeated and the plane must match
    // the image row for row.
    fields.xResolution = 204;
    fields.yResolution = 196;
    const QByteArray tiff = Bytes(test::WriteTiff({fields}));
    ASSERT_FALSE(tiff.isEmpty());
    const TiffPlaneDecode decoded = DecodeTiffPlane(tiff);
    ASSERT_EQ(decoded.status, TiffPlaneDecode::Status::BiLevel) << decoded.error.toStdString();
    EXPECT_FALSE(decoded.rowsFailed);
    EXPECT_TRUE(SamePixels(decoded.plane, image));
    EXPECT_DOUBLE_EQ(decoded.xDpi, 204);
    EXPECT_DOUBLE_EQ(decoded.yDpi, 196);
  }
}

TEST(TiffPageTest, RowsTallerThanThePixelsAreWideAreRepeatedToMakeThemSquare) {
  const struct {
    double x, y;
    int repeat;
  } cases[] = {
      {204, 98, 2},  {204, 196, 1}, {200, 100, 2}, {300, 300, 1}, {400, 100, 4},
      {800, 100, 4}, {100, 200, 1}, {0, 98, 1},    {204, 0, 1},
  };
  // The cases show the repeat growing with the ratio of horizontal to vertical dpi: 204/98 gives
  // 2, and 400/100 gives 4. The repeat is capped at 4, since 800/100 also gives 4. It falls back
  // to 1 when rows are already as short as the pixels are wide, or when either resolution is 0.
  for (const auto& c : cases)
    EXPECT_EQ(RowRepeatForSquarePixels(c.x, c.y), c.repeat) << c.x << " x " << c.y << " dpi";

  // A fax page of standard resolution shows each row twice.
  const BiLevelImage image = Page();
  // Compression 3 with options 1 is Group 3 two-dimensional coding.
  test::TiffPageFields fields = test::BiLevelTiffFields(image, 3, 1);  // two-dimensional T.4
  fields.xResolution = 204;
  fields.yResolution = 98;
  const QByteArray tiff = Bytes(test::WriteTiff({fields}));
  const DecodedPage page = DecodePage(tiff, {}, QStringLiteral("fax.tif"));
  ASSERT_EQ(page.status, DecodedPage::Status::Decoded) << page.error.toStdString();
  const BiLevelPlane& plane = *page.page.Plane();
  ASSERT_EQ(plane.width, image.width);
  // At 204 x 98 dpi each row is repeated twice, so the decoded plane and its reported info are 754
  // rows high.
  ASSERT_EQ(plane.height, 2 * image.height);
  EXPECT_EQ(page.info.height, 2 * image.height);
  bool same = true;
  for (int y = 0; y < image.height && same; ++y)
    for (int x = 0; x < image.width && same; ++x) {
      const bool white = test::Pixel(image, x, y);
      // Source row y must appear unchanged at both shown rows 2y and 2y + 1.
      for (const int shown : {2 * y, 2 * y + 1})
        same = same && ((plane.Row(shown)[x / 8] >> (7 - x % 8)) & 1) == white;
    }
  EXPECT_TRUE(same);

  // Past the cap once its rows are repeated: too large, as any page is.
  PageLoadOptions tight;
  // The cap sits one byte below the plane after repeating. The same page at its stored height
  // would fit, so this shows the cap counts the repeated rows. The error text also names the
  // doubled height.
  tight.maxBytes = plane.ByteSize() - 1;
  const DecodedPage capped = DecodePage(tiff, tight, QStringLiteral("fax.tif"));
  EXPECT_EQ(capped.status, DecodedPage::Status::Failed);
  EXPECT_EQ(capped.error, PageTooLargeText(image.width, 2 * image.height));
}

TEST(TiffPageTest, GreyAndColourPagesArePictures) {
  test::TiffPageFields grey;
  grey.width = 40;
  grey.height = 30;
  grey.bitsPerSample = 8;
  // An 8-bit single-sample page, so it cannot be bi-level and must come back as a picture.
  grey.photometric = 1;  // min-is-black
  grey.compression = 5;
  // i * 7 wraps when cast to a byte; the expected value repeats that with % 256. At pixel i = 40,
  // 280 becomes 24.
  for (int i = 0; i < 40 * 30; ++i) grey.pixels.push_back(static_cast<uint8_t>(i * 7));
  test::TiffPageFields colour = grey;
  colour.samplesPerPixel = 3;
  colour.photometric = 2;  // RGB
  colour.pixels.clear();
  // Three interleaved samples per pixel, in red, green and blue order.
  for (int i = 0; i < 40 * 30; ++i)
    for (const int c : {i % 251, (i * 3) % 256, 200})
      colour.pixels.push_back(static_cast<uint8_t>(c));
  for (const test::TiffPageFields* fields : {&grey, &colour}) {
    const DecodedPage page =
        DecodePage(Bytes(test::WriteTiff({*fields})), {}, QStringLiteral("scan.tiff"));
    ASSERT_EQ(page.status, DecodedPage::Status::Decoded) << page.error.toStdString();
    ASSERT_FALSE(page.page.IsBiLevel());
    EXPECT_EQ(page.info.formatName, QStringLiteral("TIFF"));
    const QImage& picture = page.page.Picture();
    ASSERT_EQ(picture.size(), QSize(40, 30));
    for (const QPoint p : {QPoint(0, 0), QPoint(13, 7), QPoint(39, 29)}) {
      const int i = p.y() * 40 + p.x();
      // At (13, 7), i = 293. The grey page expects 2051 % 256 = 3 in every channel. The colour
      // page expects (42, 111, 200).
      const QRgb want = fields == &grey ? qRgb(i * 7 % 256, i * 7 % 256, i * 7 % 256)
                                        : qRgb(i % 251, (i * 3) % 256, 200);
      EXPECT_EQ(picture.pixel(p), want) << p.x() << "," << p.y();
    }
  }
}

// A classic little-endian TIFF's directory entry for `tag` set to `value`
// as a LONG.
void SetField(QByteArray& tiff, uint16_t tag, uint32_t value) {
  // Bytes 4 to 7 of a classic TIFF hold the first directory's offset. The directory starts with a
  // 16-bit entry count, followed by 12-byte entries of tag, type, count and value. Only the first
  // directory is searched.
  const auto at = [&](qsizetype i) { return reinterpret_cast<uchar*>(tiff.data()) + i; };
  const uint32_t ifd = qFromLittleEndian<uint32_t>(at(4));
  const uint16_t count = qFromLittleEndian<uint16_t>(at(ifd));
  for (uint16_t i = 0; i < count; ++i) {
    uchar* entry = at(ifd + 2 + 12 * i);
    if (qFromLittleEndian<uint16_t>(entry) != tag) continue;
    // Sets the type to LONG and the count to 1, so the value fits in the entry's own four bytes
    // whatever the field held before.
    qToLittleEndian<uint16_t>(4, entry + 2);
    qToLittleEndian<uint32_t>(1, entry + 4);
    qToLittleEndian<uint32_t>(value, entry + 8);
    return;
  }
  // A missing tag fails the test instead of leaving the file silently unchanged.
  ADD_FAILURE() << "no field " << tag;
}

TEST(TiffPageTest, DamagedFilesFailAsOtherPagesDoAndNeverCrash) {
  const BiLevelImage image = Page();
  const QByteArray good = Bytes(test::WriteTiff({test::BiLevelTiffFields(image, 4)}));
  // SetField reads little-endian fields, so the file must begin with the "II" byte order.
  ASSERT_EQ(good.left(2), QByteArray("II"));

  // Cut anywhere: libtiff writes the directory last, so the page is gone.
  for (const qsizetype keep : {qsizetype{8}, qsizetype{40}, good.size() / 2, good.size() - 5}) {
    // Keeping 8 bytes leaves only the header. Every cut drops the directory, and the error must
    // carry the "TIFF: " prefix.
    const DecodedPage page = DecodePage(good.left(keep), {}, QStringLiteral("cut.tif"));
    EXPECT_EQ(page.status, DecodedPage::Status::Failed) << keep;
    EXPECT_TRUE(page.error.startsWith(QStringLiteral("TIFF: "))) << page.error.toStdString();
  }
  {
    // A strip said to run past the end of the file is read as far as it
    // goes: all of it is there, so the page is whole.
    QByteArray past = good;
    // Tag 279 is StripByteCounts, set to four times the file's size.
    SetField(past, 279, static_cast<uint32_t>(good.size()) * 4);  // StripByteCounts
    const DecodedPage whole = DecodePage(past, {}, QStringLiteral("past.tif"));
    ASSERT_EQ(whole.status, DecodedPage::Status::Decoded) << whole.error.toStdString();
    EXPECT_EQ(whole.info.damage, PageDamage::None);
    EXPECT_TRUE(SamePixels(*whole.page.Plane(), image));
    // A strip of which only its last 900 bytes lie in the file: the rows it
    // lacks stay white.
    QByteArray cut = past;
    // Tag 273 is StripOffsets. Moving it leaves only 900 bytes between the strip's start and the
    // end of the file.
    SetField(cut, 273, static_cast<uint32_t>(good.size() - 900));  // StripOffsets
    const DecodedPage page = DecodePage(cut, {}, QStringLiteral("cut.tif"));
    ASSERT_EQ(page.status, DecodedPage::Status::Decoded) << page.error.toStdString();
    ASSERT_TRUE(page.page.IsBiLevel());
    // The page still decodes, but is marked as having failed rows instead of failing outright.
    EXPECT_EQ(page.info.damage, PageDamage::RowsFailed);
  }
  {
    // Spoilt codes in the middle of the strip.
    QByteArray spoilt = good;
    // Bytes 200 to 259 become 0xFF. Decoding goes on past them, and the damage is reported on the
    // page.
    for (qsizetype i = 200; i < 260; ++i) spoilt[i] = static_cast<char>(0xFF);
    const DecodedPage page = DecodePage(spoilt, {}, QStringLiteral("spoilt.tif"));
    ASSERT_EQ(page.status, DecodedPage::Status::Decoded);
    EXPECT_EQ(page.info.damage, PageDamage::RowsFailed);
  }
  // Sizes no page has: refused before anything is allocated, with the
  // loader's message for pages too large.
  for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{0x7FFFFFFF, 0x7FFFFFFF},
                                      {4000000000u, 2},
                                      {60000, 60000},
                                      {2, 4000000000u}}) {
    QByteArray huge = good;
    // Tags 256 and 257 are ImageWidth and ImageLength. RowsPerStrip is set equal to the height, so
    // the file still describes a single strip.
    SetField(huge, 256, width);
    SetField(huge, 257, height);
    SetField(huge, 278, height);  // RowsPerStrip
    PageLoadOptions options;
    // A 64 MiB cap. Even 60000 x 60000 at one bit per pixel needs about 450 MB, so every case is
    // past it.
    options.maxBytes = 64 * 1024 * 1024;
    const DecodedPage page = DecodePage(huge, options, QStringLiteral("huge.tif"));
    EXPECT_EQ(page.status, DecodedPage::Status::Failed) << width << "x" << height;
    EXPECT_FALSE(page.error.isEmpty());
  }
  QByteArray zeroWidth = good;
  SetField(zeroWidth, 256, 0);
  EXPECT_EQ(DecodePage(zeroWidth, {}, QStringLiteral("zero.tif")).status,
            DecodedPage::Status::Failed);
  // Only the signature.
  std::mt19937 rng(1);
  // "II*\0" is the little-endian classic TIFF signature, so detection picks TIFF and decoding must
  // reject the 300 random bytes that follow.
  QByteArray noise("II*\0", 4);
  for (int i = 0; i < 300; ++i) noise.append(static_cast<char>(rng()));
  EXPECT_EQ(DecodePage(noise, {}, QStringLiteral("noise.tif")).status, DecodedPage::Status::Failed);
}

TEST(TiffPageTest, OnlyAOneStripMostSignificantBitFirstGroup4PageOffersItsStrip) {
  const BiLevelImage image = Page();
  // Builds a one-page TIFF with the given fields and asks whether its Group 4 strip can be taken
  // as it stands.
  const auto strip = [&](uint16_t compression, uint16_t fillOrder, uint32_t rowsPerStrip,
                         uint16_t photometric) {
    test::TiffPageFields fields = test::BiLevelTiffFields(image, compression);
    fields.fillOrder = fillOrder;
    fields.rowsPerStrip = rowsPerStrip;
    fields.photometric = photometric;
    return FindTiffGroup4Strip(Bytes(test::WriteTiff({fields})));
  };
  const std::optional<TiffGroup4Strip> g4 = strip(4, 1, 0, 0);
  ASSERT_TRUE(g4);
  EXPECT_EQ(g4->width, image.width);
  EXPECT_EQ(g4->height, image.height);
  // blackIs1 follows the photometric field: false for min-is-white (0), true for min-is-black (1).
  EXPECT_FALSE(g4->blackIs1);
  const std::optional<TiffGroup4Strip> minIsBlack = strip(4, 1, 0, 1);
  ASSERT_TRUE(minIsBlack);
  EXPECT_TRUE(minIsBlack->blackIs1);
  EXPECT_FALSE(strip(4, 2, 0, 0));   // fill order 2
  EXPECT_FALSE(strip(4, 1, 50, 0));  // several strips
  EXPECT_FALSE(strip(3, 1, 0, 0));   // Group 3
  EXPECT_FALSE(strip(1, 1, 0, 0));   // uncompressed
}

TEST(TiffPageTest, ATiffPageIsKnownByItsSignatureUnlessItIsNamedAsAPdgPage) {
  const QByteArray tiff = Bytes(test::WriteTiff({test::BiLevelTiffFields(Page(), 4)}));
  EXPECT_EQ(DetectPageFormat(tiff, QStringLiteral("p.tif")), PageFormat::Tiff);
  EXPECT_EQ(DetectPageFormat(tiff, QStringLiteral("p")), PageFormat::Tiff);
  // A .pdg name is read as a PDG page even when the bytes carry the TIFF signature.
  EXPECT_EQ(DetectPageFormat(tiff, QStringLiteral("p.pdg")), PageFormat::Pdg);
  QByteArray big = tiff;
  // Byte 2 set to '+' turns the header into the BigTIFF signature, and the page is still detected
  // as TIFF.
  big[2] = '+';
  EXPECT_EQ(DetectPageFormat(big, QStringLiteral("p.tif")), PageFormat::Tiff);
}

}  // namespace
}  // namespace zelk
