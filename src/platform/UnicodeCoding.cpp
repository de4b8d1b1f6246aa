// The strict reading of a UTF-8 character. See UnicodeCoding.h.
#include "platform/UnicodeCoding.h"

int gUtf8WellFormedLength(std::string_view bytes)
{
    if (bytes.empty())
        return -1;
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char b0 = at(0);
    if (b0 < 0x80)
        return 1;
    // The range the second byte must lie in, by the lead byte: this excludes the overlong
    // forms (E0 80-9F, F0 80-8F), the surrogates (ED A0-BF) and values above U+10FFFF (F4 90-).
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        length = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        length = 3;
        low = b0 == 0xE0 ? 0xA0 : 0x80;
        high = b0 == 0xED ? 0x9F : 0xBF;
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        length = 4;
        low = b0 == 0xF0 ? 0x90 : 0x80;
        high = b0 == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    for (int k = 1; k < length; ++k)
    {
        if (static_cast<std::size_t>(k) >= bytes.size())
            return -1;
        const unsigned char byte = at(static_cast<std::size_t>(k));
        if (k == 1 ? byte < low || byte > high : !gIsContinuation(byte))
            return 0;
    }
    return length;
}
