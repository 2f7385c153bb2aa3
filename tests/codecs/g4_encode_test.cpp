// Our Group 4 coder against libtiff's: libtiff's decoder must give back every
// row we coded, pixel for pixel, and libtiff's coder must have written the
// very same bytes (so the export is never larger than it was with libtiff).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "codecs/g3fax2d.h"
#include "codecs/g4_encode.h"
#include "codecs/pdg_decode.h"
#include "testkit/bit_strings.h"
#include "testkit/pdg_records.h"
#include "testkit/random_streams.h"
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

// A row's changes read pixel by pixel inside the width: where a pixel
// differs from the one on its left, white left of the row.
std::vector<int32_t> ChangesOf(const uint8_t* row, int32_t width) {
  std::vector<int32_t> out;
  bool previous = true;
  for (int32_t x = 0; x < width; ++x) {
    const bool white = (row[x >> 3] >> (7 - (x & 7))) & 1;
    if (white != previous) out.push_back(x);
    previous = white;
  }
  return out;
}

std::vector<uint8_t> Copy(std::span<const uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

// Rows given by their changes code as EncodeGroup4 codes the rows, also mixed
// with rows given as bits; pages coded one after another into one buffer, a
// large page before smaller ones, come out as they do on their own.
TEST(Group4Coder, ChangeListsCodeAsTheirRowsAndOneBufferServesPageAfterPage) {
  std::mt19937 rng(11);
  const BiLevelImage pages[] = {
      test::TextLikePage(rng, 2480, 300),  test::RandomImage(rng, 2689, 20, 0.5),
      test::RandomImage(rng, 65, 9, 0.03), WhiteImage(9, 3),
      test::RandomImage(rng, 1, 5, 0.5),   test::TextLikePage(rng, 999, 120)};
  std::vector<uint8_t> shared;
  for (const BiLevelImage& page : pages) {
    SCOPED_TRACE(std::to_string(page.width) + "x" + std::to_string(page.height));
    const std::vector<uint8_t> expected = Encode(page);
    std::vector<uint8_t> own;
    Group4Coder byChanges(page.width, shared);
    Group4Coder mixed(page.width, own);
    for (int32_t y = 0; y < page.height; ++y) {
      const uint8_t* row = page.rows.data() + static_cast<size_t>(y * page.stride);
      const std::vector<int32_t> changes = ChangesOf(row, page.width);
      byChanges.AddChanges(changes.data(), changes.size());
      if (y % 2 == 0)
        mixed.AddRow(row);
      else
        mixed.AddChanges(changes.data(), changes.size());
    }
    EXPECT_EQ(Copy(byChanges.Finish()), expected);
    EXPECT_EQ(Copy(mixed.Finish()), expected);
  }
}

// PaintedChanges gives the changes of the row FillRow paints, inside the
// width, and leaves a list that goes back or starts left of the row to it.
TEST(G3Fax2DPaintedChanges, AreTheChangesOfThePaintedRow) {
  const int32_t width = 21;  // a stride of 4: FillRow paints 32 pixels, 21 are the row's
  const struct {
    std::vector<int32_t> list;
    bool taken;
    const char* what;
  } cases[] = {
      {{0, 21}, true, "white row"},
      {{}, true, "no entries: black"},
      {{5}, true, "only pairs paint"},
      {{0, 3, 8, 21, 9}, true, "odd count: the last is no pair's"},
      {{3, 3, 9, 21}, true, "an empty white run"},
      {{0, 0, 0, 21}, true, "three toggles at the start"},
      {{2, 7, 7, 12, 12, 21}, true, "toggles that undo each other"},
      {{20, 21}, true, "only the last pixel white"},
      {{4, 9, 24, 31}, true, "a pair past the width inside the stride"},
      {{4, 9, 40, 50}, true, "a pair past the stride"},
      {{0, 32, 32, 40}, true, "ends at and past the stride"},
      {{-3, 5, 8, 21}, false, "starts left of the row"},
      {{6, 4, 8, 21}, false, "a pair backwards"},
      {{0, 9, 5, 21}, false, "goes back between pairs"},
      {{0, 9, 12, 21, 5, 7}, false, "goes back at the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t row[4];
    G3Fax2D::FillRow(c.list.data(), static_cast<int>(c.list.size()), row, 4);
    std::vector<int32_t> out(width);
    const int n =
        G3Fax2D::PaintedChanges(c.list.data(), static_cast<int>(c.list.size()), width, out.data());
    if (!c.taken) {
      EXPECT_EQ(n, -1);
      continue;
    }
    ASSERT_GE(n, 0);
    out.resize(static_cast<size_t>(n));
    EXPECT_EQ(out, ChangesOf(row, width));
  }
  // Rising lists of every kind, repeats included.
  std::mt19937 rng(12);
  for (int i = 0; i < 3000 && !HasFailure(); ++i) {
    std::vector<int32_t> list(rng() % 12);
    for (int32_t& e : list) e = static_cast<int32_t>(rng() % 40);
    std::sort(list.begin(), list.end());
    uint8_t row[4];
    G3Fax2D::FillRow(list.data(), static_cast<int>(list.size()), row, 4);
    std::vector<int32_t> out(width);
    const int n =
        G3Fax2D::PaintedChanges(list.data(), static_cast<int>(list.size()), width, out.data());
    ASSERT_GE(n, 0);
    out.resize(static_cast<size_t>(n));
    EXPECT_EQ(out, ChangesOf(row, width)) << "list of " << list.size();
  }
}

// A record coded straight from the decoder's change lists gives the very
// code of the rows Decode paints: encoded pages, damaged ones (where the
// decoder stops, the rest is black), random code words, lists that start
// left of the row or go back; one buffer for them all.
TEST(PdgDecodeEncodeGroup4, CodesWhatTheDecodedRowsCode) {
  struct Page {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> data;
  };
  std::vector<Page> pages = {
      // VL3 first: the row's list starts at -3.
      {16, 2, test::Bits("0000010 1  1 1")},
      // H black 2 white 13, then VL3 back to 13: the list goes back.
      {16, 2, test::Bits("001 11 000011 0000010 1  1 1 1")},
      // Data that ends within the second row.
      {40, 5, test::Bits("001 10 00010110  001")},
      {40, 3, {}},
  };
  std::mt19937 rng(13);
  for (int i = 0; i < 1500; ++i) {
    const int32_t width = 1 + static_cast<int32_t>(i % 10 == 0 ? rng() % 3000 : rng() % 300);
    const int32_t height = 1 + static_cast<int32_t>(rng() % 30);
    std::vector<uint8_t> data;
    if (i % 3 == 2) {
      data = test::RandomCodeStream(rng, 1 + static_cast<int>(rng() % 300));
    } else {
      bool ok = false;
      data =
          G3Fax2DEncode(i % 2 == 0 ? test::TextLikePage(rng, width, height)
                                   : test::RandomImage(rng, width, height, (rng() % 100) / 100.0),
                        &ok);
      ASSERT_TRUE(ok);
      if (i % 3 == 1) test::Mutate(rng, data);
    }
    pages.push_back({width, height, std::move(data)});
  }
  std::vector<uint8_t> buffer;
  for (size_t i = 0; i < pages.size() && !HasFailure(); ++i) {
    const Page& p = pages[i];
    SCOPED_TRACE("page " + std::to_string(i) + ", " + std::to_string(p.width) + "x" +
                 std::to_string(p.height));
    const std::vector<uint8_t> record =
        test::PdgRecord(0, static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height), p.data);
    const auto size = static_cast<uint32_t>(record.size());
    PdgDecode decoder;
    ASSERT_EQ(decoder.Decode(record.data(), size), 0);
    const std::vector<uint8_t> expected =
        EncodeGroup4(decoder.GetBits(), decoder.GetStride(), p.width, p.height,
                     static_cast<size_t>(decoder.GetBitsSize()));
    PdgDecode coder;
    EXPECT_EQ(Copy(coder.EncodeGroup4(record.data(), size, buffer)), expected);
    EXPECT_EQ(coder.GetWidth(), p.width);
    EXPECT_EQ(coder.GetHeight(), p.height);
    EXPECT_EQ(coder.GetBits(), nullptr);
  }
}

// Nothing is coded where Decode gives no rows; the size is left as Decode
// leaves it.
TEST(PdgDecodeEncodeGroup4, CodesNothingWhereDecodeGivesNoRows) {
  std::vector<uint8_t> notARecord = test::PdgRecord(0, 40, 3, test::Bits("11 11 11"));
  notARecord[0] = 'X';
  const struct {
    std::vector<uint8_t> record;
    int32_t width;
    int32_t height;
    const char* what;
  } cases[] = {
      {notARecord, 0, 0, "not a page record"},
      {test::PdgRecord(0, 0, 3, {}), 0, 3, "no width"},
      {test::PdgRecord(0, 40, 0, {}), 40, 0, "no height"},
      {test::PdgRecord(0, 65535, 65535, {}), 65535, 65535, "past the decoder's pixels"},
  };
  std::vector<uint8_t> buffer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = static_cast<uint32_t>(c.record.size());
    PdgDecode decoder;
    decoder.Decode(c.record.data(), size);
    EXPECT_EQ(decoder.GetBits(), nullptr);
    PdgDecode coder;
    EXPECT_TRUE(coder.EncodeGroup4(c.record.data(), size, buffer).empty());
    EXPECT_EQ(coder.GetWidth(), c.width);
    EXPECT_EQ(coder.GetHeight(), c.height);
    EXPECT_EQ(decoder.GetWidth(), c.width);
    EXPECT_EQ(decoder.GetHeight(), c.height);
  }
}

}  // namespace
}  // namespace zelk
