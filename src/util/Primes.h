// Constant tables of primes: one prime per power of two for the bucket counts of the
// engine's hash tables, and a general table with nearest-prime lookups.
//
// Both tables are read-only and may be read from any thread. Lookups cost a binary search
// over 9634 entries at most.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kPowerOfTwoPrimeCount = 33;
inline constexpr std::size_t kPrimeTableSize = 9634;

// Entry k (0 .. 32) is the smallest prime at least 2^k, except entry 0, which is 1, and
// entry 32, which is 4294967291, the largest prime below 2^32: every entry fits in 32 bits.
extern const std::array<std::uint64_t, kPowerOfTwoPrimeCount> gPowerOfTwoPrimes;
// Every prime below 100000 in increasing order, then a sparse tail of 42 primes up to
// 2147483647 (2^31 - 1); non-decreasing, every entry below 2^31.
extern const std::array<std::uint32_t, kPrimeTableSize> gPrimeTable;

// Entry k of gPowerOfTwoPrimes. An index outside the table is clamped to it: below 0
// gives entry 0, above 32 entry 32, so the result is always a usable bucket count.
std::uint64_t gPowerOfTwoPrime(int k);
// Entry i of gPrimeTable; 2 when i is negative, 2147483647 when i is past the end.
std::uint32_t gPrimeAt(int i);
// The first entry of gPrimeTable that is at least n.
std::uint32_t gPrimeAtLeast(int n);
// 2 when n <= 2; else the last entry of gPrimeTable that is at most n (n itself when n is
// an entry). The tail is sparse: 105000 gives 100003, not the prime 104999.
std::uint32_t gPrimeAtMost(int n);
