#pragma once

#include <cstdint>
#include <span>

namespace zelk {

// One run-length code word: `bits` holds the code right-aligned, `length`
// its number of bits. See tables 1/T.4 to 3/T.4 in ITU-T T.4.
struct T4RunCode {
  uint16_t run;
  uint16_t bits;
  uint8_t length;
};

// Terminating codes for runs 0 to 63, indexed by run.
std::span<const T4RunCode> T4WhiteTerminating();
std::span<const T4RunCode> T4BlackTerminating();
// Make-up codes for 64 to 1728, indexed by run / 64 - 1.
std::span<const T4RunCode> T4WhiteMakeUp();
std::span<const T4RunCode> T4BlackMakeUp();
// Extended make-up codes for 1792 to 2560, the same for both colours,
// indexed by run / 64 - 28.
std::span<const T4RunCode> T4ExtendedMakeUp();

// Two-dimensional mode codes (table 4/T.4).
enum class T4Mode : uint8_t { kV0, kVR1, kVR2, kVR3, kVL1, kVL2, kVL3, kHorizontal, kPass };

struct T4ModeCode {
  T4Mode mode;
  uint16_t bits;
  uint8_t length;
};

std::span<const T4ModeCode> T4ModeCodes();

// Longest run code that can be needed (black make-up codes are 13 bits).
inline constexpr int kT4MaxRunCodeLength = 13;

}  // namespace zelk
