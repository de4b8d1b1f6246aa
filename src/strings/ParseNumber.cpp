// Number reading at an iterator: integers of four widths (decimal, or hexadecimal after an
// 'x' or '#' prefix; digits of every script), the yes/no words of gParseBool, and decimal
// and engineering numbers read from the start of a string.
//
// Integer reading never fails: text without digits reads as 0, and a digit that would
// overflow the result stops the reading before it. Decimal numbers are read in the C
// locale whatever the process locale is, so a comma-decimal user locale never turns
// "0.5" into 0. UTF-8 text is read through a copy in the ANSI code page, in which every
// character is one byte, so that the bytes consumed count the characters to move over.
#include "strings/AsciiChars.h"
#include "strings/CStringU.h"
#include "strings/Utf8Search.h"

#include <cstdlib>
#include <limits>
#include <locale.h>
#include <type_traits>

namespace
{

// The value of c as a digit in the radix, or false: ASCII digits, decimal digits of other
// scripts in either radix, and in radix 16 the letters a-f and A-F (fullwidth forms too).
bool gDigitValue(char16_t c, unsigned radix, unsigned& digit)
{
    if (gIsAsciiDigit(c))
    {
        digit = c - u'0';
        return true;
    }
    if (c >= 0x0660)
    {
        char16_t ascii = c;
        if (gUnicodeDigitValue(ascii))
        {
            digit = ascii - u'0';
            return true;
        }
    }
    if (radix != 16)
        return false;
    char16_t letter = c;
    if (!gNormaliseLatinLetter(letter))
        return false;
    if (letter >= u'a' && letter <= u'f')
        digit = 10 + (letter - u'a');
    else if (letter >= u'A' && letter <= u'F')
        digit = 10 + (letter - u'A');
    else
        return false;
    return true;
}

bool gIsRadixPrefix(char16_t c)
{
    if (c == u'#')
        return true;
    char16_t letter = c;
    return gNormaliseLatinLetter(letter) && (letter == u'x' || letter == u'X');
}

template <class T> T gParseInteger(TUtf8Iter& it)
{
    using TValue = std::make_unsigned_t<T>;
    constexpr bool isSigned = std::is_signed_v<T>;
    constexpr TValue maximum = static_cast<TValue>(std::numeric_limits<T>::max());

    bool leading = true;
    bool negative = false;
    TValue value = 0;
    unsigned radix = 10;
    for (;;)
    {
        const char16_t c = it.Current();
        if (c == 0)
            break;
        if (leading)
        {
            if (gIsWhiteSpace(c))
            {
                it.Next();
                continue;
            }
            // The unsigned forms know no minus sign: it stops them like any other character.
            const bool minus = isSigned && gIsMinusSign(c);
            leading = false;
            if (minus || gIsPlusSign(c))
            {
                negative = minus;
                it.Next();
                continue;
            }
        }
        if (value == 0 && radix == 10 && gIsRadixPrefix(c))
        {
            radix = 16;
            it.Next();
            continue;
        }
        unsigned digit = 0;
        if (!gDigitValue(c, radix, digit))
            break;
        // A negative result reaches one further than a positive one: the minimum.
        const TValue limit = isSigned && negative ? static_cast<TValue>(maximum + 1) : maximum;
        if (value > (limit - digit) / radix)
            break;
        value = static_cast<TValue>(value * radix + digit);
        it.Next();
    }
    return negative ? static_cast<T>(static_cast<TValue>(TValue{0} - value)) : static_cast<T>(value);
}

// The integer at the start of a text: the iterator's own string when an iterator is given
// (it is set to 0 first and left after the number), otherwise the text's.
template <class T> T gParseStringStart(const CStringU& text, TUtf8Iter* iter)
{
    TUtf8Iter own = text.Begin();
    TUtf8Iter& it = iter ? *iter : own;
    it.SetPosition(0);
    return gParseInteger<T>(it);
}

// The "C" locale, made once, through which decimal numbers are read.
locale_t gCLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

const char* const kFalseWords[] = {"0", "no", "False", "nil", "f", "n"};
const char* const kTrueWords[] = {"yes", "True", "t"};

} // namespace

std::int32_t TUtf8Iter::ParseInt()
{
    return gParseInteger<std::int32_t>(*this);
}

std::uint32_t TUtf8Iter::ParseUInt()
{
    return gParseInteger<std::uint32_t>(*this);
}

std::int64_t TUtf8Iter::ParseInt64()
{
    return gParseInteger<std::int64_t>(*this);
}

std::uint64_t TUtf8Iter::ParseUInt64()
{
    return gParseInteger<std::uint64_t>(*this);
}

std::int32_t gParseInt(const CStringU& text)
{
    return gParseStringStart<std::int32_t>(text, nullptr);
}

std::uint32_t gParseUInt(const CStringU& text, TUtf8Iter* iter)
{
    return gParseStringStart<std::uint32_t>(text, iter);
}

std::int64_t gParseInt64(const CStringU& text, TUtf8Iter* iter)
{
    return gParseStringStart<std::int64_t>(text, iter);
}

std::uint64_t gParseUInt64(const CStringU& text, TUtf8Iter* iter)
{
    return gParseStringStart<std::uint64_t>(text, iter);
}

bool gParseBool(const CStringU& text, bool defaultValue)
{
    if (text.GetStoredLength() == 0)
        return false;
    const char* value = text.GetUtf8();
    for (const char* word : kFalseWords)
    {
        if (gUtf8CompareNoCase(value, word) == 0)
            return false;
    }
    for (const char* word : kTrueWords)
    {
        if (gUtf8CompareNoCase(value, word) == 0)
            return true;
    }
    return defaultValue;
}

double gReadNumberAtStart(const CStringU& text, TUtf8Iter* iter, TNarrowNumberReader read, bool option)
{
    CStringA ansi;
    const char* start = text.GetUtf8();
    if (text.IsUtf8())
    {
        ansi = text.ToNarrow();
        start = ansi.c_str();
    }
    const char* end = start;
    const double value = read(start, &end, option);
    if (iter)
    {
        // NOTE: the number is always read from the start of the text, so the iterator is
        // placed from there too, whatever its position was (callers pass it at 0).
        iter->SetPosition(0);
        iter->Forward(static_cast<std::uint64_t>(end - start));
    }
    return value;
}

double gParseDouble(const CStringU& text, TUtf8Iter* iter)
{
    return gReadNumberAtStart(
        text, iter,
        [](const char* start, const char** end, bool)
        {
            char* stop = nullptr;
            const double value = strtod_l(start, &stop, gCLocale());
            *end = stop;
            return value;
        },
        false);
}
