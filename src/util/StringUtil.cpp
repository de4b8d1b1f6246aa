// The quoted list format, lookups and sorts of string lists, trimming and ampersand
// removal on the 8-bit and UTF-16 strings. Nothing here keeps state.
#include "util/StringUtil.h"

#include "strings/AsciiChars.h"
#include "strings/Utf8Iter.h"
#include "strings/Utf8Search.h"

#include <algorithm>
#include <cassert>

namespace
{

// Three-way comparison of two UTF-16 texts unit by unit after the case fold.
int gCompareNoCase(const CStringW& a, const CStringW& b)
{
    // Only the common length is compared unit by unit, so neither text is read past its end.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        // Both sides are folded to lower case before the order is taken, so '_' (0x5F) sorts
        // before every ASCII letter, while gSortArray puts it after the capitals.
        const char16_t x = gToLowerChar(a[i]);
        const char16_t y = gToLowerChar(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // One text is a prefix of the other after the fold, and the shorter comes first: "ab" sorts
    // before "ABC".
    return a.size() < b.size() ? -1 : 1;
}

template <class String, class IsBlank> String gTrimmedCopy(const String& text, IsBlank isBlank)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    // The bound on last stops the scan in a text of blanks only; first then equals last, the
    // second loop does not run and the result is empty.
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

template <class String> String gStripFirstAmpersand(const String& text)
{
    const std::size_t at = text.find('&');
    // An ampersand at the very end has no character to mark, so it stays: "A&" is unchanged, while
    // "R&&D" loses one and becomes "R&D".
    if (at == String::npos || at + 1 == text.size())
        return text;
    String result = text;
    result.erase(at, 1);
    return result;
}

} // namespace

// ---- the quoted list ----

CStringW gJoinQuoted(const CStringArray& strings)
{
    CStringW result;
    for (const CStringW& s : strings)
    {
        // Every element adds at least its two quotes, so a non-empty result means an element came
        // before, even when that element was the empty string.
        if (!result.empty())
            result += u',';
        result += u'"';
        for (const char16_t ch : s)
        {
            if (ch == u'"' || ch == u'\\')
                result += u'\\';
            result += ch;
        }
        result += u'"';
    }
    return result;
}

// A scan in one pass with three states. The list is cleared before the text is read, so the text
// must not be an element of that same list.
int gSplitQuoted(const CStringW& text, CStringArray& strings)
{
    enum TState
    {
        kOutside,
        kInside,
        kEscape
    };
    strings.clear();
    TState state = kOutside;
    CStringW buffer;
    int appended = 0;
    for (const char16_t ch : text)
    {
        switch (state)
        {
        case kOutside:
            // Commas are not checked, only skipped like everything else between strings; a
            // backslash has no meaning out here.
            if (ch == u'"')
            {
                buffer.clear();
                state = kInside;
            }
            break;
        case kInside:
            if (ch == u'\\')
                state = kEscape;
            else if (ch == u'"')
            {
                // The closing quote alone adds an element, so "" gives an empty string and an
                // unclosed one stays behind in the buffer.
                strings.push_back(buffer);
                ++appended;
                state = kOutside;
            }
            else
                buffer += ch;
            break;
        case kEscape:
            // The unit after a backslash is taken as it is, with no translation: \n gives the
            // letter n, and \" does not close the string.
            buffer += ch;
            state = kInside;
            break;
        default:
            assert(!"unknown scan state");
            break;
        }
    }
    return appended;
}

// ---- lookups and sorts ----

int gFindInArray(const CStringArray& strings, const CStringW& text)
{
    const auto it = std::find(strings.begin(), strings.end(), text);
    return it == strings.end() ? -1 : static_cast<int>(it - strings.begin());
}

int gFindInArrayNoCase(const CStringArray& strings, const CStringW& text)
{
    // Equality is a zero from the comparison gSortArrayNoCase sorts by, so both agree on which
    // texts are the same.
    const auto it = std::find_if(strings.begin(), strings.end(),
                                 [&](const CStringW& s) { return gCompareNoCase(s, text) == 0; });
    return it == strings.end() ? -1 : static_cast<int>(it - strings.begin());
}

void gSortArray(CStringArray& strings)
{
    // NOTE: a stable sort, so that texts which compare equal (a case-insensitive sort of
    // "ABC" and "abc") come out in the same order on every platform and every run.
    std::stable_sort(strings.begin(), strings.end());
}

void gSortArrayNoCase(CStringArray& strings)
{
    // The test must stay strictly less than zero: the sort needs a strict ordering, in which equal
    // texts are not before each other.
    std::stable_sort(strings.begin(), strings.end(),
                     [](const CStringW& a, const CStringW& b) { return gCompareNoCase(a, b) < 0; });
}

// ---- trimming ----

CStringA gTrimmedA(const char* text)
{
    // Building a CStringA selects the other overload; passing the pointer on would call this
    // function again.
    return text ? gTrimmedA(CStringA(text)) : CStringA();
}

CStringA gTrimmedA(const CStringA& text)
{
    return gTrimmedCopy(text, gIsAsciiSpace<char>);
}

CStringW gTrimmedW(const char16_t* text)
{
    return text ? gTrimmedW(CStringW(text)) : CStringW();
}

CStringW gTrimmedW(const CStringW& text)
{
    return gTrimmedCopy(text, gIsWhiteSpace);
}

CStringW& gTrimmedWInPlace(CStringW& text)
{
    // The trimmed copy is complete before it is assigned, so the text can be source and target at
    // once.
    text = gTrimmedW(text);
    return text;
}

// ---- menu mnemonics ----

CStringA gStripAmpersand(const CStringA& text)
{
    return gStripFirstAmpersand(text);
}

CStringW gStripAmpersand(const CStringW& text)
{
    return gStripFirstAmpersand(text);
}

CStringA gStripAmpersand(const char* text)
{
    return text ? gStripFirstAmpersand(CStringA(text)) : CStringA();
}

CStringW gStripAmpersand(const char16_t* text)
{
    return text ? gStripFirstAmpersand(CStringW(text)) : CStringW();
}
