// The codec beneath every text conversion: every code point, each surrogate included, written
// in UTF-8 and UTF-16 and read back; the forms of all of them as the C library's converter
// writes them; and the strict reading's refusal of what is no UTF-8.
#include "platform/UnicodeCoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iconv.h>
#include <string>

namespace
{

TEST(UnicodeCoding, EveryCodePointComesBackFromBothForms)
{
    for (char32_t codePoint = 0; codePoint <= kLastCodePoint; ++codePoint)
    {
        const auto trace = static_cast<std::uint32_t>(codePoint);
        char bytes[4] = {};
        const int length = gUtf8EncodeCodePoint(codePoint, bytes);
        ASSERT_EQ(length, gUtf8EncodedLength(codePoint)) << std::hex << trace;
        const std::string_view written(bytes, static_cast<std::size_t>(length));
        // A surrogate written on its own is read back, but it is no well-formed UTF-8.
        ASSERT_EQ(gUtf8WellFormedLength(written), gIsSurrogate(codePoint) ? 0 : length) << std::hex << trace;
        ASSERT_EQ(gUtf8CodePoint(written, length), codePoint) << std::hex << trace;
        if (length > 1) // cut off before its last byte: the rest may follow, unless it never could
        {
            ASSERT_EQ(gUtf8WellFormedLength(written.substr(0, static_cast<std::size_t>(length - 1))),
                      gIsSurrogate(codePoint) ? 0 : -1)
                << std::hex << trace;
        }

        char16_t units[2] = {};
        const int unitCount = gUtf16EncodeCodePoint(codePoint, units);
        ASSERT_EQ(unitCount, codePoint < 0x10000 ? 1 : 2) << std::hex << trace;
        int read = 0;
        ASSERT_EQ(gUtf16CodePointAt(std::u16string_view(units, static_cast<std::size_t>(unitCount)), 0, read),
                  codePoint)
            << std::hex << trace;
        ASSERT_EQ(read, unitCount) << std::hex << trace;
    }
}

// The C library's converter, from UTF-32 (little-endian, as this machine's) to the named form.
std::string gConverted(const std::u32string& text, const char* form)
{
    const iconv_t converter = iconv_open(form, "UTF-32LE");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string out(text.size() * 4, '\0');
    auto* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char32_t);
    char* at = out.data();
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(converter, &in, &inLeft, &at, &outLeft), static_cast<std::size_t>(-1));
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(UnicodeCoding, WritesEveryCharacterAsTheCLibraryDoes)
{
    std::u32string all;
    std::string utf8;
    std::u16string utf16;
    for (char32_t codePoint = 0; codePoint <= kLastCodePoint; ++codePoint)
    {
        if (gIsSurrogate(codePoint))
            continue;
        all += codePoint;
        char bytes[4];
        utf8.append(bytes, static_cast<std::size_t>(gUtf8EncodeCodePoint(codePoint, bytes)));
        char16_t units[2];
        utf16.append(units, static_cast<std::size_t>(gUtf16EncodeCodePoint(codePoint, units)));
    }
    EXPECT_TRUE(utf8 == gConverted(all, "UTF-8"));
    const std::string bytes16 = gConverted(all, "UTF-16LE");
    EXPECT_TRUE(std::u16string(reinterpret_cast<const char16_t*>(bytes16.data()), bytes16.size() / 2) ==
                utf16);
}

TEST(UnicodeCoding, ReadsASurrogateOnItsOwnAsItsValue)
{
    const std::u16string units = u"\xDC00\xD83D\xDE00\xD800x\xDBFF";
    const char32_t expected[] = {0xDC00, 0x1F600, 0xD800, u'x', 0xDBFF};
    std::size_t i = 0;
    for (const char32_t codePoint : expected)
    {
        int length = 0;
        EXPECT_EQ(gUtf16CodePointAt(units, i, length), codePoint) << i;
        i += static_cast<std::size_t>(length);
    }
    EXPECT_EQ(i, units.size());
}

} // namespace
