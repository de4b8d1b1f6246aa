// The class table of a split: the key hash and the map's growth through the prime table.
#include "model/ClassTable.h"

#include "model/FlatModel.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ClassTableTest, MagicKeyHash)
{
    // The results match multiplying the key by 16807 modulo 2147483647: 127773 * 16807 is
    // 2147480811, which is 2147483647 - 2836. A negative product is brought back into range by
    // adding the modulus, as key -1 shows.
    EXPECT_EQ(gMagicKeyHash(0), 0);
    EXPECT_EQ(gMagicKeyHash(127773), 2147483647 - 2836);
    EXPECT_EQ(gMagicKeyHash(1), 16807);
    EXPECT_EQ(gMagicKeyHash(-1), 2147483647 - 16807);
}

TEST(ClassTableTest, TheMapGrowsThroughThePrimeTable)
{
    ClassTable table;
    EXPECT_EQ(table.GetLog2Size(), 4);
    // An empty map reports size 4 but holds no buckets yet, so a lookup must cope with that.
    EXPECT_EQ(table.GetBucketCount(), 0u);
    EXPECT_EQ(table.Lookup(5), nullptr);
    std::vector<ClassRec> classes(40);
    for (int i = 0; i < 14; ++i)
        table.Insert(i * 7919, &classes[i]);
    EXPECT_EQ(table.GetBucketCount(), 17u);
    table.Insert(3 * 7919, &classes[39]); // a present key: replaced, not counted
    EXPECT_EQ(table.GetCount(), 14);
    EXPECT_EQ(table.Lookup(3 * 7919), &classes[39]);
    // The fifteenth distinct key triggers the step from 17 to 37 buckets.
    table.Insert(14 * 7919, &classes[14]);
    EXPECT_EQ(table.GetLog2Size(), 5);
    EXPECT_EQ(table.GetBucketCount(), 37u);
    for (int i = 15; i < 40; ++i)
        table.Insert(-i, &classes[i]);
    EXPECT_EQ(table.GetCount(), 40);
    EXPECT_EQ(table.GetBucketCount(), 67u);
    // Every key must survive the rehashes, and key 3 * 7919 must keep its replacement.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(table.Lookup(i * 7919), i == 3 ? &classes[39] : &classes[i]);
    for (int i = 15; i < 40; ++i)
        EXPECT_EQ(table.Lookup(-i), &classes[i]);
    EXPECT_EQ(table.Lookup(1), nullptr);
}
