// Our Group 4 coder against libtiff's: libtiff's decoder must give back every
// row we coded, pixel for pixel, and libtiff's coder must have written the
// very same bytes (so the export is never larger than it was with libtiff).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codecs/g4_encode.h"
#include "testkit/test_images.h"
#include "testkit/tiff_group4.h"

namespace zelk {
namespace {

using test::SetPixel;
using test::WhiteImage;

std::vector<uint8_t> Encode(const BiLevelImage& image) {
  return EncodeGroup4(image.rows.data(), image.stride, image.width, image.height,
                      image.rows.size());
}

// Coded by us, decoded by libtiff, compared inside the width; and coded by
// libtiff into the same bytes.
void ExpectRoundTrip(const BiLevelImage& image, const std::string& what) {
  SCOPED_TRACE(what);
  const std::vector<uint8_t> ours = Encode(image);
  ASSERT_FALSE(ours.empty());
  const std::optional<std::vector<uint8_t>> decoded =
      test::LibtiffDecodeGroup4(ours, image.width, image.height);
  ASSERT_TRUE(decoded.has_value()) << "libtiff cannot decode our stream";
  BiLevelImage back;
  back.width = image.width;
  back.height = image.height;
  back.stride = (image.width + 7) / 8;
  back.rows = *decoded;
  EXPECT_TRUE(test::SamePixels(image, back));
  EXPECT_EQ(test::LibtiffEncodeGroup4(image.rows.data(), image.stride, image.width, image.height,
                                      image.rows.size()),
            ours);
}

TEST(EncodeGroup4, TextPagesComeBackThroughLibtiff) {
  std::mt19937 rng(4);
  for (const auto& [w, h] : {std::pair{2480, 3508}, std::pair{1728, 600}, std::pair{999, 401}}) {
    ExpectRoundTrip(test::TextLikePage(rng, w, h),
                    "text page " + std::to_string(w) + "x" + std::to_string(h));
  }
}

// Random pixels at every density reach every mode: long pass chains when the
// ink is sparse, horizontal runs of one pixel when it is dense. Widths around
// the byte and word edges and past the longest make-up code.
TEST(EncodeGroup4, RandomPagesComeBackThroughLibtiff) {
  std::mt19937 rng(25);
  for (int32_t w : {1, 7, 8, 9, 63, 64, 65, 127, 1728, 2561, 2689}) {
    for (double ink : {0.01, 0.3, 0.5, 0.97}) {
      ExpectRoundTrip(test::RandomImage(rng, w, 23, ink),
                      "width " + std::to_string(w) + " ink " + std::to_string(ink));
    }
  }
}

TEST(EncodeGroup4, RunsAndEdgesComeBackThroughLibtiff) {
  // White and black runs at the lengths where the codes change: the last
  // terminating code, the make-up codes, the extended ones and runs longer
  // than the longest, which take it more than once.
  for (int32_t run : {63, 64, 127, 1728, 1791, 1792, 2560, 2623, 2624, 5184, 9000}) {
    BiLevelImage white = WhiteImage(run + 3, 3);
    SetPixel(white, run, 0, false);  // a white run of `run`, then black
    SetPixel(white, run + 2, 2, false);
    ExpectRoundTrip(white, "white run " + std::to_string(run));
    BiLevelImage black = WhiteImage(run + 3, 2);
    for (int32_t x = 1; x <= run; ++x) SetPixel(black, x, 1, false);
    ExpectRoundTrip(black, "black run " + std::to_string(run));
  }
  // Whole pages of one colour, a black first and last column, stripes that
  // turn every other row.
  BiLevelImage allBlack = WhiteImage(100, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 100; ++x) SetPixel(allBlack, x, y, false);
  ExpectRoundTrip(allBlack, "all black");
  ExpectRoundTrip(WhiteImage(2480, 5), "all white");
  BiLevelImage edges = WhiteImage(40, 3);
  for (int32_t y = 0; y < 3; ++y) {
    SetPixel(edges, 0, y, false);
    SetPixel(edges, 39, y, false);
  }
  ExpectRoundTrip(edges, "black edges");
  BiLevelImage stripes = WhiteImage(90, 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 90; ++x)
      if ((x / (y % 2 == 0 ? 3 : 7)) % 2 == 1) SetPixel(stripes, x, y, false);
  ExpectRoundTrip(stripes, "stripes");
}

// Bits past the width are not the page's, whatever they hold; a stride wider
// than the row is skipped.
TEST(EncodeGroup4, PaddingPastTheWidthIsIgnored) {
  std::mt19937 rng(7);
  BiLevelImage image = test::RandomImage(rng, 45, 9, 0.4);
  const std::vector<uint8_t> clean = Encode(image);
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t i = 45 / 8; i < image.stride; ++i)
      image.rows[static_cast<size_t>(y * image.stride + i)] &=
          static_cast<uint8_t>(i == 45 / 8 ? 0xF8 : 0x00);
  EXPECT_EQ(clean, Encode(image));
  ExpectRoundTrip(image, "black padding");
}

TEST(EncodeGroup4, RefusesRowsItCannotCode) {
  const std::vector<uint8_t> rows(64, 0xFF);
  const struct {
    const uint8_t* rows;
    int32_t stride;
    int32_t width;
    int32_t height;
    size_t size;
    const char* what;
  } cases[] = {
      {nullptr, 8, 8, 8, 64, "no rows"},
      {rows.data(), 8, 0, 8, 64, "no width"},
      {rows.data(), 8, 8, 0, 64, "no height"},
      {rows.data(), -8, 8, 8, 64, "negative stride"},
      {rows.data(), 1, 9, 8, 64, "stride shorter than the row"},
      {rows.data(), 8, 8, 9, 64, "fewer rows than the height"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(EncodeGroup4(c.rows, c.stride, c.width, c.height, c.size).empty()) << c.what;
}

}  // namespace
}  // namespace zelk
