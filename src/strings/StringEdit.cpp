// Editing operations of CStringU: substrings by character, by byte and by iterator,
// trimming of white space and of given characters, quoting, replacing characters and
// texts, deleting and inserting at iterators, and the byte-limited prefix gCStringULeft.
//
// Every piece is cut from the text (the bytes after the marker) and rebuilt by the
// source-kind rule: a piece of UTF-8 text is re-read with encoding kind 3 (marked only when
// it begins with ASCII and holds a higher byte later), a piece of plain text keeps its
// bytes. Positions and counts from callers are clamped to the text, and every walk stops
// at the terminating zero, so no iterator or count can make an operation read or write
// outside the string. Plain text is cut and trimmed byte-wise; only UTF-8 text is walked
// character by character, and only the replacements convert whole strings to UTF-16.
#include "strings/AsciiChars.h"
#include "strings/CStringU.h"
#include "strings/Utf8Bytes.h"
#include "strings/Utf8Search.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

std::uint64_t gTextLength(const CStringU& s)
{
    return static_cast<std::uint64_t>(s.GetByteLength());
}

// A position clamped into [0, length].
std::uint64_t gClamp(std::int64_t position, std::uint64_t length)
{
    if (position <= 0)
        return 0;
    return std::min(static_cast<std::uint64_t>(position), length);
}

std::uint64_t gAddSaturated(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                             : a + b;
}

// The bytes [first, first + count) of the source's text, clamped to the text, rebuilt by
// the source-kind rule.
CStringU gPiece(const CStringU& source, std::uint64_t first, std::uint64_t count = kWholeText)
{
    const std::uint64_t length = gTextLength(source);
    if (first >= length)
        return CStringU();
    count = std::min(count, length - first);
    return CStringU(source.GetUtf8() + first, source.IsUtf8() ? kStrUtf8IfHigh : kStrBytes, count);
}

// The position after the character at pos: one byte, then every continuation byte, never
// beyond the text's length or over the terminator.
std::uint64_t gCharEnd(const char* text, std::uint64_t pos, std::uint64_t length)
{
    if (pos >= length || text[pos] == 0)
        return pos;
    ++pos;
    while (pos < length && gIsContinuation(text[pos]))
        ++pos;
    return pos;
}

// The string an iterator walks, or the fallback for an iterator that names none.
const CStringU& gWalked(const TUtf8Iter& it, const CStringU& fallback)
{
    return it.GetString() ? *it.GetString() : fallback;
}

bool gAtTerminator(const TUtf8Iter& it)
{
    return *it.GetPointer() == 0;
}

// Byte offset after the first n characters (the character offset rule); plain text
// answers n itself, which callers clamp.
std::uint64_t gCharOffset(const CStringU& s, std::uint64_t n)
{
    if (s.IsPlain())
        return n;
    if (n == 0)
        return 0;
    const char* text = s.GetUtf8();
    std::int64_t pos = 0;
    std::uint64_t count = 0;
    while (text[pos] != 0)
    {
        const char16_t ch = gUtf8Decode(text, pos, &pos);
        if (++count == n || ch == 0)
            return static_cast<std::uint64_t>(pos);
    }
    return gTextLength(s);
}

// Membership in a set given as text: the members decoded one at a time, compared as
// 16-bit values.
bool gSetHolds(const char* members, char16_t ch)
{
    std::int64_t pos = 0;
    while (members[pos] != 0)
        if (gUtf8Decode(members, pos, &pos) == ch)
            return true;
    return false;
}

// The kept byte length after trimming characters that pass the test from the right: the
// end of the last character that fails it; allMembers tells whether every character passed.
template <class Test> std::uint64_t gTrimRightLength(const CStringU& s, Test passes, bool* allMembers)
{
    *allMembers = false;
    if (gTextLength(s) == 0)
        return 0;
    TUtf8Iter it = s.End();
    it.Prev();
    while (passes(it.Current()) && it.GetPosition() > 0)
        it.Prev();
    if (passes(it.Current()))
    {
        *allMembers = true;
        return 0;
    }
    return gCharEnd(s.GetUtf8(), static_cast<std::uint64_t>(it.GetPosition()), gTextLength(s));
}

// Byte position after the leading run of characters that pass the test.
template <class Test> std::uint64_t gLeadingRunEnd(const CStringU& s, Test passes)
{
    TUtf8Iter it = s.Begin();
    while (!gAtTerminator(it) && passes(it.Current()))
        it.Next();
    return static_cast<std::uint64_t>(it.GetPosition());
}

// ASCII white space (0x09-0x0D, 0x20) removed at both ends of the bytes.
std::string gTrimAsciiBlanks(const std::string& bytes)
{
    std::size_t first = 0;
    std::size_t last = bytes.size();
    while (first < last && gIsAsciiSpace(bytes[first]))
        ++first;
    while (last > first && gIsAsciiSpace(bytes[last - 1]))
        --last;
    return bytes.substr(first, last - first);
}

// Whether the text has at least two characters and both its first and last are quote
// marks; inner receives the bytes between them.
bool gIsQuoted(const CStringU& s, std::uint64_t* innerFirst, std::uint64_t* innerCount)
{
    const std::uint64_t length = gTextLength(s);
    if (length == 0)
        return false;
    const char* text = s.GetUtf8();
    const std::uint64_t lastStart = static_cast<std::uint64_t>(gUtf8PrevChar(text + length, text) - text);
    if (lastStart == 0)
        return false;
    std::int64_t afterFirst = 0;
    const char16_t first = gUtf8Decode(text, 0, &afterFirst);
    const char16_t last =
        text[lastStart] == 0 ? u'\0' : gUtf8Decode(text, static_cast<std::int64_t>(lastStart), nullptr);
    if (!gIsQuoteMark(first) || !gIsQuoteMark(last))
        return false;
    // NOTE: a malformed lead byte can make the first character's bytes reach into the last
    // one; the inner part is then empty rather than of negative length.
    *innerFirst = static_cast<std::uint64_t>(afterFirst);
    *innerCount = lastStart > *innerFirst ? lastStart - *innerFirst : 0;
    return true;
}

// Replaces every non-overlapping occurrence, left to right; an empty old text replaces
// nothing. Returns the number of replacements.
template <class Text> int gReplaceAll(Text& text, const Text& oldText, const Text& newText)
{
    if (oldText.empty())
        return 0;
    Text result;
    int count = 0;
    std::size_t from = 0;
    for (std::size_t at = text.find(oldText); at != Text::npos; at = text.find(oldText, from))
    {
        result.append(text, from, at - from);
        result.append(newText);
        from = at + oldText.size();
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(text, from, Text::npos);
    text = std::move(result);
    return count;
}

int gReplaceUnits(CStringW& text, char16_t oldUnit, char16_t newUnit)
{
    int count = 0;
    for (char16_t& unit : text)
        if (unit == oldUnit)
        {
            unit = newUnit;
            ++count;
        }
    return count;
}

CStringW gLowerWide(CStringW text)
{
    for (char16_t& unit : text)
        unit = gToLowerChar(unit);
    return text;
}

// Whether a character of the text, folded by the fold, equals ch.
template <class Fold> bool gTextHolds(const char* text, char16_t ch, Fold fold)
{
    std::int64_t pos = 0;
    while (text[pos] != 0)
        if (fold(gUtf8Decode(text, pos, &pos)) == ch)
            return true;
    return false;
}

} // namespace

// ---- substrings ----

std::int64_t CStringU::CharToByteOffset(std::uint64_t n) const
{
    const std::uint64_t offset = gCharOffset(*this, n);
    return static_cast<std::int64_t>(std::min<std::uint64_t>(
        offset, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
}

CStringU CStringU::Mid(std::uint64_t first, std::uint64_t count) const
{
    const std::uint64_t begin = gCharOffset(*this, first);
    const std::uint64_t end = gCharOffset(*this, gAddSaturated(first, count));
    if (end <= begin)
        return CStringU();
    return gPiece(*this, begin, end - begin);
}

CStringU CStringU::MidFrom(std::uint64_t first) const
{
    return gPiece(*this, gCharOffset(*this, first));
}

CStringU CStringU::MidBytes(std::uint64_t first, std::uint64_t count) const
{
    return gPiece(*this, first, count);
}

CStringU CStringU::LeftBytes(std::uint64_t count) const
{
    return gPiece(*this, 0, count);
}

CStringU CStringU::Left(std::uint64_t count) const
{
    return gPiece(*this, 0, gCharOffset(*this, count));
}

CStringU CStringU::LeftOfPosition(const TUtf8Iter& pos) const
{
    return gPiece(*this, 0, gClamp(pos.GetPosition(), gTextLength(*this)));
}

CStringU CStringU::FromPosition(const TUtf8Iter& pos) const
{
    const CStringU& walked = gWalked(pos, *this);
    return gPiece(walked, gClamp(pos.GetPosition(), gTextLength(walked)));
}

CStringU CStringU::MidFromPosition(const TUtf8Iter& pos, std::uint64_t count) const
{
    const CStringU& walked = gWalked(pos, *this);
    const std::uint64_t length = gTextLength(walked);
    const char* text = walked.GetUtf8();
    const std::uint64_t begin = gClamp(pos.GetPosition(), length);
    // NOTE: a count beyond the characters that remain stops at the end of the text.
    std::uint64_t end = begin;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::uint64_t next = gCharEnd(text, end, length);
        if (next == end)
            break;
        end = next;
    }
    return gPiece(walked, begin, end - begin);
}

char16_t CStringU::LastChar() const
{
    const std::uint64_t length = gTextLength(*this);
    if (length == 0)
        return 0;
    const char* text = GetUtf8();
    const char* last = gUtf8PrevChar(text + length, text);
    return *last == 0 ? u'\0' : gUtf8Decode(last, 0, nullptr);
}

// ---- trimming ----

CStringU CStringU::TrimLeft() const
{
    return gPiece(*this, gLeadingRunEnd(*this, gIsWhiteSpace));
}

CStringU& CStringU::TrimLeftInPlace()
{
    *this = TrimLeft();
    return *this;
}

CStringU CStringU::TrimRight() const
{
    bool allBlank = false;
    const std::uint64_t kept = gTrimRightLength(*this, gIsWhiteSpace, &allBlank);
    return gPiece(*this, 0, kept);
}

CStringU& CStringU::TrimRightInPlace()
{
    *this = TrimRight();
    return *this;
}

CStringU CStringU::Trim() const
{
    if (IsUtf8())
        return TrimLeft().TrimRight();
    return FromRaw(gTrimAsciiBlanks(m_bytes));
}

CStringU& CStringU::TrimInPlace()
{
    if (IsUtf8())
        *this = TrimLeft().TrimRight();
    else
        m_bytes = gTrimAsciiBlanks(m_bytes);
    return *this;
}

CStringU CStringU::TrimLeftChars(const CStringU& set) const
{
    const char* members = set.GetUtf8();
    return gPiece(*this, gLeadingRunEnd(*this, [members](char16_t ch) { return gSetHolds(members, ch); }));
}

CStringU& CStringU::TrimLeftCharsInPlace(const CStringU& set)
{
    *this = TrimLeftChars(set);
    return *this;
}

CStringU& CStringU::TrimRightChars(const CStringU& set)
{
    const char* members = set.GetUtf8();
    const auto isMember = [members](char16_t ch) { return ch != 0 && gSetHolds(members, ch); };
    if (gTextLength(*this) == 0 || !isMember(LastChar()))
        return *this; // nothing to trim: the string is not rebuilt
    bool allMembers = false;
    const std::uint64_t kept = gTrimRightLength(*this, isMember, &allMembers);
    // NOTE: a text made only of set characters is kept whole.
    *this = gPiece(*this, 0, allMembers ? gTextLength(*this) : kept);
    return *this;
}

CStringU CStringU::TrimRightCharsCopy(const CStringU& set) const
{
    CStringU copy(*this);
    copy.TrimRightChars(set);
    return copy;
}

CStringU CStringU::SpanIncluding(const CStringU& set) const
{
    const CStringW members = set.ToWide();
    return LeftBytes(
        gLeadingRunEnd(*this, [&members](char16_t ch) { return members.find(ch) != CStringW::npos; }));
}

CStringU CStringU::SpanExcluding(const CStringU& set) const
{
    const CStringW members = set.ToWide();
    return LeftBytes(
        gLeadingRunEnd(*this, [&members](char16_t ch) { return members.find(ch) == CStringW::npos; }));
}

// ---- quoting ----

CStringU& CStringU::Unquote()
{
    std::uint64_t innerFirst = 0;
    std::uint64_t innerCount = 0;
    if (gIsQuoted(*this, &innerFirst, &innerCount))
        *this = gPiece(*this, innerFirst, innerCount);
    return *this;
}

CStringU CStringU::UnquoteCopy() const
{
    CStringU copy(*this);
    copy.Unquote();
    return copy;
}

CStringU& CStringU::Quote()
{
    const CStringU quote("\"");
    if (gTextLength(*this) == 0)
    {
        *this = CStringU("\"\"");
        return *this;
    }
    std::uint64_t innerFirst = 0;
    std::uint64_t innerCount = 0;
    if (gIsQuoted(*this, &innerFirst, &innerCount))
        return *this;
    *this += quote;
    *this = quote + *this;
    return *this;
}

CStringU CStringU::QuoteCopy() const
{
    CStringU copy(*this);
    copy.Quote();
    return copy;
}

// ---- replacing ----

int CStringU::Replace(char16_t oldChar, char16_t newChar)
{
    if (oldChar == 0 || newChar == 0)
        return 0;
    if (IsUtf8() || newChar > 127)
    {
        if (!gTextHolds(GetUtf8(), oldChar, [](char16_t ch) { return ch; }))
            return 0;
        CStringW wide = ToWide();
        const int count = gReplaceUnits(wide, oldChar, newChar);
        SetFromWide(wide);
        return count;
    }
    if (oldChar >= 128)
        return 0;
    int count = 0;
    for (char& byte : m_bytes)
        if (byte == static_cast<char>(oldChar))
        {
            byte = static_cast<char>(newChar);
            ++count;
        }
    return count;
}

int CStringU::ReplaceNoCase(char16_t oldChar, char16_t newChar)
{
    if (oldChar == 0 || newChar == 0)
        return 0;
    if (IsUtf8() || newChar > 127)
    {
        if (!gTextHolds(GetUtf8(), gToLowerChar(oldChar), gToLowerChar))
            return 0;
        CStringW wide = ToWide();
        int count = gReplaceUnits(wide, oldChar, newChar);
        const char16_t lower = gToLowerChar(oldChar);
        if (lower != oldChar)
            count += gReplaceUnits(wide, lower, newChar);
        const char16_t upper = gToUpperChar(oldChar);
        if (upper != oldChar)
            count += gReplaceUnits(wide, upper, newChar);
        SetFromWide(wide);
        return count;
    }
    if (oldChar >= 128)
        return 0;
    const char folded = gAsciiToLower(static_cast<char>(oldChar));
    int count = 0;
    for (char& byte : m_bytes)
        if (gAsciiToLower(byte) == folded)
        {
            byte = static_cast<char>(newChar);
            ++count;
        }
    return count;
}

int CStringU::Replace(const CStringU& oldText, const CStringU& newText)
{
    // NOTE: an empty old text replaces nothing and leaves the string as it is.
    if (*oldText.GetUtf8() == 0)
        return 0;
    if (IsUtf8() || newText.IsUtf8())
    {
        if (std::strstr(GetUtf8(), oldText.GetUtf8()) == nullptr)
            return 0;
        CStringW wide = ToWide();
        const int count = gReplaceAll(wide, oldText.ToWide(), newText.ToWide());
        SetFromWide(wide);
        return count;
    }
    // UTF-8 old text cannot occur in plain text.
    if (!oldText.IsPlain())
        return 0;
    return gReplaceAll(m_bytes, oldText.Stored(), newText.Stored());
}

int CStringU::ReplaceNoCase(const CStringU& oldText, const CStringU& newText)
{
    if (*oldText.GetUtf8() == 0 || gUtf8FindNoCase(GetUtf8(), oldText.GetUtf8()) < 0)
        return 0;
    const CStringW wide = ToWide();
    const CStringW lowerWide = gLowerWide(wide);
    const CStringW lowerOld = gLowerWide(oldText.ToWide());
    const CStringW wideNew = newText.ToWide();
    // Occurrences are found in the lower-case copy; one unit lowers to one unit, so their
    // positions are those of the string's own conversion.
    CStringW result;
    int count = 0;
    std::size_t from = 0;
    if (!lowerOld.empty())
    {
        for (std::size_t at = lowerWide.find(lowerOld); at != CStringW::npos;
             at = lowerWide.find(lowerOld, from))
        {
            result.append(wide, from, at - from);
            result.append(wideNew);
            from = at + lowerOld.size();
            ++count;
        }
    }
    result.append(wide, from, CStringW::npos);
    SetFromWide(result);
    return count;
}

// ---- deleting and inserting ----

std::int64_t CStringU::Delete(const TUtf8Iter& at)
{
    const std::uint64_t length = gTextLength(*this);
    const std::int64_t position = at.GetPosition();
    // NOTE: at the end (or outside the text) there is no character to delete.
    if (position < 0 || static_cast<std::uint64_t>(position) >= length || GetUtf8()[position] == 0)
        return GetLength();
    const std::uint64_t first = static_cast<std::uint64_t>(position);
    const std::uint64_t after = gCharEnd(GetUtf8(), first, length);
    CStringU result = gPiece(*this, 0, first);
    result += gPiece(*this, after);
    *this = std::move(result);
    return GetLength();
}

std::int64_t CStringU::Delete(const TUtf8Iter& from, const TUtf8Iter& to)
{
    const std::uint64_t length = gTextLength(*this);
    const std::uint64_t first = gClamp(from.GetPosition(), length);
    const std::uint64_t last = gClamp(to.GetPosition(), length);
    if (last <= first)
        return GetLength();
    CStringU result = gPiece(*this, 0, first);
    result += gPiece(*this, last);
    *this = std::move(result);
    return GetLength();
}

std::int64_t CStringU::Insert(const TUtf8Iter& at, char16_t ch)
{
    const std::uint64_t position = gClamp(at.GetPosition(), gTextLength(*this));
    CStringU result = gPiece(*this, 0, position);
    result.AppendChar(ch);
    result += gPiece(*this, position);
    *this = std::move(result);
    return GetLength();
}

std::int64_t CStringU::Insert(const TUtf8Iter& at, const CStringU& text)
{
    const std::uint64_t position = gClamp(at.GetPosition(), gTextLength(*this));
    CStringU result = gPiece(*this, 0, position);
    result += text;
    result += gPiece(*this, position);
    *this = std::move(result);
    return GetLength();
}

// ---- byte-limited prefix ----

CStringU gCStringULeft(const CStringU& text, std::uint64_t n)
{
    const std::uint64_t length = gTextLength(text);
    if (n >= length)
        return text;
    const char* bytes = text.GetUtf8();
    std::uint64_t p = 0;
    while (p < n && p != length)
    {
        ++p;
        while (p < length && gIsContinuation(bytes[p]))
            ++p;
    }
    return gPiece(text, 0, p);
}
