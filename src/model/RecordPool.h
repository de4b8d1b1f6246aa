// Pools for records that live and die together: cells of one size handed out from blocks of
// many and taken back onto a free list, the blocks going back to the heap together once no
// cell is in use.
// NOTE: a run creates and frees classes, work-list entries, elements and nodes by the
// million; one heap block each made the heap's own bookkeeping a large share of a run (the
// clean-up after the verdict most of all, freeing them one by one), and scattered records
// that every walk of a list visits one after another.
//
// Take and Give are constant time; a cell given back is handed out again before the pool
// grows. Free cells are poisoned under AddressSanitizer, so that a use of a freed record is
// still reported. A pool is not safe to share between threads.
#pragma once

#include "context/Memory.h"
#include "platform/AddressSanitizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

class TCellPool
{
public:
    // Cells of at least cellBytes bytes aligned for alignment (a power of two).
    TCellPool(std::size_t cellBytes, std::size_t alignment)
        : m_cellBytes(
              Rounded(std::max(cellBytes, sizeof(TFreeCell)), std::max(alignment, alignof(TFreeCell))))
    {
    }
    TCellPool(const TCellPool&) = delete;
    TCellPool& operator=(const TCellPool&) = delete;

    // A cell of the pool's size, its bytes unset.
    void* Take()
    {
        if (m_free == nullptr)
            Grow();
        TFreeCell* cell = m_free;
        gUnpoisonMemory(cell, m_cellBytes);
        m_free = cell->nextFree;
        ++m_live;
        return cell;
    }
    // Takes back a cell handed out by Take.
    void Give(void* cell)
    {
        auto* freed = static_cast<TFreeCell*>(cell);
        freed->nextFree = m_free;
        m_free = freed;
        gPoisonMemory(reinterpret_cast<unsigned char*>(freed) + sizeof(TFreeCell),
                      m_cellBytes - sizeof(TFreeCell));
        --m_live;
    }
    // Returns every block to the heap when no cell is in use; otherwise changes nothing.
    void ReleaseIfIdle()
    {
        if (m_live != 0)
            return;
        for (unsigned char* block : m_blocks)
        {
            gUnpoisonMemory(block, m_cellBytes * kCellsPerBlock);
            std::free(block);
        }
        m_blocks.clear();
        m_free = nullptr;
    }
    // The cells handed out and not given back.
    std::size_t LiveCount() const { return m_live; }

private:
    struct TFreeCell
    {
        TFreeCell* nextFree; // the next free cell
    };
    static constexpr std::size_t kCellsPerBlock = 4096;

    static std::size_t Rounded(std::size_t bytes, std::size_t alignment)
    {
        return (bytes + alignment - 1) / alignment * alignment;
    }
    void Grow()
    {
        auto* block = static_cast<unsigned char*>(gMemAlloc(m_cellBytes * kCellsPerBlock));
        m_blocks.push_back(block);
        // Threaded so that the cells are handed out in address order.
        for (std::size_t i = kCellsPerBlock; i-- > 0;)
        {
            auto* cell = reinterpret_cast<TFreeCell*>(block + i * m_cellBytes);
            cell->nextFree = m_free;
            m_free = cell;
            gPoisonMemory(block + i * m_cellBytes + sizeof(TFreeCell), m_cellBytes - sizeof(TFreeCell));
        }
    }

    std::size_t m_cellBytes;              // the size of a cell, a multiple of its alignment
    std::vector<unsigned char*> m_blocks; // owned, from gMemAlloc, kCellsPerBlock cells each
    TFreeCell* m_free = nullptr;          // the free cells, threaded through nextFree
    std::size_t m_live = 0;               // cells handed out and not given back
};

// A pool of records of one type.
template <class TRecord> class TRecordPool
{
public:
    TRecordPool() : m_cells(sizeof(TRecord), alignof(TRecord)) {}

    TRecord* Take() { return static_cast<TRecord*>(m_cells.Take()); }
    void Give(TRecord* record) { m_cells.Give(record); }
    void ReleaseIfIdle() { m_cells.ReleaseIfIdle(); }

private:
    TCellPool m_cells;
};
