// The table-driven decoder against the bit-at-a-time reference on many
// thousands of inputs: random bytes, random code words, encoded pages and
// damaged encoded pages. Any difference in any row byte is a failure.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codecs/g3fax2d.h"
#include "codecs/pdg_decode.h"
#include "codecs/pdg_encode.h"
#include "codecs/t4_codes.h"
#include "testkit/bit_strings.h"
#include "testkit/random_streams.h"
#include "testkit/reference_decoder.h"
#include "testkit/test_images.h"

namespace zelk {
namespace {

// Counts the cases each test compared, so the test can require inputs that reach both the
// early-ending path and whole pages.
struct Tally {
  int cases = 0;
  int stopped = 0;  // cases where the data ran out or a row overflowed
};

// Decodes with G3Fax2D, then with the reference decoder, and compares every byte of the buffer,
// stride padding included. A nonzero return ends only this helper, but HasFailure then stops the
// calling loop.
void Compare(int32_t width, int32_t height, const std::vector<uint8_t>& data, Tally& tally) {
  const int32_t stride = PdgDecode::StrideFor(width);
  // A byte that G3Fax2D leaves unwritten keeps 0xCD and must still equal the reference's byte.
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * height, 0xCD);
  G3Fax2D fax;
  ASSERT_EQ(fax.DecodePage(width, height, data.data(), data.size(), rows.data(), stride), 0);
  const test::ReferenceResult ref =
      test::ReferenceDecodePage(width, height, data.data(), data.size(), stride);
  ++tally.cases;
  if (ref.stopped) ++tally.stopped;
  if (rows != ref.rows) {
    ADD_FAILURE() << "differs: width " << width << " height " << height << " data " << data.size()
                  << " bytes";
  }
}

TEST(DifferentialTest, RandomBytes) {
  std::mt19937 rng(1);
  Tally tally;
  // Stops at the first failing case, so a broken decoder reports one difference and not thousands.
  for (int i = 0; i < 6000 && !HasFailure(); ++i) {
    // i % 4 picks the ones argument; for example, i = 5 picks 0.7.
    const double ones = std::vector<double>{0.5, 0.7, 0.85, 0.95}[i % 4];
    const auto data = test::RandomBits(rng, rng() % 160, ones);
    // Width 0 to 259 and height 0 to 39, zero included for both, with 0 to 159 bytes of data.
    Compare(static_cast<int32_t>(rng() % 260), static_cast<int32_t>(rng() % 40), data, tally);
  }
  // Requires more than 100 of the 6000 cases to stop early and at least one to run to the end.
  EXPECT_GT(tally.stopped, 100);
  EXPECT_LT(tally.stopped, tally.cases);
}

TEST(DifferentialTest, RandomCodeWords) {
  std::mt19937 rng(2);
  Tally tally;
  for (int i = 0; i < 6000 && !HasFailure(); ++i) {
    const auto data = test::RandomCodeStream(rng, 1 + static_cast<int>(rng() % 400));
    const int32_t width =
        i % 10 == 0 ? static_cast<int32_t>(rng() % 9000) : static_cast<int32_t>(rng() % 300);
    Compare(width, static_cast<int32_t>(rng() % 30), data, tally);
  }
  EXPECT_GT(tally.stopped, 100);
  // At least 1000 cases must decode without stopping.
  EXPECT_LT(tally.stopped, tally.cases - 1000);
}

TEST(DifferentialTest, EncodedAndDamagedPages) {
  std::mt19937 rng(3);
  Tally tally;
  for (int i = 0; i < 3000 && !HasFailure(); ++i) {
    const int32_t width = static_cast<int32_t>(rng() % 200);
    const int32_t height = static_cast<int32_t>(rng() % 30);
    // One page in three is text-like; the others are random images whose fraction argument is
    // drawn in hundredths from 0 to 0.99.
    const BiLevelImage image = i % 3 == 0
                                   ? test::TextLikePage(rng, width, height)
                                   : test::RandomImage(rng, width, height, (rng() % 100) / 100.0);
    bool ok = false;
    std::vector<uint8_t> data = G3Fax2DEncode(image, &ok);
    ASSERT_TRUE(ok);
    Compare(width, height, data, tally);
    // Each page is compared twice, once as encoded and once after test::Mutate changes its bytes,
    // so the error paths must agree too.
    test::Mutate(rng, data);
    Compare(width, height, data, tally);
  }
  EXPECT_GT(tally.stopped, 100);
}

TEST(DifferentialTest, RowsOverflowingTheChangeList) {
  // Wide rows of thousands of short H runs: around 4095 pairs a row's list
  // is full, so some rows fit and some end the page.
  std::mt19937 rng(4);
  const auto black = T4BlackTerminating();
  const auto white = T4WhiteTerminating();
  Tally tally;
  for (int i = 0; i < 60 && !HasFailure(); ++i) {
    std::string bits;
    // Counts from 4000 to 4199 fall on both sides of the limit.
    const int pairs = 4000 + static_cast<int>(rng() % 200);
    for (int k = 0; k < pairs; ++k) {
      // Each pair is the horizontal prefix 001, then one of the first four black terminating codes
      // and one of the first four white ones, written most significant bit first from c.bits.
      bits += "001";
      for (const T4RunCode& c : {black[rng() % 4], white[rng() % 4]}) {
        for (int b = c.length - 1; b >= 0; --b) bits += ((c.bits >> b) & 1) ? '1' : '0';
      }
    }
    std::vector<uint8_t> data = test::Bits(bits);
    // A tail of random code words gives later rows data whenever the long row fits.
    const std::vector<uint8_t> tail = test::RandomCodeStream(rng, 200);
    data.insert(data.end(), tail.begin(), tail.end());
    // Three rows at width 30000.
    Compare(30000, 3, data, tally);
  }
  EXPECT_GT(tally.stopped, 5);
  EXPECT_LT(tally.stopped, tally.cases);
}

}  // namespace
}  // namespace zelk
