// Free functions of the editing family: counted substring searches and the natural order
// of names (digit runs compared by value, digits of every script). The member operations
// (substrings, trimming, quoting, replacing, deleting, inserting, appending) are declared
// with CStringU.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>

// Index in characters of the first position where n characters of the text equal the
// needle's; -1 when the text ends first.
std::int64_t gUtf8IndexOf(const char* text, const char* needle, std::uint64_t n);
std::int64_t gUtf8IndexOfWide(const char* text, const char16_t* needle, std::uint64_t n);
std::int64_t gUtf8IndexOfNoCase(const char* text, const char* needle, std::uint64_t n);
std::int64_t gUtf8IndexOfNoCaseWide(const char* text, const char16_t* needle, std::uint64_t n);
// The same as byte offsets.
std::int64_t gUtf8OffsetOfNoCase(const char* text, const char* needle, std::uint64_t n);
std::int64_t gUtf8OffsetOfNoCaseWide(const char* text, const char16_t* needle, std::uint64_t n);

// Case-insensitive natural order: negative, 0 or positive.
int gNaturalCompareNoCase(const CStringU& a, const CStringU& b);
// gNaturalCompareNoCase < 0: the predicate of the sorted name lists.
bool gNaturalLessNoCase(const CStringU& a, const CStringU& b);
// Case-sensitive natural order; mode 0 orders a longer digit run after a shorter one,
// mode 1 before it.
int gNaturalCompare(const CStringU& a, const CStringU& b, int mode);
inline int gNaturalCompareShortFirst(const CStringU& a, const CStringU& b)
{
    return gNaturalCompare(a, b, 0);
}
inline int gNaturalCompareLongFirst(const CStringU& a, const CStringU& b)
{
    return gNaturalCompare(a, b, 1);
}
