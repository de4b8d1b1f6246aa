// Windows-1252 and UTF-8 conversions (the latter by the codec of UnicodeCoding.h) and the
// one-unit case mappings. The case tables come from a C.UTF-8 locale object created once;
// when the C library lacks that locale the mappings fall back to "C.utf8" and then to
// "en_US.UTF-8".
#include "platform/CodePage.h"

#include "platform/UnicodeCoding.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace
{

// Unicode values of the bytes 0x80..0x9F in Windows-1252; the five undefined bytes map to
// the C1 control of the same value, as Windows' MultiByteToWideChar maps them.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t gWindows1252ToUnit(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kWindows1252High[byte - 0x80];
    return byte;
}

// The byte for one unit in Windows-1252, or '?' when the code page lacks it.
char gUnitToWindows1252(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == unit)
            return static_cast<char>(0x80 + i);
    return '?';
}

// UTF-8 to UTF-16: each well-formed character as its one or two units; each byte of
// anything else (an overlong form, a surrogate, a value above U+10FFFF, a stray or missing
// continuation byte) as U+FFFD.
std::u16string gUtf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();)
    {
        const std::string_view rest = bytes.substr(i);
        const int length = gUtf8WellFormedLength(rest);
        char16_t units[2];
        if (length <= 0)
        {
            out += static_cast<char16_t>(kReplacementCharacter);
            ++i;
            continue;
        }
        out.append(units,
                   static_cast<std::size_t>(gUtf16EncodeCodePoint(gUtf8CodePoint(rest, length), units)));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// UTF-16 to UTF-8: a surrogate pair as its one character, a surrogate on its own as '?'.
std::string gUtf16ToUtf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size();)
    {
        int length = 0;
        const char32_t codePoint = gUtf16CodePointAt(units, i, length);
        i += static_cast<std::size_t>(length);
        char bytes[4];
        if (gIsSurrogate(codePoint))
            out += '?';
        else
            out.append(bytes, static_cast<std::size_t>(gUtf8EncodeCodePoint(codePoint, bytes)));
    }
    return out;
}

locale_t gCaseLocale()
{
    static const locale_t locale = []
    {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        {
            locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (l)
                return l;
        }
        return static_cast<locale_t>(nullptr);
    }();
    return locale;
}

char16_t gMapCase(char16_t unit, bool lower)
{
    if (gIsSurrogate(unit))
        return unit;
    const locale_t locale = gCaseLocale();
    wint_t mapped;
    if (locale)
        mapped = lower ? towlower_l(unit, locale) : towupper_l(unit, locale);
    else if (unit < 0x80)
        mapped = lower ? std::towlower(unit) : std::towupper(unit);
    else
        mapped = unit;
    return mapped > 0xFFFF ? unit : static_cast<char16_t>(mapped);
}

} // namespace

unsigned gGetAnsiCodePage()
{
    return kCodePageWindows1252;
}

std::u16string gMultiByteToWide(unsigned codePage, const char* bytes, std::size_t len)
{
    if (codePage == kCodePageUtf8)
        return gUtf8ToUtf16(std::string_view(bytes, len));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    std::u16string out(len, u'\0');
    for (std::size_t i = 0; i < len; ++i)
        out[i] = gWindows1252ToUnit(p[i]);
    return out;
}

std::string gWideToMultiByte(unsigned codePage, const char16_t* units, std::size_t count)
{
    if (codePage == kCodePageUtf8)
        return gUtf16ToUtf8(std::u16string_view(units, count));
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out += gUnitToWindows1252(units[i]);
    return out;
}

char16_t gCharLowerW(char16_t unit)
{
    return gMapCase(unit, true);
}

char16_t gCharUpperW(char16_t unit)
{
    return gMapCase(unit, false);
}
