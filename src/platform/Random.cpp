// One process-wide generator state, advanced as state = state * 214013 + 2531011 (mod 2^32);
// each draw yields bits 16..30 of the new state.
#include "platform/Random.h"

namespace
{
std::uint32_t gRandomState = 1;
} // namespace

void gSrand(std::uint32_t seed)
{
    gRandomState = seed;
}

int gRand()
{
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int>((gRandomState >> 16) & 0x7fffu);
}

std::uint32_t gRand32()
{
    // NOTE: two statements fix the order of the draws; in one expression it is unspecified.
    const std::uint32_t high = static_cast<std::uint32_t>(gRand());
    const std::uint32_t low = static_cast<std::uint32_t>(gRand());
    return (high << 16) | low;
}

