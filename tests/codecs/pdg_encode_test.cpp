#include "codecs/pdg_encode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "codecs/pdg_decode.h"
#include "codecs/pdg_figures.h"
#include "testkit/test_images.h"

namespace zelk {
namespace {

// Decodes a record back into an image with the decoder's stride.
BiLevelImage DecodeRecord(const std::vector<uint8_t>& record) {
  PdgDecode d;
  EXPECT_EQ(d.Decode(record.data(), static_cast<uint32_t>(record.size())), 0);
  BiLevelImage out;
  out.width = d.GetWidth();
  out.height = d.GetHeight();
  out.stride = d.GetStride();
  if (d.GetBits() != nullptr) out.rows.assign(d.GetBits(), d.GetBits() + d.GetBitsSize());
  return out;
}

void ExpectRoundTrip(const BiLevelImage& image, const char* what) {
  const std::vector<uint8_t> record = PdgEncode(image);
  ASSERT_FALSE(record.empty()) << what;
  EXPECT_TRUE(test::SamePixels(DecodeRecord(record), image))
      << what << " " << image.width << " x " << image.height;
}

TEST(PdgEncodeTest, RandomImagesRoundTrip) {
  std::mt19937 rng(11);
  for (int i = 0; i < 1500 && !HasFailure(); ++i) {
    const double ink = std::vector<double>{0.0, 0.01, 0.1, 0.5, 0.9, 0.99, 1.0}[i % 7];
    const BiLevelImage image = test::RandomImage(rng, static_cast<int32_t>(rng() % 300),
                                                 static_cast<int32_t>(rng() % 40), ink);
    ExpectRoundTrip(image, "random");
  }
}

TEST(PdgEncodeTest, OddSizesRoundTrip) {
  std::mt19937 rng(12);
  struct Size {
    int32_t width, height;
  };
  for (const Size s :
       {Size{0, 0}, Size{0, 5}, Size{5, 0}, Size{1, 1}, Size{1, 300}, Size{7, 3}, Size{8, 3},
        Size{31, 4}, Size{32, 4}, Size{33, 4}, Size{5000, 3}, Size{65535, 2}, Size{3, 65535}}) {
    // Wide rows stay sparse enough for the decoder's change list.
    for (double ink : {0.0, s.width > 10000 ? 0.02 : 0.3, 1.0}) {
      ExpectRoundTrip(test::RandomImage(rng, s.width, s.height, ink), "odd size");
    }
  }
}

TEST(PdgEncodeTest, RealLookingPagesRoundTrip) {
  std::mt19937 rng(13);
  for (int i = 0; i < 6 && !HasFailure(); ++i) {
    ExpectRoundTrip(test::TextLikePage(rng, 300 + static_cast<int32_t>(rng() % 900),
                                       400 + static_cast<int32_t>(rng() % 900)),
                    "text page");
  }
  // Shifted copies of one row, wide runs and thin lines work the vertical
  // modes, make-up codes and a reference index left behind by passes.
  BiLevelImage image = test::WhiteImage(3000, 200);
  for (int32_t y = 0; y < 200; ++y) {
    for (int32_t x = 0; x < 3000; ++x) {
      const bool stripe = ((x + y / 3) / 17) % 2 == 0;
      const bool bar = x > 100 && x < 2900 && y % 50 < 2;
      const bool sparse = y % 7 == 0 && x % 97 == 0;
      if (stripe ^ bar ^ sparse) test::SetPixel(image, x, y, false);
    }
  }
  ExpectRoundTrip(image, "stripes");
  // A full A4 page at 300 dpi.
  ExpectRoundTrip(test::TextLikePage(rng, 2480, 3508), "A4");
}

TEST(PdgEncodeTest, RecordFields) {
  std::mt19937 rng(14);
  const BiLevelImage image = test::RandomImage(rng, 77, 9, 0.2);
  PdgEncodeOptions options;
  options.typeCode = 0x2C;
  options.figures.push_back({1, 2, 30, 40, {0xFF, 0xD8, 0x01, 0xFF, 0xD9}});
  options.figures.push_back({5, 6, 7, 8, {0xFF, 0xD8, 0x02}});
  const std::vector<uint8_t> record = PdgEncode(image, options);
  ASSERT_GT(record.size(), 340u);
  EXPECT_EQ(record[0], 'H');
  EXPECT_EQ(record[1], 'H');
  EXPECT_EQ(PdgTypeCode(record.data(), record.size()), 0x2C);
  EXPECT_TRUE(test::SamePixels(DecodeRecord(record), image));

  const PdgFigureTable table = ReadPdgFigureTable(record.data(), record.size());
  ASSERT_EQ(table.count, 2);
  for (size_t i = 0; i < 2; ++i) {
    const PdgFigure& f = table.figures[i];
    EXPECT_TRUE(f.drawable);
    const std::vector<uint8_t> stream(record.begin() + f.offset,
                                      record.begin() + f.offset + f.length);
    EXPECT_EQ(stream, options.figures[i].jpeg);
  }
  EXPECT_EQ(table.figures[0].right, 30);
  EXPECT_EQ(table.figures[1].bottom, 8);
  // The last figure ends the record.
  EXPECT_EQ(table.figures[1].offset + table.figures[1].length, record.size());

  // A refused type code is written as asked; the decoder then refuses it.
  options.typeCode = 0x64;
  const std::vector<uint8_t> refused = PdgEncode(image, options);
  PdgDecode d;
  EXPECT_EQ(d.Decode(refused.data(), static_cast<uint32_t>(refused.size())), -1);
}

TEST(PdgEncodeTest, ImagesTheFormatCannotCarryAreRefused) {
  BiLevelImage tooWide = test::WhiteImage(65536, 1);
  EXPECT_TRUE(PdgEncode(tooWide).empty());
  BiLevelImage shortRows = test::WhiteImage(40, 3);
  shortRows.rows.pop_back();
  EXPECT_TRUE(PdgEncode(shortRows).empty());
  BiLevelImage narrowStride = test::WhiteImage(40, 3);
  narrowStride.stride = 4;
  EXPECT_TRUE(PdgEncode(narrowStride).empty());
  PdgEncodeOptions eleven;
  eleven.figures.resize(11);
  EXPECT_TRUE(PdgEncode(test::WhiteImage(8, 8), eleven).empty());

  // A row of N colour changes. Above 8190 the decoder's change list cannot
  // hold it; just below, the coder needs room for the positions that end
  // the row, so it either fits and round-trips or is refused.
  for (int32_t changes : {8000, 8188, 8189, 8190, 8191, 9000}) {
    BiLevelImage image = test::WhiteImage(9500, 2);
    for (int32_t x = 0; x < 9500; ++x) {
      test::SetPixel(image, x, 1, std::min(x, changes - 1) % 2 == 0);
    }
    const std::vector<uint8_t> record = PdgEncode(image);
    if (changes <= 8000) {
      EXPECT_FALSE(record.empty()) << changes;
    }
    if (changes > 8190) {
      EXPECT_TRUE(record.empty()) << changes;
    }
    if (!record.empty()) {
      EXPECT_TRUE(test::SamePixels(DecodeRecord(record), image)) << changes;
    }
  }
}

}  // namespace
}  // namespace zelk
