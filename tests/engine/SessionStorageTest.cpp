// The storage of the refinement session's index: the chunked array of its slots and groups,
// and the dense numbers of its terminal codes.
#include "engine/ChunkedArray.h"
#include "engine/CodeNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

struct TEntry
{
    std::int32_t value = -7; // what an appended entry starts with
    std::int64_t wide = 0;
};

} // namespace

// Appending across many chunk boundaries keeps every entry where it was, unmoved, and a
// new entry starts as a default one whatever the chunk held before a clear.
TEST(SessionStorageTest, ChunkedArrayKeepsEntriesInPlaceAsItGrows)
{
    TChunkedArray<TEntry, 3> array; // chunks of 8
    std::vector<const TEntry*> addresses;
    for (std::int32_t i = 0; i < 100; ++i)
    {
        TEntry& entry = array.emplace_back();
        EXPECT_EQ(entry.value, -7);
        entry.value = i;
        entry.wide = std::int64_t{i} << 40;
        addresses.push_back(&entry);
    }
    ASSERT_EQ(array.size(), 100u);
    for (std::int32_t i = 0; i < 100; ++i)
    {
        EXPECT_EQ(&array[static_cast<std::size_t>(i)], addresses[static_cast<std::size_t>(i)]);
        EXPECT_EQ(array[static_cast<std::size_t>(i)].value, i);
        EXPECT_EQ(array[static_cast<std::size_t>(i)].wide, std::int64_t{i} << 40);
    }
    array.clear();
    EXPECT_TRUE(array.empty());
    array.push_back(TEntry{5, 6});
    EXPECT_EQ(array.emplace_back().value, -7);
    EXPECT_EQ(array[0].value, 5);
    EXPECT_EQ(array.size(), 2u);
}

// Codes are numbered from 0 in the order they are first met, the same code keeps its number
// through every growth of the table, and once every number is taken a new code is refused
// while the known ones are still answered.
TEST(SessionStorageTest, CodeNumbersAreDenseStableAndBounded)
{
    TCodeNumbers codes;
    const std::int32_t sample[] = {0, 2147483647, 65536, 1, 131072, 7};
    for (std::int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(codes.NumberOf(sample[i]), i);
    for (std::int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(codes.NumberOf(sample[i]), i);
        EXPECT_EQ(codes.Code(static_cast<std::uint16_t>(i)), sample[i]);
    }

    TCodeNumbers full; // even codes take every number; an odd one finds none left
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(TCodeNumbers::kMaxCodes); ++i)
        ASSERT_EQ(full.NumberOf(2 * i), i);
    EXPECT_EQ(full.NumberOf(1), -1);
    EXPECT_EQ(full.NumberOf(2 * 65535), 65535);
    EXPECT_EQ(full.Code(65535), 2 * 65535);
}
