// The UTF-8 byte test that the text scanners share: whether a byte continues a sequence.
// Walking back to a character's start, or skipping the rest of one, asks it at every byte.
#pragma once

// Whether a byte continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
constexpr bool gIsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
