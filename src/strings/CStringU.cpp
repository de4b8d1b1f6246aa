// How text gets into and out of a CStringU: the setters with their marker rules, the
// encoding kinds, and the conversions to UTF-16 and to 8-bit code pages. Every setter
// replaces the whole stored string; conversions to UTF-8 count first and then encode
// into a buffer of the final size.
#include "strings/CStringU.h"

#include "platform/CodePage.h"

#include <cstring>

namespace
{

// Only kWholeText measures the text with strlen. A given len is taken as it stands, so zero bytes
// within it are counted as text.
std::uint64_t gByteCount(const char* bytes, std::uint64_t len)
{
    return len == kWholeText ? std::strlen(bytes) : len;
}

// Number of units up to count or the first zero unit.
std::uint64_t gUnitCount(const char16_t* units, std::uint64_t count)
{
    std::uint64_t n = 0;
    // The count is tested before the unit is read, so a buffer of exactly count units needs no
    // terminating zero.
    while (n < count && units[n] != 0)
        ++n;
    return n;
}

} // namespace

// ---- construction ----

CStringU::CStringU(const char* text, TStrEncoding encoding, std::uint64_t len)
{
    // Null stops here because several setters below read the buffer at once; the string stays
    // empty.
    if (!text)
        return;
    switch (encoding)
    {
    case kStrBytes:
        SetBytes(text, len);
        break;
    case kStrAnsiIfHigh:
        SetFromAnsiLen(text, len);
        break;
    case kStrAnsi:
        SetFromAnsi(text, gGetAnsiCodePage(), len);
        break;
    case kStrUtf8IfHigh:
        SetUtf8Checked(text, len);
        break;
    case kStrUtf8:
        SetUtf8(text, len);
        break;
    default:
        break; // any other kind gives the empty string
    }
}

CStringU::CStringU(const char* text)
{
    if (text)
        SetUtf8Checked(text);
}

// No marker is added: UTF-8 bytes 61 C3 A9 given here read as plain text, as the first byte is
// below 0x80. FromRaw stores them as 80 61 C3 A9.
CStringU::CStringU(const std::string& bytes) : m_bytes(bytes) {}

CStringU::CStringU(std::string&& bytes) : m_bytes(std::move(bytes)) {}

CStringU::CStringU(const CStringW& wide)
{
    SetFromWide(wide.c_str(), kWholeText);
}

CStringU::CStringU(const char16_t* wide)
{
    SetFromWide(wide, kWholeText);
}

CStringU CStringU::FromRaw(const CStringA& bytes)
{
    CStringU s;
    s.SetFromRaw(bytes);
    return s;
}

CStringU CStringU::FromCodePoint(char16_t unit)
{
    CStringU s;
    // Zero fails this test on purpose and goes on to the marked path with n = 0, giving a lone
    // marker that IsEmpty does not count as empty. U+00E9 becomes 80 C3 A9.
    if (unit != 0 && unit < 0x80)
    {
        s.m_bytes.assign(1, static_cast<char>(unit));
        return s;
    }
    char encoded[3];
    const int n = unit == 0 ? 0 : gUtf8EncodeChar(unit, encoded);
    s.m_bytes.reserve(1 + n);
    s.m_bytes.push_back(static_cast<char>(kUtf8Marker));
    s.m_bytes.append(encoded, n);
    return s;
}

// ---- setters ----

void CStringU::SetUtf8(const char* bytes, std::uint64_t len)
{
    const std::uint64_t n = gByteCount(bytes, len);
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    // ASCII text is marked here too: "abc" becomes 80 61 62 63, which IsUtf8 accepts. Text that
    // starts with a high byte already reads as UTF-8 without help.
    if (first == 0 || first >= 0x80)
    {
        m_bytes.assign(bytes, n);
        return;
    }
    // Built apart from m_bytes, so that bytes pointing into this string's own buffer stay intact
    // until they have been copied.
    std::string stored;
    stored.reserve(n + 1);
    stored.push_back(static_cast<char>(kUtf8Marker));
    stored.append(bytes, n);
    m_bytes = std::move(stored);
}

void CStringU::SetUtf8(const CStringA& bytes)
{
    SetUtf8(bytes.c_str(), bytes.size());
}

void CStringU::SetUtf8Checked(const char* bytes, std::uint64_t len)
{
    if (!bytes)
    {
        m_bytes.clear();
        return;
    }
    if (gIsAsciiText(bytes, len))
        SetBytes(bytes, len);
    else
        SetUtf8(bytes, len);
}

void CStringU::SetFromRaw(const CStringA& bytes)
{
    const bool high = !gIsAsciiText(bytes.c_str(), bytes.size());
    const unsigned char first = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
    // Both conditions matter: pure ASCII stays plain, and text starting with a high byte is
    // already known as UTF-8. An empty input has first = 0 and is stored as it is.
    if (high && first >= 0x01 && first <= 0x7F)
    {
        std::string stored;
        stored.reserve(bytes.size() + 1);
        stored.push_back(static_cast<char>(kUtf8Marker));
        stored.append(bytes);
        m_bytes = std::move(stored);
    }
    else
        m_bytes = bytes;
}

void CStringU::SetFromWide(const char16_t* units, std::uint64_t count)
{
    if (!units)
    {
        m_bytes.clear();
        return;
    }
    bool allAscii = true;
    // This first pass has no output buffer; it only counts the bytes and finds out whether all
    // units are ASCII. The count includes the terminator, hence the 1 taken off below.
    const std::int64_t withTerminator = gUtf8EncodeWide(units, nullptr, count, &allAscii);
    const std::size_t n = static_cast<std::size_t>(withTerminator - 1);
    // NOTE: a first byte 0x80 given by a unit that stands for it needs the marker too, which
    // would otherwise be taken for the marker.
    const bool marked = !allAscii && (units[0] < 0x80 || units[0] == kByteEscapeBase + kUtf8Marker);
    // For units 0061 00E9, n is 3 and marked is true, so four bytes are made and filled as 80 61
    // C3 A9.
    std::string stored(n + (marked ? 1 : 0), '\0');
    // The buffer holds the terminator the encoder writes (std::string keeps one past size).
    char* out = stored.data();
    if (marked)
        *out++ = static_cast<char>(kUtf8Marker);
    gUtf8EncodeWide(units, out, count, nullptr);
    m_bytes = std::move(stored);
}

void CStringU::SetFromWideSwapped(const char16_t* units, std::uint64_t count)
{
    if (!units)
    {
        m_bytes.clear();
        return;
    }
    // NOTE: the copy stops at the count as SetFromWide does, never reading past it.
    const std::uint64_t n = gUnitCount(units, count);
    std::u16string swapped(units, n);
    // Each unit exchanges its halves, so 0x4100 becomes 0x0041. A zero unit is the same either way
    // round, which is why the end could be found before the swap.
    for (char16_t& u : swapped)
        u = static_cast<char16_t>(((u & 0xFF) << 8) | (u >> 8));
    SetFromWide(swapped.c_str(), swapped.size());
}

void CStringU::SetFromAnsi(const char* bytes, unsigned codePage, std::uint64_t len)
{
    const std::uint64_t n = gByteCount(bytes, len);
    const std::u16string wide = gMultiByteToWide(codePage, bytes, n);
    // The text ends at the first zero unit, even when n covers bytes after it; SetBytes would keep
    // them.
    SetFromWide(wide.c_str(), kWholeText);
}

void CStringU::SetFromAnsi(const char* bytes, std::uint64_t len)
{
    SetFromAnsi(bytes, gGetAnsiCodePage(), len);
}

void CStringU::SetFromAnsiLen(const char* bytes, std::uint64_t len)
{
    SetFromAnsiLen(bytes, gGetAnsiCodePage(), len);
}

void CStringU::SetFromAnsiLen(const char* bytes, unsigned codePage, std::uint64_t len)
{
    // ASCII bytes are stored without consulting the code page; only a high byte leads to the
    // conversion through UTF-16.
    if (gIsAsciiText(bytes, len))
        SetBytes(bytes, len);
    else
        SetFromAnsi(bytes, codePage, len);
}

void CStringU::SetFromAnsiLen(const CStringA& bytes)
{
    SetFromAnsiLen(bytes.c_str(), gGetAnsiCodePage(), bytes.size());
}

void CStringU::SetFromAnsiLen(const CStringA& bytes, unsigned codePage)
{
    SetFromAnsiLen(bytes.c_str(), codePage, bytes.size());
}

void CStringU::SetBytes(const char* bytes, std::uint64_t len)
{
    m_bytes.assign(bytes, gByteCount(bytes, len));
}

void CStringU::SetEncoded(const char* bytes, int encoding)
{
    switch (encoding)
    {
    case kStrBytes:
        SetBytes(bytes);
        break;
    case kStrAnsiIfHigh:
        SetFromAnsiLen(bytes);
        break;
    case kStrAnsi:
        SetFromAnsi(bytes);
        break;
    case kStrUtf8IfHigh:
        SetUtf8Checked(bytes);
        break;
    case kStrUtf8:
        SetUtf8(bytes);
        break;
    default:
        break; // any other kind leaves the string unchanged
    }
}

void CStringU::SetEncoded(const CStringA& bytes, int encoding)
{
    switch (encoding)
    {
    case kStrBytes:
        m_bytes = bytes;
        break;
    // Unlike the pointer form, both ANSI kinds share one path here, so kStrAnsi also stores pure
    // ASCII bytes without converting them.
    case kStrAnsiIfHigh:
    case kStrAnsi:
        SetFromAnsiLen(bytes);
        break;
    case kStrUtf8IfHigh:
        SetFromRaw(bytes);
        break;
    case kStrUtf8:
        SetUtf8(bytes);
        break;
    default:
        break;
    }
}

void CStringU::SetEncoded(const char16_t* units, int encoding)
{
    if (encoding == kStrUtf16)
        SetFromWide(units);
    else if (encoding == kStrUtf16Swapped)
        SetFromWideSwapped(units);
}

void CStringU::SetChar(char16_t unit)
{
    char encoded[3];
    const int n = unit == 0 ? 0 : gUtf8EncodeChar(unit, encoded);
    // No marker is written, so U+00E9 is stored as C3 A9, while FromCodePoint stores 80 C3 A9.
    // operator== compares stored bytes and takes the two as different.
    m_bytes.assign(encoded, n);
}

// ---- getting text out ----

std::int64_t CStringU::GetLength() const
{
    // A lone marker has length 0 although IsEmpty is false. A character held as two surrogates
    // counts as two.
    return IsUtf8() ? gUtf8Length(GetUtf8()) : GetStoredLength();
}

char16_t CStringU::FirstChar() const
{
    const char* text = GetUtf8();
    return *text == 0 ? u'\0' : gUtf8Decode(text, 0, nullptr);
}

CStringA CStringU::GetRaw() const
{
    return IsMarked() ? m_bytes.substr(1) : m_bytes;
}

CStringW CStringU::ToWide() const
{
    if (IsUtf8())
    {
        const char* text = GetUtf8();
        CStringW out;
        // The stored size is enough room, since each decoded unit uses up at least one byte.
        out.reserve(m_bytes.size());
        std::int64_t pos = 0;
        // A zero byte ends UTF-8 text here, whereas the plain branch below widens every stored
        // byte, zeros included.
        while (text[pos] != 0)
            out.push_back(gUtf8Decode(text, pos, &pos));
        return out;
    }
    // Plain: each byte widened as a signed 8-bit value (0x80-0xFF give U+FF80-U+FFFF).
    CStringW out(m_bytes.size(), u'\0');
    for (std::size_t i = 0; i < m_bytes.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(m_bytes[i])));
    return out;
}

CStringW CStringU::ToWideSwapped() const
{
    CStringW out = ToWide();
    for (char16_t& u : out)
        u = static_cast<char16_t>(((u & 0xFF) << 8) | (u >> 8));
    return out;
}

CStringA CStringU::ToAnsi(unsigned codePage) const
{
    // Plain text is returned as stored, whatever the code page, even when bytes after the first
    // are 0x80 or above.
    if (!IsUtf8())
        return m_bytes;
    bool allAscii = true;
    // Decodes without output, only to set allAscii. Marked ASCII such as 80 61 62 63 then needs no
    // code page and just loses its marker.
    gUtf8DecodeToWide(GetUtf8(), nullptr, &allAscii);
    if (allAscii)
        return GetRaw();
    const CStringW wide = ToWide();
    return gWideToMultiByte(codePage, wide.c_str(), wide.size());
}

CStringA CStringU::ToAnsi() const
{
    return ToAnsi(gGetAnsiCodePage());
}

CStringA CStringU::ToNarrow() const
{
    // Plain text is converted as well, so bytes of 0x80 and above, widened to U+FF80-U+FFFF, may
    // come out different from what ToAnsi returns.
    const CStringW wide = ToWide();
    return gWideToMultiByte(gGetAnsiCodePage(), wide.c_str(), wide.size());
}

// ---- free conversions ----

CStringA gToUtf8(const char* bytes)
{
    if (!bytes)
        return CStringA();
    CStringU s;
    s.SetUtf8Checked(bytes);
    // GetRaw removes the marker that SetUtf8Checked may have added, and equally a 0x80 that
    // already led the input.
    return s.GetRaw();
}

CStringA gToUtf8(const CStringW& wide)
{
    CStringU s;
    s.SetFromWide(wide.c_str(), kWholeText);
    return s.GetRaw();
}

CStringW gToWide(const CStringU& text)
{
    return text.ToWide();
}
