// The UTF-8 byte tests and the coding of whole code points that the text scanners, the text
// files, the settings store and the window texts share: the codec of platform/UnicodeCoding.h
// (whether a byte continues a sequence, the strict length and value of a character, the
// UTF-8 and UTF-16 forms of a code point, the surrogates) and, built on it, the well-formed
// start of a text. Walking back to a character's start, or skipping the rest of one, asks
// whether a byte continues one; a reader that must tell UTF-8 text from another encoding
// asks for the well-formed start. CStringU's own lenient 16-bit coding is CStringU.h's.
#pragma once

#include "platform/UnicodeCoding.h"

#include <cstddef>
#include <string_view>

// The length of the character the bytes start with as the program stores text: as
// gUtf8WellFormedLength gives it, and 3 for the 3-byte form of a surrogate, which is how
// CStringU keeps a surrogate on its own (and each half of a character beyond U+FFFF that came
// from UTF-16).
int gUtf8StoredCharLength(std::string_view bytes);

// The length of the longest start of the bytes made of whole, well-formed characters.
// isMalformed tells a byte that can never be UTF-8 there from a character merely cut off at
// the end. Linear; runs of ASCII go eight bytes at a time.
std::size_t gUtf8WellFormedPrefix(std::string_view bytes, bool& isMalformed);
