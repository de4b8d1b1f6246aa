// Text conversions between 8-bit code pages and UTF-16, and the single-character case
// mappings, as Windows' code-page and character-case functions give them.
//
// The "ANSI code page" of this build is Windows-1252, the Western code page of Windows;
// UTF-8 (65001) is known as well. Every other code page number is read as Windows-1252.
// Characters a code page lacks become '?'.
//
// Case mapping folds one UTF-16 unit at a time through the Unicode tables of the C
// library's C.UTF-8 locale object (never the process locale), so the result does not
// depend on the user's locale settings.
#pragma once

#include <cstddef>
#include <string>

inline constexpr unsigned kCodePageWindows1252 = 1252;
inline constexpr unsigned kCodePageUtf8 = 65001;

// The ANSI code page of this build (what GetACP answers on a Western Windows system):
// Windows-1252.
unsigned gGetAnsiCodePage();

// Converts len bytes of 8-bit text in the code page to UTF-16 (MultiByteToWideChar).
// Decoding stops at nothing: a zero byte becomes a zero unit. UTF-8 is read strictly: each
// byte of what is not well-formed UTF-8 (an overlong form, a surrogate, a value above
// U+10FFFF, a stray or missing continuation byte) becomes U+FFFD.
std::u16string gMultiByteToWide(unsigned codePage, const char* bytes, std::size_t len);

// Converts count UTF-16 units to 8-bit text in the code page (WideCharToMultiByte);
// units the code page cannot show become '?' (in UTF-8: a surrogate on its own).
std::string gWideToMultiByte(unsigned codePage, const char16_t* units, std::size_t count);

// Lower and upper case of one UTF-16 unit by the Unicode simple case mappings (CharLowerW
// and CharUpperW in their single-character form). Units without a mapping, surrogates
// and mappings that leave the 16-bit range come back unchanged.
char16_t gCharLowerW(char16_t unit);
char16_t gCharUpperW(char16_t unit);
