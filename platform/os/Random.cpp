/*
 * Steps one shared 32-bit seed, once for each draw; unsigned wraparound supplies the modulus.
 */
#include "platform/os/Random.h"

namespace {
uint32_t Seed = 0;

uint32_t Next() {
    Seed = Seed * 134775813u + 1u;
    return Seed;
}
} // namespace

uint32_t RandSeed() {
    return Seed;
}

void SetRandSeed(uint32_t NewSeed) {
    Seed = NewSeed;
}

int32_t RandomInt(int32_t Range) {
    // Drawn before the range test, so the seed advances even when Range <= 0.
    const uint64_t Drawn = Next();
    if (Range <= 0) {
        return 0;
    }
    return static_cast<int32_t>((Drawn * static_cast<uint64_t>(Range)) >> 32);
}

double RandomReal() {
    return static_cast<double>(Next()) / 4294967296.0;
}
