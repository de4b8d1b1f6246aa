// A map from a record's address to a number: open addressing with linear probing in one
// flat table, kept at most half full, so that a look-up is one or two cache lines. The
// refinement session numbers millions of records through it.
#pragma once

#include "platform/Prefetch.h"
#include "util/HashMix.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TAddressMap
{
public:
    // The value stored for the address, or -1.
    std::int32_t Find(const void* key) const
    {
        if (m_keys.empty())
            return -1;
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask)
        {
            if (m_keys[i] == key)
                return m_values[i];
            if (m_keys[i] == nullptr)
                return -1;
        }
    }
    // Stores the value for the address (not null), replacing what was stored; false when the
    // address was there already.
    bool Set(const void* key, std::int32_t value)
    {
        if ((m_count + 1) * 2 > m_keys.size())
            Grow();
        for (std::size_t i = Home(key);; i = (i + 1) & m_mask)
        {
            if (m_keys[i] == key)
            {
                m_values[i] = value;
                return false;
            }
            if (m_keys[i] == nullptr)
            {
                m_keys[i] = key;
                m_values[i] = value;
                ++m_count;
                return true;
            }
        }
    }
    // Removes the address when present.
    void Erase(const void* key)
    {
        if (m_keys.empty())
            return;
        std::size_t i = Home(key);
        while (m_keys[i] != key)
        {
            if (m_keys[i] == nullptr)
                return;
            i = (i + 1) & m_mask;
        }
        // Move back the entries of the run after the hole that may not stay behind it.
        for (std::size_t j = (i + 1) & m_mask; m_keys[j] != nullptr; j = (j + 1) & m_mask)
        {
            const std::size_t home = Home(m_keys[j]);
            const bool staysAfterHole = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!staysAfterHole)
            {
                m_keys[i] = m_keys[j];
                m_values[i] = m_values[j];
                i = j;
            }
        }
        m_keys[i] = nullptr;
        --m_count;
    }
    // Asks the processor for the table entry where a look-up of the address starts, so that
    // a later Find or Set of it does not wait for the memory.
    void Prefetch(const void* key) const
    {
        if (!m_keys.empty())
            ZMC_PREFETCH(&m_keys[Home(key)]);
    }
    // Room for count entries without growing.
    void Reserve(std::size_t count)
    {
        while (count * 2 > m_keys.size())
            Grow();
    }

private:
    std::size_t Home(const void* key) const
    {
        const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key) >> 3);
        return static_cast<std::size_t>(gSpreadBits(bits) >> m_shift) & m_mask;
    }
    void Grow()
    {
        std::vector<const void*> keys;
        std::vector<std::int32_t> values;
        keys.swap(m_keys);
        values.swap(m_values);
        const std::size_t size = keys.empty() ? 64 : keys.size() * 2;
        m_keys.assign(size, nullptr);
        m_values.assign(size, -1);
        m_mask = size - 1;
        m_shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1)
            --m_shift;
        m_count = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            if (keys[i] != nullptr)
                Set(keys[i], values[i]);
        }
    }

    std::vector<const void*> m_keys; // null marks a free place
    std::vector<std::int32_t> m_values;
    std::size_t m_count = 0;
    std::size_t m_mask = 0;
    int m_shift = 64;
};
