// Case folds and the comparisons of UTF-8 text: the free three-way comparisons (whole
// texts and n-character forms, against UTF-8 or UTF-16, exact or case-insensitive) and the
// comparison members of CStringU. Each step decodes one character of each side; the
// whole-text comparisons first skip the common byte run with plain byte compares, so
// equal prefixes cost no decoding.
#include "strings/Utf8Search.h"

#include "platform/CodePage.h"

#include <cstring>

char16_t gToLowerChar(char16_t ch)
{
    if (ch < 0x80)
        return gAsciiToLower(ch);
    return gCharLowerW(ch);
}

char16_t gToUpperChar(char16_t ch)
{
    if (ch < 0x80)
        return gAsciiToUpper(ch);
    return gCharUpperW(ch);
}

namespace
{

// Stands in for a null operand, which reads as an empty text.
const char* gOrEmpty(const char* text)
{
    return text ? text : "";
}

const char16_t* gOrEmpty(const char16_t* units)
{
    return units ? units : u"";
}

// The next character of a text and the position after it; 0 (not moving) at the end.
char16_t gTakeChar(const char* text, std::int64_t& pos)
{
    if (text[pos] == 0)
        return 0;
    return gUtf8Decode(text, pos, &pos);
}

char16_t gTakeUnit(const char16_t* units, std::int64_t& pos)
{
    const char16_t u = units[pos];
    if (u != 0)
        ++pos;
    return u;
}

std::int64_t gDifference(char16_t a, char16_t b)
{
    return static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b);
}

// At most n steps of one character (or unit) from each side; stops at the first
// difference or when either side ends. Folded comparisons fold only values that differ.
template <class TakeB> std::int64_t gCompareSteps(const char* a, std::uint64_t n, bool fold, TakeB takeB)
{
    std::int64_t pa = 0;
    for (std::uint64_t i = 0; i < n; ++i)
    {
        char16_t ca = gTakeChar(a, pa);
        char16_t cb = takeB();
        if (ca != cb && fold)
        {
            ca = gToLowerChar(ca);
            cb = gToLowerChar(cb);
        }
        if (ca == 0 || cb == 0 || ca != cb)
            return gDifference(ca, cb);
    }
    return 0;
}

// Skips the common byte run of two texts whose first bytes are equal, then backs each
// side up to the start of the character in which they differ. Returns the two positions.
void gSkipCommonBytes(const char* a, const char* b, std::int64_t& pa, std::int64_t& pb)
{
    pa = 0;
    pb = 0;
    if (a[0] != b[0])
        return;
    std::int64_t common = 0;
    while (a[common] != 0 && a[common] == b[common])
        ++common;
    // NOTE: each side backs up on its own: the bytes at the difference need not both be
    // continuation bytes. gUtf8CharStart never steps before the start of the text.
    pa = gUtf8CharStart(a + common, a) - a;
    pb = gUtf8CharStart(b + common, b) - b;
}

} // namespace

// ---- free comparisons ----

std::int64_t gUtf8Compare(const char* a, const char* b)
{
    a = gOrEmpty(a);
    b = gOrEmpty(b);
    std::int64_t pa;
    std::int64_t pb;
    gSkipCommonBytes(a, b, pa, pb);
    const char16_t ca = gTakeChar(a, pa);
    const char16_t cb = gTakeChar(b, pb);
    return gDifference(ca, cb);
}

std::int64_t gUtf8CompareNoCase(const char* a, const char* b)
{
    a = gOrEmpty(a);
    b = gOrEmpty(b);
    std::int64_t pa;
    std::int64_t pb;
    gSkipCommonBytes(a, b, pa, pb);
    for (;;)
    {
        const char16_t ca = gToLowerChar(gTakeChar(a, pa));
        const char16_t cb = gToLowerChar(gTakeChar(b, pb));
        const std::int64_t result = gDifference(ca, cb);
        if (ca == 0 || cb == 0 || result != 0)
            return result;
    }
}

std::int64_t gUtf8CompareWide(const char* a, const char16_t* b)
{
    a = gOrEmpty(a);
    b = gOrEmpty(b);
    std::int64_t pb = 0;
    return gCompareSteps(a, kWholeText, false, [&] { return gTakeUnit(b, pb); });
}

std::int64_t gUtf8CompareWideNoCase(const char* a, const char16_t* b)
{
    a = gOrEmpty(a);
    b = gOrEmpty(b);
    std::int64_t pb = 0;
    return gCompareSteps(a, kWholeText, true, [&] { return gTakeUnit(b, pb); });
}

std::int64_t gUtf8CompareN(const char* a, const char* b, std::uint64_t n)
{
    a = gOrEmpty(a);
    b = gOrEmpty(b);
    std::int64_t pb = 0;
    return gCompareSteps(a, n, false, [&] { return gTakeChar(b, pb); });
}

std::int64_t gUtf8CompareWideN(const char* a, const char16_t* b, std::uint64_t n)
{
    a = gOrEmpty(a);
    b = gOrEmpty(b);
    std::int64_t pb = 0;
    return gCompareSteps(a, n, false, [&] { return gTakeUnit(b, pb); });
}

std::int64_t gUtf8CompareNoCaseN(const char* a, const char* b, std::uint64_t n)
{
    a = gOrEmpty(a);
    b = gOrEmpty(b);
    std::int64_t pb = 0;
    return gCompareSteps(a, n, true, [&] { return gTakeChar(b, pb); });
}

std::int64_t gUtf8CompareWideNoCaseN(const char* a, const char16_t* b, std::uint64_t n)
{
    a = gOrEmpty(a);
    b = gOrEmpty(b);
    std::int64_t pb = 0;
    return gCompareSteps(a, n, true, [&] { return gTakeUnit(b, pb); });
}

// ---- comparison members ----

std::int64_t CStringU::CompareNoCase(const CStringU& other) const
{
    return gUtf8CompareNoCase(GetUtf8(), other.GetUtf8());
}

std::int64_t CStringU::CompareNoCaseW(const char16_t* other) const
{
    return gUtf8CompareWideNoCase(GetUtf8(), other);
}

std::int64_t CStringU::CompareW(const char16_t* other) const
{
    return gUtf8CompareWide(GetUtf8(), other);
}

int CStringU::CompareA(const char* other) const
{
    const auto* a = reinterpret_cast<const unsigned char*>(GetUtf8());
    const auto* b = reinterpret_cast<const unsigned char*>(gOrEmpty(other));
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}

bool CStringU::EqualsW(const CStringW& other) const
{
    const auto stored = static_cast<std::uint64_t>(GetStoredLength());
    const std::uint64_t units = other.size();
    if (IsUtf8())
    {
        // NOTE: a unit takes at most 3 bytes (4 allows for the marker and more), so a
        // stored length outside these bounds cannot match and needs no decoding.
        if (stored < units || stored > units * 4 + 1)
            return false;
        return gUtf8CompareWide(GetUtf8(), other.c_str()) == 0;
    }
    if (stored != units)
        return false;
    return ToWide() == other;
}

bool CStringU::NotEqualsNoCaseW(const CStringW& other) const
{
    if (IsPlain() && static_cast<std::uint64_t>(GetStoredLength()) != other.size())
        return true;
    return CompareNoCaseW(other.c_str()) != 0;
}

bool CStringU::EqualsA(const char* other) const
{
    return std::strcmp(GetUtf8(), gOrEmpty(other)) == 0;
}

bool operator!=(const CStringU& left, const CStringW& right)
{
    return !left.EqualsW(right);
}

bool operator!=(const CStringW& left, const CStringU& right)
{
    return !right.EqualsW(left);
}
