// Case mapping of CStringU and the small character tests.
//
// A plain string maps its ASCII letters only, byte by byte. A UTF-8 string maps one
// 16-bit character at a time: ASCII letters by +-32, everything from 0x80 up through the
// platform's one-unit case mapping (never the process locale). A first pass finds whether
// anything changes and how many bytes the result takes, so an unchanged string comes back
// as a plain copy, marker and all.
#include "strings/Utf8Search.h"

namespace
{

using TFold = char16_t (*)(char16_t);

// The plain-string rule: ASCII letters only, other bytes as they are.
CStringU gMapPlain(const CStringU& source, bool toLower)
{
    std::string bytes = source.Stored();
    for (char& c : bytes)
        c = toLower ? gAsciiToLower(c) : gAsciiToUpper(c);
    return CStringU(std::move(bytes));
}

CStringU gMapUtf8(const CStringU& source, TFold fold)
{
    const char* text = source.GetUtf8();
    // First pass: the size of the result and whether any character changes.
    std::size_t size = 1;
    bool changed = false;
    std::int64_t pos = 0;
    while (text[pos] != 0)
    {
        const char16_t ch = gUtf8Decode(text, pos, &pos);
        const char16_t mapped = fold(ch);
        size += static_cast<std::size_t>(gUtf8EncodeChar(mapped, nullptr));
        changed = changed || mapped != ch;
    }
    if (!changed)
        return source;

    std::string out;
    out.reserve(size);
    pos = 0;
    while (text[pos] != 0)
    {
        const char16_t mapped = fold(gUtf8Decode(text, pos, &pos));
        // NOTE: a character that reads as 0 (an overlong encoding) ends the text, as a
        // zero byte written into it would.
        if (mapped == 0)
            break;
        char encoded[3];
        out.append(encoded, static_cast<std::size_t>(gUtf8EncodeChar(mapped, encoded)));
    }
    // ASCII-only results stay plain; others are marked when they begin with ASCII.
    CStringU result;
    result.SetUtf8Checked(out.c_str(), out.size());
    return result;
}

} // namespace

CStringU CStringU::MakeLower() const
{
    return IsUtf8() ? gMapUtf8(*this, gToLowerChar) : gMapPlain(*this, true);
}

CStringU CStringU::MakeUpper() const
{
    return IsUtf8() ? gMapUtf8(*this, gToUpperChar) : gMapPlain(*this, false);
}

bool gIsAscii(char16_t ch)
{
    return ch < 128;
}

char16_t gAsciiToLowerUnchecked(char16_t ch)
{
    return static_cast<char16_t>(ch + 32);
}

bool gIsWideChar(char16_t ch)
{
    if (ch < 0x7F)
        return false;
    return (ch >= 0x3040 && ch <= 0x30FF) || (ch >= 0x31F0 && ch <= 0x31FF) ||
           (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
           (ch >= 0xFF00 && ch <= 0xFF60) || (ch >= 0xFFE0 && ch <= 0xFFE6);
}
