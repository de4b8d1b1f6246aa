// The key order of CStringU, used by every std::set and std::map keyed by it, and the
// case-insensitive order of CStringIU.
//
// The key order is not alphabetical: it sorts by stored length, then text length (so of
// two strings with equal stored lengths the marked one comes first), then by the last 8
// (or 4) bytes of the text read as a little-endian number, and only then by the remaining
// leading bytes. Most pairs are decided by one length compare and one word compare. Its
// order decides the order in which name tables are walked and so the order of reports:
// it must not change.
#include "strings/Utf8Search.h"

#include <cstring>

namespace
{

// The bytes as a little-endian number: byte count-1 most significant.
std::uint64_t gReadLittleEndian(const char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Unsigned bytes, first difference decides: the difference of the two bytes, 0 when equal.
int gCompareBytes(const char* a, const char* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const int ca = static_cast<unsigned char>(a[i]);
        const int cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca - cb;
    }
    return 0;
}

// Three-way key order: negative, 0 or positive. Lengths and the tail word give -1 or +1,
// the leading bytes their own difference.
int gKeyOrder(const CStringU& a, const CStringU& b)
{
    if (a.GetStoredLength() != b.GetStoredLength())
        return a.GetStoredLength() < b.GetStoredLength() ? -1 : 1;
    if (a.GetByteLength() != b.GetByteLength())
        return a.GetByteLength() < b.GetByteLength() ? -1 : 1;
    const auto n = static_cast<std::size_t>(a.GetByteLength());
    const char* ta = a.GetUtf8();
    const char* tb = b.GetUtf8();
    if (n < 4)
        return gCompareBytes(ta, tb, n);
    const int tail = n >= 8 ? 8 : 4;
    const std::uint64_t wa = gReadLittleEndian(ta + n - tail, tail);
    const std::uint64_t wb = gReadLittleEndian(tb + n - tail, tail);
    if (wa != wb)
        return wa < wb ? -1 : 1;
    return gCompareBytes(ta, tb, n - tail);
}

} // namespace

bool CStringU::operator<(const CStringU& other) const
{
    return gKeyOrder(*this, other) < 0;
}

int CStringU::CompareKey(const CStringU& other) const
{
    return gKeyOrder(*this, other);
}

bool CStringIU::operator<(const CStringIU& other) const
{
    return gUtf8CompareNoCase(GetUtf8(), other.GetUtf8()) < 0;
}
