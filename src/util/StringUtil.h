// Small stateless helpers on the 8-bit and UTF-16 strings (CStringA, CStringW) and string lists:
// printf-style construction through our message formatter, the quoted list format and its
// parser, lookups and sorts of string lists, trimmed copies, removal of a menu-mnemonic
// ampersand, and the no-value marker of doubles. The clipboard functions of the same
// family live in util/Clipboard.h.
//
// Every function is linear in the length of its text or list, except the sorts
// (n log n comparisons).
#pragma once

#include "strings/Format.h"

#include "platform/CodePage.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// A list of UTF-16 strings.
using CStringArray = std::vector<CStringW>;

// ---- printf-style construction ----
// The formatted UTF-16 text. Text arguments of any width are accepted by "%s".
template <class... Args> CStringW gStringFormatW(const CStringW& format, const Args&... args)
{
    return gFormatWide(CStringU(format), args...);
}

// The formatted 8-bit text: the engine's bytes as they are, no marker.
template <class... Args> CStringA gStringFormatA(const CStringA& format, const Args&... args)
{
    // NOTE: the format goes to the engine as raw bytes; read as a CStringU, a leading
    // byte 0x80 (the euro sign of the ANSI code page) would be skipped as a marker.
    static_assert(sizeof...(Args) <= kFormatMaxArgs, "a format takes at most twelve arguments");
    const std::array<TFormatArg, sizeof...(Args)> adapted{gFormatArg(args)...};
    std::array<TFormatValue, sizeof...(Args)> values;
    for (std::size_t i = 0; i < adapted.size(); ++i)
        values[i] = adapted[i].Value();
    return gFormatValues(format.c_str(), values);
}

// The 8-bit format is read in the ANSI code page; then as gStringFormatW.
template <class... Args> CStringW gStringFormatWFromA(const CStringA& format, const Args&... args)
{
    return gStringFormatW(gMultiByteToWide(gGetAnsiCodePage(), format.data(), format.size()), args...);
}

// ---- the quoted list ----
// The strings in list order, each in double quotes, separated by one comma; inside a
// string every double quote and backslash has a backslash in front. An empty list gives
// the empty text.
CStringW gJoinQuoted(const CStringArray& strings);

// Empties the list and appends every complete quoted string of the text (text outside
// quotes is skipped; a string still open at the end is dropped). Returns the number
// appended. Reverses gJoinQuoted.
int gSplitQuoted(const CStringW& text, CStringArray& strings);

// ---- lookups and sorts ----
// Index of the first element equal to the text, or -1.
int gFindInArray(const CStringArray& strings, const CStringW& text);
// The same, case-insensitively ('A'-'Z' folded, units from 0x80 by their lower case).
int gFindInArrayNoCase(const CStringArray& strings, const CStringW& text);
// Sorts ascending by 16-bit unit values; elements that compare equal keep their order.
void gSortArray(CStringArray& strings);
// Sorts ascending by the case-insensitive order of gFindInArrayNoCase; elements that
// compare equal keep their order.
void gSortArrayNoCase(CStringArray& strings);

// ---- trimming ----
// A copy without white space (0x09-0x0D and blank) at both ends; null gives the empty text.
CStringA gTrimmedA(const char* text);
CStringA gTrimmedA(const CStringA& text);
// A copy without white space (the library's white-space class) at both ends; null gives
// the empty text.
CStringW gTrimmedW(const char16_t* text);
CStringW gTrimmedW(const CStringW& text);
// Trims the text itself and returns it.
CStringW& gTrimmedWInPlace(CStringW& text);

// ---- menu mnemonics ----
// A copy without the first ampersand; unchanged when there is none or the first one is
// the last character. Later ampersands stay. Null gives the empty text.
CStringA gStripAmpersand(const CStringA& text);
CStringW gStripAmpersand(const CStringW& text);
CStringA gStripAmpersand(const char* text);
CStringW gStripAmpersand(const char16_t* text);

// ---- the no-value marker of doubles ----
// A NaN pattern that stands for "no value". A NaN never equals anything as a double, so
// the marker is recognised by its 64-bit pattern.
inline constexpr std::uint64_t gNoValueBits = 0x7FFEEDFEEDEDAEDAull;
// The marker as a stored double.
inline const double gNoValue = std::bit_cast<double>(gNoValueBits);

// Equal and not equal of the 64-bit patterns of a double and a pattern, in both orders.
inline bool gBitsEqual(double value, std::uint64_t bits)
{
    return std::bit_cast<std::uint64_t>(value) == bits;
}
inline bool gBitsEqual(std::uint64_t bits, double value)
{
    return gBitsEqual(value, bits);
}
inline bool gBitsNotEqual(double value, std::uint64_t bits)
{
    return !gBitsEqual(value, bits);
}
inline bool gBitsNotEqual(std::uint64_t bits, double value)
{
    return !gBitsEqual(value, bits);
}
