// The fixed character classes of the string library (white space, signs, quote marks,
// Latin letters, decimal digits of every script) and the digit probe through which the
// natural order reads digits. Digits beyond ASCII are found by binary search of the
// table of digit zeros; values below 0x0660 never reach it.
#include "strings/AsciiChars.h"
#include "strings/CStringU.h"
#include "strings/Utf8Search.h"

#include <algorithm>

const char16_t gUnicodeDigitZeros[30] = {0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66,
                                         0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0x0F20, 0x1040,
                                         0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1B50, 0x1BB0, 0x1C40,
                                         0x1C50, 0xA620, 0xA8D0, 0xA900, 0xAA50, 0xFF10};

bool gIsWhiteSpace(char16_t ch)
{
    return gIsAsciiSpace(ch) || (ch >= 0x2000 && ch <= 0x200B) || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000 || ch == 0xFEFF;
}

bool gIsPlusSign(char16_t ch)
{
    return ch == 0x2B || ch == 0xFE62 || ch == 0xFF0B;
}

bool gIsMinusSign(char16_t ch)
{
    return ch == 0x2D || ch == 0xAD || ch == 0x58A || ch == 0x1806 || (ch >= 0x2010 && ch <= 0x2014) ||
           ch == 0x2212 || ch == 0xFE63 || ch == 0xFF0D;
}

bool gIsQuoteMark(char16_t ch)
{
    return ch == 0x22 || ch == 0xAB || ch == 0x201C || ch == 0x201F || ch == 0xFF02;
}

bool gIsLatinLetter(char16_t ch)
{
    return (ch >= 0x41 && ch <= 0x5A) || (ch >= 0x61 && ch <= 0x7A) || (ch >= 0xFF21 && ch <= 0xFF3A) ||
           (ch >= 0xFF41 && ch <= 0xFF5A);
}

bool gNormaliseLatinLetter(char16_t& ch)
{
    if ((ch >= 0x41 && ch <= 0x5A) || (ch >= 0x61 && ch <= 0x7A))
        return true;
    if ((ch >= 0xFF21 && ch <= 0xFF3A) || (ch >= 0xFF41 && ch <= 0xFF5A))
    {
        ch = static_cast<char16_t>(ch + 0x120); // wraps to 'A'-'Z' / 'a'-'z' in 16 bits
        return true;
    }
    return false;
}

bool gUnicodeDigitValue(char16_t& ch)
{
    const int lowest = static_cast<int>(ch) - 9;
    const char16_t* end = gUnicodeDigitZeros + 30;
    const char16_t* zero = std::lower_bound(gUnicodeDigitZeros, end, lowest,
                                            [](char16_t z, int v) { return static_cast<int>(z) < v; });
    if (zero == end || *zero > ch || ch > *zero + 9)
        return false;
    ch = static_cast<char16_t>(u'0' + (ch - *zero));
    return true;
}

bool gIsDigit(char16_t ch)
{
    if (gIsAsciiDigit(ch))
        return true;
    if (ch < 0x0660)
        return false;
    return gUnicodeDigitValue(ch);
}

TDigitProbe::TDigitProbe(const TUtf8Iter& at, bool* isDigitOut) : unit(at.Current()), isDigit(isDigitOut) {}

bool TDigitProbe::IsDigit() const
{
    return gIsDigit(unit);
}

char16_t TDigitProbe::Normalise()
{
    char16_t ch = unit;
    bool digit = gIsAsciiDigit(ch);
    if (!digit && ch >= 0x0660)
        digit = gUnicodeDigitValue(ch);
    *isDigit = digit;
    return ch;
}

char16_t TDigitProbe::NormaliseNoCase()
{
    const char16_t ch = Normalise();
    return *isDigit ? ch : gToLowerChar(ch);
}
