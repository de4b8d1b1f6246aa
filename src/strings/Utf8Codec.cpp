// The UTF-8 coding of the string library: the encoder of one 16-bit unit (1-3 bytes,
// surrogates encoded one at a time, by the codec of platform/UnicodeCoding.h), the lenient
// decoder (lead byte decides, continuation bytes unchecked, 16-bit values), length counting
// and character boundaries, the well-formed start of a text, and the text hashes. Nothing
// here reads or steps beyond a text's terminating zero.
#include "strings/CStringU.h"
#include "strings/Utf8Bytes.h"

#include <cstdint>
#include <cstring>

namespace
{

// Bytes a character takes by its lead byte: bits 7, 5, 4 and 3 decide; 0 marks the
// lead bytes 0xB8-0xBF and 0xF8-0xFF, which stand for one byte read as '?'.
int gLeadByteLength(unsigned char b0)
{
    if (b0 < 0x80)
        return 1;
    if ((b0 & 0x20) == 0)
        return 2;
    if ((b0 & 0x10) == 0)
        return 3;
    if ((b0 & 0x08) == 0)
        return 4;
    return 0;
}

// The length of a well-formed UTF-8 character of 1 to 3 bytes at p, which a unit encodes
// back into the same bytes, or 0 (for a 4-byte character too).
int gExactCharLength(const char* p)
{
    const int length = gUtf8WellFormedLength(std::string_view(p, strnlen(p, 3)));
    return length >= 1 && length <= 3 ? length : 0;
}

} // namespace

int gUtf8StoredCharLength(std::string_view bytes)
{
    const int length = gUtf8WellFormedLength(bytes);
    if (length == 0 && bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xED &&
        gIsContinuation(bytes[1]) && gIsContinuation(bytes[2]))
        return 3;
    return length;
}

std::size_t gUtf8WellFormedPrefix(std::string_view bytes, bool& isMalformed)
{
    isMalformed = false;
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size)
    {
        // NOTE: text is mostly ASCII: eight such bytes are passed over at once.
        if (i + 8 <= size)
        {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, 8);
            if ((word & 0x8080808080808080ULL) == 0)
            {
                i += 8;
                continue;
            }
        }
        const int length = gUtf8WellFormedLength(bytes.substr(i));
        if (length <= 0)
        {
            isMalformed = length == 0;
            return i;
        }
        i += static_cast<std::size_t>(length);
    }
    return i;
}

bool gIsByteEscape(const char16_t* units, std::uint64_t i)
{
    const char16_t unit = units[i];
    if (unit < kByteEscapeBase + 0x80 || unit > kByteEscapeBase + 0xFF)
        return false;
    // NOTE: after a high surrogate the unit is half of a character beyond 0xFFFF.
    return i == 0 || !gIsHighSurrogate(units[i - 1]);
}

CStringW gWideFromBytes(const char* bytes)
{
    CStringW wide;
    if (bytes == nullptr)
        return wide;
    for (const char* p = bytes; *p != 0;)
    {
        const int length = gExactCharLength(p);
        if (length == 0)
        {
            wide.push_back(static_cast<char16_t>(kByteEscapeBase + static_cast<unsigned char>(*p)));
            ++p;
            continue;
        }
        const std::string_view character(p, static_cast<std::size_t>(length));
        wide.push_back(static_cast<char16_t>(gUtf8CodePoint(character, length)));
        p += length;
    }
    return wide;
}

char16_t gUtf8Decode(const char* text, std::int64_t pos, std::int64_t* next)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text) + pos;
    const unsigned b0 = p[0];
    const int length = gLeadByteLength(static_cast<unsigned char>(b0));
    char16_t value;
    std::int64_t taken;
    if (length == 1 || length == 0)
    {
        value = length == 1 ? static_cast<char16_t>(b0) : u'?';
        taken = 1;
    }
    else
    {
        // NOTE: a sequence cut short by the terminator ends at the terminator and reads
        // as '?'; the decoder never steps over a zero byte.
        int i = 1;
        while (i < length && p[i] != 0)
            ++i;
        taken = i;
        // NOTE: the value's low 16 bits: a 4-byte character keeps those of its code point.
        value = i < length ? u'?'
                           : static_cast<char16_t>(gUtf8CodePoint(
                                 std::string_view(text + pos, static_cast<std::size_t>(length)), length));
    }
    if (b0 == 0)
        taken = 0;
    if (next)
        *next = pos + taken;
    return value;
}

std::int64_t gUtf8Length(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::int64_t count = 0;
    while (*p)
    {
        int length = gLeadByteLength(*p);
        if (length == 0)
            length = 1;
        int i = 1;
        while (i < length && p[i] != 0)
            ++i;
        p += i;
        ++count;
    }
    return count;
}

int gUtf8EncodeChar(char16_t unit, char* out)
{
    return out != nullptr ? gUtf8EncodeCodePoint(unit, out) : gUtf8EncodedLength(unit);
}

std::int64_t gUtf8EncodeWide(const char16_t* units, char* out, std::uint64_t count, bool* allAscii)
{
    std::int64_t bytes = 0;
    bool ascii = true;
    for (std::uint64_t i = 0; i < count && units[i] != 0; ++i)
    {
        if (units[i] >= 0x80)
            ascii = false;
        if (gIsByteEscape(units, i))
        {
            if (out)
                out[bytes] = static_cast<char>(units[i] - kByteEscapeBase);
            ++bytes;
            continue;
        }
        bytes += gUtf8EncodeChar(units[i], out ? out + bytes : nullptr);
    }
    if (out)
        out[bytes] = 0;
    if (allAscii)
        *allAscii = ascii;
    return bytes + 1;
}

std::int64_t gUtf8DecodeToWide(const char* text, char16_t* out, bool* allAscii)
{
    std::int64_t pos = 0;
    std::int64_t units = 0;
    bool ascii = true;
    while (text[pos] != 0)
    {
        const char16_t value = gUtf8Decode(text, pos, &pos);
        if (value > 0x7F)
            ascii = false;
        if (out)
            out[units] = value;
        ++units;
    }
    if (out)
        out[units] = 0;
    if (allAscii)
        *allAscii = ascii;
    return units + 1;
}

bool gIsAsciiText(const char* bytes, std::uint64_t len)
{
    if (!bytes)
        return true;
    for (std::uint64_t i = 0; i < len && bytes[i] != 0; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}

bool gUtf8IsCharStart(unsigned char byte)
{
    return byte < 0x80 || byte >= 0xC0;
}

const char* gUtf8CharStart(const char* p, const char* start)
{
    for (int steps = 0; steps < 4 && p > start && !gUtf8IsCharStart(static_cast<unsigned char>(*p)); ++steps)
        --p;
    return p;
}

const char* gUtf8PrevChar(const char* p, const char* start)
{
    if (p <= start)
        return start;
    return gUtf8CharStart(p - 1, start);
}

const char* gUtf8NextChar(const char* p)
{
    if (*p == 0)
        return p;
    ++p;
    while (!gUtf8IsCharStart(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

std::uint32_t gHashText(const char* bytes)
{
    std::uint32_t h = 0;
    for (; *bytes; ++bytes)
        h = h * 33u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*bytes)));
    return h;
}

std::uint32_t gHashUtf8Text(const CStringU& text)
{
    return gHashText(text.GetUtf8());
}
