// The hash mixing of our in-memory tables and grouping keys: one multiplier that spreads the
// bits of a key over the whole word, and one step that folds a value into a running hash.
// Their values stay inside the process: nothing written or ordered for the user depends on
// them (the tables compare keys, and a sort by hash breaks ties by the keys themselves).
#pragma once

#include <cstdint>

// A running hash before the first value is folded in.
inline constexpr std::uint64_t kHashSeed = 0x9E3779B97F4A7C15ull;

// The key multiplied by 2^64 divided by the golden ratio: every bit of the key reaches the
// high bits, so a table of 2^k slots takes the top k bits as the slot.
inline constexpr std::uint64_t gSpreadBits(std::uint64_t key)
{
    return key * 0x9E3779B97F4A7C15ull;
}

// The 32-bit form of gSpreadBits, with 2^32 divided by the golden ratio: the name tables
// multiply their 32-bit name hashes by it and take the high bits of the product as the slot.
inline constexpr std::uint32_t gSpreadBits32(std::uint32_t key)
{
    return key * 2654435769u;
}

// The hash with one more value folded in; the order of the values matters.
inline constexpr std::uint64_t gHashCombine(std::uint64_t hash, std::uint64_t value)
{
    hash = (hash ^ value) * 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 29);
}
