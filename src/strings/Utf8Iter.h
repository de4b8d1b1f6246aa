// Character-level tools on CStringU: the iterator TUtf8Iter (a byte position in the text of
// a string, moving one character at a time), the fixed character classes, TCharSet and
// TCharMatch, the tokenizer, and number reading at an iterator.
//
// Included by strings/CStringU.h; include that header rather than this one.
#pragma once

#include "strings/CStringU.h"

#include <concepts>
#include <cstdint>

// A position in a CStringU: a byte offset into the text (after the marker), at a lead byte
// or equal to the text's byte length (the end). A plain value that does not own its
// string; the string must outlive it and stay unchanged while it is used.
class TUtf8Iter
{
public:
    TUtf8Iter() = default;
    TUtf8Iter(const CStringU* string, std::int64_t position) : m_position(position), m_string(string) {}

    std::int64_t GetPosition() const { return m_position; }
    void SetPosition(std::int64_t position) { m_position = position; }
    const CStringU* GetString() const { return m_string; }

    // Compared by position alone.
    bool operator==(const TUtf8Iter& other) const { return m_position == other.m_position; }
    bool operator!=(const TUtf8Iter& other) const { return m_position != other.m_position; }

    // position < byte length of the text.
    bool InRange() const;
    // The byte at the position is the terminator, or the character there decodes to 0.
    bool AtEnd() const;
    // The character at the position, 0 at the end.
    char16_t Current() const;
    // Address of the byte at the position.
    const char* GetPointer() const;

    // Moves over one character (position + 1, then over continuation bytes).
    TUtf8Iter& Next();
    // Moves back over one character (at most four bytes examined, never before 0).
    TUtf8Iter& Prev();
    TUtf8Iter& Forward(std::uint64_t count);
    TUtf8Iter operator+(std::uint64_t count) const;
    TUtf8Iter& Back(std::uint64_t count);
    TUtf8Iter BackCopy(std::uint64_t count) const;
    TUtf8Iter& Move(std::int64_t count);
    // count times: stop at the terminator or a character that decodes to 0, else Next.
    // Signed counts below 1 and an unsigned 0 do nothing.
    template <std::integral T> TUtf8Iter& Skip(T count)
    {
        if constexpr (std::is_signed_v<T>)
        {
            if (count < 1)
                return *this;
        }
        SkipCount(static_cast<std::uint64_t>(count));
        return *this;
    }
    // Characters from other to this one (negative when this stands before other).
    std::int64_t Distance(const TUtf8Iter& other) const;
    // Difference of the positions in bytes.
    std::int64_t operator-(const TUtf8Iter& other) const { return m_position - other.m_position; }
    // Advances both iterators over the longest run of equal whole characters.
    void SkipCommonPrefix(TUtf8Iter& other);

    // Number reading from the position; the iterator is left on the first character not
    // consumed.
    std::int32_t ParseInt();
    std::uint32_t ParseUInt();
    std::int64_t ParseInt64();
    std::uint64_t ParseUInt64();

    // The zero-skipping step of the natural order: on a '0', steps over leading zeros
    // (keeping the last zero of an all-zero number) and stores the character it stops on
    // in *current; returns the number of zeros skipped.
    int SkipLeadingZeros(char16_t* current);
    int SkipLeadingZerosNoCase(char16_t* current);

private:
    void SkipCount(std::uint64_t count);

    std::int64_t m_position = 0;        // byte offset into the text of *m_string
    const CStringU* m_string = nullptr; // the string walked; not owned
};

TUtf8Iter gBegin(const CStringU* string);

// A set of characters given as a string. Case-insensitive sets fold the tested character
// only, so they are given in lower case.
class TCharSet
{
public:
    explicit TCharSet(const CStringU& members) : m_members(members) {}
    bool Contains(char16_t ch) const;

    bool caseSensitive = true; // false: the tested character is lower-folded first
    const CStringU& Members() const { return m_members; }

private:
    CStringU m_members; // the characters of the set, in any order
};

// The matcher of the character searches: accepts a character equal to the stored one,
// after folding when the match is case-insensitive.
class TCharMatch
{
public:
    TCharMatch(char16_t ch, bool caseSensitive = true);
    bool Accepts(char16_t ch) const;

    bool caseSensitive = true;
    char16_t ch = 0; // folded at construction when caseSensitive is false
};

// Folds a character unless caseSensitive: 'A'-'Z' +32, above 127 through the one-unit
// lower-case mapping of platform/CodePage.h, other ASCII unchanged.
char16_t gFoldChar(bool caseSensitive, char16_t ch);

// The record through which digit tests hand their results to the natural order.
class TDigitProbe
{
public:
    TDigitProbe(const TUtf8Iter& at, bool* isDigit);
    bool IsDigit() const;
    // Sets *isDigit and returns the unit, a digit of another script as its ASCII digit.
    char16_t Normalise();
    // As Normalise, with a non-digit folded to lower case.
    char16_t NormaliseNoCase();

    char16_t unit = 0;       // the character at the iterator, 0 at the end
    bool* isDigit = nullptr; // receives whether the unit is a decimal digit; not owned
};

// A tokenizing state record (no user in the system keeps one; the constructors exist).
class TUtf8Tokenizer
{
public:
    TUtf8Tokenizer(const CStringU& text, const TCharSet* delimiters);
    TUtf8Tokenizer(const CStringU& text, const CStringU& delimiters);
    TUtf8Tokenizer(const TUtf8Tokenizer&) = delete;
    TUtf8Tokenizer& operator=(const TUtf8Tokenizer&) = delete;

    CStringU text;                        // a copy of the source
    const TCharSet* delimiters = nullptr; // caller's set, or ownDelimiters
    std::uint64_t cursor = 0;
    TCharSet ownDelimiters{CStringU()};
};

// ---- character classes ----
bool gIsWhiteSpace(char16_t ch);
bool gIsPlusSign(char16_t ch);
bool gIsMinusSign(char16_t ch);
bool gIsQuoteMark(char16_t ch);
bool gIsLatinLetter(char16_t ch);
// An ASCII letter (unchanged) or a fullwidth letter (replaced by its ASCII letter).
bool gNormaliseLatinLetter(char16_t& ch);
// A digit of another script is replaced by its ASCII digit; false for ASCII digits.
bool gUnicodeDigitValue(char16_t& ch);
bool gIsDigit(char16_t ch);
// The digit zero of each decimal-digit block beyond ASCII, ascending.
extern const char16_t gUnicodeDigitZeros[30];

// ---- tokens ----
// The next token of source (or of the cursor's string from its position); moves the
// cursor onto the first character of the following token, or to the end.
CStringU gUtf8Tokenize(const CStringU& source, const TCharSet& delimiters, TUtf8Iter* cursor);
CStringU gUtf8NextToken(const CStringU& source, const CStringU& delimiters, TUtf8Iter* cursor);
CStringU gUtf8NextToken(const CStringU& source, TCharSet delimiters, TUtf8Iter* cursor);

// ---- numbers ----
std::int32_t gParseInt(const CStringU& text);
std::uint32_t gParseUInt(const CStringU& text, TUtf8Iter* iter = nullptr);
std::int64_t gParseInt64(const CStringU& text, TUtf8Iter* iter = nullptr);
std::uint64_t gParseUInt64(const CStringU& text, TUtf8Iter* iter = nullptr);
bool gParseBool(const CStringU& text, bool defaultValue);
// A C-locale decimal number read from the start of the text.
double gParseDouble(const CStringU& text, TUtf8Iter* iter = nullptr);
// Reads a number from the start of the text with a reader of 8-bit text (which returns the
// value and sets *end after the last byte consumed; option is passed through). UTF-8 text
// is read through a copy in the ANSI code page, one byte per character; the iterator, when
// given, is left on the first character after the number.
using TNarrowNumberReader = double (*)(const char* start, const char** end, bool option);
double gReadNumberAtStart(const CStringU& text, TUtf8Iter* iter, TNarrowNumberReader read, bool option);

// ---- small wrappers ----
std::int64_t gCompareNoCaseA(const CStringU& text, const char* other);
bool gIsEmptyA(const CStringU& text);
// Case-insensitive comparison of two byte strings, ASCII letters folded (_stricmp).
int gStricmp(const char* a, const char* b);
