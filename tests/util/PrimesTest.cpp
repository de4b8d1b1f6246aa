// The prime tables against primes found here by a sieve and by trial division, and the
// lookups at their ends and against a walk over the table.
#include "util/Primes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace
{

// Trial division up to the square root. The 64-bit type matters near 2^32: the loop ends when d
// reaches 65536, whose square is 0 in 32 bits and would keep it running.
bool IsPrime(std::uint64_t n)
{
    if (n < 2)
        return false;
    for (std::uint64_t d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

// Sieves the range from 2 up to but not including limit and gives the primes in rising order, so
// that index i can be compared with gPrimeTable[i]. A limit of 2 or less gives an empty list.
std::vector<std::uint32_t> PrimesBelow(std::uint32_t limit)
{
    std::vector<bool> isComposite(limit, false);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t n = 2; n < limit; ++n)
    {
        if (isComposite[n])
            continue;
        primes.push_back(n);
        // Smaller multiples of n have a smaller prime factor and are marked already, so marking
        // starts at n * n. The product is taken in 64 bits: 99991 * 99991 is 9998200081, which
        // does not fit in 32.
        for (std::uint64_t m = std::uint64_t{n} * n; m < limit; m += n)
            isComposite[m] = true;
    }
    return primes;
}

TEST(Primes, PowerOfTwoEntriesAreTheFirstPrimeFromEachPower)
{
    EXPECT_EQ(gPowerOfTwoPrimes[0], 1u);
    for (int k = 1; k < 32; ++k)
    {
        const std::uint64_t entry = gPowerOfTwoPrimes[k];
        EXPECT_TRUE(IsPrime(entry)) << k;
        // For k = 10 the entry is 1031, so 1024 to 1030 must hold no prime. When the entry is the
        // power itself, as 2 is for k = 1, there is nothing to scan.
        for (std::uint64_t n = std::uint64_t{1} << k; n < entry; ++n)
            EXPECT_FALSE(IsPrime(n)) << "a smaller prime from 2^" << k << ": " << n;
    }
    // The last entry is the largest prime below 2^32, so that it fits in 32 bits.
    EXPECT_TRUE(IsPrime(gPowerOfTwoPrimes[32]));
    for (std::uint64_t n = gPowerOfTwoPrimes[32] + 1; n < (std::uint64_t{1} << 32); ++n)
        EXPECT_FALSE(IsPrime(n)) << n;
}

TEST(Primes, TableHoldsEveryPrimeBelow100000ThenASparsePrimeTail)
{
    const std::vector<std::uint32_t> sieved = PrimesBelow(100000);
    // The loops below index by this count, so a wrong one ends the test here. 9592 is also the
    // index of the first tail entry, 100003.
    ASSERT_EQ(sieved.size(), 9592u);
    for (std::size_t i = 0; i < sieved.size(); ++i)
        ASSERT_EQ(gPrimeTable[i], sieved[i]) << i;
    for (std::size_t i = sieved.size(); i < kPrimeTableSize; ++i)
    {
        EXPECT_TRUE(IsPrime(gPrimeTable[i])) << i;
        // Not strictly rising, because 190027 stands at both 9601 and 9602.
        EXPECT_LE(gPrimeTable[i - 1], gPrimeTable[i]) << i;
    }
    EXPECT_EQ(gPrimeTable[9592], 100003u);
    EXPECT_EQ(gPrimeTable[9601], 190027u);
    EXPECT_EQ(gPrimeTable[9602], 190027u);
    EXPECT_EQ(gPrimeTable[kPrimeTableSize - 1], static_cast<std::uint32_t>(INT_MAX));
}

TEST(Primes, LookupsAtTheEndsOfTheTables)
{
    struct Case
    {
        // Printed on failure, since the two numbers alone would not tell which lookup went wrong.
        const char* name;
        std::uint64_t actual;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"gPowerOfTwoPrime(0)", gPowerOfTwoPrime(0), 1},
        {"gPowerOfTwoPrime(10)", gPowerOfTwoPrime(10), 1031},
        {"gPowerOfTwoPrime(32)", gPowerOfTwoPrime(32), 4294967291u},
        // An index outside the table is clamped to it instead of reading past it.
        {"gPowerOfTwoPrime(-1)", gPowerOfTwoPrime(-1), 1},
        {"gPowerOfTwoPrime(33)", gPowerOfTwoPrime(33), 4294967291u},
        {"gPowerOfTwoPrime(INT_MAX)", gPowerOfTwoPrime(INT_MAX), 4294967291u},
        {"gPowerOfTwoPrime(INT_MIN)", gPowerOfTwoPrime(INT_MIN), 1},
        {"gPrimeAt(-1)", gPrimeAt(-1), 2},
        {"gPrimeAt(0)", gPrimeAt(0), 2},
        {"gPrimeAt(9591)", gPrimeAt(9591), 99991},
        {"gPrimeAt(9633)", gPrimeAt(9633), 2147483647},
        {"gPrimeAt(9634)", gPrimeAt(9634), 2147483647},
        {"gPrimeAtLeast(INT_MIN)", gPrimeAtLeast(INT_MIN), 2},
        {"gPrimeAtLeast(3)", gPrimeAtLeast(3), 3},
        {"gPrimeAtLeast(4)", gPrimeAtLeast(4), 5},
        {"gPrimeAtLeast(100000)", gPrimeAtLeast(100000), 100003},
        {"gPrimeAtLeast(100004)", gPrimeAtLeast(100004), 110017},
        {"gPrimeAtLeast(INT_MAX)", gPrimeAtLeast(INT_MAX), 2147483647},
        {"gPrimeAtMost(INT_MIN)", gPrimeAtMost(INT_MIN), 2},
        {"gPrimeAtMost(1)", gPrimeAtMost(1), 2},
        {"gPrimeAtMost(96)", gPrimeAtMost(96), 89},
        {"gPrimeAtMost(97)", gPrimeAtMost(97), 97},
        {"gPrimeAtMost(105000)", gPrimeAtMost(105000), 100003},
        {"gPrimeAtMost(190027)", gPrimeAtMost(190027), 190027},
        {"gPrimeAtMost(999999)", gPrimeAtMost(999999), 800011},
        {"gPrimeAtMost(INT_MAX)", gPrimeAtMost(INT_MAX), 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(Primes, NearestLookupsAgreeWithAWalkOverTheTable)
{
    std::size_t atLeast = 0; // first index whose entry is >= n
    // Starting at 3 keeps atLeast at 1 or more, so that atLeast - 1 below is a valid index. Going
    // on to 210000 takes the walk past the repeated 190027 in the sparse tail.
    for (int n = 3; n <= 210000; ++n)
    {
        while (static_cast<int>(gPrimeTable[atLeast]) < n)
            ++atLeast;
        ASSERT_EQ(gPrimeAtLeast(n), gPrimeTable[atLeast]) << n;
        // For n = 4 atLeast points at 5, so the answer is the entry before it, 3; for n = 5 both
        // lookups give 5.
        const std::size_t atMost =
            gPrimeTable[atLeast] == static_cast<std::uint32_t>(n) ? atLeast : atLeast - 1;
        ASSERT_EQ(gPrimeAtMost(n), gPrimeTable[atMost]) << n;
    }
}

} // namespace
