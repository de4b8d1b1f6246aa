// A stable merge sort for the engine's tolerance comparators.
//
// The parameter comparisons compare within a tolerance, so they are not transitive (a ~ b and
// b ~ c do not give a ~ c). The standard sorts need a strict weak order and may read past the
// range when they do not get one; this sort never does, whatever the comparator answers, and
// keeps equal elements in their order. O(n log n) comparisons, n extra slots.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Sorts items by the three-way comparator (compare(x, y) < 0: x comes before y), keeping the
// order of items that compare equal. With a comparator that is not a strict weak order the
// result is still a permutation of the items.
template <class T, class TCompare> void gStableSort(std::vector<T>& items, TCompare compare)
{
    const std::size_t n = items.size();
    if (n < 2)
        return;
    std::vector<T> buffer(n);
    for (std::size_t width = 1; width < n; width *= 2)
    {
        for (std::size_t left = 0; left < n; left += 2 * width)
        {
            const std::size_t middle = std::min(left + width, n);
            const std::size_t right = std::min(left + 2 * width, n);
            std::size_t i = left;
            std::size_t j = middle;
            std::size_t out = left;
            // NOTE: the right item goes first only when it is strictly before the left one,
            // which keeps equal items in order.
            while (i < middle && j < right)
                buffer[out++] =
                    compare(items[j], items[i]) < 0 ? std::move(items[j++]) : std::move(items[i++]);
            while (i < middle)
                buffer[out++] = std::move(items[i++]);
            while (j < right)
                buffer[out++] = std::move(items[j++]);
        }
        items.swap(buffer);
    }
}
