// Setters, getters and conversions of CStringU: the marker rules of every way text gets
// in and out, with the stored bytes pinned.
#include "strings/CStringU.h"
#include "strings/Utf8Bytes.h"

#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The stored bytes as a std::string, for exact comparison.
std::string Stored(const CStringU& s)
{
    return s.Stored();
}

const auto Bytes = gTestBytes;

struct SetterCase
{
    const char* name;
    CStringU value;
    std::string stored;
};

TEST(CStringU, SettersStoreTheMarkerByTheirRules)
{
    CStringU utf8Ascii;
    utf8Ascii.SetUtf8("abc");
    CStringU utf8E9;
    utf8E9.SetUtf8("\xC3\xA9");
    CStringU utf8Marked;
    utf8Marked.SetUtf8("\x80xyz");
    CStringU zeroPieceAscii;
    zeroPieceAscii.SetUtf8("abc", 0);
    CStringU zeroPieceHigh;
    zeroPieceHigh.SetUtf8("\xC3\xA9", 0);
    CStringU zeroPieceNul;
    zeroPieceNul.SetUtf8("", 0);
    CStringU checkedAscii;
    checkedAscii.SetUtf8Checked("abc");
    CStringU checkedMixed;
    checkedMixed.SetUtf8Checked("a\xC3\xA9");
    CStringU rawMixed = CStringU::FromRaw("a\xC3\xA9");
    CStringU rawAscii = CStringU::FromRaw("abc");
    CStringU wideE9(u"\u00E9");
    CStringU wideAE9(u"a\u00E9");
    CStringU wideEmpty(u"");
    CStringU wideCount0;
    wideCount0.SetFromWide(u"abc", 0);
    CStringU wideSurrogates(u"\xD83D\xDE00");
    CStringU setChar;
    setChar.SetChar(0xE9);
    CStringU setChar0;
    setChar0.SetChar(0);
    CStringU ansi;
    ansi.SetFromAnsi("\xE9\x80", 2); // e-acute and the euro sign in Windows-1252
    CStringU ansiLenAscii;
    ansiLenAscii.SetFromAnsiLen("abc");

    const SetterCase cases[] = {
        {"SetUtf8 of ASCII is marked", utf8Ascii, Bytes({0x80, 'a', 'b', 'c'})},
        {"SetUtf8 of U+00E9 is unmarked", utf8E9, Bytes({0xC3, 0xA9})},
        {"SetUtf8 of marked text is unchanged", utf8Marked, Bytes({0x80, 'x', 'y', 'z'})},
        {"SetUtf8 of a zero-length ASCII piece is a lone marker", zeroPieceAscii, Bytes({0x80})},
        {"SetUtf8 of a zero-length high piece is empty", zeroPieceHigh, ""},
        {"SetUtf8 of a zero-length NUL piece is empty", zeroPieceNul, ""},
        {"SetUtf8Checked of ASCII is plain", checkedAscii, "abc"},
        {"SetUtf8Checked of a then U+00E9 is marked", checkedMixed, Bytes({0x80, 'a', 0xC3, 0xA9})},
        {"SetFromRaw of a then U+00E9 is marked", rawMixed, Bytes({0x80, 'a', 0xC3, 0xA9})},
        {"SetFromRaw of ASCII is plain", rawAscii, "abc"},
        {"the const char* constructor is checked", CStringU("a\xC3\xA9"), Bytes({0x80, 'a', 0xC3, 0xA9})},
        {"a null const char* is empty", CStringU(static_cast<const char*>(nullptr)), ""},
        {"SetFromWide of U+00E9 is unmarked", wideE9, Bytes({0xC3, 0xA9})},
        {"SetFromWide of a U+00E9 is marked", wideAE9, Bytes({0x80, 'a', 0xC3, 0xA9})},
        {"SetFromWide of empty text", wideEmpty, ""},
        {"SetFromWide with count 0", wideCount0, ""},
        {"SetFromWide encodes each surrogate alone", wideSurrogates,
         Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
        {"FromCodePoint of U+00E9 is marked", CStringU::FromCodePoint(0xE9), Bytes({0x80, 0xC3, 0xA9})},
        {"FromCodePoint of 0 is a lone marker", CStringU::FromCodePoint(0), Bytes({0x80})},
        {"FromCodePoint of an ASCII unit is plain", CStringU::FromCodePoint('q'), "q"},
        {"SetChar of U+00E9 is unmarked", setChar, Bytes({0xC3, 0xA9})},
        {"SetChar of 0 is empty", setChar0, ""},
        {"SetFromAnsi converts Windows-1252", ansi, Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC})},
        {"SetFromAnsiLen of ASCII keeps the bytes", ansiLenAscii, "abc"},
        {"the std::string constructor keeps the bytes", CStringU(std::string("\x80")), Bytes({0x80})},
    };
    for (const SetterCase& c : cases)
        EXPECT_EQ(Stored(c.value), c.stored) << c.name;
}

TEST(CStringU, EncodingKindsSelectTheSetter)
{
    const char* mixed = "a\xC3\xA9";
    EXPECT_EQ(Stored(CStringU(mixed, kStrBytes, 3)), "a\xC3\xA9");
    EXPECT_EQ(Stored(CStringU(mixed, kStrUtf8IfHigh, 3)), Bytes({0x80, 'a', 0xC3, 0xA9}));
    EXPECT_EQ(Stored(CStringU("abc", kStrUtf8, 3)), Bytes({0x80, 'a', 'b', 'c'}));
    // Kind 2 reads the ANSI code page: the two bytes become two characters.
    EXPECT_EQ(CStringU("\xC3\xA9", kStrAnsi, 2).GetLength(), 2);
    EXPECT_EQ(Stored(CStringU("abc", static_cast<TStrEncoding>(7), 3)), "");

    CStringU s("keep");
    s.SetEncoded("x", 7);
    EXPECT_EQ(Stored(s), "keep");
    s.SetEncoded("\xE9", kStrAnsi);
    EXPECT_EQ(Stored(s), Bytes({0xC3, 0xA9}));
    s.SetEncoded(u"a\u00E9", kStrUtf16);
    EXPECT_EQ(Stored(s), Bytes({0x80, 'a', 0xC3, 0xA9}));
    s.SetEncoded(u"\x6100", kStrUtf16Swapped);
    EXPECT_EQ(Stored(s), "a");
    s.SetEncoded(CStringA("a\xC3\xA9"), kStrUtf8IfHigh);
    EXPECT_EQ(Stored(s), Bytes({0x80, 'a', 0xC3, 0xA9}));
}

TEST(CStringU, GettersReadTheTextAfterTheMarker)
{
    CStringU marked;
    marked.SetUtf8("abc");
    EXPECT_EQ(marked.GetStoredLength(), 4);
    EXPECT_EQ(marked.GetByteLength(), 3);
    EXPECT_EQ(marked.GetLength(), 3);
    EXPECT_STREQ(marked.GetUtf8(), "abc");
    EXPECT_EQ(marked.GetRaw(), "abc");
    EXPECT_EQ(marked.FirstChar(), u'a');
    EXPECT_EQ(marked.GetFootprint(), 13u);
    EXPECT_EQ(marked.GetUtf8End() - marked.GetBytes(), 4);

    const CStringU lone = CStringU::FromCodePoint(0);
    EXPECT_EQ(lone.GetLength(), 0);
    EXPECT_EQ(lone.GetStoredLength(), 1);
    EXPECT_FALSE(lone.IsEmpty());
    EXPECT_EQ(lone.FirstChar(), 0);

    const CStringU mixed(u"x\u00E9\u20AC");
    EXPECT_EQ(mixed.GetLength(), 3);
    EXPECT_EQ(mixed.GetByteLength(), 6);
    EXPECT_EQ(CStringU("plain").GetLength(), 5);
}

TEST(CStringU, WideConversionsRoundTrip)
{
    const CStringU smiley(u"\xD83D\xDE00");
    EXPECT_EQ(smiley.ToWide(), std::u16string(u"\xD83D\xDE00"));
    const CStringU mixed(u"a\u00E9\u4E2D");
    EXPECT_EQ(mixed.ToWide(), std::u16string(u"a\u00E9\u4E2D"));
    EXPECT_EQ(mixed.ToWideSwapped(), std::u16string(u"\x6100\xE900\x2D4E"));
    EXPECT_EQ(CStringU().ToWide(), std::u16string());

    // A plain string holding a high byte (only the byte-string constructor makes one):
    // the byte is widened as a signed value.
    EXPECT_EQ(CStringU(std::string("a\xE9")).ToWide(), std::u16string(u"a\xFFE9"));

    CStringU swapped;
    swapped.SetFromWideSwapped(u"\x6100\xE900");
    EXPECT_EQ(Stored(swapped), Bytes({0x80, 'a', 0xC3, 0xA9}));
}

// Program arguments and file names are bytes, which need not be UTF-8: a byte that is part
// of no character of one to three bytes goes to UTF-16 as a unit of its own and comes back
// as itself, however the text is marked.
TEST(CStringU, BytesThatAreNoCharactersSurviveTheWideForm)
{
    const struct
    {
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"net.sp", u"net.sp"},
        {"caf\xC3\xA9.sp", u"caf\u00E9.sp"},
        {"caf\xE9.sp", u"caf\xDCE9.sp"},
        {"\xE4\xB8\xAD", u"\u4E2D"},
        {"\xF0\x9F\x98\x80", u"\xDCF0\xDC9F\xDC98\xDC80"}, // beyond 16 bits: bytes
        {"\xED\xA0\xBD.sp", u"\xDCED\xDCA0\xDCBD.sp"},     // an encoded surrogate
        {"\xC0\xAE", u"\xDCC0\xDCAE"},                     // an over-long '.'
        {"\x80x", u"\xDC80x"},                             // a first byte that looks like the marker
        {"a\xE2\x82", u"a\xDCE2\xDC82"},                   // a character cut short
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(gWideFromBytes(c.bytes.c_str()), c.wide);
        EXPECT_EQ(CStringU(c.wide).GetRaw(), c.bytes);
    }
    // After a high surrogate such a unit is the second half of a character.
    EXPECT_EQ(Stored(CStringU(u"\xD83D\xDCE9")), Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB3, 0xA9}));
}

TEST(CStringU, SetFromWideSwappedStopsAtItsCount)
{
    // Only the first unit may be read: the second one lies beyond the count.
    const char16_t units[] = {0x6100, 0x6200, 0};
    CStringU s;
    s.SetFromWideSwapped(units, 1);
    EXPECT_EQ(Stored(s), "a");
    s.SetFromWideSwapped(units, 0);
    EXPECT_EQ(Stored(s), "");
}

TEST(CStringU, DecoderReadsLeadBytesByTheTable)
{
    struct Case
    {
        std::string bytes;
        char16_t value;
        std::int64_t next;
    };
    const Case cases[] = {
        {"A", u'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0xF600, 4}, // U+1F600: the low 16 bits
        {"\xF8", u'?', 1},
        {"\xBF", u'?', 1},
        {"\x85\x81", 0x141, 2},          // a continuation byte read as a 2-byte lead
        {"\xB1\x81\x82\x83", 0x1083, 4}, // and as a 4-byte lead: the low 16 bits
        {"\xC0\x81", 0x01, 2},           // over-long forms decode to their value
        {"\xE2\x82", u'?', 2},           // cut by the terminator: stops there
        {"", 0, 0},
    };
    for (const Case& c : cases)
    {
        std::int64_t next = -1;
        EXPECT_EQ(gUtf8Decode(c.bytes.c_str(), 0, &next), c.value) << c.bytes;
        EXPECT_EQ(next, c.next) << c.bytes;
    }
    EXPECT_EQ(gUtf8Length("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF8"), 5);
    EXPECT_EQ(gUtf8Length("ab\xE2"), 3);
}

// Well-formed UTF-8 as Unicode defines it: shortest forms only, no surrogates, nothing above
// U+10FFFF; a character cut off by the end is told from one that can never be.
TEST(CStringU, WellFormedUtf8IsToldFromMalformedAndCutOff)
{
    const std::pair<std::string, int> cases[] = {
        {"a", 1},
        {"\xC2\x80", 2},
        {"\xDF\xBF", 2},
        {"\xE0\xA0\x80", 3},
        {"\xED\x9F\xBF", 3},
        {"\xEF\xBF\xBF", 3},
        {"\xF0\x90\x80\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},
        {"\xC0\xAF", 0},
        {"\xC1\xBF", 0},
        {"\xE0\x9F\xBF", 0},
        {"\xED\xA0\x80", 0},
        {"\xF0\x8F\xBF\xBF", 0},
        {"\xF4\x90\x80\x80", 0},
        {"\xF5\x80\x80\x80", 0},
        {"\x80", 0},
        {"\xC3\x28", 0},
        {"\xE2\x82", -1},
        {"\xF0\x9F\x98", -1},
        {"\xE0\x9F", 0},
        {"", -1},
    };
    for (const auto& [bytes, length] : cases)
        EXPECT_EQ(gUtf8WellFormedLength(bytes), length) << ::testing::PrintToString(bytes);

    bool isMalformed = true;
    EXPECT_EQ(gUtf8WellFormedPrefix("plain ascii text \xC3\xA9\xE2\x82", isMalformed), 19u);
    EXPECT_FALSE(isMalformed);
    EXPECT_EQ(gUtf8WellFormedPrefix("ab\xED\xA0\x80"
                                    "cd",
                                    isMalformed),
              2u);
    EXPECT_TRUE(isMalformed);
}

// Whole code points: each length's smallest and largest value, and a surrogate's 3-byte form,
// encode to their bytes and decode back.
TEST(CStringU, CodePointsEncodeAndDecodeWhole)
{
    const std::pair<char32_t, std::string> cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [codePoint, bytes] : cases)
    {
        char out[4] = {};
        const int length = gUtf8EncodeCodePoint(codePoint, out);
        const auto trace = static_cast<std::uint32_t>(codePoint);
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), bytes) << std::hex << trace;
        EXPECT_EQ(static_cast<std::uint32_t>(gUtf8CodePoint(bytes, length)), trace) << std::hex << trace;
    }
}

TEST(CStringU, EncoderAndCharacterBoundaries)
{
    char out[4] = {};
    EXPECT_EQ(gUtf8EncodeChar(0x7F, out), 1);
    EXPECT_EQ(gUtf8EncodeChar(0x7FF, out), 2);
    EXPECT_EQ(gUtf8EncodeChar(0xFFFF, nullptr), 3);

    bool ascii = false;
    EXPECT_EQ(gUtf8EncodeWide(u"ab", nullptr, kWholeText, &ascii), 3);
    EXPECT_TRUE(ascii);
    EXPECT_EQ(gUtf8EncodeWide(u"a\u00E9", nullptr, kWholeText, &ascii), 4);
    EXPECT_FALSE(ascii);
    EXPECT_EQ(gUtf8EncodeWide(u"a\u00E9", nullptr, 1, &ascii), 2);

    char16_t units[8];
    EXPECT_EQ(gUtf8DecodeToWide("a\xC3\xA9", units, &ascii), 3);
    EXPECT_EQ(units[1], 0xE9);
    EXPECT_FALSE(ascii);

    EXPECT_TRUE(gIsAsciiText(nullptr, 5));
    EXPECT_TRUE(gIsAsciiText("ab\0\xE9", 4));
    EXPECT_FALSE(gIsAsciiText("ab\xE9", 3));

    // Stepping back never passes the start of the text, even over stray continuation bytes.
    const char text[] = "\x80\x80\xA9x";
    EXPECT_EQ(gUtf8CharStart(text + 2, text), text);
    EXPECT_EQ(gUtf8PrevChar(text, text), text);
    const char euro[] = "a\xE2\x82\xAC";
    EXPECT_EQ(gUtf8PrevChar(euro + 4, euro), euro + 1);
    EXPECT_EQ(gUtf8NextChar(euro + 1), euro + 4);
    EXPECT_EQ(gUtf8NextChar(euro + 4), euro + 4);
}

TEST(CStringU, AnsiAndUtf8Outputs)
{
    CStringU marked;
    marked.SetUtf8("abc");
    EXPECT_EQ(marked.ToAnsi(), "abc");
    EXPECT_EQ(CStringU(u"\u00E9\u20AC\u4E2D").ToAnsi(), "\xE9\x80?");
    EXPECT_EQ(CStringU(u"\u00E9").ToNarrow(), "\xE9");

    EXPECT_EQ(gToUtf8("\x80"
                      "abc"),
              "abc");
    EXPECT_EQ(gToUtf8("abc"), "abc");
    EXPECT_EQ(gToUtf8(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(gToUtf8(std::u16string(u"a\u00E9")), "a\xC3\xA9");
}

TEST(CStringU, HashesSkipTheMarker)
{
    EXPECT_EQ(gHashText(""), 0u);
    EXPECT_EQ(gHashText("ab"), 97u * 33u + 98u);
    // Bytes count as signed values.
    EXPECT_EQ(gHashText("\xFF"), static_cast<std::uint32_t>(-1));
    CStringU marked;
    marked.SetUtf8("ab");
    EXPECT_EQ(gHashUtf8Text(marked), gHashText("ab"));
    EXPECT_EQ(std::hash<CStringU>{}(marked), std::size_t{gHashText("ab")});
}

} // namespace
