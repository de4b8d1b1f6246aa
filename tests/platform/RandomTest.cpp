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

namespace
{

TEST(Random, JumpingAheadEqualsDrawingOneByOne)
{
    // A table of jump lengths, the small ones and some that use the high steps of the table.
    for (std::uint64_t n : {0ull, 1ull, 2ull, 3ull, 7ull, 64ull, 1000ull, 65537ull, 1234567ull})
    {
        gSrand(4660);
        const std::uint32_t start = gRandState();
        for (std::uint64_t i = 0; i < n; ++i)
            gRand();
        const std::uint32_t drawn = gRandState();
        EXPECT_EQ(gRandAdvance(start, n), drawn) << n;

        gSrand(4660);
        gRandSkip(n);
        EXPECT_EQ(gRandState(), drawn) << n;
        // The values given out of order are those the draws give.
        const std::uint32_t at = gRandState();
        EXPECT_EQ(gRandValueFrom(at), gRand()) << n;
        gSrand(4660);
        gRandSkip(n);
        EXPECT_EQ(gRand32ValueFrom(at), gRand32()) << n;
    }
    // The period of the state is 2^32: jumping 2^32 draws comes back to the start.
    EXPECT_EQ(gRandAdvance(12345u, 1ull << 32), 12345u);
    // Jumps compose.
    EXPECT_EQ(gRandAdvance(gRandAdvance(99u, 123456789ull), 987654321ull), gRandAdvance(99u, 1111111110ull));
}

} // namespace
