#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace zelk::test {

// Data areas for the differential test and the fuzz seeds: code words drawn
// at random (every mode, the ignored codes, runs with make-up, extended,
// end-of-line and invalid codes), so that rows get decoded far more often
// than from plain random bytes.
std::vector<uint8_t> RandomCodeStream(std::mt19937& rng, int codes);

// Random bits, each 1 with probability `ones`.
std::vector<uint8_t> RandomBits(std::mt19937& rng, size_t bytes, double ones);

// A few random bit flips, a cut, or inserted garbage.
void Mutate(std::mt19937& rng, std::vector<uint8_t>& data);

}  // namespace zelk::test
