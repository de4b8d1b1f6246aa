// gCStringULeftWithin: a step back over at most the continuation bytes of one character.
#include "setup/SetupText.h"

#include "strings/Utf8Bytes.h"

CStringU gCStringULeftWithin(const CStringU& text, std::uint64_t n)
{
    const std::uint64_t length = static_cast<std::uint64_t>(text.GetByteLength());
    if (n >= length)
        return text;
    const char* bytes = text.GetUtf8();
    std::uint64_t end = n;
    // Byte n is the first byte left out; when it continues a character, that character
    // starts before it and is left out whole.
    while (end > 0 && gIsContinuation(bytes[end]))
        --end;
    return text.LeftBytes(end);
}
