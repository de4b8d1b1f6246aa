// Character sets and the tokenizer with which the readers, the option parser and the
// reports split lines, plus the blank test of CStringU and a few small comparison
// wrappers used by the readers.
//
// A token is a run of characters that are not in the delimiter set; runs of delimiters
// never produce empty tokens. Sets are short strings decoded afresh on every membership
// test, so a token costs one decode of each of its characters per member of the set.
// Delimiters are whole characters: no byte inside a multi-byte character ever splits a
// token. Every walk is bounded by the text's byte length, as the iterator's steps are.
#include "strings/AsciiChars.h"
#include "strings/CStringU.h"
#include "strings/Utf8Search.h"

#include <algorithm>

bool TCharSet::Contains(char16_t ch) const
{
    const char16_t tested = caseSensitive ? ch : gToLowerChar(ch);
    const char* members = m_members.GetUtf8();
    std::int64_t pos = 0;
    while (members[pos] != 0)
    {
        if (gUtf8Decode(members, pos, &pos) == tested)
            return true;
    }
    return false;
}

CStringU gUtf8Tokenize(const CStringU& source, const TCharSet& delimiters, TUtf8Iter* cursor)
{
    const CStringU& walked = cursor ? *cursor->GetString() : source;
    // NOTE: a cursor outside its text (left on a string that was shortened since) is
    // taken as standing at the nearer edge instead of reading outside the text.
    const std::int64_t from =
        cursor ? std::clamp<std::int64_t>(cursor->GetPosition(), 0, walked.GetByteLength()) : 0;
    auto atDelimiter = [&delimiters](const TUtf8Iter& it) { return delimiters.Contains(it.Current()); };

    TUtf8Iter start(&walked, from);
    while (start.InRange() && atDelimiter(start))
        start.Next();

    // The first character is taken without a second test. When nothing is left the token
    // is empty and ends where it starts: at the end of the walked text.
    TUtf8Iter stop = start;
    if (stop.InRange())
        stop.Next();
    while (stop.InRange() && !atDelimiter(stop))
        stop.Next();

    if (cursor)
    {
        // Leave the cursor on the first character of the next token, or at the end.
        TUtf8Iter next = stop;
        while (next.InRange() && atDelimiter(next))
            next.Next();
        cursor->SetPosition(next.GetPosition());
    }

    return CStringU(start.GetPointer(), source.IsUtf8() ? kStrUtf8IfHigh : kStrBytes,
                    static_cast<std::uint64_t>(stop - start));
}

CStringU gUtf8NextToken(const CStringU& source, const CStringU& delimiters, TUtf8Iter* cursor)
{
    return gUtf8Tokenize(source, TCharSet(delimiters), cursor);
}

CStringU gUtf8NextToken(const CStringU& source, TCharSet delimiters, TUtf8Iter* cursor)
{
    return gUtf8Tokenize(source, delimiters, cursor);
}

TUtf8Tokenizer::TUtf8Tokenizer(const CStringU& source, const TCharSet* delimiterSet)
    : text(source), delimiters(delimiterSet)
{
}

TUtf8Tokenizer::TUtf8Tokenizer(const CStringU& source, const CStringU& delimiterChars)
    : text(source), ownDelimiters(delimiterChars)
{
    // The record is not copyable, so this pointer cannot come to name another record's set.
    delimiters = &ownDelimiters;
}

bool CStringU::IsBlank() const
{
    const char* text = GetUtf8();
    if (IsPlain())
    {
        // Plain text knows only the blank and the tab as blank characters.
        for (; *text != 0; ++text)
        {
            if (*text != ' ' && *text != '\t')
                return false;
        }
        return true;
    }
    std::int64_t pos = 0;
    while (text[pos] != 0)
    {
        if (!gIsWhiteSpace(gUtf8Decode(text, pos, &pos)))
            return false;
    }
    return true;
}

std::int64_t gCompareNoCaseA(const CStringU& text, const char* other)
{
    return gUtf8CompareNoCase(text.GetUtf8(), other ? other : "");
}

bool gIsEmptyA(const CStringU& text)
{
    return text.GetStoredLength() == 0;
}

int gStricmp(const char* a, const char* b)
{
    // ASCII letters folded to lower case, every other byte compared as it is (the C
    // locale's rule), bytes taken as unsigned values.
    const auto* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++pa, ++pb)
    {
        const int ca = gAsciiToLower(*pa);
        const int cb = gAsciiToLower(*pb);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}
