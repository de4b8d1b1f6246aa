// Small builders for string tests: exact byte strings and UTF-16 text from UTF-8.
#pragma once

#include "strings/CStringU.h"

#include <initializer_list>
#include <string>

// A byte string from byte values, for pinning stored forms exactly.
inline std::string gTestBytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The UTF-16 units of UTF-8 text, one unit per character (the library's own decoder).
inline std::u16string gTestWide(const char* utf8)
{
    std::u16string out(static_cast<std::size_t>(gUtf8DecodeToWide(utf8, nullptr) - 1), u'\0');
    gUtf8DecodeToWide(utf8, out.data());
    return out;
}
