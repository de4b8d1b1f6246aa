// Sorting 64-bit keys: a long list by radix (16 bits a pass, least significant first, passes
// over digits that every key shares left out), a short one by the standard sort. The result
// is the ascending order either way; the radix sort takes time linear in the keys, which
// matters for the neighbourhood of a rail node of millions of pins.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Sorts [first, last) ascending; buffer is working room, kept by the caller between calls.
inline void gSortKeys(std::uint64_t* first, std::uint64_t* last, std::vector<std::uint64_t>& buffer)
{
    // NOTE: below this many keys the standard sort is as fast, and needs no room.
    constexpr std::size_t kRadixFrom = 4096;
    constexpr int kDigitBits = 16;
    constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
    const auto count = static_cast<std::size_t>(last - first);
    if (count < kRadixFrom)
    {
        std::sort(first, last);
        return;
    }
    buffer.resize(count);
    std::uint64_t* from = first;
    std::uint64_t* to = buffer.data();
    std::vector<std::size_t> place(kDigitValues);
    for (int shift = 0; shift < 64; shift += kDigitBits)
    {
        std::fill(place.begin(), place.end(), 0);
        for (std::size_t i = 0; i < count; ++i)
            ++place[(from[i] >> shift) & (kDigitValues - 1)];
        if (place[(from[0] >> shift) & (kDigitValues - 1)] == count)
            continue; // every key has this digit: the pass would change nothing
        std::size_t sum = 0;
        for (std::size_t& p : place)
        {
            const std::size_t n = p;
            p = sum;
            sum += n;
        }
        for (std::size_t i = 0; i < count; ++i)
            to[place[(from[i] >> shift) & (kDigitValues - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + count, first);
}
