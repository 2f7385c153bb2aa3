#include "codecs/g3fax2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/pdg_decode.h"
#include "testkit/bit_strings.h"
#include "testkit/reference_decoder.h"

namespace zelk {
namespace {

using test::Bits;

struct Decoded {
  std::vector<uint8_t> rows;
  uint64_t bitsConsumed = 0;  // from the reference decoder
};

// Decodes with G3Fax2D and checks the reference decoder agrees.
Decoded DecodeBoth(int32_t width, int32_t height, const std::vector<uint8_t>& data) {
  const int32_t stride = PdgDecode::StrideFor(width);
  Decoded d;
  d.rows.assign(static_cast<size_t>(stride) * height, 0xAA);
  G3Fax2D fax;
  EXPECT_EQ(fax.DecodePage(width, height, data.data(), data.size(), d.rows.data(), stride), 0);
  const test::ReferenceResult ref =
      test::ReferenceDecodePage(width, height, data.data(), data.size(), stride);
  EXPECT_EQ(d.rows, ref.rows);
  d.bitsConsumed = ref.bitsConsumed;
  return d;
}

uint64_t CountBits(std::string_view text) {
  return static_cast<uint64_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; }));
}

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& row, int times) {
  std::vector<uint8_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), row.begin(), row.end());
  return out;
}

TEST(G3Fax2DTest, HorizontalThenVerticalRows) {
  // Row 0: H, black 2, white 6. Row 1: V0 onto 2, V0 onto 8.
  const std::vector<uint8_t> data = {0x3F, 0x60, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 2), Bits("001 11 1110  1 1"));
  const Decoded d = DecodeBoth(8, 2, data);
  EXPECT_EQ(d.rows, Repeat({0x3F, 0, 0, 0}, 2));
  EXPECT_EQ(d.bitsConsumed, 11u);

  // A third row right after bit 11 (H, black 3, white 5) shows where row 1 ended.
  const Decoded three = DecodeBoth(8, 3, Bits("001 11 1110  1 1  001 10 1100"));
  EXPECT_EQ(three.rows, (std::vector<uint8_t>{0x3F, 0, 0, 0, 0x3F, 0, 0, 0, 0x1F, 0, 0, 0}));
}

TEST(G3Fax2DTest, WhitePageIsTwoBitsARow) {
  const Decoded d = DecodeBoth(40, 5, Bits("11 11 11 11 11"));
  EXPECT_EQ(d.rows, Repeat({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}, 5));
  EXPECT_EQ(d.bitsConsumed, 10u);
}

TEST(G3Fax2DTest, PassOnFirstRowLeavesItBlack) {
  const Decoded d = DecodeBoth(16, 2, Bits("0001  11"));
  // Row 1 is coded against an empty reference whose closing copies are 16.
  EXPECT_EQ(d.rows, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(d.bitsConsumed, 5u);
}

TEST(G3Fax2DTest, HorizontalWithBlackTableAtRowStart) {
  // Black run 3 (10), white run 37 (00010110): 13 bits. The second row, two
  // V0 codes, repeats it and shows the first ended at bit 13.
  const Decoded d = DecodeBoth(40, 2, Bits("001 10 00010110  1 1"));
  EXPECT_EQ(d.rows, Repeat({0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}, 2));
  EXPECT_EQ(d.bitsConsumed, 15u);
  EXPECT_EQ(DecodeBoth(40, 1, Bits("001 10 00010110")).bitsConsumed, 13u);
}

TEST(G3Fax2DTest, ExtendedMakeUpCodesAddUp) {
  // Black 2560 + 2560 + 5, then white 832 + 43: the row ends at 6000.
  const Decoded d =
      DecodeBoth(6000, 1, Bits("001 000000011111 000000011111 0011  011010010 00101100"));
  for (int x : {0, 5124, 5125, 5999}) {
    const bool white = (d.rows[x / 8] >> (7 - x % 8)) & 1;
    EXPECT_EQ(white, x >= 5125) << x;
  }
}

TEST(G3Fax2DTest, VerticalIndexNeverStepsBack) {
  // Row 0: black 10, white 1, then pass to 40: entries 10, 11. Row 1: VR3,
  // V0, V0 writes 13, 11, 40; the pair 13, 11 paints nothing.
  const Decoded d = DecodeBoth(40, 2, Bits("001 0000100 000111 0001  0000011 1 1"));
  EXPECT_EQ(d.rows, (std::vector<uint8_t>{0x00, 0x20, 0, 0, 0, 0, 0, 0,  //
                                          0x00, 0x00, 0, 0, 0, 0, 0, 0}));
}

TEST(G3Fax2DTest, PaintsPastTheWidthUpToTheStride) {
  // Width 33. Row 0: V0 onto 0, VL1 onto 32, pass to 33. Row 1: V0 onto 0,
  // VR3 from 32 to 35: pixels 33 and 34 are set too.
  const Decoded d = DecodeBoth(33, 2, Bits("1 010 0001  1 0000011"));
  EXPECT_EQ(d.rows, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0,  //
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xE0, 0, 0, 0}));
}

TEST(G3Fax2DTest, IgnoredCodesChangeNothing) {
  const std::vector<uint8_t> white = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
  for (const char* ignored : {"0000001111", "0000000", "00000010", "000000110", "0000001110",
                              "0000000 0000001111 00000010"}) {
    const Decoded d = DecodeBoth(40, 1, Bits(std::string("1 ") + ignored + " 1"));
    EXPECT_EQ(d.rows, white) << ignored;
    EXPECT_EQ(d.bitsConsumed, 2 + CountBits(ignored)) << ignored;
  }
}

TEST(G3Fax2DTest, EndOfLineAndInvalidCodesAreRunLengths) {
  // H: black run from an end-of-line code (−1), white run 10: a1 = −1, a2 = 9.
  // Then H: black 31 → 40; white 0.
  const Decoded eol = DecodeBoth(40, 1, Bits("001 000000000001 00111  001 000001101001 00110101"));
  EXPECT_EQ(eol.rows, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));  // pair −1, 9 skipped
  // H: black 4, white invalid (−2): entries 4, 2, then V0 onto 40 (b1 after
  // the index moved past 0): the pair 4, 2 paints nothing, 2 starts a black run.
  const Decoded invalid = DecodeBoth(40, 1, Bits("001 011 000000001  1"));
  EXPECT_EQ(invalid.rows, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
  // A make-up code (black 64) before an invalid code is dropped with it: the
  // run is −2, white 10 makes a2 = 8, and H black 0, white 32 paints 8 to 39.
  const Decoded dropped =
      DecodeBoth(40, 1, Bits("001 0000001111 0000000001 00111  001 0000110111 00011011"));
  EXPECT_EQ(dropped.rows, (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
}

TEST(G3Fax2DTest, DataThatRunsOutLeavesTheRestBlack) {
  // Two white rows fit; the third needs bits past the data.
  const Decoded d = DecodeBoth(40, 4, {0xF0});
  EXPECT_EQ(d.rows, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,  //
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,  //
                                          0,    0,    0,    0,    0,    0, 0, 0,  //
                                          0,    0,    0,    0,    0,    0, 0, 0}));
  // No data at all, even for width 0: a mode is always read.
  EXPECT_EQ(DecodeBoth(40, 2, {}).rows, std::vector<uint8_t>(16, 0));
  EXPECT_TRUE(DecodeBoth(0, 3, {}).rows.empty());
}

TEST(G3Fax2DTest, RowOverflowingTheChangeListEndsThePage) {
  // Width 20000, row 0 alternating single pixels written by H codes: black 1
  // (010), white 1 (000111). 4095 pairs fit in the list (8190 entries); one
  // more pair overflows it.
  auto page = [](int pairs) {
    std::string bits;
    for (int i = 0; i < pairs; ++i) bits += "001 010 000111 ";
    bits += "0001 ";  // pass to the width
    bits += "1 1";    // row 1: V0, V0 onto the first two entries...
    return Bits(bits);
  };
  const int32_t width = 20000;
  const Decoded fits = DecodeBoth(width, 1, page(4095));
  EXPECT_EQ(fits.rows[0], 0x55);
  EXPECT_EQ(fits.rows[1022], 0x55);  // pixels 8176 to 8183
  EXPECT_EQ(fits.rows[1023], 0x54);  // the last pair is 8189, 8190
  const Decoded overflow = DecodeBoth(width, 2, page(4096));
  EXPECT_EQ(overflow.rows, std::vector<uint8_t>(overflow.rows.size(), 0));
}

TEST(G3Fax2DTest, ReferenceReadsPastItsEntriesGiveTheFinalPosition) {
  // Width 16, row 0 white (V0, V0: entries 0, 16). Row 1: VL3 five times
  // walks the index past the written entries (0, 16, closing 16, 16): a1 =
  // −3, 13, 13, 13, 13; then pass (b2 = 16) ends the row. Pairs −3,13 and
  // 13,13 paint nothing; the last entry starts a white run past the end.
  const Decoded d = DecodeBoth(16, 2, Bits("1 1  0000010 0000010 0000010 0000010 0000010 0001"));
  EXPECT_EQ(d.rows, (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
}

TEST(G3Fax2DTest, RefusesArgumentsOutOfRange) {
  uint8_t rows[8] = {};
  const uint8_t data[1] = {0xFF};
  G3Fax2D fax;
  EXPECT_EQ(fax.DecodePage(-1, 1, data, 1, rows, 4), -1);
  EXPECT_EQ(fax.DecodePage(65536, 1, data, 1, rows, 4), -1);
  EXPECT_EQ(fax.DecodePage(8, 65536, data, 1, rows, 4), -1);
  EXPECT_EQ(fax.DecodePage(8, 1, data, 1, rows, -4), -1);
  EXPECT_EQ(fax.DecodePage(8, 1, data, 1, nullptr, 4), -1);
  EXPECT_EQ(fax.DecodePage(8, 0, data, 1, nullptr, 4), 0);
}

TEST(G3Fax2DTest, FillRowMatchesPixelByPixelPainting) {
  struct Case {
    std::vector<int32_t> changes;
    int32_t stride;
  };
  std::vector<Case> cases = {
      {{0, 8}, 4},
      {{3, 5}, 4},
      {{7, 9}, 4},
      {{8, 16}, 4},
      {{1, 31}, 4},
      {{0, 32}, 4},
      {{0, 33}, 4},
      {{30, 100}, 4},
      {{-5, 3}, 4},
      {{5, 5}, 4},
      {{9, 4}, 4},
      {{40, 50}, 4},
      {{0, 1, 2, 3, 4}, 4},
      {{3, 77, 80, 200}, 32},
      {{0, 65536}, 8192},
      {{17, 4000, 4001, 4096}, 512},
      {{12}, 4},
      // Lists in order toggle the colour word by word; these cross words,
      // end in bytes past the last whole word, and repeat positions.
      {{0, 1, 2, 3, 4, 5, 6, 7}, 12},
      {{5, 70, 70, 90, 95}, 12},
      {{0, 96}, 12},
      {{63, 64, 65, 127}, 16},
      {{3, 3, 3, 3}, 8},
      {{0, 8, 9, 100, 101, 103}, 13},
      {{60, 100, 104, 200}, 13},
      {{100, 200}, 13},
      {{2, 2, 2, 50}, 13},
      // Runs that fill whole 64-bit words, and rows wider than the widest
      // page (painted byte by byte).
      {{1, 200, 255, 256}, 40},
      {{64, 128, 130, 192}, 24},
      {{0, 65536}, 8200},
      {{65530, 65600, 3, 9, 70000, 65601}, 8800},
  };
  // Lists in order, as the decoders write them, and lists out of order, as
  // broken data can make them, at random over a few strides.
  std::mt19937 random(7);
  for (const bool ordered : {true, false}) {
    for (const int32_t stride : {1, 7, 8, 13, 40, 312}) {
      for (int round = 0; round < 50; ++round) {
        std::uniform_int_distribution<int32_t> position(ordered ? 0 : -20, stride * 8 + 10);
        std::vector<int32_t> changes(std::uniform_int_distribution<int>(0, 40)(random));
        for (int32_t& c : changes) c = position(random);
        if (ordered) std::sort(changes.begin(), changes.end());
        cases.push_back({changes, stride});
      }
    }
  }
  for (const Case& c : cases) {
    std::vector<uint8_t> fast(c.stride, 0x5A);
    std::vector<uint8_t> slow(c.stride, 0xA5);
    G3Fax2D::FillRow(c.changes.data(), static_cast<int>(c.changes.size()), fast.data(), c.stride);
    const std::vector<int64_t> wide(c.changes.begin(), c.changes.end());
    test::ReferenceFillRow(wide, wide.size(), slow.data(), c.stride);
    EXPECT_EQ(fast, slow) << c.changes.size() << " changes, stride " << c.stride;
  }
  // A pair ending on a byte boundary touches no byte beyond it.
  std::vector<int32_t> pair = {0, 8};
  std::vector<uint8_t> row(4, 0x77);
  G3Fax2D::FillRow(pair.data(), 2, row.data(), 4);
  EXPECT_EQ(row, (std::vector<uint8_t>{0xFF, 0, 0, 0}));
}

}  // namespace
}  // namespace zelk
