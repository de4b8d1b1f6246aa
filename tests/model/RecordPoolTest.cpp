// Record pools: cells are distinct and aligned, a cell given back is handed out again before
// the pool grows, and the blocks go back to the heap only once no cell is in use.
#include "model/RecordPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace
{

TEST(RecordPool, CellsAreDistinctAlignedAndReusedBeforeGrowing)
{
    for (const std::size_t bytes : {1u, 8u, 24u, 72u, 136u})
    {
        TCellPool pool(bytes, 8);
        std::vector<void*> cells;
        std::set<void*> seen;
        // More than one block's worth, so that the pool grows.
        for (int i = 0; i < 5000; ++i)
        {
            void* cell = pool.Take();
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cell) % 8, 0u) << bytes;
            std::memset(cell, 0xA5, bytes); // the whole cell is writable
            EXPECT_TRUE(seen.insert(cell).second) << bytes;
            cells.push_back(cell);
        }
        EXPECT_EQ(pool.LiveCount(), cells.size());
        pool.Give(cells[17]);
        pool.Give(cells[4000]);
        EXPECT_EQ(pool.Take(), cells[4000]) << bytes;
        EXPECT_EQ(pool.Take(), cells[17]) << bytes;
        for (void* cell : cells)
            pool.Give(cell);
        EXPECT_EQ(pool.LiveCount(), 0u);
        pool.ReleaseIfIdle();
    }
}

TEST(RecordPool, BlocksStayWhileACellIsInUse)
{
    struct TRecord
    {
        double value;
        TRecord* next;
    };
    TRecordPool<TRecord> pool;
    TRecord* kept = pool.Take();
    kept->value = 2.5;
    TRecord* other = pool.Take();
    pool.Give(other);
    // NOTE: a release while a record is in use would hand kept's memory back to the heap,
    // which AddressSanitizer reports on the read below.
    pool.ReleaseIfIdle();
    EXPECT_EQ(kept->value, 2.5);
    pool.Give(kept);
    pool.ReleaseIfIdle();
    // A released pool starts again with a new block.
    TRecord* again = pool.Take();
    again->next = nullptr;
    pool.Give(again);
    pool.ReleaseIfIdle();
}

} // namespace
