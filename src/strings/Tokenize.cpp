// Character sets and the tokenizer with which the readers, the option parser and the
// reports split lines, plus the blank test of CStringU and a few small comparison
// wrappers used by the readers.
//
// A token is a run of characters that are not in the delimiter set; runs of delimiters
// never produce empty tokens. Sets are short strings decoded afresh on every membership
// test, so a token costs one decode of each of its characters per member of the set.
// Delimiters are whole characters: no byte inside a multi-byte character ever splits a
// token. Every walk is bounded by the text's byte length, never by a byte beyond it.
#include "strings/CStringU.h"
#include "strings/Utf8Search.h"

namespace
{

bool gIsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A byte range of a text walked one character at a time, as TUtf8Iter::Next moves.
class TTextWalk
{
public:
    explicit TTextWalk(const CStringU& text) : m_text(text.GetUtf8()), m_length(text.GetByteLength()) {}

    std::int64_t Length() const { return m_length; }

    // The position after the character at pos (pos must lie before the end).
    std::int64_t Step(std::int64_t pos) const
    {
        ++pos;
        while (pos < m_length && gIsContinuationByte(m_text[pos]))
            ++pos;
        return pos;
    }

    // The character at pos; a zero byte gives 0 without decoding.
    char16_t CharAt(std::int64_t pos) const
    {
        return m_text[pos] == 0 ? u'\0' : gUtf8Decode(m_text, pos, nullptr);
    }

    const char* At(std::int64_t pos) const { return m_text + pos; }

private:
    const char* m_text;    // the text after the marker; not owned
    std::int64_t m_length; // its byte length
};

} // namespace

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
    const TTextWalk text(walked);
    const std::int64_t end = text.Length();
    std::int64_t p = cursor ? cursor->GetPosition() : 0;
    // NOTE: a cursor outside its text (left on a string that was shortened since) is
    // taken as standing at the nearer edge instead of reading outside the text.
    if (p < 0)
        p = 0;
    if (p > end)
        p = end;

    auto isDelimiter = [&](std::int64_t pos) { return delimiters.Contains(text.CharAt(pos)); };

    while (p < end && isDelimiter(p))
        p = text.Step(p);

    const std::int64_t start = p;
    // The first character is taken without a second test. When nothing is left the token
    // is empty and ends where it starts: at the end of the walked text.
    std::int64_t stop = p < end ? text.Step(p) : p;
    while (stop < end && !isDelimiter(stop))
        stop = text.Step(stop);

    if (cursor)
    {
        // Leave the cursor on the first character of the next token, or at the end.
        std::int64_t next = stop;
        while (next < end && isDelimiter(next))
            next = text.Step(next);
        cursor->SetPosition(next);
    }

    return CStringU(text.At(start), source.IsUtf8() ? kStrUtf8IfHigh : kStrBytes,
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
        const int ca = (*pa >= 'A' && *pa <= 'Z') ? *pa + 32 : *pa;
        const int cb = (*pb >= 'A' && *pb <= 'Z') ? *pb + 32 : *pb;
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}
