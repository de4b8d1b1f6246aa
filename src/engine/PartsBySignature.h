// The parts of one class split, found by signature: numbered 0, 1, ... in the order in which
// their signatures first come. While there are few parts a look through their signatures
// finds one; from the part after kFewParts on a table answers, so that a split into a
// handful of parts builds no table and a split into thousands still costs O(members).
//
// TTable holds the entries once there are many: Find(signature) gives the part or -1,
// Insert(signature, part) adds one, Clear() empties it. The record walk keeps the split's
// class table there, the refinement session a hash map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// How many parts are found by a look through their signatures before the table takes over.
inline constexpr std::size_t kFewParts = 8;

template <class TTable> class TPartsBySignature
{
public:
    template <class... TArgs>
    explicit TPartsBySignature(TArgs&&... tableArguments) : m_table(std::forward<TArgs>(tableArguments)...)
    {
    }

    // The part with the signature, or -1 when no part has it yet.
    std::int32_t Find(std::int32_t signature) const
    {
        if (m_signatures.size() > kFewParts)
            return m_table.Find(signature);
        for (std::size_t p = 0; p < m_signatures.size(); ++p)
        {
            if (m_signatures[p] == signature)
                return static_cast<std::int32_t>(p);
        }
        return -1;
    }
    // Makes the next part, for a signature that Find does not know; returns its number.
    std::int32_t Add(std::int32_t signature)
    {
        const auto part = static_cast<std::int32_t>(m_signatures.size());
        m_signatures.push_back(signature);
        if (m_signatures.size() == kFewParts + 1)
        {
            for (std::size_t p = 0; p < m_signatures.size(); ++p)
                m_table.Insert(m_signatures[p], static_cast<std::int32_t>(p));
        }
        else if (m_signatures.size() > kFewParts + 1)
            m_table.Insert(signature, part);
        return part;
    }
    void Clear()
    {
        m_signatures.clear();
        m_table.Clear();
    }

private:
    std::vector<std::int32_t> m_signatures; // the signature of each part
    TTable m_table;                         // filled once there are more than kFewParts parts
};
