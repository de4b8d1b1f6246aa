// Windows-1252 and UTF-8 conversions and the one-unit case mappings. The case tables come
// from a C.UTF-8 locale object created once; when the C library lacks that locale the
// mappings fall back to "C.utf8" and then to "en_US.UTF-8".
#include "platform/CodePage.h"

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

void gAppendUtf8Unit(std::string& out, char16_t u)
{
    if (u < 0x80)
        out += static_cast<char>(u);
    else if (u < 0x800)
    {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Strict UTF-8 to UTF-16 with code points above U+FFFF as surrogate pairs; an invalid
// sequence gives U+FFFD for its first byte.
std::u16string gUtf8ToUtf16(const unsigned char* p, std::size_t len)
{
    std::u16string out;
    out.reserve(len);
    std::size_t i = 0;
    while (i < len)
    {
        const unsigned b0 = p[i];
        unsigned need = 0;
        unsigned cp = 0;
        if (b0 < 0x80)
        {
            out += static_cast<char16_t>(b0);
            ++i;
            continue;
        }
        if (b0 >= 0xC2 && b0 <= 0xDF)
        {
            need = 1;
            cp = b0 & 0x1F;
        }
        else if (b0 >= 0xE0 && b0 <= 0xEF)
        {
            need = 2;
            cp = b0 & 0x0F;
        }
        else if (b0 >= 0xF0 && b0 <= 0xF4)
        {
            need = 3;
            cp = b0 & 0x07;
        }
        bool valid = need > 0;
        for (unsigned k = 1; valid && k <= need; ++k)
        {
            if (i + k >= len || (p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (!valid)
        {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        i += need + 1;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
            out += static_cast<char16_t>(cp);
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
    if (unit >= 0xD800 && unit <= 0xDFFF)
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
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    if (codePage == kCodePageUtf8)
        return gUtf8ToUtf16(p, len);
    std::u16string out(len, u'\0');
    for (std::size_t i = 0; i < len; ++i)
        out[i] = gWindows1252ToUnit(p[i]);
    return out;
}

std::string gWideToMultiByte(unsigned codePage, const char16_t* units, std::size_t count)
{
    std::string out;
    out.reserve(count);
    if (codePage == kCodePageUtf8)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const char16_t u = units[i];
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF)
            {
                const unsigned cp = 0x10000 + ((u - 0xD800u) << 10) + (units[i + 1] - 0xDC00u);
                out += static_cast<char>(0xF0 | (cp >> 18));
                out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
                ++i;
            }
            else if (u >= 0xD800 && u <= 0xDFFF)
                out += '?';
            else
                gAppendUtf8Unit(out, u);
        }
        return out;
    }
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
