// The prime tables and their lookups. The primes below 100000 are sieved at compile time;
// the sparse tail is written out because its entries follow no single rule (190027 stands
// twice and there is no entry near 900000).
#include "util/Primes.h"

#include <algorithm>
#include <climits>

namespace
{

constexpr std::uint32_t kSieveLimit = 100000;
constexpr std::size_t kPrimesBelowLimit = 9592;

constexpr std::array<std::uint32_t, kPrimeTableSize - kPrimesBelowLimit> kSparseTail = {
    100003,    110017,    120011,     130003,     140009,     150001,    160001,    170003,    180001,
    190027,    190027,    200003,     300007,     400009,     500009,    600011,    700001,    800011,
    1000003,   1500007,   2000003,    3000017,    4000037,    6000011,   8000009,   12000017,  16000057,
    24000001,  32000011,  48000013,   64000031,   96000011,   128000003, 192000043, 256000001, 384000031,
    512000009, 768000019, 1024000009, 1536000001, 2048000011, 2147483647};

constexpr std::array<std::uint32_t, kPrimeTableSize> gBuildPrimeTable()
{
    std::array<bool, kSieveLimit> isComposite{};
    std::array<std::uint32_t, kPrimeTableSize> table{};
    std::size_t count = 0;
    for (std::uint32_t n = 2; n < kSieveLimit; ++n)
    {
        if (isComposite[n])
            continue;
        table[count++] = n;
        for (std::uint64_t multiple = std::uint64_t{n} * n; multiple < kSieveLimit; multiple += n)
            isComposite[multiple] = true;
    }
    // NOTE: a wrong count would shift the tail; the compiler rejects the table then.
    if (count != kPrimesBelowLimit)
        throw "the primes below 100000 do not number 9592";
    std::copy(kSparseTail.begin(), kSparseTail.end(), table.begin() + count);
    return table;
}

// The tables are compared as signed 32-bit values.
bool gEntryLess(std::uint32_t entry, int n)
{
    return static_cast<int>(entry) < n;
}

} // namespace

const std::array<std::uint64_t, kPowerOfTwoPrimeCount> gPowerOfTwoPrimes = {
    1,         2,         5,         11,         17,         37,        67,       131,      257,
    521,       1031,      2053,      4099,       8209,       16411,     32771,    65537,    131101,
    262147,    524309,    1048583,   2097169,    4194319,    8388617,   16777259, 33554467, 67108879,
    134217757, 268435459, 536870923, 1073741827, 2147483659, 4294967291};

constinit const std::array<std::uint32_t, kPrimeTableSize> gPrimeTable = gBuildPrimeTable();

std::uint64_t gPowerOfTwoPrime(int k)
{
    const int last = static_cast<int>(kPowerOfTwoPrimeCount) - 1;
    return gPowerOfTwoPrimes[static_cast<std::size_t>(std::clamp(k, 0, last))];
}

std::uint32_t gPrimeAt(int i)
{
    if (i < 0)
        return 2;
    if (i >= static_cast<int>(kPrimeTableSize))
        return INT_MAX;
    return gPrimeTable[static_cast<std::size_t>(i)];
}

std::uint32_t gPrimeAtLeast(int n)
{
    // NOTE: the last entry is INT_MAX, so an entry at least n always exists.
    return *std::lower_bound(gPrimeTable.begin(), gPrimeTable.end(), n, gEntryLess);
}

std::uint32_t gPrimeAtMost(int n)
{
    if (n <= 2)
        return 2;
    // The first entry greater than n; the one before it is the last entry at most n.
    const auto greater =
        std::upper_bound(gPrimeTable.begin(), gPrimeTable.end(), n,
                         [](int value, std::uint32_t entry) { return value < static_cast<int>(entry); });
    return *(greater - 1);
}
