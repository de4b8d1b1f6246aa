// CStringU, the system's text type: names, paths, messages and report lines.
//
// The text is kept in an 8-bit byte string. ASCII text is stored plain; every other text
// is UTF-8, told apart from plain text by its first stored byte alone: a first byte of
// 0x80 or above makes the string UTF-8. A first byte of exactly 0x80 is a marker that
// every reader skips; setters put it in front of UTF-8 text that begins with an ASCII
// character. Characters are 16-bit values throughout: a character outside the Basic
// Multilingual Plane is held as two surrogates, each encoded as its own 3-byte sequence.
//
// Terms used below: the *stored bytes* are the whole byte string; the *text* is the stored
// bytes after the marker when there is one. Lengths given to the library are unsigned
// 64-bit values where the all-ones value (kWholeText) means "up to the terminating zero";
// byte positions count from the start of the text, and searches return -1 for "not found".
//
// The class is split over several files, one capability each:
//   CStringU.cpp, Utf8Codec.cpp   representation, setters, getters, conversions, UTF-8 coding
//   Utf8Compare.cpp, Utf8Search.cpp, CaseMap.cpp   orders, comparisons, searches, case mapping
//   Utf8Iter.cpp, CharClass.cpp, Tokenize.cpp, ParseNumber.cpp   iteration and tokenizing
//   StringEdit.cpp, NaturalOrder.cpp   substrings, editing, appending, natural order
//   Format.h   message formatting (SetFormat)
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Plain 8-bit text: bytes as they are, no marker logic.
using CStringA = std::string;
// UTF-16 text (settings, setup files, window texts): 16-bit units on every system, where
// wchar_t would be 32-bit on Linux.
using CStringW = std::u16string;

// "Up to the terminating zero" as a length or count argument.
inline constexpr std::uint64_t kWholeText = ~std::uint64_t{0};

// How a constructor or setter reads its input.
enum TStrEncoding : int
{
    kStrBytes = 0,        // bytes as they are
    kStrAnsiIfHigh = 1,   // ANSI code page when any byte is 0x80 or above, else as they are
    kStrAnsi = 2,         // ANSI code page always
    kStrUtf8IfHigh = 3,   // UTF-8 when any byte is 0x80 or above (SetUtf8Checked), else as they are
    kStrUtf8 = 4,         // UTF-8 always (SetUtf8)
    kStrUtf16 = 5,        // UTF-16 units in the machine's order
    kStrUtf16Swapped = 6, // UTF-16 units with their two bytes swapped
};

// The first stored byte of a marked UTF-8 string.
inline constexpr unsigned char kUtf8Marker = 0x80;

class TUtf8Iter;
class TCharMatch;

class CStringU
{
public:
    // ---- construction (representation and conversions) ----
    CStringU() = default;
    // Bytes read by the encoding kind 0-4 (SetBytes, SetFromAnsiLen, SetFromAnsi,
    // SetUtf8Checked, SetUtf8); any other kind gives the empty string.
    CStringU(const char* text, TStrEncoding encoding, std::uint64_t len);
    // SetUtf8Checked of zero-terminated bytes; null gives the empty string.
    CStringU(const char* text);
    // The bytes as they are.
    explicit CStringU(const std::string& bytes);
    explicit CStringU(std::string&& bytes);
    // SetFromWide of the whole text.
    CStringU(const CStringW& wide);
    CStringU(const char16_t* wide);

    CStringU(const CStringU&) = default;
    CStringU(CStringU&&) noexcept = default;
    CStringU& operator=(const CStringU&) = default;
    CStringU& operator=(CStringU&&) noexcept = default;

    // SetFromRaw of a byte string, as a named constructor (the std::string constructor
    // keeps the bytes as they are).
    static CStringU FromRaw(const CStringA& bytes);
    // One UTF-16 unit: 0x01-0x7F that byte, plain; 0x80 and above the marker followed by
    // its encoding (always marked); 0 a lone marker.
    static CStringU FromCodePoint(char16_t unit);

    // ---- setters; each replaces the whole string ----
    // The first byte of the buffer decides (it is read even when len is 0): 0x00 or 0x80
    // and above stores the bytes as they are; 0x01-0x7F stores the marker and the bytes.
    void SetUtf8(const char* bytes, std::uint64_t len = kWholeText);
    void SetUtf8(const CStringA& bytes);
    // SetUtf8 when a byte (up to len or the first zero) is 0x80 or above, else the bytes.
    void SetUtf8Checked(const char* bytes, std::uint64_t len = kWholeText);
    // Marker + bytes when a byte is 0x80 or above and the first is 0x01-0x7F, else the bytes.
    void SetFromRaw(const CStringA& bytes);
    // UTF-16 units up to count or the first zero unit; plain when all are below 0x80,
    // marked exactly when the first encoded byte is below 0x80 (or is a byte 0x80 a unit
    // stood for). A unit that stands for a byte (gWideFromBytes) gives that byte. Null gives
    // empty.
    void SetFromWide(const char16_t* units, std::uint64_t count = kWholeText);
    void SetFromWide(const CStringW& units) { SetFromWide(units.c_str(), units.size()); }
    // As SetFromWide after exchanging the two bytes of each unit.
    void SetFromWideSwapped(const char16_t* units, std::uint64_t count = kWholeText);
    // Bytes in a code page, converted through UTF-16.
    void SetFromAnsi(const char* bytes, unsigned codePage, std::uint64_t len);
    void SetFromAnsi(const char* bytes, std::uint64_t len = kWholeText);
    // SetFromAnsi when a byte (up to len or the first zero) is 0x80 or above, else the bytes.
    void SetFromAnsiLen(const char* bytes, std::uint64_t len = kWholeText);
    void SetFromAnsiLen(const char* bytes, unsigned codePage, std::uint64_t len);
    void SetFromAnsiLen(const CStringA& bytes);
    void SetFromAnsiLen(const CStringA& bytes, unsigned codePage);
    // The bytes as they are.
    void SetBytes(const char* bytes, std::uint64_t len = kWholeText);
    // By encoding kind: 8-bit forms kinds 0-4, UTF-16 form kinds 5-6; any other kind
    // leaves the string unchanged.
    void SetEncoded(const char* bytes, int encoding);
    void SetEncoded(const CStringA& bytes, int encoding);
    void SetEncoded(const char16_t* units, int encoding);
    // One UTF-16 unit: 0 empty, 0x01-0x7F that byte, otherwise its encoding unmarked.
    void SetChar(char16_t unit);

    // ---- getting text out ----
    const char* GetBytes() const { return m_bytes.c_str(); } // stored bytes, marker included
    const char* GetUtf8() const { return m_bytes.c_str() + (IsMarked() ? 1 : 0); } // the text
    const char* GetUtf8End() const { return m_bytes.c_str() + m_bytes.size(); }
    const std::string& Stored() const { return m_bytes; } // the stored byte string
    std::int64_t GetStoredLength() const { return static_cast<std::int64_t>(m_bytes.size()); }
    // Text byte length: stored length less one when marked.
    std::int64_t GetByteLength() const { return GetStoredLength() - (IsMarked() ? 1 : 0); }
    // UTF-8 string: number of characters of the text; plain string: stored length.
    std::int64_t GetLength() const;
    bool IsEmpty() const { return m_bytes.empty(); } // stored length 0 (a lone marker is not empty)
    bool IsMarked() const { return FirstStoredByte() == kUtf8Marker; }
    bool IsUtf8() const { return FirstStoredByte() >= 0x80; } // first stored byte 0x80 or above
    bool IsPlain() const { return FirstStoredByte() < 0x80; } // empty or first byte 0x01-0x7F
    unsigned char FirstStoredByte() const
    {
        return m_bytes.empty() ? 0 : static_cast<unsigned char>(m_bytes[0]);
    }
    // The first character of the text, 0 when the text is empty.
    char16_t FirstChar() const;
    // The text's bytes without the marker.
    CStringA GetRaw() const;
    CStringW ToWide() const;
    CStringW ToStdWString() const { return ToWide(); }
    CStringW ToWideSwapped() const;
    CStringA ToAnsi(unsigned codePage) const;
    CStringA ToAnsi() const;
    // The base string's own conversion of ToWide (ANSI code page).
    CStringA ToNarrow() const;
    // Stored length + 9.
    std::uint64_t GetFootprint() const { return m_bytes.size() + 9; }
    void Empty() { m_bytes.clear(); }

    // ---- orders and equality on stored forms ----
    // The key order of every set and map keyed by CStringU: stored length, then text
    // length, then the last 8 (or 4) bytes as a little-endian number, then the rest.
    bool operator<(const CStringU& other) const;
    // -1, 0 or +1 by operator< (or the byte comparison's own signed result).
    int CompareKey(const CStringU& other) const;
    // Identical stored forms, marker included.
    bool operator==(const CStringU& other) const { return m_bytes == other.m_bytes; }
    bool operator!=(const CStringU& other) const { return m_bytes != other.m_bytes; }

    // ---- text comparisons ----
    std::int64_t CompareNoCase(const CStringU& other) const;
    std::int64_t CompareNoCaseW(const char16_t* other) const;
    std::int64_t CompareNoCaseW(const CStringW& other) const { return CompareNoCaseW(other.c_str()); }
    std::int64_t CompareW(const char16_t* other) const;
    std::int64_t CompareW(const CStringW& other) const { return CompareW(other.c_str()); }
    // Text against bytes as unsigned values: -1, 0 or +1.
    int CompareA(const char* other) const;
    bool EqualsW(const CStringW& other) const;
    bool NotEqualsNoCaseW(const CStringW& other) const;
    // Text against bytes; a leading 0x80 of other is not skipped.
    bool EqualsA(const char* other) const;

    // ---- case mapping and tests ----
    // New strings with every character mapped; this string is unchanged.
    CStringU MakeLower() const;
    CStringU MakeUpper() const;
    // True when the text is empty or holds only blanks (plain: 0x20 and 0x09; UTF-8: the
    // white-space class).
    bool IsBlank() const;

    // ---- iteration ----
    TUtf8Iter Begin() const;
    TUtf8Iter End() const;
    // The bytes from from's position up to to's position, rebuilt by the source-kind rule.
    CStringU Substring(const TUtf8Iter& from, const TUtf8Iter& to) const;

    // ---- substrings (copies, by the source-kind rule) ----
    std::int64_t CharToByteOffset(std::uint64_t n) const;
    CStringU Mid(std::uint64_t first, std::uint64_t count) const;
    CStringU MidFrom(std::uint64_t first) const;
    CStringU MidBytes(std::uint64_t first, std::uint64_t count = kWholeText) const;
    CStringU LeftBytes(std::uint64_t count) const;
    CStringU Left(std::uint64_t count) const;
    CStringU LeftOfPosition(const TUtf8Iter& pos) const;
    CStringU FromPosition(const TUtf8Iter& pos) const;
    CStringU MidFromPosition(const TUtf8Iter& pos, std::uint64_t count) const;
    char16_t LastChar() const;

    // ---- trimming ----
    CStringU TrimLeft() const;
    CStringU& TrimLeftInPlace();
    CStringU TrimRight() const;
    CStringU& TrimRightInPlace();
    CStringU Trim() const;
    CStringU& TrimInPlace();
    CStringU TrimLeftChars(const CStringU& set) const;
    CStringU& TrimLeftCharsInPlace(const CStringU& set);
    CStringU& TrimRightChars(const CStringU& set);
    CStringU TrimRightCharsCopy(const CStringU& set) const;
    CStringU SpanIncluding(const CStringU& set) const;
    CStringU SpanExcluding(const CStringU& set) const;

    // ---- quoting ----
    CStringU& Unquote();
    CStringU UnquoteCopy() const;
    CStringU& Quote();
    CStringU QuoteCopy() const;

    // ---- replacing; each returns the number of replacements ----
    int Replace(char16_t oldChar, char16_t newChar);
    int ReplaceNoCase(char16_t oldChar, char16_t newChar);
    int Replace(const CStringU& oldText, const CStringU& newText);
    int ReplaceNoCase(const CStringU& oldText, const CStringU& newText);

    // ---- deleting and inserting; each returns the new length (GetLength rules) ----
    std::int64_t Delete(const TUtf8Iter& at);
    std::int64_t Delete(const TUtf8Iter& from, const TUtf8Iter& to);
    std::int64_t Insert(const TUtf8Iter& at, char16_t ch);
    std::int64_t Insert(const TUtf8Iter& at, const CStringU& text);

    // ---- appending ----
    // Appends the addition's text; marks the result when the addition was UTF-8 and the
    // result begins with an ASCII byte.
    CStringU& operator+=(const CStringU& addition);
    CStringU& operator+=(const CStringW& addition);
    CStringU& AppendChar(char16_t ch);

    // ---- prefix and suffix tests ----
    bool StartsWith(const char* prefix) const;
    bool StartsWith(const CStringU& prefix) const;
    bool StartsWithNoCase(const char* prefix) const;
    bool EndsWith(const CStringU& suffix) const;
    bool EndsWith(const char* suffix) const;
    bool EndsWithNoCase(const CStringU& suffix) const;

    // ---- searching; results are iterators on this string, at the end when not found ----
    TUtf8Iter FindChar(const TUtf8Iter& start, const TCharMatch& match) const;
    TUtf8Iter FindChar(const TUtf8Iter& start, char16_t ch) const;
    TUtf8Iter FindChar(char16_t ch) const;
    TUtf8Iter FindCharNoCase(const TUtf8Iter& start, char16_t ch) const;
    TUtf8Iter FindCharNoCase(char16_t ch) const;
    TUtf8Iter ReverseFindChar(const TUtf8Iter& start, const TCharMatch& match) const;
    TUtf8Iter ReverseFindChar(const TUtf8Iter& start, char16_t ch) const;
    TUtf8Iter ReverseFindCharNoCase(const TUtf8Iter& start, char16_t ch) const;
    // First character at or after start that belongs to the set.
    TUtf8Iter FindWide(const char16_t* set, const TUtf8Iter& start) const;
    // strstr of the key in the text.
    TUtf8Iter FindText(const char* key) const;
    TUtf8Iter FindNoCase(const CStringU& needle) const;
    TUtf8Iter FindNoCase(const CStringA& needle) const;
    TUtf8Iter FindNoCase(const char* needle) const;
    TUtf8Iter ReverseFindDot() const;

    // ---- formatting (defined in strings/Format.h) ----
    // Formats into this string; the format may be this string itself.
    template <class... Args> void SetFormat(const CStringU& format, const Args&... args);

private:
    std::string m_bytes; // the stored bytes: marker (if any) and text
};

// The case-insensitive variant: same representation, ordered by gUtf8CompareNoCase.
class CStringIU : public CStringU
{
public:
    using CStringU::CStringU;
    CStringIU() = default;
    CStringIU(const CStringU& s) : CStringU(s) {}
    bool operator<(const CStringIU& other) const;
};

// ---- conversions (free forms) ----
// The bytes without a leading marker; null gives the empty string.
CStringA gToUtf8(const char* bytes);
// The UTF-8 bytes of wide text, without a marker.
CStringA gToUtf8(const CStringW& wide);
CStringW gToWide(const CStringU& text);
// Bytes from the system (a program argument, a file name) as UTF-16 that gives the same bytes
// back: each UTF-8 character of one to three bytes as its unit, and every other byte b (0x80
// and above: part of no such character) as the unit kByteEscapeBase + b. Conversions from
// UTF-16 (SetFromWide) turn such a unit, where no high surrogate stands before it, back into
// the byte b: file names on Linux are bytes, which need not be UTF-8.
inline constexpr char16_t kByteEscapeBase = 0xDC00;
CStringW gWideFromBytes(const char* bytes);
// Whether units[i] stands for a byte (see gWideFromBytes).
bool gIsByteEscape(const char16_t* units, std::uint64_t i);

// ---- hashes ----
// h = h * 33 + c over zero-terminated bytes, c read as a signed 8-bit value.
std::uint32_t gHashText(const char* bytes);
// gHashText of the text (marker skipped): the hash of unordered containers of CStringU.
std::uint32_t gHashUtf8Text(const CStringU& text);

// ---- UTF-8 primitives on zero-terminated text (no marker logic) ----
// The 16-bit value of the character at pos; *next receives the position after it. Never
// steps over the terminator.
char16_t gUtf8Decode(const char* text, std::int64_t pos, std::int64_t* next);
// Number of characters up to the terminator.
std::int64_t gUtf8Length(const char* text);
// Bytes of the unit's encoding (1-3), written to out when not null.
int gUtf8EncodeChar(char16_t unit, char* out);
// Encodes up to count or the first zero unit; returns bytes including the terminator.
std::int64_t gUtf8EncodeWide(const char16_t* units, char* out, std::uint64_t count = kWholeText,
                             bool* allAscii = nullptr);
// Decodes up to the terminator, one unit per character; returns units including the terminator.
std::int64_t gUtf8DecodeToWide(const char* text, char16_t* out, bool* allAscii = nullptr);
bool gIsAsciiText(const char* bytes, std::uint64_t len = kWholeText);
bool gUtf8IsCharStart(unsigned char byte);
// Steps back over continuation bytes (at most four, never before start).
const char* gUtf8CharStart(const char* p, const char* start);
const char* gUtf8PrevChar(const char* p, const char* start);
const char* gUtf8NextChar(const char* p);

// ---- appending and concatenation ----
CStringU& gAppendUtf8(CStringU& target, const char* bytes);
CStringU operator+(const CStringU& left, const CStringU& right);
CStringU operator+(const CStringU& left, const char* right);
CStringU operator+(const CStringU& left, const CStringW& right);
CStringU operator+(const CStringU& left, const char16_t* right);
CStringU operator+(const CStringU& left, char16_t right);
CStringU operator+(char left, const CStringU& right);
CStringU operator+(const CStringA& left, const CStringU& right);
CStringU operator+(const CStringU& left, char right);

bool operator!=(const CStringU& left, const CStringW& right);
bool operator!=(const CStringW& left, const CStringU& right);

// The first n bytes of the text, extended to the end of a character that byte n falls
// into; a copy of the whole string when n is at least the text's byte length.
CStringU gCStringULeft(const CStringU& text, std::uint64_t n);

template <> struct std::hash<CStringU>
{
    std::size_t operator()(const CStringU& s) const noexcept { return gHashUtf8Text(s); }
};

#include "strings/Utf8Iter.h"
