#include "codecs/t4_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk {
namespace {

std::string Text(uint32_t bits, int length) {
  std::string s;
  for (int i = length - 1; i >= 0; --i) s += ((bits >> i) & 1) ? '1' : '0';
  return s;
}

// Every code of one colour, plus the eight 0 bits that begin the end-of-line
// and invalid codes.
std::vector<std::string> ColourCodes(bool white) {
  std::vector<std::string> codes = {"00000000"};
  for (auto table : {white ? T4WhiteTerminating() : T4BlackTerminating(),
                     white ? T4WhiteMakeUp() : T4BlackMakeUp(), T4ExtendedMakeUp()}) {
    for (const T4RunCode& c : table) codes.push_back(Text(c.bits, c.length));
  }
  return codes;
}

// A typo in a code word breaks one of these: no code is a prefix of another,
// and together they cover every bit string (the decision tree has no gaps).
TEST(T4CodesTest, RunCodeTablesArePrefixFreeAndComplete) {
  for (bool white : {false, true}) {
    const std::vector<std::string> codes = ColourCodes(white);
    double kraft = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
      kraft += 1.0 / static_cast<double>(1u << codes[i].size());
      for (size_t j = 0; j < codes.size(); ++j) {
        if (i != j) {
          EXPECT_NE(codes[j].rfind(codes[i], 0), 0u) << codes[i] << " / " << codes[j];
        }
      }
    }
    EXPECT_DOUBLE_EQ(kraft, 1.0) << (white ? "white" : "black");
  }
}

TEST(T4CodesTest, TablesAreIndexedByRun) {
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(T4WhiteTerminating()[i].run, i);
    EXPECT_EQ(T4BlackTerminating()[i].run, i);
  }
  for (size_t i = 0; i < 27; ++i) {
    EXPECT_EQ(T4WhiteMakeUp()[i].run, 64 * (i + 1));
    EXPECT_EQ(T4BlackMakeUp()[i].run, 64 * (i + 1));
  }
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(T4ExtendedMakeUp()[i].run, 64 * (i + 28));
  // A few words from the printed tables.
  EXPECT_EQ(Text(T4WhiteTerminating()[37].bits, T4WhiteTerminating()[37].length), "00010110");
  EXPECT_EQ(Text(T4BlackTerminating()[0].bits, T4BlackTerminating()[0].length), "0000110111");
  EXPECT_EQ(Text(T4WhiteMakeUp()[25].bits, T4WhiteMakeUp()[25].length), "011000");  // 1664
  EXPECT_EQ(Text(T4BlackMakeUp()[26].bits, T4BlackMakeUp()[26].length), "0000001100101");
  EXPECT_EQ(Text(T4ExtendedMakeUp()[12].bits, T4ExtendedMakeUp()[12].length), "000000011111");
}

}  // namespace
}  // namespace zelk
