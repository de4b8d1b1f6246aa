// Checks of constant tables at compile time.
#pragma once

#include <cstddef>

// Whether the rows name each key from 0 to count - 1 exactly once, by their member key: a
// table with a row for each value of an enumeration, in an order of its own.
template <class TRow, std::size_t N, class TKey>
constexpr bool gHasEachKeyOnce(const TRow (&rows)[N], TKey TRow::*key, int count)
{
    if (static_cast<int>(N) != count)
        return false;
    for (int k = 0; k < count; ++k)
    {
        int found = 0;
        for (const TRow& row : rows)
            found += static_cast<int>(row.*key) == k ? 1 : 0;
        if (found != 1)
            return false;
    }
    return true;
}
