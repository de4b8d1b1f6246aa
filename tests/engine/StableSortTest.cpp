// The stable merge sort of the listings: equal items keep their order, and a comparator that
// is not transitive (as the tolerance comparisons are not) still gives a permutation.
#include "engine/StableSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

TEST(StableSortTest, EqualItemsKeepTheirOrder)
{
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < 100; ++i)
        items.push_back({(i * 7) % 5, i});
    gStableSort(items,
                [](const auto& a, const auto& b) {
                    return a.first < b.first ? -1 : a.first > b.first ? 1 : 0;
                });
    for (std::size_t i = 1; i < items.size(); ++i)
    {
        EXPECT_LE(items[i - 1].first, items[i].first);
        if (items[i - 1].first == items[i].first)
        {
            EXPECT_LT(items[i - 1].second, items[i].second);
        }
    }
}

TEST(StableSortTest, ToleranceComparatorStillGivesAPermutation)
{
    // Values within 1.5 of each other compare equal: 1 ~ 2 ~ 3 but 1 < 3.
    std::vector<double> values;
    for (int i = 0; i < 200; ++i)
        values.push_back(static_cast<double>((i * 37) % 50));
    std::vector<double> sorted = values;
    gStableSort(sorted, [](double a, double b) { return b - a > 1.5 ? -1 : a - b > 1.5 ? 1 : 0; });
    std::sort(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, values);
}

} // namespace
