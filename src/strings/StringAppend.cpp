// Appending to and concatenating CStringU, and the prefix and suffix tests.
//
// Appending follows the concatenation rule: the addition's text (its marker skipped) is
// appended to the stored bytes, and the result is marked with a leading 0x80 exactly when
// it begins with an ASCII byte and the addition was UTF-8. A marked left side keeps its
// marker; plain joined to plain stays plain. Single characters are encoded one 16-bit unit
// at a time (1-3 bytes, surrogates each on their own). Each append costs the bytes added,
// plus one move of the whole string when the marker has to be put in front.
#include "strings/CStringU.h"
#include "strings/Utf8Search.h"

#include <cstring>
#include <string_view>

namespace
{

// Compares the two texts character by character from their ends; true when the suffix
// runs out first without a difference.
template <class Fold> bool gEndsWith(const CStringU& text, const CStringU& suffix, Fold fold)
{
    const char* textStart = text.GetUtf8();
    const char* suffixStart = suffix.GetUtf8();
    const char* t = text.GetUtf8End();
    const char* s = suffix.GetUtf8End();
    while (s > suffixStart)
    {
        if (t <= textStart)
            return false; // the text has fewer characters than the suffix
        s = gUtf8PrevChar(s, suffixStart);
        t = gUtf8PrevChar(t, textStart);
        const char16_t sc = *s == 0 ? u'\0' : gUtf8Decode(s, 0, nullptr);
        const char16_t tc = *t == 0 ? u'\0' : gUtf8Decode(t, 0, nullptr);
        if (fold(sc) != fold(tc))
            return false;
    }
    return true;
}

char16_t gSame(char16_t ch)
{
    return ch;
}

// The character string as a CStringU: UTF-8 when any byte is 0x80 or above, else its bytes
// as they are; null gives the empty string.
CStringU gFromCharString(const char* bytes)
{
    CStringU s;
    if (!bytes)
        return s;
    if (gIsAsciiText(bytes))
        s.SetBytes(bytes);
    else
        s.SetUtf8(bytes);
    return s;
}

} // namespace

// ---- appending ----

CStringU& CStringU::operator+=(const CStringU& addition)
{
    if (&addition == this)
    {
        const CStringU copy(addition);
        return *this += copy;
    }
    m_bytes.append(addition.GetUtf8(), static_cast<std::size_t>(addition.GetByteLength()));
    if (FirstStoredByte() >= 0x80 || !addition.IsUtf8())
        return *this;
    m_bytes.insert(m_bytes.begin(), static_cast<char>(kUtf8Marker));
    return *this;
}

CStringU& CStringU::operator+=(const CStringW& addition)
{
    CStringU converted;
    converted.SetFromWide(addition);
    return *this += converted;
}

CStringU& CStringU::AppendChar(char16_t ch)
{
    if (ch == 0)
        return *this;
    char encoded[3];
    const int n = gUtf8EncodeChar(ch, encoded);
    m_bytes.append(encoded, static_cast<std::size_t>(n));
    if (n > 1 && static_cast<unsigned char>(m_bytes[0]) < 0x80)
        m_bytes.insert(m_bytes.begin(), static_cast<char>(kUtf8Marker));
    return *this;
}

CStringU& gAppendUtf8(CStringU& target, const char* bytes)
{
    return target += gFromCharString(bytes);
}

CStringU operator+(const CStringU& left, const CStringU& right)
{
    CStringU result(left);
    result += right;
    return result;
}

CStringU operator+(const CStringU& left, const char* right)
{
    CStringU result(left);
    gAppendUtf8(result, right);
    return result;
}

CStringU operator+(const CStringU& left, const CStringW& right)
{
    CStringU result(left);
    result += right;
    return result;
}

CStringU operator+(const CStringU& left, const char16_t* right)
{
    CStringU converted;
    converted.SetFromWide(right);
    return left + converted;
}

CStringU operator+(const CStringU& left, char16_t right)
{
    CStringU result(left);
    result.AppendChar(right);
    return result;
}

CStringU operator+(char left, const CStringU& right)
{
    // NOTE: the byte is widened as a signed value, so 0x80-0xFF become U+FF80-U+FFFF.
    const auto unit = static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(left)));
    CStringU result = CStringU::FromCodePoint(unit);
    result += right;
    return result;
}

CStringU operator+(const CStringA& left, const CStringU& right)
{
    CStringU result = CStringU::FromRaw(left);
    result += right;
    return result;
}

CStringU operator+(const CStringU& left, char right)
{
    // NOTE: a zero byte is not appended: it would end the text inside the string.
    if (right == 0)
        return left;
    std::string bytes = left.Stored();
    bytes.push_back(right);
    return CStringU(std::move(bytes));
}

// ---- prefix and suffix tests ----

bool CStringU::StartsWith(const char* prefix) const
{
    if (!prefix)
        return true;
    const std::string_view text(GetUtf8(), static_cast<std::size_t>(GetByteLength()));
    return text.starts_with(std::string_view(prefix));
}

bool CStringU::StartsWith(const CStringU& prefix) const
{
    const std::string_view text(GetUtf8(), static_cast<std::size_t>(GetByteLength()));
    return text.starts_with(
        std::string_view(prefix.GetUtf8(), static_cast<std::size_t>(prefix.GetByteLength())));
}

bool CStringU::StartsWithNoCase(const char* prefix) const
{
    if (!prefix)
        return true;
    const char* text = GetUtf8();
    std::int64_t t = 0;
    std::int64_t p = 0;
    for (;;)
    {
        if (prefix[p] == 0)
            return true;
        if (text[t] == 0)
            return false;
        const char16_t tc = gToLowerChar(gUtf8Decode(text, t, &t));
        const char16_t pc = gToLowerChar(gUtf8Decode(prefix, p, &p));
        if (tc != pc)
            return false;
    }
}

bool CStringU::EndsWith(const CStringU& suffix) const
{
    return gEndsWith(*this, suffix, gSame);
}

bool CStringU::EndsWith(const char* suffix) const
{
    return gEndsWith(*this, gFromCharString(suffix), gSame);
}

bool CStringU::EndsWithNoCase(const CStringU& suffix) const
{
    return gEndsWith(*this, suffix, gToLowerChar);
}
