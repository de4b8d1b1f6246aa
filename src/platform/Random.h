// The engine's pseudo-random generator. It reproduces the C runtime generator of the
// platform the reports were first made on (a linear congruential generator with the
// constants 214013 and 2531011, 15-bit results), so that a run seeded with the same value
// draws the same sequence here: magic numbers, terminal codes and the order of forced
// pairs, and with them every report, come out identical.
//
// There is one generator state for the process; the engine runs on one thread.
#pragma once

#include <cstdint>

// The largest value gRand returns.
inline constexpr int kRandMax = 0x7fff;

// Sets the generator state to the seed (srand).
void gSrand(std::uint32_t seed);

// Advances the state and returns the next value in 0..kRandMax (rand).
int gRand();

// A 32-bit random value made of two draws, the first one in the high half:
// (gRand() << 16) | gRand(). Never negative as a signed value (bit 31 is always 0).
std::uint32_t gRand32();

