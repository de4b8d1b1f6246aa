// Splitting SPICE statements into tokens: the delimiter sets of the reader and a tokenizer
// with the C library's strtok rules, without its hidden static state.
//
// A token is a run of bytes that are not delimiters. Next skips the delimiters at the
// cursor, takes the token, and moves the cursor past the single delimiter that ended it
// (so a later call with other delimiters starts right after that byte, as strtok does).
// Bytes are compared as unsigned values; UTF-8 bytes (0x80 and above) are never
// delimiters. Each call costs one pass over the bytes it steps over.
#pragma once

#include "strings/AsciiChars.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A set of delimiter bytes.
class TSpiceDelimiters
{
public:
    // The bytes of chars, and every byte from 1 to 31 when withControls is set.
    constexpr TSpiceDelimiters(std::string_view chars, bool withControls) : m_is{}
    {
        for (char c : chars)
            m_is[static_cast<unsigned char>(c)] = true;
        if (withControls)
            for (int b = 1; b < 32; ++b)
                m_is[b] = true;
    }
    constexpr bool Has(unsigned char byte) const { return m_is[byte]; }
    constexpr bool Has(char byte) const { return m_is[static_cast<unsigned char>(byte)]; }

private:
    std::array<bool, 256> m_is;
};

// The keyword split of dot statements and element names: bytes 1-31, blank, '=' and ','.
inline constexpr TSpiceDelimiters kSpiceKeywordDelimiters(" =,", true);
// Element-line, .GLOBAL, .MODEL, .PARAM and header tokens: bytes 1-31 and blank.
inline constexpr TSpiceDelimiters kSpiceBlankDelimiters(" ", true);
// .OPTION, .MALIAS and .SCALE: blank, '=', tab, line end, carriage return, vertical tab.
inline constexpr TSpiceDelimiters kSpiceOptionDelimiters(" =\t\n\r\v", false);
// Include operands and .CONNECT: blank and tab.
inline constexpr TSpiceDelimiters kSpiceBlankTabDelimiters(" \t", false);

// A strtok over one text, which must outlive the tokenizer.
class TSpiceTokenizer
{
public:
    explicit TSpiceTokenizer(std::string_view text) : m_text(text) {}

    // The next token under the delimiters; false (and token empty) when none is left.
    bool Next(const TSpiceDelimiters& delimiters, std::string_view& token)
    {
        std::size_t p = m_cursor;
        while (p < m_text.size() && delimiters.Has(m_text[p]))
            ++p;
        if (p >= m_text.size())
        {
            m_cursor = m_text.size();
            token = {};
            return false;
        }
        const std::size_t start = p;
        while (p < m_text.size() && !delimiters.Has(m_text[p]))
            ++p;
        token = m_text.substr(start, p - start);
        m_cursor = p < m_text.size() ? p + 1 : p;
        return true;
    }

    // The next token as a string; empty when none is left.
    std::string NextString(const TSpiceDelimiters& delimiters)
    {
        std::string_view token;
        Next(delimiters, token);
        return std::string(token);
    }

    // The text from the cursor to the end.
    std::string_view Rest() const { return m_text.substr(m_cursor); }
    std::size_t Cursor() const { return m_cursor; }

private:
    std::string_view m_text;
    std::size_t m_cursor = 0;
};

// Every token of the text under the delimiters, in order.
inline std::vector<std::string_view> gSpiceSplit(std::string_view text, const TSpiceDelimiters& delimiters)
{
    std::vector<std::string_view> tokens;
    TSpiceTokenizer tokenizer(text);
    for (std::string_view token; tokenizer.Next(delimiters, token);)
        tokens.push_back(token);
    return tokens;
}

// True for the bytes the C library's isspace accepts among 0-127: blank, tab, line end,
// vertical tab, form feed, carriage return. Bytes 128 and above are never white space.
inline bool gSpiceIsSpace(char byte)
{
    return gIsAsciiSpace(byte);
}

// ASCII case-insensitive equality of two byte texts (gAsciiEqualsNoCase).
inline bool gSpiceEqualsNoCase(std::string_view a, std::string_view b)
{
    return gAsciiEqualsNoCase(a, b);
}

// True when the text starts with the prefix, ASCII letters compared without case.
inline bool gSpiceStartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && gSpiceEqualsNoCase(text.substr(0, prefix.size()), prefix);
}
