// The key under which pin names of the two netlists are alike, the two spellings of a bus
// index at every level, the name of a bus bit, and the split of a name into its base and
// last index.
#include "strings/PinNames.h"

#include <gtest/gtest.h>

namespace
{

TEST(PinNameKey, FoldsCaseUnlessToldAndWritesEveryBusIndexOneWay)
{
    struct TCase
    {
        const char* name;
        bool isCaseSensitive;
        const char* key;
    };
    const TCase cases[] = {
        {"Out1", false, "out1"},
        {"Out1", true, "Out1"},
        {"io_in[10]", false, "io_in<10>"},
        {"io_in<10>", false, "io_in<10>"},
        {"D[7]", true, "D<7>"},
        {"a[b]", false, "a[b]"}, // no index: as it stands
        {"[3]", false, "[3]"},
        {"a[]", false, "a[]"},
        {"a[3>", false, "a[3>"}, // brackets that do not pair
        {"m[1][2]", false, "m<1><2>"},
        {"x[1]<0>", false, "x<1><0>"},
        {"X<1>[0]", false, "x<1><0>"},
        {"w[-1]", false, "w<-1>"},
        {"w[-]", false, "w[-]"},
        {"r[2].q[3]", false, "r<2>.q<3>"},
        {"x<2>", true, "x<2>"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gPinNameKey(c.name, c.isCaseSensitive), c.key) << c.name;
}

TEST(PinNameKey, SpellsBusIndexesWithTheBracketsAsked)
{
    EXPECT_EQ(gBusIndexSpelling("x[1]<0>", '[', ']'), "x[1][0]");
    EXPECT_EQ(gBusIndexSpelling("x[1]<0>", '<', '>'), "x<1><0>");
    EXPECT_EQ(gBusIndexSpelling("a<b>[c]", '[', ']'), "a<b>[c]");
}

TEST(PinNameKey, SplitsTheLastIndex)
{
    struct TCase
    {
        const char* name;
        bool isIndexed;
        const char* base;
        std::int64_t index;
    };
    const TCase cases[] = {
        {"d<3>", true, "d", 3},   {"d[3]", true, "d", 3}, {"m[1][2]", true, "m[1]", 2},
        {"w<-4>", true, "w", -4}, {"d", false, "", 0},    {"<3>", false, "", 0},
        {"d[3>", false, "", 0},   {"d<x>", false, "", 0}, {"d<>", false, "", 0},
        {"d<-->", false, "", 0},
    };
    for (const TCase& c : cases)
    {
        std::string_view base;
        std::int64_t index = 0;
        EXPECT_EQ(gSplitBusIndex(c.name, base, index), c.isIndexed) << c.name;
        if (c.isIndexed)
        {
            EXPECT_EQ(base, c.base) << c.name;
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
}

TEST(PinNameKey, NamesABusBitAsTheSplitTakesItApart)
{
    const std::int64_t indexes[] = {0, 7, -1, 1048576, INT64_MAX, INT64_MIN};
    for (const std::int64_t index : indexes)
    {
        const std::string name = gBusBitName("io[2].d", index);
        std::string_view base;
        std::int64_t split = 0;
        ASSERT_TRUE(gSplitBusIndex(name, base, split)) << name;
        EXPECT_EQ(base, "io[2].d");
        EXPECT_EQ(split, index);
    }
    EXPECT_EQ(gBusBitName("A", -3), "A<-3>");
}

} // namespace
