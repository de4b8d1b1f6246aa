#include "platform/Random.h"

#include <gtest/gtest.h>

namespace
{

TEST(Random, FirstValuesAfterSeed4660MatchTheReferenceGenerator)
{
    gSrand(4660);
    EXPECT_EQ(gRand(), 15256);
    EXPECT_EQ(gRand(), 25789);
    EXPECT_EQ(gRand(), 4789);
    EXPECT_EQ(gRand(), 5383);

    gSrand(4660);
    EXPECT_EQ(gRand32(), 999843005u);
}

TEST(Random, ReseedingRepeatsTheSequenceAndValuesStayInRange)
{
    gSrand(7);
    int first[100];
    for (int& v : first)
    {
        v = gRand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kRandMax);
    }
    gSrand(7);
    for (int v : first)
        EXPECT_EQ(gRand(), v);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(gRand32(), 0x80000000u);
}

} // namespace
