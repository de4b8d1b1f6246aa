// String-list utilities and the clipboard: the quoted list round trip, lookups and sorts,
// trimming, ampersand removal, the no-value marker, printf-style construction, and copy
// and paste through a recording clipboard.
#include "util/StringUtil.h"
#include "util/Clipboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// ---- the quoted list ----

TEST(QuotedList, EscapesQuotesAndBackslashesAndSplitsThemBack)
{
    // The second string ends in a backslash, the hard case for the escaping. Each backslash is
    // doubled, so the text ends in two backslashes and then the closing quote; with a single one,
    // that quote would read as escaped and the string would never close.
    const CStringArray strings = {u"say \"hi\"", u"C:\\dir\\"};
    const CStringW joined = gJoinQuoted(strings);
    EXPECT_EQ(joined, u"\"say \\\"hi\\\"\",\"C:\\\\dir\\\\\"");

    // The stale entry shows that splitting replaces the contents of the output array instead of
    // appending to it. The return value is the number of strings found.
    CStringArray back = {u"stale"};
    EXPECT_EQ(gSplitQuoted(joined, back), 2);
    EXPECT_EQ(back, strings);
}

TEST(QuotedList, RoundTripsAwkwardStrings)
{
    // An empty list joins to empty text, while a list holding one empty string joins to a bare
    // pair of quotes, so the two stay distinct on the way back. Commas and spaces inside quotes
    // are data, not separators.
    const std::vector<CStringArray> lists = {
        {}, {u""}, {u"", u""}, {u"a,b", u" spaced ", u"\\\"", u"\u00e9\u4e2d"}, {u"\"", u"\\"},
    };
    for (const CStringArray& list : lists)
    {
        CStringArray back;
        EXPECT_EQ(gSplitQuoted(gJoinQuoted(list), back), static_cast<int>(list.size()));
        EXPECT_EQ(back, list);
    }
    EXPECT_EQ(gJoinQuoted({}), u"");
    EXPECT_EQ(gJoinQuoted({u"plain", u""}), u"\"plain\",\"\"");
}

TEST(QuotedList, SplitSkipsTextOutsideQuotesAndDropsAnOpenString)
{
    struct Case
    {
        CStringW text;
        CStringArray expected;
    };
    // Only closed strings count. In the fifth case the last quote is escaped, so it belongs to the
    // text and the string stays open; in the last one the text stops right after a backslash, with
    // no unit left to escape. Both give an empty list and a count of 0.
    const std::vector<Case> cases = {
        {u"", {}},
        {u"no quotes, at all", {}},
        {u"junk\"a\" , ; \"b\"tail", {u"a", u"b"}},
        {u"\"done\" \"open", {u"done"}},
        {u"\"open with escape\\\"", {}},
        {u"\"a\\", {}},
    };
    for (const Case& c : cases)
    {
        CStringArray got = {u"stale"};
        EXPECT_EQ(gSplitQuoted(c.text, got), static_cast<int>(c.expected.size()));
        EXPECT_EQ(got, c.expected);
    }
}

// ---- lookups and sorts ----

TEST(StringArray, FindsExactlyOrIgnoringCase)
{
    const CStringArray strings = {u"ALPHA", u"Beta", u"\u00c4RGER", u"beta"};
    EXPECT_EQ(gFindInArray(strings, u"alpha"), -1);
    EXPECT_EQ(gFindInArrayNoCase(strings, u"alpha"), 0);
    EXPECT_EQ(gFindInArray(strings, u"beta"), 3);
    EXPECT_EQ(gFindInArrayNoCase(strings, u"BETA"), 1); // the first of two
    // Ignoring case has to reach beyond ASCII: the small a-umlaut matches the capital one at index
    // 2.
    EXPECT_EQ(gFindInArrayNoCase(strings, u"\u00e4rger"), 2);
    EXPECT_EQ(gFindInArrayNoCase(strings, u"alph"), -1);
    EXPECT_EQ(gFindInArray({}, u""), -1);
}

TEST(StringArray, SortsByUnitsOrIgnoringCase)
{
    // Plain unit order puts capitals (A is 0x41) before small letters (a is 0x61), and a-umlaut
    // (0xE4) after both. A prefix sorts before the longer text, so "a" precedes "ab".
    CStringArray exact = {u"b", u"B", u"a", u"A", u"\u00e4", u"ab"};
    gSortArray(exact);
    EXPECT_EQ(exact, (CStringArray{u"A", u"B", u"a", u"ab", u"b", u"\u00e4"}));

    // Texts equal but for case keep their order.
    CStringArray noCase = {u"b", u"B", u"ab", u"a", u"A", u"\u00c4", u"\u00e4"};
    // The umlauts sort after "b" and not beside "a", so ignoring case does not bring in dictionary
    // order.
    gSortArrayNoCase(noCase);
    EXPECT_EQ(noCase, (CStringArray{u"a", u"A", u"ab", u"b", u"B", u"\u00c4", u"\u00e4"}));

    CStringArray empty;
    gSortArrayNoCase(empty);
    EXPECT_TRUE(empty.empty());
}

// ---- trimming and ampersands ----

TEST(Trimmed, RemovesWhiteSpaceAtBothEnds)
{
    EXPECT_EQ(gTrimmedA(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(gTrimmedA(" \t\r\n\v\fa b \n"), "a b");
    EXPECT_EQ(gTrimmedA(CStringA("   ")), "");
    EXPECT_EQ(gTrimmedA(CStringA("\xA0x\xA0")), "\xA0x\xA0"); // no white space in 8 bits

    EXPECT_EQ(gTrimmedW(static_cast<const char16_t*>(nullptr)), u"");
    EXPECT_EQ(gTrimmedW(u"\u3000\t a b\u2003\ufeff"), u"a b");
    EXPECT_EQ(gTrimmedW(CStringW(u"x")), u"x");

    CStringW text = u"  in place ";
    // The in-place form returns a reference to its own argument, which the address comparison
    // proves.
    CStringW& result = gTrimmedWInPlace(text);
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, u"in place");
}

TEST(StripAmpersand, RemovesOnlyTheFirstAmpersandUnlessItIsLast)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // One ampersand at most is removed. In "Save && E&xit" the first of the pair goes, which
    // leaves a literal "&", and the later "E&xit" is untouched. In "a&b&" the first goes and the
    // last stays.
    const Case cases[] = {
        {"&File", "File"},  {"Save && E&xit", "Save & E&xit"},
        {"Tail&", "Tail&"}, {"none", "none"},
        {"", ""},           {"a&b&", "ab&"},
        {"&", "&"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(gStripAmpersand(c.text), c.expected) << c.text;
        EXPECT_EQ(gStripAmpersand(CStringA(c.text)), c.expected) << c.text;
        // Widening unit by unit is enough here because the cases are pure ASCII.
        const CStringW wide(c.text, c.text + std::char_traits<char>::length(c.text));
        const CStringW wideExpected(c.expected, c.expected + std::char_traits<char>::length(c.expected));
        EXPECT_EQ(gStripAmpersand(wide), wideExpected) << c.text;
        EXPECT_EQ(gStripAmpersand(wide.c_str()), wideExpected) << c.text;
    }
    // The casts choose between the narrow and wide pointer overloads; a bare nullptr would fit
    // both equally well.
    EXPECT_EQ(gStripAmpersand(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(gStripAmpersand(static_cast<const char16_t*>(nullptr)), u"");
}

// ---- the no-value marker ----

TEST(NoValue, IsRecognisedByItsBitsNotAsADouble)
{
    // The marker is a NaN, and a NaN compares unequal even to itself, so the == operator can't
    // detect it. The bit comparisons take the double and its bit pattern in either order.
    EXPECT_TRUE(std::isnan(gNoValue));
    EXPECT_FALSE(gNoValue == gNoValue);
    EXPECT_TRUE(gBitsEqual(gNoValue, gNoValueBits));
    EXPECT_TRUE(gBitsEqual(gNoValueBits, gNoValue));
    EXPECT_FALSE(gBitsNotEqual(gNoValue, gNoValueBits));
    EXPECT_FALSE(gBitsNotEqual(gNoValueBits, gNoValue));

    // Another NaN must not pass for the marker, which is why a test with isnan alone would be too
    // broad.
    const double otherNan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(gBitsEqual(otherNan, gNoValueBits));
    EXPECT_TRUE(gBitsNotEqual(gNoValueBits, 0.0));
}

// ---- printf-style construction ----

TEST(StringFormat, BuildsWideAndEightBitText)
{
    // A wide format accepts both a wide and a narrow string for %s.
    EXPECT_EQ(gStringFormatW(u"%s=%d (%s)", u"\u00e9t\u00e9", 5, "x"), u"\u00e9t\u00e9=5 (x)");
    EXPECT_EQ(gStringFormatW(u"%I64d|%5.1f", std::int64_t{-5000000000}, 2.5), u"-5000000000|  2.5");
    // The int -1 is printed as a 32-bit unsigned value, 2^32 - 1.
    EXPECT_EQ(gStringFormatA("%s:%lu", "n", -1), "n:4294967295");
    // A leading 0x80 (the euro sign in the ANSI code page) is a character here, not a marker.
    EXPECT_EQ(gStringFormatA("\x80%d", 5), "\x80"
                                           "5");
    // The 8-bit format is read in the ANSI code page.
    EXPECT_EQ(gStringFormatWFromA("\xE9%s\x80", u"\u4e2d"), u"\u00e9\u4e2d\u20ac");
}

// ---- the clipboard ----

// A clipboard that records what it was given and can be told to fail.
class TRecordingClipboard : public IClipboard
{
public:
    bool Open() override
    {
        calls += "open ";
        return canOpen;
    }
    void Empty() override
    {
        // Only the flag is reset; the old text stays in the unicode field, and GetUnicodeText
        // relies on the flag to hide it.
        calls += "empty ";
        hasUnicode = false;
        ansi.clear();
    }
    bool SetUnicodeText(const CStringW& text) override
    {
        // The call is logged before the failure check, so a refused format still appears in the
        // log.
        calls += "unicode ";
        if (!unicodeWorks)
            return false;
        unicode = text;
        hasUnicode = true;
        return true;
    }
    bool SetAnsiText(const CStringA& text) override
    {
        calls += "ansi ";
        ansi = text;
        return true;
    }
    bool GetUnicodeText(CStringW& text) override
    {
        calls += "get ";
        if (hasUnicode)
            text = unicode;
        return hasUnicode;
    }
    // No space follows "close", so a log of one full session ends cleanly. Tests that check a
    // second session clear the log first.
    void Close() override { calls += "close"; }

    bool canOpen = true;
    bool unicodeWorks = true;
    bool hasUnicode = false;
    CStringW unicode;
    CStringA ansi;
    std::string calls;
};

// Registers a clipboard for one test and removes it again.
class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { gSetClipboard(&clipboard); }
    // The registered pointer refers to a member of the fixture, so it must be withdrawn before the
    // fixture is destroyed.
    void TearDown() override { gSetClipboard(nullptr); }

    TRecordingClipboard clipboard;
};

TEST_F(ClipboardTest, CopiesBothFormatsConvertingForTheCodePage)
{
    CStringU text;
    text.SetFromWide(u"\u00e9 \u03a9 \u20ac");
    EXPECT_TRUE(gCopyTextToClipboard(text));
    EXPECT_EQ(clipboard.calls, "open empty unicode ansi close");
    EXPECT_EQ(clipboard.unicode, u"\u00e9 \u03a9 \u20ac");
    EXPECT_EQ(clipboard.ansi, "\xE9 ? \x80"); // omega is not in the code page

    clipboard.calls.clear();
    // The pasted text still holds the omega, so it came from the Unicode format and not from the
    // lossy 8-bit one.
    EXPECT_EQ(gPasteTextFromClipboard(), text);
    EXPECT_EQ(clipboard.calls, "open get close");
}

TEST_F(ClipboardTest, ReportsAFailedFormatButSetsTheOther)
{
    clipboard.unicodeWorks = false;
    // One failed format makes the whole copy report false, yet the other is still set and the
    // clipboard is still closed.
    EXPECT_FALSE(gCopyTextToClipboard(CStringU("abc")));
    EXPECT_EQ(clipboard.ansi, "abc");
    EXPECT_EQ(clipboard.calls, "open empty unicode ansi close");
}

TEST_F(ClipboardTest, FailsWhenTheClipboardCannotBeOpenedOrHoldsNoText)
{
    clipboard.hasUnicode = false;
    EXPECT_TRUE(gPasteTextFromClipboard().IsEmpty());

    clipboard.canOpen = false;
    clipboard.calls.clear();
    EXPECT_FALSE(gCopyTextToClipboard(CStringU("abc")));
    EXPECT_TRUE(gPasteTextFromClipboard().IsEmpty());
    EXPECT_EQ(clipboard.calls, "open open "); // never touched, never closed
}

TEST_F(ClipboardTest, PastesUpToTheFirstZeroUnit)
{
    // The explicit length of 5 keeps the units after the zero; built from the pointer alone, the
    // string would already end at "ab" and prove nothing.
    clipboard.unicode = CStringW(u"ab\0cd", 5);
    clipboard.hasUnicode = true;
    EXPECT_EQ(gPasteTextFromClipboard(), CStringU("ab"));
}

TEST(Clipboard, WithoutARegisteredClipboardCopyFailsAndPasteIsEmpty)
{
    // This test has no fixture, so it clears the registration itself and does not depend on which
    // test ran before.
    gSetClipboard(nullptr);
    EXPECT_FALSE(gCopyTextToClipboard(CStringU("abc")));
    EXPECT_TRUE(gPasteTextFromClipboard().IsEmpty());
}

} // namespace
