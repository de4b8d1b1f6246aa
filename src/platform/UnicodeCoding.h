// How a Unicode code point is written in UTF-8 and in UTF-16, and read back: the one codec
// beneath the code-page conversions here and the string layer's text coding above
// (strings/Utf8Bytes.h), so that a file, a setting, a window text and a conversion to a code
// page code every character alike.
//
// UTF-8 is read strictly: a well-formed character has its shortest form, is no surrogate and
// lies at most at U+10FFFF; what a caller does with other bytes (a replacement character, the
// byte kept as it is, a refusal) is its own rule. A surrogate on its own is written in the
// 3 bytes of its value, as the string type keeps one. UTF-16 joins a high and a low surrogate
// into one code point; a surrogate on its own reads as its own value, for the caller to
// replace or keep.
#pragma once

#include <cstddef>
#include <string_view>

// What a character that cannot be read or shown becomes (U+FFFD).
inline constexpr char32_t kReplacementCharacter = 0xFFFD;
// The last code point.
inline constexpr char32_t kLastCodePoint = 0x10FFFF;

// Whether a byte continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
constexpr bool gIsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

constexpr bool gIsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool gIsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr bool gIsSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The code point of a high and a low surrogate.
constexpr char32_t gJoinSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Writes the UTF-16 form of a code point up to U+10FFFF (a pair beyond U+FFFF, one unit
// otherwise, a surrogate on its own included) to out and returns its length, 1 or 2.
constexpr int gUtf16EncodeCodePoint(char32_t codePoint, char16_t* out)
{
    if (codePoint < 0x10000)
    {
        out[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    return 2;
}

// The code point of the UTF-16 units at i (i below their count): a high surrogate followed
// by a low one is their code point, length 2; any other unit, a surrogate on its own
// included, is its own value, length 1.
constexpr char32_t gUtf16CodePointAt(std::u16string_view units, std::size_t i, int& length)
{
    const char32_t unit = units[i];
    if (gIsHighSurrogate(unit) && i + 1 < units.size() && gIsLowSurrogate(units[i + 1]))
    {
        length = 2;
        return gJoinSurrogates(unit, units[i + 1]);
    }
    length = 1;
    return unit;
}

// The length (1 to 4) of the well-formed UTF-8 character the bytes start with; 0 when they
// start with a byte that no well-formed character can have there; -1 when they start a
// well-formed character that their end cuts off (the empty bytes included).
int gUtf8WellFormedLength(std::string_view bytes);

// The code point of the character of length bytes (1 to 4) that the bytes start with; the
// bytes are not checked (gUtf8WellFormedLength gives a length they have). A 3-byte length
// reads a surrogate written on its own too.
constexpr char32_t gUtf8CodePoint(std::string_view bytes, int length)
{
    const auto at = [&bytes](std::size_t i)
    { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
    switch (length)
    {
    case 1:
        return at(0);
    case 2:
        return ((at(0) & 0x1F) << 6) | (at(1) & 0x3F);
    case 3:
        return ((at(0) & 0x0F) << 12) | ((at(1) & 0x3F) << 6) | (at(2) & 0x3F);
    default:
        return ((at(0) & 0x07) << 18) | ((at(1) & 0x3F) << 12) | ((at(2) & 0x3F) << 6) | (at(3) & 0x3F);
    }
}

// The number of bytes gUtf8EncodeCodePoint writes for a code point: 1 to 4.
constexpr int gUtf8EncodedLength(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 form of a code point up to U+10FFFF (1 to 4 bytes; a surrogate on its own
// in 3) to out and returns its length.
constexpr int gUtf8EncodeCodePoint(char32_t codePoint, char* out)
{
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (codePoint < 0x80)
    {
        out[0] = byte(codePoint);
        return 1;
    }
    if (codePoint < 0x800)
    {
        out[0] = byte(0xC0 | (codePoint >> 6));
        out[1] = byte(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000)
    {
        out[0] = byte(0xE0 | (codePoint >> 12));
        out[1] = byte(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = byte(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = byte(0xF0 | (codePoint >> 18));
    out[1] = byte(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = byte(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = byte(0x80 | (codePoint & 0x3F));
    return 4;
}
