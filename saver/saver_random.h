// The saver's pseudo-random generator: values 0 to 32767, seeded with a 16-bit number.
//
// A linear congruential generator of 32 bits whose value is bits 16 to 30 of the state, so the
// same seed always gives the same sequence (the headless renderer's frames are reproducible).
// Before any seeding it behaves as if seeded with 1.
#pragma once

#include <cstdint>

namespace qb {

constexpr int16_t SaverRandomMax = 32767;

void SeedSaverRandom(uint16_t seed);  // restarts the sequence
int16_t SaverRandom();                // the next value, 0 to SaverRandomMax

void ResetSaverRandom();  // as at process start (seed 1), for tests

}  // namespace qb
