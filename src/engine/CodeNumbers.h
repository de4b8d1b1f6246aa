// Terminal codes numbered densely in the order they are first met. A design has a handful
// of codes, so the refinement session keeps each connection's code as a two-byte number;
// a design with more codes than such a number holds is left to the record walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TCodeNumbers
{
public:
    static constexpr std::size_t kMaxCodes = 65536;

    // The code's number, given when new; -1 when every number is taken.
    std::int32_t NumberOf(std::int32_t code)
    {
        if (m_table.empty() || (m_values.size() + 1) * 2 > m_table.size())
            Grow();
        std::size_t i = Home(code);
        for (; m_table[i] != 0; i = (i + 1) & (m_table.size() - 1))
        {
            if (m_values[m_table[i] - 1] == code)
                return static_cast<std::int32_t>(m_table[i] - 1);
        }
        if (m_values.size() >= kMaxCodes)
            return -1;
        m_values.push_back(code);
        m_table[i] = static_cast<std::uint32_t>(m_values.size());
        return static_cast<std::int32_t>(m_values.size() - 1);
    }
    std::int32_t Code(std::uint16_t number) const { return m_values[number]; }

private:
    std::size_t Home(std::int32_t code) const
    {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(code) * 2654435761u) &
               (m_table.size() - 1);
    }
    void Grow()
    {
        m_table.assign(m_table.empty() ? 64 : m_table.size() * 2, 0);
        for (std::size_t v = 0; v < m_values.size(); ++v)
        {
            std::size_t i = Home(m_values[v]);
            while (m_table[i] != 0)
                i = (i + 1) & (m_table.size() - 1);
            m_table[i] = static_cast<std::uint32_t>(v + 1);
        }
    }

    std::vector<std::int32_t> m_values; // number -> code
    std::vector<std::uint32_t> m_table; // open addressing by code: number + 1, or 0 for free
};
