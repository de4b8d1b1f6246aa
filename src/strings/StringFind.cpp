// Character and text searches that answer with an iterator on the searched string, the
// matcher TCharMatch with its fold, and the counted substring searches gUtf8IndexOf and
// its case-insensitive, UTF-16 and byte-offset forms.
//
// Iterator searches walk the string's own text from the start iterator's position
// (clamped to the text) one character at a time and answer the end iterator when nothing
// matches; they never step over the terminator. The counted searches compare n characters
// at each character start, so they cost up to n comparisons per character of the text.
#include "strings/CStringU.h"
#include "strings/StringEdit.h"
#include "strings/Utf8Search.h"

#include <cstring>

namespace
{

// The start iterator's position clamped into the text of s.
TUtf8Iter gStartOn(const CStringU& s, const TUtf8Iter& start)
{
    const std::int64_t length = s.GetByteLength();
    std::int64_t position = start.GetPosition();
    if (position < 0)
        position = 0;
    if (position > length)
        position = length;
    return TUtf8Iter(&s, position);
}

// The iterator at a byte position from a search, or the end for -1.
TUtf8Iter gHitOrEnd(const CStringU& s, std::int64_t position)
{
    return position < 0 ? s.End() : TUtf8Iter(&s, position);
}

// At each character start of the text: the position (character index or byte offset)
// where compare gives 0 for n characters; -1 when the text ends first.
template <class Compare> std::int64_t gCountedSearch(const char* text, bool wantOffset, Compare compare)
{
    if (!text)
        return -1;
    std::int64_t pos = 0;
    std::int64_t index = 0;
    for (;;)
    {
        if (compare(text + pos) == 0)
            return wantOffset ? pos : index;
        if (text[pos] == 0)
            return -1;
        gUtf8Decode(text, pos, &pos);
        ++index;
    }
}

} // namespace

// ---- the matcher ----

char16_t gFoldChar(bool caseSensitive, char16_t ch)
{
    return caseSensitive ? ch : gToLowerChar(ch);
}

TCharMatch::TCharMatch(char16_t character, bool isCaseSensitive)
    : caseSensitive(isCaseSensitive), ch(gFoldChar(isCaseSensitive, character))
{
}

bool TCharMatch::Accepts(char16_t character) const
{
    return gFoldChar(caseSensitive, character) == ch;
}

// ---- character searches ----

TUtf8Iter CStringU::FindChar(const TUtf8Iter& start, const TCharMatch& match) const
{
    for (TUtf8Iter it = gStartOn(*this, start); *it.GetPointer() != 0; it.Next())
        if (match.Accepts(it.Current()))
            return it;
    return End();
}

TUtf8Iter CStringU::FindChar(const TUtf8Iter& start, char16_t ch) const
{
    return FindChar(start, TCharMatch(ch, true));
}

TUtf8Iter CStringU::FindChar(char16_t ch) const
{
    return FindChar(Begin(), TCharMatch(ch, true));
}

TUtf8Iter CStringU::FindCharNoCase(const TUtf8Iter& start, char16_t ch) const
{
    return FindChar(start, TCharMatch(ch, false));
}

TUtf8Iter CStringU::FindCharNoCase(char16_t ch) const
{
    return FindChar(Begin(), TCharMatch(ch, false));
}

TUtf8Iter CStringU::ReverseFindChar(const TUtf8Iter& start, const TCharMatch& match) const
{
    if (start.GetPosition() < 0 || GetByteLength() == 0)
        return End();
    TUtf8Iter it = gStartOn(*this, start);
    // At the end there is no character: the search begins with the last one.
    if (it.GetPosition() == GetByteLength())
        it.Prev();
    for (;;)
    {
        if (*it.GetPointer() != 0 && match.Accepts(it.Current()))
            return it;
        if (it.GetPosition() == 0)
            return End();
        it.Prev();
    }
}

TUtf8Iter CStringU::ReverseFindChar(const TUtf8Iter& start, char16_t ch) const
{
    return ReverseFindChar(start, TCharMatch(ch, true));
}

TUtf8Iter CStringU::ReverseFindCharNoCase(const TUtf8Iter& start, char16_t ch) const
{
    return ReverseFindChar(start, TCharMatch(ch, false));
}

// ---- text searches ----

TUtf8Iter CStringU::FindNoCase(const CStringU& needle) const
{
    return gHitOrEnd(*this, gUtf8FindNoCase(GetUtf8(), needle.GetUtf8()));
}

TUtf8Iter CStringU::FindNoCase(const CStringA& needle) const
{
    return gHitOrEnd(*this, gUtf8FindNoCase(GetUtf8(), needle.c_str()));
}

TUtf8Iter CStringU::FindNoCase(const char* needle) const
{
    return gHitOrEnd(*this, gUtf8FindNoCase(GetUtf8(), needle ? needle : ""));
}

TUtf8Iter CStringU::ReverseFindDot() const
{
    const char* text = GetUtf8();
    const char* dot = std::strrchr(text, '.');
    return dot ? TUtf8Iter(this, dot - text) : End();
}

// ---- counted searches ----

std::int64_t gUtf8IndexOf(const char* text, const char* needle, std::uint64_t n)
{
    if (!needle)
        return -1;
    return gCountedSearch(text, false, [&](const char* at) { return gUtf8CompareN(at, needle, n); });
}

std::int64_t gUtf8IndexOfWide(const char* text, const char16_t* needle, std::uint64_t n)
{
    if (!needle)
        return -1;
    return gCountedSearch(text, false, [&](const char* at) { return gUtf8CompareWideN(at, needle, n); });
}

std::int64_t gUtf8IndexOfNoCase(const char* text, const char* needle, std::uint64_t n)
{
    if (!needle)
        return -1;
    return gCountedSearch(text, false, [&](const char* at) { return gUtf8CompareNoCaseN(at, needle, n); });
}

std::int64_t gUtf8IndexOfNoCaseWide(const char* text, const char16_t* needle, std::uint64_t n)
{
    if (!needle)
        return -1;
    return gCountedSearch(text, false,
                          [&](const char* at) { return gUtf8CompareWideNoCaseN(at, needle, n); });
}

std::int64_t gUtf8OffsetOfNoCase(const char* text, const char* needle, std::uint64_t n)
{
    if (!needle)
        return -1;
    return gCountedSearch(text, true, [&](const char* at) { return gUtf8CompareNoCaseN(at, needle, n); });
}

std::int64_t gUtf8OffsetOfNoCaseWide(const char* text, const char16_t* needle, std::uint64_t n)
{
    if (!needle)
        return -1;
    return gCountedSearch(text, true, [&](const char* at) { return gUtf8CompareWideNoCaseN(at, needle, n); });
}
