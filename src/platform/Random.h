// The engine's pseudo-random generator: a linear congruential generator with MSVC's C
// runtime constants (state * 214013 + 2531011, 15-bit results), so that a run seeded with the
// same value draws the same sequence on every system and with every compiler: magic numbers,
// terminal codes and the order of forced pairs, and with them every report, come out
// identical.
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

// ---- jumping ahead ----
// The generator is linear congruential, so n draws compose into one affine map of the state
// that is built from the maps of 1, 2, 4, ... draws: a jump costs O(log n), whatever n is.
// This lets a caller give out the values of a long run of draws out of order (the value of
// draw k is known without drawing the k before it) and then skip the run, leaving the
// generator exactly where drawing them one by one would have left it.

// The generator's state.
std::uint32_t gRandState();
// The state after n draws starting from state.
std::uint32_t gRandAdvance(std::uint32_t state, std::uint64_t n);
// Advances the generator by n draws, as n calls of gRand would.
void gRandSkip(std::uint64_t n);
// The value of the draw made from state (what gRand returns when the state is state).
inline int gRandValueFrom(std::uint32_t state)
{
    return static_cast<int>(((state * 214013u + 2531011u) >> 16) & 0x7fffu);
}
// The value of gRand32 made from state: the draws from state and from the state after it.
inline std::uint32_t gRand32ValueFrom(std::uint32_t state)
{
    const std::uint32_t high = static_cast<std::uint32_t>(gRandValueFrom(state));
    const std::uint32_t low = static_cast<std::uint32_t>(gRandValueFrom(state * 214013u + 2531011u));
    return (high << 16) | low;
}
