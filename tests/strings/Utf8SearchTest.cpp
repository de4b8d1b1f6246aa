// Searches in UTF-8 text: single characters, substrings and sets, forward and reverse,
// exact and case-insensitive, with the iterator forms of CStringU. Each table row is
// checked through every form that must agree on it (UTF-8 and UTF-16 patterns alike).
#include "strings/Utf8Search.h"

#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// The wide search forms take their pattern as UTF-16, so the tables hold each pattern once, as
// UTF-8, and the loops convert it with this function.
const auto Wide = gTestWide;

// A byte value is an offset into the UTF-8 text and an index counts characters, so the two part
// after the first multi-byte character: in "aébÉ" the É starts at byte 4 (1 + 2 + 1) but is
// character 3. Not found is -1 in both units.
struct CharCase
{
    const char* text;
    char16_t ch;
    std::int64_t byte;        // gUtf8FindChar
    std::int64_t index;       // gUtf8FindCharIndex
    std::int64_t byteNoCase;  // gUtf8FindCharNoCase
    std::int64_t indexNoCase; // gUtf8FindCharIndexNoCase
};

TEST(Utf8Search, ForwardCharacterSearches)
{
    // Looking for É in "aébÉ" tells the exact and the case-insensitive forms apart: exact passes
    // over é and reports byte 4, while ignoring case stops at é, byte 1. The Σ row needs case
    // folding beyond Latin letters, and an empty text gives -1 everywhere.
    const CharCase cases[] = {
        {"aébÉ", u'é', 1, 1, 1, 1}, {"aébÉ", u'É', 4, 3, 1, 1}, {"aBc", u'b', -1, -1, 1, 1},
        {"xΣ", u'σ', -1, -1, 1, 1}, {"a/b", u'/', 1, 1, 1, 1},  {"", u'a', -1, -1, -1, -1},
    };
    for (const CharCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " | " + std::to_string(c.ch));
        EXPECT_EQ(gUtf8FindChar(c.text, c.ch), c.byte);
        EXPECT_EQ(gUtf8FindCharIndex(c.text, c.ch), c.index);
        EXPECT_EQ(gUtf8FindCharNoCase(c.text, c.ch), c.byteNoCase);
        EXPECT_EQ(gUtf8FindCharIndexNoCase(c.text, c.ch), c.indexNoCase);
    }
}

// Both start and the results are byte offsets, and a hit at start itself counts.
struct ReverseCharCase
{
    const char* text;
    char16_t ch;
    std::int64_t start;
    std::int64_t exact;  // gUtf8ReverseFindChar
    std::int64_t noCase; // gUtf8ReverseFindCharNoCase
};

TEST(Utf8Search, ReverseCharacterSearchesTestTheStartFirst)
{
    // In "a/b/c" a start of 3 is on the second slash and reports it, while 2 is already before it
    // and reports the first, at 1. In "éaÉa" the characters lie at bytes 0, 2, 3 and 5, so É
    // sought from 2 cannot see the one at 3: exact gives -1, and ignoring case gives the é at 0.
    const ReverseCharCase cases[] = {
        {"a/b/c", u'/', 5, 3, 3}, // from the end
        {"a/b/c", u'/', 4, 3, 3},   {"a/b/c", u'/', 3, 3, 3},    {"a/b/c", u'/', 2, 1, 1},
        {"a/b/c", u'/', 0, -1, -1}, {"a/b/c", u'/', -1, -1, -1}, {"éaÉa", u'é', 5, 0, 3},
        {"éaÉa", u'É', 2, -1, 0},
    };
    for (const ReverseCharCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " | " + std::to_string(c.start));
        EXPECT_EQ(gUtf8ReverseFindChar(c.text, c.ch, c.start), c.exact);
        EXPECT_EQ(gUtf8ReverseFindCharNoCase(c.text, c.ch, c.start), c.noCase);
    }
}

// Four expected numbers cover eight functions, because a UTF-8 form and its wide counterpart must
// return the same value for the same pattern.
struct SubstringCase
{
    const char* text;
    const char* pattern;
    std::int64_t byte;        // gUtf8FindText, gUtf8FindWide
    std::int64_t index;       // gUtf8FindTextIndex, gUtf8FindWideIndex
    std::int64_t byteNoCase;  // gUtf8FindNoCase, gUtf8FindWideNoCase
    std::int64_t indexNoCase; // gUtf8FindIndexNoCase, gUtf8FindWideIndexNoCase
};

TEST(Utf8Search, ForwardSubstringSearches)
{
    // An empty pattern is found at 0, even in an empty text. In "ΑΒΓ αβγ" each Greek letter takes
    // two bytes and the space one, so the small βγ starts at byte 9 (3 × 2 + 1 + 2) and character
    // 5; ignoring case, the capital pair is met first, at byte 2 and character 1.
    const SubstringCase cases[] = {
        {"xÉy", "é", -1, -1, 1, 1},      {"xÉy", "", 0, 0, 0, 0},       {"", "", 0, 0, 0, 0},
        {"", "a", -1, -1, -1, -1},       {"aébcéb", "éb", 1, 1, 1, 1},  {"ééABC", "bc", -1, -1, 5, 3},
        {"abc", "abcd", -1, -1, -1, -1}, {"ΑΒΓ αβγ", "βγ", 9, 5, 2, 1},
    };
    for (const SubstringCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " | " + c.pattern);
        // The converted pattern is kept in a local because the calls below take a bare pointer
        // into it.
        const std::u16string wide = Wide(c.pattern);
        EXPECT_EQ(gUtf8FindText(c.text, c.pattern), c.byte);
        EXPECT_EQ(gUtf8FindWide(c.text, wide.c_str()), c.byte);
        EXPECT_EQ(gUtf8FindTextIndex(c.text, c.pattern), c.index);
        EXPECT_EQ(gUtf8FindWideIndex(c.text, wide.c_str()), c.index);
        EXPECT_EQ(gUtf8FindNoCase(c.text, c.pattern), c.byteNoCase);
        EXPECT_EQ(gUtf8FindWideNoCase(c.text, wide.c_str()), c.byteNoCase);
        EXPECT_EQ(gUtf8FindIndexNoCase(c.text, c.pattern), c.indexNoCase);
        EXPECT_EQ(gUtf8FindWideIndexNoCase(c.text, wide.c_str()), c.indexNoCase);
    }
}

// The start is the last byte offset at which a match may begin.
struct ReverseSubstringCase
{
    const char* text;
    const char* pattern;
    std::int64_t start;
    std::int64_t exact;  // gUtf8ReverseFindText, gUtf8ReverseFindWide
    std::int64_t noCase; // gUtf8ReverseFindNoCase, gUtf8ReverseFindWideNoCase
};

TEST(Utf8Search, ReverseSubstringSearches)
{
    // In "abcabc" the second "bc" begins at 4, so a start of 5 finds it but a start of 3 falls
    // back to the one at 1. In "xÉyé" the start 6 is the end of the text; from 3 the é at 4 is out
    // of reach, and only the É at 1 is left, which needs case folding.
    const ReverseSubstringCase cases[] = {
        {"abcabc", "bc", 5, 4, 4}, {"abcabc", "bc", 3, 1, 1}, {"abcABC", "bc", 5, 1, 4},
        {"ab", "abc", 1, -1, -1},  {"xÉyé", "é", 6, 4, 4},    {"xÉyé", "é", 3, -1, 1},
        {"abc", "", 2, 2, 2}, // an empty pattern matches at the start position
    };
    for (const ReverseSubstringCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " | " + c.pattern + " | " + std::to_string(c.start));
        const std::u16string wide = Wide(c.pattern);
        EXPECT_EQ(gUtf8ReverseFindText(c.text, c.pattern, c.start), c.exact);
        EXPECT_EQ(gUtf8ReverseFindWide(c.text, wide.c_str(), c.start), c.exact);
        EXPECT_EQ(gUtf8ReverseFindNoCase(c.text, c.pattern, c.start), c.noCase);
        EXPECT_EQ(gUtf8ReverseFindWideNoCase(c.text, wide.c_str(), c.start), c.noCase);
    }
}

TEST(Utf8Search, LongWidePatternsAreFound)
{
    // 200 two-byte characters: far more than a small fixed buffer holds.
    std::string text = "x";
    // Each é adds two bytes, so the run of 200 fills bytes 1 to 400 and the closing 'y' is byte
    // 401.
    for (int i = 0; i < 200; ++i)
        text += "é";
    text += "y";
    const std::u16string pattern(200, u'é');
    const std::u16string upper(200, u'É');
    // This is 402, the position of the terminator, from which the reverse searches must cross the
    // whole run to reach its start.
    const auto end = static_cast<std::int64_t>(text.size());
    // The pattern matches at one place only: it needs all 200 characters, so neither a cut-off
    // pattern found from the end nor a miss would give 1.
    EXPECT_EQ(gUtf8FindWide(text.c_str(), pattern.c_str()), 1);
    EXPECT_EQ(gUtf8ReverseFindWide(text.c_str(), pattern.c_str(), end), 1);
    EXPECT_EQ(gUtf8FindWideIndex(text.c_str(), pattern.c_str()), 1);
    EXPECT_EQ(gUtf8FindWideNoCase(text.c_str(), upper.c_str()), 1);
    EXPECT_EQ(gUtf8ReverseFindWideNoCase(text.c_str(), upper.c_str(), end), 1);
}

// A hit is the position of the first character met that belongs to the set, whichever member it
// is. The start is used by the reverse forms only.
struct SetCase
{
    const char* text;
    const char* set;
    std::int64_t start;
    std::int64_t byte;    // gUtf8FindOneOf, gUtf8FindOneOfWide
    std::int64_t index;   // gUtf8FindOneOfWideIndex
    std::int64_t reverse; // gUtf8ReverseFindOneOf, gUtf8ReverseFindOneOfWide
};

TEST(Utf8Search, SetSearches)
{
    // In "é#b%" the '#' is byte 2 but character 1, and going back from 4 the '%' there is the
    // first hit. An empty set matches nothing, unlike an empty substring pattern, which matches at
    // once.
    const SetCase cases[] = {
        {"a/b\\c", "\\/", 4, 1, 1, 3}, {"a/b/c", "\\/", 4, 1, 1, 3}, {"a/b\\c", "", 4, -1, -1, -1},
        {"", "/", 0, -1, -1, -1},      {"C:x", "\\/:", 2, 1, 1, 1},  {"é#b%", "#%;/", 4, 2, 1, 4},
        {"aÉé", "é", 5, 3, 2, 3}, // the end is never a hit
    };
    for (const SetCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " | " + c.set);
        const std::u16string wide = Wide(c.set);
        EXPECT_EQ(gUtf8FindOneOf(c.text, c.set), c.byte);
        EXPECT_EQ(gUtf8FindOneOfWide(c.text, wide.c_str()), c.byte);
        EXPECT_EQ(gUtf8FindOneOfWideIndex(c.text, wide.c_str()), c.index);
        EXPECT_EQ(gUtf8ReverseFindOneOf(c.text, c.set, c.start), c.reverse);
        EXPECT_EQ(gUtf8ReverseFindOneOfWide(c.text, wide.c_str(), c.start), c.reverse);
    }
}

// The last two columns differ from the first two because there only the text is folded, so a
// capital in the set can match nothing.
struct SetNoCaseCase
{
    const char* text;
    const char* set;
    std::int64_t start;
    std::int64_t byte;               // gUtf8FindOneOfNoCase, gUtf8FindOneOfWideNoCase: both sides folded
    std::int64_t index;              // gUtf8FindOneOfWideIndexNoCase
    std::int64_t givenFolded;        // gUtf8FindOneOfFoldedNoCase: the set is taken as it is
    std::int64_t reverseGivenFolded; // gUtf8ReverseFindOneOfFoldedNoCase, gUtf8ReverseFindOneOfNoCase
};

TEST(Utf8Search, CaseInsensitiveSetSearches)
{
    // With the set "É", folding both sides finds the É of "aÉé" at byte 1, but a set taken as it
    // is compares the folded é with É and gives -1. With the set "é" the same forms find byte 1
    // going forward and byte 3 going back from the end.
    const SetNoCaseCase cases[] = {
        {"aÉé", "É", 5, 1, 1, -1, -1}, {"aÉé", "é", 5, 1, 1, 1, 3}, {"XYZ", "zq", 2, 2, 2, 2, 2},
        {"XYZ", "Z", 2, 2, 2, -1, -1}, {"ΣΑ", "σ", 4, 0, 0, 0, 0},  {"abc", "", 2, -1, -1, -1, -1},
    };
    for (const SetNoCaseCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " | " + c.set);
        const std::u16string wide = Wide(c.set);
        EXPECT_EQ(gUtf8FindOneOfNoCase(c.text, c.set), c.byte);
        EXPECT_EQ(gUtf8FindOneOfWideNoCase(c.text, wide.c_str()), c.byte);
        EXPECT_EQ(gUtf8FindOneOfWideIndexNoCase(c.text, wide.c_str()), c.index);
        EXPECT_EQ(gUtf8FindOneOfFoldedNoCase(c.text, wide.c_str()), c.givenFolded);
        EXPECT_EQ(gUtf8ReverseFindOneOfFoldedNoCase(c.text, wide.c_str(), c.start), c.reverseGivenFolded);
        // This form also takes its set as given, though its name does not say so: for "Z" in "XYZ"
        // it gives -1, where gUtf8FindOneOfNoCase gives 2.
        EXPECT_EQ(gUtf8ReverseFindOneOfNoCase(c.text, c.set, c.start), c.reverseGivenFolded);
    }
}

TEST(Utf8Search, CharOffsetStopsAtTheEnd)
{
    // The count is in characters and the result in bytes: two characters of "aébc" are 1 + 2 = 3
    // bytes. A count beyond the four characters gives the length, 5, not an error.
    EXPECT_EQ(gUtf8CharOffset("aébc", 0), 0);
    EXPECT_EQ(gUtf8CharOffset("aébc", 2), 3);
    EXPECT_EQ(gUtf8CharOffset("aébc", 4), 5);
    EXPECT_EQ(gUtf8CharOffset("aébc", 10), 5);
    EXPECT_EQ(gUtf8CharOffset("", 3), 0);
}

TEST(Utf8Search, ReverseSearchesNeverStepBeforeTheText)
{
    // The text begins with a continuation byte, which the decoder reads as '?'. Stepping
    // back from 'x' must stop on it: going further would read before the buffer (caught by
    // the sanitizer) and miss position 0.
    const std::unique_ptr<char[]> text(new char[3]{'\xA9', 'x', '\0'});
    // The start is on the 'x', so a single step back has to end on the stray byte at 0 and test it
    // there.
    EXPECT_EQ(gUtf8ReverseFindCharNoCase(text.get(), u'?', 1), 0);
    EXPECT_EQ(gUtf8ReverseFindNoCase(text.get(), "?", 1), 0);
    EXPECT_EQ(gUtf8ReverseFindWideNoCase(text.get(), u"?", 1), 0);
    EXPECT_EQ(gUtf8ReverseFindOneOf(text.get(), "?", 1), 0);
    EXPECT_EQ(gUtf8ReverseFindOneOfWide(text.get(), u"?", 1), 0);
    EXPECT_EQ(gUtf8ReverseFindOneOfFoldedNoCase(text.get(), u"?", 1), 0);
    EXPECT_EQ(gUtf8ReverseFindOneOfNoCase(text.get(), "?", 1), 0);

    // An é just before the text is never found (at a negative position).
    const char buffer[] = "\xC3\xA9\xA9x";
    // The search text begins at the stray byte, with 'x' at 1. The two bytes in front belong to
    // the same array, so a step too far would read a complete é at -2 and show up as a wrong
    // result.
    const char* inner = buffer + 2;
    EXPECT_EQ(gUtf8ReverseFindCharNoCase(inner, u'é', 1), -1);
    EXPECT_EQ(gUtf8ReverseFindNoCase(inner, "é", 1), -1);
    EXPECT_EQ(gUtf8ReverseFindOneOf(inner, "é", 1), -1);
    EXPECT_EQ(gUtf8ReverseFindChar(inner, u'é', 1), -1);
    EXPECT_EQ(gUtf8ReverseFindText(inner, "é", 1), -1);
}

TEST(Utf8Search, ReverseSearchStartPastTheEndReadsAsTheEnd)
{
    // An exact-size heap buffer, so that a read past its end is caught by the sanitizer.
    const std::unique_ptr<char[]> text(new char[4]{'a', '/', 'b', '\0'});
    // The text has three bytes and a terminator, so the start must be brought back to 3 before
    // anything is read at it.
    const std::int64_t start = 1000;
    EXPECT_EQ(gUtf8ReverseFindChar(text.get(), u'/', start), 1);
    EXPECT_EQ(gUtf8ReverseFindCharNoCase(text.get(), u'/', start), 1);
    EXPECT_EQ(gUtf8ReverseFindText(text.get(), "/", start), 1);
    EXPECT_EQ(gUtf8ReverseFindWide(text.get(), u"/", start), 1);
    EXPECT_EQ(gUtf8ReverseFindNoCase(text.get(), "/", start), 1);
    EXPECT_EQ(gUtf8ReverseFindWideNoCase(text.get(), u"/", start), 1);
    EXPECT_EQ(gUtf8ReverseFindOneOf(text.get(), "/", start), 1);
    EXPECT_EQ(gUtf8ReverseFindOneOfWide(text.get(), u"/", start), 1);
    EXPECT_EQ(gUtf8ReverseFindOneOfFoldedNoCase(text.get(), u"/", start), 1);
    EXPECT_EQ(gUtf8ReverseFindOneOfNoCase(text.get(), "/", start), 1);
}

TEST(Utf8Search, IteratorFormsReturnPositionsInTheText)
{
    // The '$' is at 3 and the '%' at 5, so a search from 4 passes the first and finds the second.
    // A miss is reported as the End iterator, not as -1, and so is a start beyond the text.
    const CStringU plain("a/b$c%d");
    EXPECT_EQ(plain.FindWide(u"$%", plain.Begin()).GetPosition(), 3);
    EXPECT_EQ(plain.FindWide(u"$%", TUtf8Iter(&plain, 4)).GetPosition(), 5);
    EXPECT_EQ(plain.FindWide(u"#", plain.Begin()), plain.End());
    EXPECT_EQ(plain.FindWide(u"$%", TUtf8Iter(&plain, 99)), plain.End());

    const CStringU marked("xé$"); // stored with the marker; positions count in the text
    ASSERT_TRUE(marked.IsMarked());
    // The 'x' takes one byte and é two, which puts '$' at 3; counting the stored marker would make
    // it 4.
    EXPECT_EQ(marked.FindWide(u"$%", marked.Begin()).GetPosition(), 3);
    EXPECT_EQ(marked.FindWide(u"é", marked.Begin()).GetPosition(), 1);

    const CStringU line("X .CONNECT a");
    EXPECT_EQ(line.FindText(".CONNECT").GetPosition(), 2);
    // FindText compares case exactly, so the small letters miss and give End.
    EXPECT_EQ(line.FindText(".connect"), line.End());
    EXPECT_EQ(line.FindText("").GetPosition(), 0);
    const CStringU markedLine("xé .CONNECT");
    EXPECT_EQ(markedLine.FindText(".CONNECT").GetPosition(), 4);
}

} // namespace
