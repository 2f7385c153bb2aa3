/*
 * Checks DecodeFax against CCITT data that test::WriteTiff codes for every fax coding, fill order
 * and strip layout. It also checks data cut short, a damaged Group 3 row and bad arguments. Fields
 * builds the TIFF tags for one coding, RawTiffStrips takes the coded strips back out of the file,
 * and DecodeStrips decodes each strip into its own slice of a white image. Results are checked
 * pixel by pixel with SamePixels or test::Pixel.
 */
#include "codecs/fax_decode.h"

#include <gtest/gtest.h>

#include <random>

#include "testkit/test_images.h"
#include "testkit/tiff_files.h"

namespace zelk {
namespace {

// TIFF Compression values for CCITT modified Huffman, T.4 and T.6, and T4Options bits for 2-D
// coding and fill bits.
constexpr uint16_t kRle = 2, kFax3 = 3, kFax4 = 4;
constexpr uint32_t kTwoD = 1, kFillBits = 4;

// Pairs what is written into the TIFF file with the FaxCoding that DecodeFax must be given to read
// it back.
struct Coded {
  const char* name;
  uint16_t compression;
  uint32_t options;
  FaxCoding coding;
};

// The Group 3 codings appear with and without fill bits, so the decoder reads both byte-aligned
// and unaligned end-of-line codes.
const Coded kCodings[] = {
    {"MH", kRle, 0, FaxCoding::kModifiedHuffman},
    {"G3 1-D", kFax3, 0, FaxCoding::kGroup3OneD},
    {"G3 1-D fill", kFax3, kFillBits, FaxCoding::kGroup3OneD},
    {"G3 2-D", kFax3, kTwoD, FaxCoding::kGroup3TwoD},
    {"G3 2-D fill", kFax3, kTwoD | kFillBits, FaxCoding::kGroup3TwoD},
    {"G4", kFax4, 0, FaxCoding::kGroup4},
};

// Starts from BiLevelTiffFields and then sets the fill order and rows per strip this case asks
// for.
test::TiffPageFields Fields(const BiLevelImage& image, const Coded& coded, uint16_t fillOrder,
                            uint32_t rowsPerStrip) {
  test::TiffPageFields fields = test::BiLevelTiffFields(image, coded.compression, coded.options);
  fields.fillOrder = fillOrder;
  fields.rowsPerStrip = rowsPerStrip;
  return fields;
}

// libtiff's coder writes the strips; ours decodes each into its rows.
BiLevelImage DecodeStrips(const std::vector<std::vector<uint8_t>>& strips, const Coded& coded,
                          bool lsbFirst, int32_t width, int32_t height, int32_t rowsPerStrip,
                          std::vector<FaxDecodeResult>* results = nullptr) {
  BiLevelImage out = test::WhiteImage(width, height);
  for (size_t s = 0; s < strips.size(); ++s) {
    // Strip s starts at row s × rowsPerStrip.
    const int32_t top = static_cast<int32_t>(s) * rowsPerStrip;
    // Trims the last strip: height 311 with 64 rows per strip puts the last strip at row 256 with
    // 55 rows.
    const int32_t rows = std::min(rowsPerStrip, height - top);
    const FaxDecodeResult result =
        DecodeFax(coded.coding, lsbFirst, width, rows, strips[s].data(), strips[s].size(),
                  out.rows.data() + static_cast<size_t>(top) * out.stride, out.stride);
    // One result per strip, in strip order.
    if (results) results->push_back(result);
  }
  return out;
}

TEST(FaxDecodeTest, DecodesWhatLibtiffCodesInEveryCodingFillOrderAndStripLayout) {
  std::mt19937 rng(7);
  const BiLevelImage page = test::TextLikePage(rng, 1203, 311);
  const BiLevelImage noise = test::RandomImage(rng, 77, 40, 0.4);
  // An all-zero image whose width 65 puts the row end one pixel into a byte.
  const BiLevelImage black = [] {
    BiLevelImage image = test::WhiteImage(65, 9);
    for (uint8_t& b : image.rows) b = 0;
    return image;
  }();
  for (const Coded& coded : kCodings) {
    for (const uint16_t fillOrder : {1, 2}) {
      // 0 is handed to Fields as it stands, and perStrip below reads it as one strip of the whole
      // height.
      for (const uint32_t rowsPerStrip : {0u, 64u, 1u}) {
        for (const BiLevelImage* image : {&page, &noise, &black}) {
          SCOPED_TRACE(testing::Message()
                       << coded.name << " fill order " << fillOrder << " rows per strip "
                       << rowsPerStrip << " width " << image->width);
          const std::vector<uint8_t> file =
              test::WriteTiff({Fields(*image, coded, fillOrder, rowsPerStrip)});
          ASSERT_FALSE(file.empty());
          const auto strips = test::RawTiffStrips(file, 0);
          ASSERT_TRUE(strips);
          const int32_t perStrip =
              rowsPerStrip == 0 ? image->height : static_cast<int32_t>(rowsPerStrip);
          std::vector<FaxDecodeResult> results;
          const BiLevelImage decoded = DecodeStrips(*strips, coded, fillOrder == 2, image->width,
                                                    image->height, perStrip, &results);
          EXPECT_TRUE(test::SamePixels(decoded, *image));
          for (const FaxDecodeResult& r : results) {
            // No strip may fail or report skipped rows.
            EXPECT_TRUE(r.ok);
            EXPECT_FALSE(r.rowsSkipped);
          }
        }
      }
    }
  }
}

TEST(FaxDecodeTest, DataThatEndsEarlyLeavesTheRowsBelowWhite) {
  std::mt19937 rng(3);
  const BiLevelImage image = test::TextLikePage(rng, 800, 200);
  for (const Coded& coded : kCodings) {
    SCOPED_TRACE(coded.name);
    const auto strips = test::RawTiffStrips(test::WriteTiff({Fields(image, coded, 1, 0)}), 0);
    ASSERT_TRUE(strips);
    // Keeps the first half of the single strip, so the data ends partway down the page.
    std::vector<uint8_t> half((*strips)[0].begin(),
                              (*strips)[0].begin() + static_cast<long>((*strips)[0].size() / 2));
    BiLevelImage out = test::WhiteImage(image.width, image.height);
    // These bytes are neither 0xFF nor 0, so any row below the decoded ones passes only if
    // DecodeFax writes it white.
    for (uint8_t& b : out.rows) b = 0x5A;  // neither colour
    const FaxDecodeResult result = DecodeFax(coded.coding, false, image.width, image.height,
                                             half.data(), half.size(), out.rows.data(), out.stride);
    ASSERT_TRUE(result.ok);
    // Half of the data must yield more than 10 rows and fewer than the full height.
    EXPECT_GT(result.rowsDecoded, 10);
    EXPECT_LT(result.rowsDecoded, image.height);
    // The rows decoded are the page's, save perhaps the last one read.
    for (int32_t y = 0; y + 1 < result.rowsDecoded; ++y)
      for (int32_t x = 0; x < image.width; ++x)
        ASSERT_EQ(test::Pixel(out, x, y), test::Pixel(image, x, y)) << x << "," << y;
    // Every row from rowsDecoded down must read as white.
    for (int32_t y = result.rowsDecoded; y < image.height; ++y)
      for (int32_t x = 0; x < image.width; ++x) ASSERT_TRUE(test::Pixel(out, x, y));
  }
}

TEST(FaxDecodeTest, ABrokenGroup3RowIsSkippedToTheNextEndOfLine) {
  std::mt19937 rng(5);
  const BiLevelImage image = test::TextLikePage(rng, 600, 120);
  const Coded oneD = kCodings[2];  // G3 1-D with fill bits: every row starts on a byte
  auto strips = test::RawTiffStrips(test::WriteTiff({Fields(image, oneD, 1, 0)}), 0);
  ASSERT_TRUE(strips);
  std::vector<uint8_t>& data = (*strips)[0];
  // Spoil one byte in the middle: 0xFF has no run code of its own.
  const size_t at = data.size() / 2;
  // Two adjacent bytes are overwritten, so the damage spans more than one code.
  data[at] = 0xFF;
  data[at + 1] = 0xFF;
  BiLevelImage out = test::WhiteImage(image.width, image.height);
  const FaxDecodeResult result = DecodeFax(oneD.coding, false, image.width, image.height,
                                           data.data(), data.size(), out.rows.data(), out.stride);
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.rowsSkipped);
  // Even with skipped rows, all 120 rows count as decoded.
  EXPECT_EQ(result.rowsDecoded, image.height);
  // Only a row or two around the damage differ; the last rows are whole.
  int differing = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    bool same = true;
    for (int32_t x = 0; x < image.width && same; ++x)
      same = test::Pixel(out, x, y) == test::Pixel(image, x, y);
    differing += same ? 0 : 1;
  }
  EXPECT_GE(differing, 1);
  // The damage may spoil one to three rows.
  EXPECT_LE(differing, 3);
}

TEST(FaxDecodeTest, RefusesArgumentsItCannotHold) {
  uint8_t rows[16] = {};
  const uint8_t data[2] = {0, 1};
  // Width 0 is refused.
  EXPECT_FALSE(DecodeFax(FaxCoding::kGroup4, false, 0, 1, data, 2, rows, 4).ok);
  EXPECT_FALSE(DecodeFax(FaxCoding::kGroup4, false, 64, 1, data, 2, rows, 4).ok);  // stride short
  // Null rows are refused.
  EXPECT_FALSE(DecodeFax(FaxCoding::kGroup4, false, 8, 2, data, 2, nullptr, 1).ok);
  // A negative height is refused.
  EXPECT_FALSE(DecodeFax(FaxCoding::kGroup4, false, 8, -1, data, 2, rows, 1).ok);
  // No data at all: every row stays white.
  const FaxDecodeResult empty = DecodeFax(FaxCoding::kGroup4, false, 8, 4, nullptr, 0, rows, 4);
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.rowsDecoded, 0);
  // The 16 bytes were zeroed above, so 0xFF means DecodeFax itself wrote 4 white rows at stride 4.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rows[i], 0xFF);
}

}  // namespace
}  // namespace zelk
