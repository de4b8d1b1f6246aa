// Case folds and the character-by-character comparisons of UTF-8 text.
#include "strings/Utf8Search.h"

#include "platform/CodePage.h"

char16_t gToLowerChar(char16_t ch)
{
    if (ch < 0x80)
        return (ch >= 'A' && ch <= 'Z') ? static_cast<char16_t>(ch + 32) : ch;
    return gCharLowerW(ch);
}

char16_t gToUpperChar(char16_t ch)
{
    if (ch < 0x80)
        return (ch >= 'a' && ch <= 'z') ? static_cast<char16_t>(ch - 32) : ch;
    return gCharUpperW(ch);
}

namespace
{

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

// At most n steps of one character (or unit) from each side; stops at the first
// difference or when either side ends.
template <class TakeB>
std::int64_t gCompareSteps(const char* a, std::uint64_t n, bool fold, TakeB takeB)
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
            return static_cast<std::int64_t>(ca) - static_cast<std::int64_t>(cb);
    }
    return 0;
}

} // namespace

std::int64_t gUtf8CompareN(const char* a, const char* b, std::uint64_t n)
{
    std::int64_t pb = 0;
    return gCompareSteps(a, n, false, [&] { return gTakeChar(b, pb); });
}

std::int64_t gUtf8CompareWideN(const char* a, const char16_t* b, std::uint64_t n)
{
    std::int64_t pb = 0;
    return gCompareSteps(a, n, false, [&] { return gTakeUnit(b, pb); });
}

std::int64_t gUtf8CompareNoCaseN(const char* a, const char* b, std::uint64_t n)
{
    std::int64_t pb = 0;
    return gCompareSteps(a, n, true, [&] { return gTakeChar(b, pb); });
}

std::int64_t gUtf8CompareWideNoCaseN(const char* a, const char16_t* b, std::uint64_t n)
{
    std::int64_t pb = 0;
    return gCompareSteps(a, n, true, [&] { return gTakeUnit(b, pb); });
}

std::int64_t gUtf8FindNoCase(const char* text, const char* pattern)
{
    const std::int64_t n = gUtf8Length(pattern);
    if (n == 0)
        return 0;
    std::int64_t pos = 0;
    for (;;)
    {
        if (gUtf8CompareNoCaseN(text + pos, pattern, static_cast<std::uint64_t>(n)) == 0)
            return pos;
        if (text[pos] == 0)
            return -1;
        gUtf8Decode(text, pos, &pos);
    }
}

std::int64_t gUtf8CompareNoCase(const char* a, const char* b)
{
    std::int64_t pa = 0;
    std::int64_t pb = 0;
    if (a[0] == b[0])
    {
        // Skip the common byte run, then back both sides up to the start of the
        // character in which they differ.
        while (a[pa] != 0 && a[pa] == b[pa])
            ++pa;
        pa = gUtf8CharStart(a + pa, a) - a;
        pb = gUtf8CharStart(b + pa, b) - b;
    }
    for (;;)
    {
        const char16_t ca = gToLowerChar(gTakeChar(a, pa));
        const char16_t cb = gToLowerChar(gTakeChar(b, pb));
        const std::int64_t result = static_cast<std::int64_t>(ca) - static_cast<std::int64_t>(cb);
        if (ca == 0 || cb == 0 || result != 0)
            return result;
    }
}
