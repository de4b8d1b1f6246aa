// The UTF-8 byte tests that the text scanners share: whether a byte continues a sequence, and
// whether bytes are well-formed UTF-8 as Unicode defines it (each character in its shortest
// form, no surrogate, nothing above U+10FFFF). Walking back to a character's start, or
// skipping the rest of one, asks the first at every byte; a reader that must tell UTF-8 text
// from another encoding asks the others. Beside them, the coding of whole code points, for
// text outside CStringU (files, stores) that holds a character beyond 16 bits in one 4-byte
// sequence.
#pragma once

#include <cstddef>
#include <string_view>

// Whether a byte continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
constexpr bool gIsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length (1 to 4) of the well-formed character the bytes start with; 0 when they start
// with a byte that no well-formed character can have there; -1 when they start a well-formed
// character that their end cuts off (the empty bytes included).
int gUtf8WellFormedLength(std::string_view bytes);

// The length of the longest start of the bytes made of whole, well-formed characters.
// isMalformed tells a byte that can never be UTF-8 there from a character merely cut off at
// the end. Linear; runs of ASCII go eight bytes at a time.
std::size_t gUtf8WellFormedPrefix(std::string_view bytes, bool& isMalformed);

// The code point of the character of length bytes (1 to 4, as gUtf8WellFormedLength gave it)
// that the bytes start with. The bytes are not checked again.
char32_t gUtf8CodePoint(std::string_view bytes, int length);

// Writes the UTF-8 form of a code point up to U+10FFFF (1 to 4 bytes; a surrogate on its own
// in 3) to out and returns its length.
int gUtf8EncodeCodePoint(char32_t codePoint, char* out);
