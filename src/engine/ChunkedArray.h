// An array that grows by fixed chunks instead of by doubling: appending never moves what is
// there, never holds the old and the new block at once, and leaves at most one chunk unused.
// The refinement session keeps its class slots and groups in such arrays; they grow while
// trial matching makes new classes, and a doubling vector of millions of slots would at that
// moment hold three times what it needs. A chunk holds 1024 entries: small enough that the
// session of a small circuit allocates little (each comparison opens one), and the table of
// chunks stays small at millions of entries.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

template <typename T, std::size_t kChunkBits = 10> class TChunkedArray
{
    static_assert(std::is_trivially_destructible_v<T>, "entries are never destroyed one by one");

public:
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](std::size_t i)
    {
        assert(i < m_size);
        return m_chunks[i >> kChunkBits][i & (kChunkSize - 1)].value;
    }
    const T& operator[](std::size_t i) const
    {
        assert(i < m_size);
        return m_chunks[i >> kChunkBits][i & (kChunkSize - 1)].value;
    }

    // Room in the chunk table for count entries (the chunks themselves come when used).
    void reserve(std::size_t count) { m_chunks.reserve((count + kChunkSize - 1) >> kChunkBits); }

    T& emplace_back()
    {
        if ((m_size & (kChunkSize - 1)) == 0 && (m_size >> kChunkBits) == m_chunks.size())
            m_chunks.push_back(std::make_unique<TCell[]>(kChunkSize));
        T* const entry = std::construct_at(&m_chunks[m_size >> kChunkBits][m_size & (kChunkSize - 1)].value);
        ++m_size;
        return *entry;
    }
    void push_back(const T& value) { emplace_back() = value; }

    void clear()
    {
        m_chunks.clear();
        m_size = 0;
    }

private:
    // NOTE: a chunk's cells are left as the allocator gives them; an entry is made when it is
    // appended. A chunk filled with default entries up front wrote all of it, and a small
    // circuit, whose few classes sit in the first pages, paid for the whole chunk each run.
    union TCell
    {
        TCell() {}
        T value;
    };

    std::vector<std::unique_ptr<TCell[]>> m_chunks;
    std::size_t m_size = 0;
};
