// Searches in UTF-8 text: single characters, substrings and sets of characters, forward
// and reverse, exact and case-insensitive, giving byte positions or character indexes;
// the character-offset walk; and the iterator forms CStringU::FindWide and
// CStringU::FindText.
//
// Exact-byte searches leave the work to the C library (strchr, strstr, strncmp); the
// others decode one character at a time, so a substring search costs about text
// characters times pattern characters. Reverse searches never read before the start of
// the text, and a start position past the end is read as the end.
#include "strings/Utf8Search.h"
#include "strings/Utf8Bytes.h"

#include <cstring>
#include <string>

namespace
{

const char* gOrEmpty(const char* text)
{
    return text ? text : "";
}

const char16_t* gOrEmpty(const char16_t* units)
{
    return units ? units : u"";
}

// The UTF-8 form of zero-terminated UTF-16 units, without a marker.
std::string gEncodeUnits(const char16_t* units)
{
    units = gOrEmpty(units);
    const std::int64_t withTerminator = gUtf8EncodeWide(units, nullptr);
    std::string out(static_cast<std::size_t>(withTerminator - 1), '\0');
    gUtf8EncodeWide(units, out.data());
    return out;
}

std::int64_t gUnitCount(const char16_t* units)
{
    std::int64_t n = 0;
    while (units[n] != 0)
        ++n;
    return n;
}

// The start position of a reverse search: negative stays negative (nothing to test), a
// position past the end is read as the end.
std::int64_t gClampStart(const char* text, std::int64_t start)
{
    if (start < 0)
        return start;
    const auto length = static_cast<std::int64_t>(std::strlen(text));
    return start > length ? length : start;
}

// One character back from pos (> 0): back one byte, then over continuation bytes,
// examining at most four bytes and never stepping before position 0.
std::int64_t gStepBack(const char* text, std::int64_t pos)
{
    --pos;
    for (int examined = 1; examined < 4 && pos > 0 && gIsContinuation(text[pos]); ++examined)
        --pos;
    return pos;
}

// The character at pos and the position after it; 0 (not moving) at the end.
char16_t gCharAt(const char* text, std::int64_t pos, std::int64_t* next)
{
    if (text[pos] == 0)
    {
        *next = pos;
        return 0;
    }
    return gUtf8Decode(text, pos, next);
}

// What a forward character walk reports: a byte position or a character index.
enum class TeResult
{
    kBytePosition,
    kCharIndex,
};

// Walks the characters of the text and returns the first at which matches(pos, ch) holds.
// The end of the text is never tested.
template <class Matches> std::int64_t gFindForward(const char* text, TeResult result, Matches matches)
{
    std::int64_t pos = 0;
    std::int64_t index = 0;
    while (text[pos] != 0)
    {
        std::int64_t next;
        const char16_t ch = gUtf8Decode(text, pos, &next);
        if (matches(ch))
            return result == TeResult::kBytePosition ? pos : index;
        pos = next;
        ++index;
    }
    return -1;
}

// Tests the start position and then each earlier character start down to 0; the end of
// the text (a start at the terminator) is never a hit.
template <class Matches> std::int64_t gFindCharBackward(const char* text, std::int64_t start, Matches matches)
{
    std::int64_t pos = gClampStart(text, start);
    while (pos >= 0)
    {
        std::int64_t next;
        if (text[pos] != 0 && matches(gCharAt(text, pos, &next)))
            return pos;
        if (pos == 0)
            break;
        pos = gStepBack(text, pos);
    }
    return -1;
}

// The substring walk: at each character start from byte 0, comparesAt(pos) == 0 is a
// hit; a miss at the end of the text ends the search. The comparison is the n-character
// comparison of the pattern, so an empty pattern matches at once.
template <class ComparesAt>
std::int64_t gFindSubstring(const char* text, TeResult result, ComparesAt comparesAt)
{
    std::int64_t pos = 0;
    std::int64_t index = 0;
    for (;;)
    {
        if (comparesAt(pos) == 0)
            return result == TeResult::kBytePosition ? pos : index;
        if (text[pos] == 0)
            return -1;
        gUtf8Decode(text, pos, &pos);
        ++index;
    }
}

// The case-insensitive reverse substring walk: comparesAt(pos) == 0 at the start position
// or at an earlier character start.
template <class ComparesAt>
std::int64_t gFindSubstringBackward(const char* text, std::int64_t start, ComparesAt comparesAt)
{
    std::int64_t pos = gClampStart(text, start);
    while (pos >= 0)
    {
        if (comparesAt(pos) == 0)
            return pos;
        if (pos == 0)
            break;
        pos = gStepBack(text, pos);
    }
    return -1;
}

// Tests every byte position from the start down to 0 for the bytes of the pattern.
std::int64_t gFindBytesBackward(const char* text, const char* pattern, std::size_t length, std::int64_t start)
{
    for (std::int64_t pos = gClampStart(text, start); pos >= 0; --pos)
        if (std::strncmp(text + pos, pattern, length) == 0)
            return pos;
    return -1;
}

std::int64_t gFindBytes(const char* text, const char* pattern)
{
    const char* hit = std::strstr(text, pattern);
    return hit ? hit - text : -1;
}

// Set membership: members decoded from UTF-8 text or taken unit by unit, folded when
// foldMembers; the tested character is folded by the caller.
bool gSetHolds(const char* set, char16_t ch, bool foldMembers)
{
    std::int64_t pos = 0;
    while (set[pos] != 0)
    {
        char16_t member = gUtf8Decode(set, pos, &pos);
        if (foldMembers)
            member = gToLowerChar(member);
        if (member == ch)
            return true;
    }
    return false;
}

bool gSetHolds(const char16_t* set, char16_t ch, bool foldMembers)
{
    for (; *set != 0; ++set)
        if ((foldMembers ? gToLowerChar(*set) : *set) == ch)
            return true;
    return false;
}

} // namespace

// ---- single characters ----

std::int64_t gUtf8FindChar(const char* text, char16_t ch)
{
    text = gOrEmpty(text);
    if (ch < 0x80)
    {
        // NOTE: as strchr, a search for 0 finds the terminator, at the text's byte length.
        const char* hit = std::strchr(text, static_cast<char>(ch));
        return hit ? hit - text : -1;
    }
    char encoded[4] = {};
    gUtf8EncodeChar(ch, encoded);
    return gFindBytes(text, encoded);
}

std::int64_t gUtf8ReverseFindChar(const char* text, char16_t ch, std::int64_t start)
{
    text = gOrEmpty(text);
    // The byte test at each position from the start down gives what strrchr gives from
    // the end, for ASCII and for the 2- and 3-byte encodings alike.
    char encoded[4] = {};
    const int length = gUtf8EncodeChar(ch, encoded);
    return gFindBytesBackward(text, encoded, static_cast<std::size_t>(length), start);
}

std::int64_t gUtf8FindCharIndex(const char* text, char16_t ch)
{
    return gFindForward(gOrEmpty(text), TeResult::kCharIndex, [ch](char16_t c) { return c == ch; });
}

std::int64_t gUtf8FindCharNoCase(const char* text, char16_t ch)
{
    const char16_t folded = gToLowerChar(ch);
    return gFindForward(gOrEmpty(text), TeResult::kBytePosition,
                        [folded](char16_t c) { return gToLowerChar(c) == folded; });
}

std::int64_t gUtf8ReverseFindCharNoCase(const char* text, char16_t ch, std::int64_t start)
{
    const char16_t folded = gToLowerChar(ch);
    return gFindCharBackward(gOrEmpty(text), start,
                             [folded](char16_t c) { return gToLowerChar(c) == folded; });
}

std::int64_t gUtf8FindCharIndexNoCase(const char* text, char16_t ch)
{
    const char16_t folded = gToLowerChar(ch);
    return gFindForward(gOrEmpty(text), TeResult::kCharIndex,
                        [folded](char16_t c) { return gToLowerChar(c) == folded; });
}

// ---- substrings ----

std::int64_t gUtf8FindText(const char* text, const char* pattern)
{
    return gFindBytes(gOrEmpty(text), gOrEmpty(pattern));
}

std::int64_t gUtf8FindWide(const char* text, const char16_t* pattern)
{
    // NOTE: the pattern's UTF-8 form lives on the heap whatever its length, so long
    // patterns need no second path.
    return gFindBytes(gOrEmpty(text), gEncodeUnits(pattern).c_str());
}

std::int64_t gUtf8ReverseFindText(const char* text, const char* pattern, std::int64_t start)
{
    pattern = gOrEmpty(pattern);
    return gFindBytesBackward(gOrEmpty(text), pattern, std::strlen(pattern), start);
}

std::int64_t gUtf8ReverseFindWide(const char* text, const char16_t* pattern, std::int64_t start)
{
    const std::string bytes = gEncodeUnits(pattern);
    return gFindBytesBackward(gOrEmpty(text), bytes.c_str(), bytes.size(), start);
}

std::int64_t gUtf8FindTextIndex(const char* text, const char* pattern)
{
    text = gOrEmpty(text);
    pattern = gOrEmpty(pattern);
    const auto n = static_cast<std::uint64_t>(gUtf8Length(pattern));
    return gFindSubstring(text, TeResult::kCharIndex,
                          [&](std::int64_t pos) { return gUtf8CompareN(text + pos, pattern, n); });
}

std::int64_t gUtf8FindWideIndex(const char* text, const char16_t* pattern)
{
    text = gOrEmpty(text);
    pattern = gOrEmpty(pattern);
    const auto n = static_cast<std::uint64_t>(gUnitCount(pattern));
    return gFindSubstring(text, TeResult::kCharIndex,
                          [&](std::int64_t pos) { return gUtf8CompareWideN(text + pos, pattern, n); });
}

std::int64_t gUtf8FindNoCase(const char* text, const char* pattern)
{
    text = gOrEmpty(text);
    pattern = gOrEmpty(pattern);
    const auto n = static_cast<std::uint64_t>(gUtf8Length(pattern));
    return gFindSubstring(text, TeResult::kBytePosition,
                          [&](std::int64_t pos) { return gUtf8CompareNoCaseN(text + pos, pattern, n); });
}

std::int64_t gUtf8FindWideNoCase(const char* text, const char16_t* pattern)
{
    text = gOrEmpty(text);
    pattern = gOrEmpty(pattern);
    const auto n = static_cast<std::uint64_t>(gUnitCount(pattern));
    return gFindSubstring(text, TeResult::kBytePosition,
                          [&](std::int64_t pos) { return gUtf8CompareWideNoCaseN(text + pos, pattern, n); });
}

std::int64_t gUtf8FindIndexNoCase(const char* text, const char* pattern)
{
    text = gOrEmpty(text);
    pattern = gOrEmpty(pattern);
    const auto n = static_cast<std::uint64_t>(gUtf8Length(pattern));
    return gFindSubstring(text, TeResult::kCharIndex,
                          [&](std::int64_t pos) { return gUtf8CompareNoCaseN(text + pos, pattern, n); });
}

std::int64_t gUtf8FindWideIndexNoCase(const char* text, const char16_t* pattern)
{
    text = gOrEmpty(text);
    pattern = gOrEmpty(pattern);
    const auto n = static_cast<std::uint64_t>(gUnitCount(pattern));
    return gFindSubstring(text, TeResult::kCharIndex,
                          [&](std::int64_t pos) { return gUtf8CompareWideNoCaseN(text + pos, pattern, n); });
}

std::int64_t gUtf8ReverseFindNoCase(const char* text, const char* pattern, std::int64_t start)
{
    text = gOrEmpty(text);
    pattern = gOrEmpty(pattern);
    const auto n = static_cast<std::uint64_t>(gUtf8Length(pattern));
    return gFindSubstringBackward(
        text, start, [&](std::int64_t pos) { return gUtf8CompareNoCaseN(text + pos, pattern, n); });
}

std::int64_t gUtf8ReverseFindWideNoCase(const char* text, const char16_t* pattern, std::int64_t start)
{
    text = gOrEmpty(text);
    pattern = gOrEmpty(pattern);
    const auto n = static_cast<std::uint64_t>(gUnitCount(pattern));
    return gFindSubstringBackward(
        text, start, [&](std::int64_t pos) { return gUtf8CompareWideNoCaseN(text + pos, pattern, n); });
}

// ---- sets of characters ----

std::int64_t gUtf8FindOneOf(const char* text, const char* set)
{
    set = gOrEmpty(set);
    return gFindForward(gOrEmpty(text), TeResult::kBytePosition,
                        [set](char16_t c) { return gSetHolds(set, c, false); });
}

std::int64_t gUtf8FindOneOfWide(const char* text, const char16_t* set)
{
    set = gOrEmpty(set);
    return gFindForward(gOrEmpty(text), TeResult::kBytePosition,
                        [set](char16_t c) { return gSetHolds(set, c, false); });
}

std::int64_t gUtf8FindOneOfWideIndex(const char* text, const char16_t* set)
{
    set = gOrEmpty(set);
    return gFindForward(gOrEmpty(text), TeResult::kCharIndex,
                        [set](char16_t c) { return gSetHolds(set, c, false); });
}

std::int64_t gUtf8ReverseFindOneOf(const char* text, const char* set, std::int64_t start)
{
    set = gOrEmpty(set);
    return gFindCharBackward(gOrEmpty(text), start, [set](char16_t c) { return gSetHolds(set, c, false); });
}

std::int64_t gUtf8ReverseFindOneOfWide(const char* text, const char16_t* set, std::int64_t start)
{
    set = gOrEmpty(set);
    return gFindCharBackward(gOrEmpty(text), start, [set](char16_t c) { return gSetHolds(set, c, false); });
}

std::int64_t gUtf8FindOneOfNoCase(const char* text, const char* set)
{
    set = gOrEmpty(set);
    return gFindForward(gOrEmpty(text), TeResult::kBytePosition,
                        [set](char16_t c) { return gSetHolds(set, gToLowerChar(c), true); });
}

std::int64_t gUtf8FindOneOfWideNoCase(const char* text, const char16_t* set)
{
    set = gOrEmpty(set);
    return gFindForward(gOrEmpty(text), TeResult::kBytePosition,
                        [set](char16_t c) { return gSetHolds(set, gToLowerChar(c), true); });
}

std::int64_t gUtf8FindOneOfWideIndexNoCase(const char* text, const char16_t* set)
{
    set = gOrEmpty(set);
    return gFindForward(gOrEmpty(text), TeResult::kCharIndex,
                        [set](char16_t c) { return gSetHolds(set, gToLowerChar(c), true); });
}

std::int64_t gUtf8FindOneOfFoldedNoCase(const char* text, const char16_t* foldedSet)
{
    foldedSet = gOrEmpty(foldedSet);
    return gFindForward(gOrEmpty(text), TeResult::kBytePosition,
                        [foldedSet](char16_t c) { return gSetHolds(foldedSet, gToLowerChar(c), false); });
}

std::int64_t gUtf8ReverseFindOneOfFoldedNoCase(const char* text, const char16_t* foldedSet,
                                               std::int64_t start)
{
    foldedSet = gOrEmpty(foldedSet);
    return gFindCharBackward(gOrEmpty(text), start,
                             [foldedSet](char16_t c)
                             { return gSetHolds(foldedSet, gToLowerChar(c), false); });
}

std::int64_t gUtf8ReverseFindOneOfNoCase(const char* text, const char* foldedSet, std::int64_t start)
{
    foldedSet = gOrEmpty(foldedSet);
    return gFindCharBackward(gOrEmpty(text), start,
                             [foldedSet](char16_t c)
                             { return gSetHolds(foldedSet, gToLowerChar(c), false); });
}

std::int64_t gUtf8CharOffset(const char* text, std::uint64_t n)
{
    text = gOrEmpty(text);
    std::int64_t pos = 0;
    for (std::uint64_t i = 0; i < n && text[pos] != 0; ++i)
        gUtf8Decode(text, pos, &pos);
    return pos;
}

// ---- iterator forms ----

TUtf8Iter CStringU::FindWide(const char16_t* set, const TUtf8Iter& start) const
{
    const CStringU key(gOrEmpty(set));
    const std::int64_t from = start.GetPosition();
    // NOTE: a start outside the text finds nothing rather than reading outside it.
    if (from < 0 || from > GetByteLength())
        return End();
    const std::int64_t hit = gUtf8FindOneOf(GetUtf8() + from, key.GetUtf8());
    return hit < 0 ? End() : TUtf8Iter(this, from + hit);
}

TUtf8Iter CStringU::FindText(const char* key) const
{
    const CStringU keyText(gOrEmpty(key));
    const std::int64_t hit = gFindBytes(GetUtf8(), keyText.GetUtf8());
    return hit < 0 ? End() : TUtf8Iter(this, hit);
}
