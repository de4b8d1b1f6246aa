// Counts over the indices 1, 2, ... with prefix sums in logarithmic time (a binary indexed
// tree); it grows as larger indices are added. The refinement session counts the classes of
// a list by their place keys in it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Counts over the indices 1, 2, ...; grows as larger indices are added.
class TCountTree
{
public:
    void Add(std::uint32_t index, int delta)
    {
        Reserve(index);
        m_counts[index] += delta;
        for (std::uint32_t i = index; i <= m_size; i += i & (0u - i))
            m_tree[i] += delta;
    }
    // The sum of the counts of the indices 1..index.
    std::int64_t Prefix(std::uint32_t index) const
    {
        std::int64_t sum = 0;
        for (std::uint32_t i = std::min(index, m_size); i > 0; i -= i & (0u - i))
            sum += m_tree[i];
        return sum;
    }

private:
    void Reserve(std::uint32_t index)
    {
        if (index <= m_size)
            return;
        std::uint32_t size = std::max<std::uint32_t>({index, m_size * 2, 64});
        m_counts.resize(std::size_t(size) + 1, 0);
        m_tree.assign(std::size_t(size) + 1, 0);
        for (std::uint32_t i = 1; i <= size; ++i)
        {
            m_tree[i] += m_counts[i];
            const std::uint32_t parent = i + (i & (0u - i));
            if (parent <= size)
                m_tree[parent] += m_tree[i];
        }
        m_size = size;
    }

    std::vector<std::int32_t> m_counts{0}; // the count of each index
    std::vector<std::int64_t> m_tree{0};   // the tree over m_counts
    std::uint32_t m_size = 0;              // the largest index held
};
