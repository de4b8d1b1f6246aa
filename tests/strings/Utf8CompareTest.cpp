// Comparisons of UTF-8 text (free forms and CStringU members) and the case mapping of
// CStringU, pinned as tables of results.
#include "strings/Utf8Search.h"

#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const auto Wide = gTestWide;

struct CompareCase
{
    const char* a;
    const char* b;
    std::int64_t exact;  // gUtf8Compare and gUtf8CompareWide
    std::int64_t folded; // gUtf8CompareNoCase and gUtf8CompareWideNoCase
};

TEST(Utf8Compare, WholeTextsGiveTheDifferenceAtTheFirstDifferentCharacter)
{
    const CompareCase cases[] = {
        {"", "", 0, 0},
        {"ABC", "abc", 'A' - 'a', 0},
        {"a", "B", 'a' - 'B', 'a' - 'b'},
        {"a", "À", 'a' - 0xC0, 'a' - 0xE0}, // U+00C0 folds to U+00E0
        {"abc", "ab", 'c', 'c'},            // a proper prefix is less
        {"ab", "abc", -'c', -'c'},
        {"xé", "xè", 1, 1}, // the common bytes end inside é: back to its lead byte
        {"Été", "éTÉ", 0xC9 - 0xE9, 0},
        {"Σα", "σΑ", 0x3A3 - 0x3C3, 0}, // Greek folds through the platform mapping
        // U+1F600 and U+1F601 as two surrogates of three bytes each: the low units differ.
        {"\xED\xA0\xBD\xED\xB8\x80", "\xED\xA0\xBD\xED\xB8\x81", -1, -1},
    };
    for (const CompareCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(gUtf8Compare(c.a, c.b), c.exact);
        EXPECT_EQ(gUtf8CompareNoCase(c.a, c.b), c.folded);
        EXPECT_EQ(gUtf8CompareWide(c.a, Wide(c.b).c_str()), c.exact);
        EXPECT_EQ(gUtf8CompareWideNoCase(c.a, Wide(c.b).c_str()), c.folded);
    }
}

TEST(Utf8Compare, EachSideBacksUpToItsOwnCharacterStart)
{
    // After the common byte C3, a stands inside é while b stands on the ASCII 'A' of a
    // broken sequence: a backs up to é, b stays on 'A'.
    EXPECT_EQ(gUtf8Compare("é", "\xC3"
                                "A"),
              0xE9 - 'A');
    EXPECT_EQ(gUtf8CompareNoCase("é", "\xC3"
                                      "A"),
              0xE9 - 'a');
}

TEST(Utf8Compare, BackingUpOverContinuationBytesStopsAtTheTextStart)
{
    // The texts begin with continuation bytes; the bytes before them would decode to
    // different characters if the back-up stepped outside the texts.
    const char before1[] = "\xC4\xA9\xA9";
    const char before2[] = "\xC3\xA9\xA8";
    EXPECT_EQ(gUtf8CompareNoCase(before1 + 1, before2 + 1), 0);
    EXPECT_EQ(gUtf8Compare(before1 + 1, before2 + 1), 0);
}

struct CompareNCase
{
    const char* a;
    const char* b;
    std::uint64_t n;
    std::int64_t exact;  // gUtf8CompareN and gUtf8CompareWideN
    std::int64_t folded; // gUtf8CompareNoCaseN and gUtf8CompareWideNoCaseN
};

TEST(Utf8Compare, CountedFormsCompareAtMostNCharacters)
{
    const CompareNCase cases[] = {
        {"abcX", "abcY", 3, 0, 0},
        {"abcX", "abcY", 4, 'X' - 'Y', 'x' - 'y'},
        {"ABC", "abd", 3, 'A' - 'a', 'c' - 'd'},
        {"ab", "abc", 5, -'c', -'c'},
        {"ab", "ab", 5, 0, 0},
        {"xyz", "abc", 0, 0, 0},
        {"éA", "Éa", 2, 0xE9 - 0xC9, 0},
        {"éa", "ÉB", 2, 0xE9 - 0xC9, 'a' - 'b'},
    };
    for (const CompareNCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b + " | " + std::to_string(c.n));
        EXPECT_EQ(gUtf8CompareN(c.a, c.b, c.n), c.exact);
        EXPECT_EQ(gUtf8CompareNoCaseN(c.a, c.b, c.n), c.folded);
        EXPECT_EQ(gUtf8CompareWideN(c.a, Wide(c.b).c_str(), c.n), c.exact);
        EXPECT_EQ(gUtf8CompareWideNoCaseN(c.a, Wide(c.b).c_str(), c.n), c.folded);
    }
}

TEST(Utf8Compare, MembersCompareTheTextAfterTheMarker)
{
    CStringU markedAbc;
    markedAbc.SetUtf8("abc"); // stored with the marker
    const CStringU plainAbc(std::string("ABC"));
    const CStringU ete("Été");

    EXPECT_EQ(markedAbc.CompareNoCase(plainAbc), 0);
    EXPECT_EQ(ete.CompareNoCase(CStringU("éTÉ")), 0);
    EXPECT_LT(plainAbc.CompareNoCase(CStringU("abd")), 0);
    EXPECT_EQ(markedAbc.CompareW(u"abc"), 0);
    EXPECT_EQ(markedAbc.CompareW(u"ab"), 'c');
    EXPECT_EQ(ete.CompareNoCaseW(u"ÉTÉ"), 0);
    EXPECT_EQ(ete.CompareW(u"ÉTÉ"), 't' - 'T');

    // CompareA: unsigned bytes, -1/0/+1.
    EXPECT_EQ(markedAbc.CompareA("abc"), 0);
    EXPECT_EQ(markedAbc.CompareA("abd"), -1);
    EXPECT_EQ(markedAbc.CompareA("ab"), 1);
    EXPECT_EQ(CStringU(std::string("a")).CompareA("\xC3"), -1);

    // EqualsA compares the text with the bytes as given: a leading 0x80 there is a byte.
    EXPECT_TRUE(markedAbc.EqualsA("abc"));
    EXPECT_FALSE(markedAbc.EqualsA("\x80"
                                   "abc"));
    EXPECT_FALSE(markedAbc.EqualsA("ab"));
    EXPECT_TRUE(CStringU().EqualsA(""));
}

struct EqualsWCase
{
    const char* name;
    std::string stored;
    std::u16string wide;
    bool equal;
};

TEST(Utf8Compare, EqualsWChecksLengthsFirst)
{
    const EqualsWCase cases[] = {
        {"plain equal", "abc", u"abc", true},
        {"plain different", "abc", u"abd", false},
        {"plain shorter wide", "abc", u"ab", false},
        {"marked ASCII",
         "\x80"
         "abc",
         u"abc", true},
        {"marked UTF-8",
         "\x80"
         "abé",
         u"abé", true},
        {"unmarked UTF-8", "éa", u"éa", true},
        {"UTF-8 case differs", "éa", u"Éa", false},
        {"empty", "", u"", true},
        {"lone marker", "\x80", u"", true},
        // Stored length 10 is more than 2 * 4 + 1: unequal without decoding, although the
        // text would compare equal up to its overlong zero character.
        {"stored length over the bound",
         "\x80"
         "ab\xC0\x80xxxxx",
         u"ab", false},
    };
    for (const EqualsWCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CStringU u(c.stored);
        EXPECT_EQ(u.EqualsW(c.wide), c.equal);
        EXPECT_EQ(u != c.wide, !c.equal);
        EXPECT_EQ(c.wide != u, !c.equal);
    }
}

TEST(Utf8Compare, NotEqualsNoCaseW)
{
    EXPECT_FALSE(CStringU(std::string("ABC")).NotEqualsNoCaseW(u"abc"));
    EXPECT_TRUE(CStringU(std::string("AB")).NotEqualsNoCaseW(u"abc"));
    EXPECT_FALSE(CStringU("Été").NotEqualsNoCaseW(u"éTÉ"));
    EXPECT_TRUE(CStringU("Été").NotEqualsNoCaseW(u"éTÉs"));
}

struct CaseMapCase
{
    const char* name;
    std::string stored;
    std::string lower; // stored form of MakeLower
    std::string upper; // stored form of MakeUpper
};

TEST(CaseMap, MakeLowerAndMakeUpperKeepTheMarkerRules)
{
    const CaseMapCase cases[] = {
        {"marked, begins with ASCII",
         "\x80"
         "abé",
         "\x80"
         "abé",
         "\x80"
         "ABÉ"},
        {"marked ASCII that changes loses the marker",
         "\x80"
         "ABC",
         "abc",
         "\x80"
         "ABC"},
        {"marked ASCII that does not change",
         "\x80"
         "abc",
         "\x80"
         "abc",
         "ABC"},
        {"unmarked UTF-8", "Été", "été", "ÉTÉ"},
        {"Greek beyond Latin-1", "Σσ", "σσ", "ΣΣ"},
        {"Kelvin sign folds to ASCII",
         "\x80"
         "a\u212A",
         "ak",
         "\x80"
         "A\u212A"},
        {"plain maps ASCII letters only", "Ab\xC3\x89", "ab\xC3\x89", "AB\xC3\x89"},
        {"lone marker", "\x80", "\x80", "\x80"},
        {"empty", "", "", ""},
    };
    for (const CaseMapCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CStringU source(c.stored);
        EXPECT_EQ(source.MakeLower().Stored(), c.lower);
        EXPECT_EQ(source.MakeUpper().Stored(), c.upper);
        EXPECT_EQ(source.Stored(), c.stored);
    }
}

TEST(CaseMap, FoldsAndCharacterTests)
{
    EXPECT_EQ(gToLowerChar(u'A'), u'a');
    EXPECT_EQ(gToLowerChar(u'['), u'[');
    EXPECT_EQ(gToLowerChar(u'Ω'), u'ω');
    EXPECT_EQ(gToUpperChar(u'z'), u'Z');
    EXPECT_EQ(gToUpperChar(u'ж'), u'Ж');
    EXPECT_EQ(gAsciiToLower(u'Z'), u'z');
    EXPECT_EQ(gAsciiToLower(u'À'), u'À');
    EXPECT_EQ(gAsciiToLower('Q'), 'q');
    EXPECT_EQ(gAsciiToLowerUnchecked(u'a'), 0x81);
    EXPECT_TRUE(gIsAsciiSpace(0x0B));
    EXPECT_FALSE(gIsAsciiSpace(0x0E));
    EXPECT_FALSE(gIsAsciiLetter(u'@'));
    EXPECT_FALSE(gIsAsciiUpper(u'a'));
    EXPECT_FALSE(gIsAscii(0x80));

    // Range edges of the double-width classes.
    const char16_t wide[] = {0x3040, 0x30FF, 0x31F0, 0x31FF, 0x4E00, 0x9FBF,
                             0xAC00, 0xD7AF, 0xFF00, 0xFF60, 0xFFE0, 0xFFE6};
    const char16_t narrow[] = {u'A', 0x7F, 0x303F, 0x3100, 0x31EF, 0x9FC0, 0xD7B0, 0xFF61, 0xFFE7};
    for (char16_t ch : wide)
        EXPECT_TRUE(gIsWideChar(ch)) << std::hex << int(ch);
    for (char16_t ch : narrow)
        EXPECT_FALSE(gIsWideChar(ch)) << std::hex << int(ch);
}

} // namespace
