/*
 * Steps one process-wide state, so all callers draw from a single sequence.
 */
#include "saver/saver_random.h"

namespace qb {

namespace {

uint32_t g_state = 1;

}  // namespace

void SeedSaverRandom(uint16_t seed) {
    g_state = seed;
}

int16_t SaverRandom() {
    // From state 1 this gives 1103527590, so the first value is 16838.
    g_state = g_state * 1103515245u + 12345u;  // unsigned: wraps modulo 2^32
    return static_cast<int16_t>((g_state >> 16) & 0x7FFFu);
}

void ResetSaverRandom() {
    g_state = 1;
}

}  // namespace qb
