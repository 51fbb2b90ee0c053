#pragma once
#include <cstdint>

// The program's one random generator: seed := seed * 134775813 + 1 (mod 2^32).
// Every draw of the engine and the game comes from here, so a seeded run repeats.
uint32_t RandSeed();
void SetRandSeed(uint32_t Seed);

// A draw in [0, Range): the upper 32 bits of the new seed times Range; 0 when Range <= 0.
int32_t RandomInt(int32_t Range);

// A real in [0, 1): the new seed divided by 2^32.
double RandomReal();
