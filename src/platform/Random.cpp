// One process-wide generator state, advanced as state = state * 214013 + 2531011 (mod 2^32);
// each draw yields bits 16..30 of the new state.
#include "platform/Random.h"

namespace
{
std::uint32_t gRandomState = 1;

constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

// The affine map state -> a * state + c (mod 2^32) of 2^i draws, for every i.
struct TAffineStep
{
    std::uint32_t a;
    std::uint32_t c;
};

struct TJumpTable
{
    TAffineStep steps[64];

    TJumpTable()
    {
        steps[0] = TAffineStep{kMultiplier, kIncrement};
        for (int i = 1; i < 64; ++i)
        {
            // Twice the previous map: a2 = a * a, c2 = a * c + c.
            const TAffineStep& half = steps[i - 1];
            steps[i] = TAffineStep{half.a * half.a, half.a * half.c + half.c};
        }
    }
};

const TJumpTable gJumpTable;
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

std::uint32_t gRandState()
{
    return gRandomState;
}

std::uint32_t gRandAdvance(std::uint32_t state, std::uint64_t n)
{
    for (int i = 0; n != 0; ++i, n >>= 1)
    {
        if (n & 1u)
            state = gJumpTable.steps[i].a * state + gJumpTable.steps[i].c;
    }
    return state;
}

void gRandSkip(std::uint64_t n)
{
    gRandomState = gRandAdvance(gRandomState, n);
}
