// Comparisons, searches and case folds on zero-terminated UTF-8 text (no marker: callers
// pass CStringU::GetUtf8). Characters are the 16-bit values of gUtf8Decode; the end of a
// text is its terminating zero, where the character value is 0.
//
// Three-way comparisons return the difference of the two 16-bit values (folded where
// case-insensitive) at the first difference, 0 when equal. Searches return a byte position
// or a character index counted from the start of the text, -1 when nothing is found.
// Reverse forms take a start byte position and test it first, then earlier positions down
// to 0. "NoCase" forms lower-fold both sides ('A'-'Z' +32, values from 0x80 up through
// the one-unit lower-case mapping of platform/CodePage.h).
#pragma once

#include "strings/AsciiChars.h"
#include "strings/CStringU.h"

#include <cstdint>

// ---- folds and character tests ----
char16_t gToLowerChar(char16_t ch);
char16_t gToUpperChar(char16_t ch);
// gIsAsciiLetter, gIsAsciiUpper, gIsAsciiSpace and gAsciiToLower (a 16-bit and an 8-bit
// form, and every other) are strings/AsciiChars.h's.
bool gIsAscii(char16_t ch);
char16_t gAsciiToLowerUnchecked(char16_t ch);
// A character drawn two columns wide (CJK, Hangul, fullwidth forms).
bool gIsWideChar(char16_t ch);

// ---- comparisons ----
std::int64_t gUtf8Compare(const char* a, const char* b);
std::int64_t gUtf8CompareNoCase(const char* a, const char* b);
std::int64_t gUtf8CompareWide(const char* a, const char16_t* b);
std::int64_t gUtf8CompareWideNoCase(const char* a, const char16_t* b);
// At most n characters.
std::int64_t gUtf8CompareN(const char* a, const char* b, std::uint64_t n);
std::int64_t gUtf8CompareWideN(const char* a, const char16_t* b, std::uint64_t n);
std::int64_t gUtf8CompareNoCaseN(const char* a, const char* b, std::uint64_t n);
std::int64_t gUtf8CompareWideNoCaseN(const char* a, const char16_t* b, std::uint64_t n);

// ---- single characters ----
std::int64_t gUtf8FindChar(const char* text, char16_t ch);
std::int64_t gUtf8ReverseFindChar(const char* text, char16_t ch, std::int64_t start);
std::int64_t gUtf8FindCharIndex(const char* text, char16_t ch);
std::int64_t gUtf8FindCharNoCase(const char* text, char16_t ch);
std::int64_t gUtf8ReverseFindCharNoCase(const char* text, char16_t ch, std::int64_t start);
std::int64_t gUtf8FindCharIndexNoCase(const char* text, char16_t ch);

// ---- substrings ----
std::int64_t gUtf8FindText(const char* text, const char* pattern);
std::int64_t gUtf8FindWide(const char* text, const char16_t* pattern);
std::int64_t gUtf8ReverseFindText(const char* text, const char* pattern, std::int64_t start);
std::int64_t gUtf8ReverseFindWide(const char* text, const char16_t* pattern, std::int64_t start);
std::int64_t gUtf8FindTextIndex(const char* text, const char* pattern);
std::int64_t gUtf8FindWideIndex(const char* text, const char16_t* pattern);
std::int64_t gUtf8FindNoCase(const char* text, const char* pattern);
std::int64_t gUtf8FindWideNoCase(const char* text, const char16_t* pattern);
std::int64_t gUtf8FindIndexNoCase(const char* text, const char* pattern);
std::int64_t gUtf8FindWideIndexNoCase(const char* text, const char16_t* pattern);
std::int64_t gUtf8ReverseFindNoCase(const char* text, const char* pattern, std::int64_t start);
std::int64_t gUtf8ReverseFindWideNoCase(const char* text, const char16_t* pattern, std::int64_t start);

// ---- sets of characters ----
std::int64_t gUtf8FindOneOf(const char* text, const char* set);
std::int64_t gUtf8FindOneOfWide(const char* text, const char16_t* set);
std::int64_t gUtf8FindOneOfWideIndex(const char* text, const char16_t* set);
std::int64_t gUtf8ReverseFindOneOf(const char* text, const char* set, std::int64_t start);
std::int64_t gUtf8ReverseFindOneOfWide(const char* text, const char16_t* set, std::int64_t start);
std::int64_t gUtf8FindOneOfNoCase(const char* text, const char* set);
std::int64_t gUtf8FindOneOfWideNoCase(const char* text, const char16_t* set);
std::int64_t gUtf8FindOneOfWideIndexNoCase(const char* text, const char16_t* set);
// The set is already lower-folded; only the text is folded.
std::int64_t gUtf8FindOneOfFoldedNoCase(const char* text, const char16_t* foldedSet);
std::int64_t gUtf8ReverseFindOneOfFoldedNoCase(const char* text, const char16_t* foldedSet,
                                               std::int64_t start);
std::int64_t gUtf8ReverseFindOneOfNoCase(const char* text, const char* foldedSet, std::int64_t start);

// Byte position of character n, or of the end when the text is shorter.
std::int64_t gUtf8CharOffset(const char* text, std::uint64_t n);
