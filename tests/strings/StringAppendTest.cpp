// Appending and concatenating CStringU with the marker kept right, and the prefix and
// suffix tests: stored bytes are pinned for every way text is joined.
#include "strings/CStringU.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A leading byte 80 in the argument is the marker, which lets a test build a marked text that
// holds only ASCII.
CStringU Raw(const std::string& bytes)
{
    return CStringU(bytes);
}

// The expected bytes are a std::string, so a marker that is missing or superfluous fails the
// comparison just as wrong text does.
struct JoinCase
{
    const char* name;
    CStringU result;
    std::string stored;
};

// The marker is needed when a text begins with ASCII and has UTF-8 further on. So "ab" followed by
// C3 A9 gains a leading 80, while C3 A9 followed by "ab" does not, its first byte being a lead
// byte already.
TEST(StringAppend, ConcatenationMarksWhenUtf8FollowsAscii)
{
    const CStringU e9 = Raw("\xC3\xA9");
    const CStringU markedAscii = Raw("\x80"
                                     "xy");
    CStringU self = Raw("\x80"
                        "a\xC3\xA9");
    // Source and target share one buffer here, so growing the target must not lose the source. The
    // marker appears once in the result, not again in the middle.
    self += self;
    // Literals are split after a hex escape because the escape swallows every hex digit that
    // follows: "\x80ab" in one piece would be a single, too large character. In the row for a high
    // char, E9 is -23 as a signed byte, widens to FFE9 and is encoded as EF BF A9.
    const JoinCase cases[] = {
        {"plain + UTF-8 is marked", CStringU("ab") + e9,
         "\x80"
         "ab\xC3\xA9"},
        {"empty + UTF-8 keeps the addition's bytes", CStringU() + e9, "\xC3\xA9"},
        {"UTF-8 + plain stays unmarked", e9 + CStringU("ab"),
         "\xC3\xA9"
         "ab"},
        {"plain + plain stays plain", CStringU("ab") + CStringU("cd"), "abcd"},
        {"the addition's marker is skipped", CStringU("ab") + markedAscii,
         "\x80"
         "abxy"},
        {"a marked left side keeps its marker", markedAscii + CStringU("z"),
         "\x80"
         "xyz"},
        {"a string appended to itself", self,
         "\x80"
         "a\xC3\xA9"
         "a\xC3\xA9"},
        {"+= of wide text", CStringU("a") += CStringW(u"\u20AC"),
         "\x80"
         "a\xE2\x82\xAC"},
        {"+ wide string", CStringU("a") + CStringW(u"b"), "ab"},
        {"+ wide pointer", CStringU("a") + u"\u00E9",
         "\x80"
         "a\xC3\xA9"},
        {"+ null wide pointer", CStringU("a") + static_cast<const char16_t*>(nullptr), "a"},
        {"+ character string with a high byte", CStringU("a") + "\xC3\xA9",
         "\x80"
         "a\xC3\xA9"},
        {"+ ASCII character string", CStringU("a") + "bc", "abc"},
        {"+ null character string", CStringU("a") + static_cast<const char*>(nullptr), "a"},
        {"+ one UTF-16 unit", CStringU("a") + char16_t{0xE9},
         "\x80"
         "a\xC3\xA9"},
        {"char + string", 'x' + CStringU("yz"), "xyz"},
        {"a high char is widened as a signed byte", '\xE9' + CStringU("a"),
         "\x80\xEF\xBF\xA9"
         "a"},
        {"8-bit string + string goes through SetFromRaw", CStringA("a\xC3\xA9") + CStringU("b"),
         "\x80"
         "a\xC3\xA9"
         "b"},
        {"string + byte appends it unmarked", CStringU("a") + '\xC3', "a\xC3"},
        {"string + zero byte appends nothing", CStringU("a") + '\0', "a"},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(c.result.Stored(), c.stored) << c.name;

    CStringU target("x");
    // Comparing addresses shows that the function returns the target itself and not a copy.
    EXPECT_EQ(&gAppendUtf8(target, "\xC3\xA9"), &target);
    EXPECT_EQ(target.Stored(), "\x80"
                               "x\xC3\xA9");
}

// The rows cover each encoded length: 'y' takes one byte, 7FF is the last unit that fits in two,
// and 20AC takes three. A zero unit appends nothing. Appending E9 to the empty text needs no
// marker, since the text then begins with a lead byte.
TEST(StringAppend, AppendCharEncodesOneUnit)
{
    struct Case
    {
        std::string before;
        char16_t unit;
        std::string after;
    };
    const Case cases[] = {
        {"x", 0x20AC,
         "\x80"
         "x\xE2\x82\xAC"},
        {"x", 0, "x"},
        {"x", u'y', "xy"},
        {"x", 0x7FF,
         "\x80"
         "x\xDF\xBF"},
        {"", 0xE9, "\xC3\xA9"},
        {"\xC3\xA9", 0x4E2D, "\xC3\xA9\xE4\xB8\xAD"},
        {"x", 0xD83D,
         "\x80"
         "x\xED\xA0\xBD"}, // a surrogate is encoded alone
    };
    for (const Case& c : cases)
    {
        CStringU s = Raw(c.before);
        s.AppendChar(c.unit);
        EXPECT_EQ(s.Stored(), c.after) << c.before << " + " << static_cast<int>(c.unit);
    }
}

// The tests compare text, not stored bytes: the marker of either side is left out, so a marked
// "Ab" and a plain one are both prefixes of the marked text. A null or empty argument matches.
TEST(StringAppend, PrefixAndSuffixTests)
{
    const CStringU text(u"Ab\u00C9c");
    EXPECT_TRUE(text.StartsWith(""));
    EXPECT_TRUE(text.StartsWith(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(text.StartsWith("Ab\xC3\x89"));
    EXPECT_FALSE(text.StartsWith("ab"));
    EXPECT_TRUE(text.StartsWith(CStringU("Ab")));
    EXPECT_TRUE(text.StartsWith(Raw("\x80"
                                    "Ab")));
    EXPECT_FALSE(CStringU("Ab").StartsWith("Abc"));

    // Folding reaches beyond ASCII: C3 89 in the text matches C3 A9 in the prefix.
    EXPECT_TRUE(text.StartsWithNoCase("aB\xC3\xA9"));
    EXPECT_FALSE(text.StartsWithNoCase("abx"));
    EXPECT_FALSE(CStringU("ab").StartsWithNoCase("abc"));

    EXPECT_TRUE(CStringU("abc").EndsWith(CStringU()));
    EXPECT_FALSE(CStringU("abc").EndsWith(CStringU("abcd")));
    EXPECT_TRUE(CStringU("abc").EndsWith("bc"));
    EXPECT_TRUE(text.EndsWith("\xC3\x89"
                              "c"));
    // With case respected, the same two letters differ, although only their second bytes are
    // unequal.
    EXPECT_FALSE(text.EndsWith("\xC3\xA9"
                               "c"));
    EXPECT_TRUE(text.EndsWith(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(text.EndsWithNoCase(CStringU(u"\u00E9C")));
    // The last three characters of the text are b, U+00C9 and c, so the comparison fails at the x.
    EXPECT_FALSE(text.EndsWithNoCase(CStringU(u"x\u00E9C")));
    // Counted in characters: two 2-byte characters are not shorter than a 3-byte suffix.
    EXPECT_FALSE(CStringU(u"\u00E9\u00E9").EndsWith(CStringU("xyz")));
}

} // namespace
