// The sort of 64-bit keys gives the standard sort's order on short and long lists, with
// digits that all keys share and with repeated keys.
#include "engine/KeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

TEST(KeySortTest, GivesTheAscendingOrderOfEveryList)
{
    struct TCase
    {
        std::size_t count;
        std::uint64_t mask;  // the bits a key may have
        std::uint64_t fixed; // bits every key has
    };
    const TCase cases[] = {
        {0, ~0ULL, 0},
        {1, ~0ULL, 0},
        {100, ~0ULL, 0},
        {4095, ~0ULL, 0},
        {4096, ~0ULL, 0},
        {50000, ~0ULL, 0},
        {50000, 0xFFFFULL, 0x0000000700000000ULL}, // one code, slots below 2^16
        {50000, 0x3ULL << 32 | 0xFFFFFULL, 0},     // a few codes, many slots
        {50000, 0xFULL, 0},                        // mostly repeats
        {20000, 0xFFFF0000FFFF0000ULL, 0x8000000000000000ULL},
    };
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> buffer;
    for (const TCase& c : cases)
    {
        std::vector<std::uint64_t> keys(c.count);
        for (std::uint64_t& key : keys)
            key = (random() & c.mask) | c.fixed;
        std::vector<std::uint64_t> expected = keys;
        std::sort(expected.begin(), expected.end());
        gSortKeys(keys.data(), keys.data() + keys.size(), buffer);
        EXPECT_EQ(keys, expected) << c.count << " keys, mask " << c.mask;
    }
}

} // namespace
