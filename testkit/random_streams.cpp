/*
 * Builds random bit streams from the T4 code tables, plain random bits, and mutations of byte data
 * for decoder tests. RandomCodeStream writes code words as '0' and '1' characters, AppendRun adds
 * make-up codes until a terminating or broken code ends a run, and Bits packs the string into
 * bytes. Every draw comes from the caller's mt19937, so one seed always gives the same data.
 */
#include "testkit/random_streams.h"

#include <string>

#include "codecs/t4_codes.h"
#include "testkit/bit_strings.h"

namespace zelk::test {
namespace {

// Writes the low `length` bits of `code`, highest first: code 0b101 with length 4 gives "0101".
void Append(std::string& bits, uint32_t code, int length) {
  for (int i = length - 1; i >= 0; --i) bits += ((code >> i) & 1) ? '1' : '0';
}

void AppendRun(std::mt19937& rng, std::string& bits, bool white) {
  std::uniform_int_distribution<int> pick(0, 99);
  const auto term = white ? T4WhiteTerminating() : T4BlackTerminating();
  const auto makeUp = white ? T4WhiteMakeUp() : T4BlackMakeUp();
  for (;;) {
    const int p = pick(rng);
    if (p < 70) {
      // A terminating code ends the run. When p is below 50 it is one of the first eight;
      // otherwise it can be any of the 64.
      const T4RunCode& c = term[static_cast<size_t>(p < 50 ? p % 8 : pick(rng) % 64)];
      Append(bits, c.bits, c.length);
      return;
    }
    // Make-up codes leave the run open, so the loop draws again.
    if (p < 85) {
      const T4RunCode& c = makeUp[static_cast<size_t>(pick(rng) % 27)];
      Append(bits, c.bits, c.length);
    } else if (p < 92) {
      const T4RunCode& c = T4ExtendedMakeUp()[static_cast<size_t>(pick(rng) % 13)];
      Append(bits, c.bits, c.length);
    } else {
      static const char* kBroken[] = {"000000000001", "000000001", "0000000001", "00000000001",
                                      "000000000000"};
      // These fixed strings end the run without a terminating code.
      bits += kBroken[pick(rng) % 5];
      return;
    }
  }
}

}  // namespace

std::vector<uint8_t> RandomCodeStream(std::mt19937& rng, int codes) {
  std::string bits;
  std::uniform_int_distribution<int> pick(0, 99);
  static const char* kModes[] = {"1", "011", "000011", "0000011", "010", "000010", "0000010"};
  static const char* kIgnored[] = {"0000000", "0000001111", "00000010", "000000110", "0000001110"};
  bool white = false;
  for (int i = 0; i < codes; ++i) {
    const int p = pick(rng);
    if (p < 45) {
      // Below 30 the mode is the single bit "1"; otherwise any of the seven is chosen. Each mode
      // flips the colour that the next pair of runs starts with.
      bits += kModes[p < 30 ? 0 : pick(rng) % 7];
      white = !white;
    } else if (p < 80) {
      // Two runs follow, the first in the current colour.
      bits += "001";
      AppendRun(rng, bits, white);
      AppendRun(rng, bits, !white);
    } else if (p < 95) {
      bits += "0001";
    } else {
      bits += kIgnored[pick(rng) % 5];
    }
  }
  // Sometimes raw garbage at the end.
  if (pick(rng) < 30) {
    // Appends between 0 and 99 random bits.
    for (int i = pick(rng); i > 0; --i) bits += (rng() & 1) ? '1' : '0';
  }
  return Bits(bits);
}

std::vector<uint8_t> RandomBits(std::mt19937& rng, size_t bytes, double ones) {
  std::bernoulli_distribution one(ones);
  std::vector<uint8_t> out(bytes, 0);
  for (uint8_t& b : out) {
    // Bits are shifted in from the low end, so the first draw ends up in the top bit.
    for (int i = 0; i < 8; ++i) b = static_cast<uint8_t>((b << 1) | (one(rng) ? 1 : 0));
  }
  return out;
}

void Mutate(std::mt19937& rng, std::vector<uint8_t>& data) {
  std::uniform_int_distribution<int> pick(0, 99);
  const int p = pick(rng);
  // p is drawn before the empty check, so the generator advances even when the data is empty.
  if (data.empty()) return;
  if (p < 60) {
    for (int i = 1 + pick(rng) % 4; i > 0; --i) {
      data[rng() % data.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    }
  } else if (p < 80) {
    // The cut always keeps fewer bytes than before, possibly none.
    data.resize(rng() % data.size());
  } else {
    const size_t at = rng() % data.size();
    // One to six random bytes are inserted before index `at`.
    std::vector<uint8_t> junk(1 + rng() % 6);
    for (uint8_t& b : junk) b = static_cast<uint8_t>(rng());
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), junk.begin(), junk.end());
  }
}

}  // namespace zelk::test
