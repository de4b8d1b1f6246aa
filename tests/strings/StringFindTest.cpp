// Character and text searches answering iterators, and the counted substring searches.
#include "strings/CStringU.h"
#include "strings/StringEdit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(StringFind, CharacterSearchesAnswerIteratorsOrTheEnd)
{
    // 'a', U+00C9, 'b', U+00E9, 'a': positions 0, 1, 3, 4, 6; byte length 7.
    const CStringU s(u"a\u00C9b\u00E9a");
    EXPECT_EQ(s.FindChar(u'b').GetPosition(), 3);
    EXPECT_EQ(s.FindChar(u'z').GetPosition(), 7);
    // Starting at byte 1 leaves out the 'a' at 0, so the last one answers.
    EXPECT_EQ(s.FindChar(TUtf8Iter(&s, 1), u'a').GetPosition(), 6);
    EXPECT_EQ(s.FindChar(char16_t{0xE9}).GetPosition(), 4);
    // Folding turns U+00C9 into U+00E9, so the capital at 1 comes before the exact match at 4.
    EXPECT_EQ(s.FindCharNoCase(char16_t{0xE9}).GetPosition(), 1);
    EXPECT_EQ(s.FindCharNoCase(TUtf8Iter(&s, 3), char16_t{0xC9}).GetPosition(), 4);
    EXPECT_EQ(s.FindCharNoCase(u'B').GetPosition(), 3);
    // A start beyond the text is no error: it answers the end, 7.
    EXPECT_EQ(s.FindChar(TUtf8Iter(&s, 400), u'a').GetPosition(), 7);

    EXPECT_EQ(s.ReverseFindChar(s.End(), u'a').GetPosition(), 6);
    EXPECT_EQ(s.ReverseFindChar(TUtf8Iter(&s, 4), u'a').GetPosition(), 0);
    // A backward miss also answers the end, so the result can lie after the start position.
    EXPECT_EQ(s.ReverseFindChar(TUtf8Iter(&s, 4), u'z').GetPosition(), 7);
    EXPECT_EQ(s.ReverseFindCharNoCase(TUtf8Iter(&s, 3), char16_t{0xE9}).GetPosition(), 1);
    // A negative start finds nothing, although an 'a' stands at 0.
    EXPECT_EQ(s.ReverseFindChar(TUtf8Iter(&s, -3), u'a').GetPosition(), 7);
    // The end of an empty string is 0, so a position of 0 alone does not prove a hit.
    EXPECT_EQ(CStringU().ReverseFindChar(CStringU().End(), u'a').GetPosition(), 0);

    // With false, the constructor folds its own character and Accepts folds the tested one: 'Q' is
    // kept as 'q' and still accepts 'Q'.
    const TCharMatch folding(u'Q', false);
    EXPECT_EQ(folding.ch, u'q');
    EXPECT_TRUE(folding.Accepts(u'Q'));
    EXPECT_FALSE(TCharMatch(u'Q').Accepts(u'q'));
    EXPECT_EQ(gFoldChar(false, 0xC9), 0xE9);
    EXPECT_EQ(gFoldChar(true, u'A'), u'A');
    EXPECT_EQ(gFoldChar(false, u'['), u'[');
}

TEST(StringFind, TextSearchesAndTheLastDot)
{
    const CStringU s(u"x\u00C9y.Z");
    EXPECT_EQ(s.FindNoCase(CStringU(u"\u00E9Y")).GetPosition(), 1);
    EXPECT_EQ(s.FindNoCase(CStringA(".z")).GetPosition(), 4);
    EXPECT_EQ(s.FindNoCase("q").GetPosition(), s.End().GetPosition());
    // A null needle matches at the start instead of answering the end as a miss does.
    EXPECT_EQ(s.FindNoCase(static_cast<const char*>(nullptr)).GetPosition(), 0);

    EXPECT_EQ(CStringU("a.b.c").ReverseFindDot().GetPosition(), 3);
    // Without a dot the answer is the end, which happens to be 3 here as well.
    EXPECT_EQ(CStringU("abc").ReverseFindDot().GetPosition(), 3);
    EXPECT_EQ(CStringU().ReverseFindDot().GetPosition(), 0);
    EXPECT_EQ(CStringU(u"\u00E9.x").ReverseFindDot().GetPosition(), 2);
}

TEST(StringFind, CountedSearchesCompareNCharacters)
{
    const char* text = "a\xC3\xA9"
                       "bC\xC3\xA9"
                       "b"; // a, U+00E9, b, C, U+00E9, b
    EXPECT_EQ(gUtf8IndexOf(text,
                           "\xC3\xA9"
                           "b",
                           2),
              1);
    EXPECT_EQ(gUtf8IndexOf(text, "c\xC3\xA9", 2), -1);
    EXPECT_EQ(gUtf8IndexOfNoCase(text, "c\xC3\x89", 2), 3);
    // The C is character 3 but byte 4, because the U+00E9 before it takes two bytes.
    EXPECT_EQ(gUtf8OffsetOfNoCase(text, "c\xC3\x89", 2), 4);
    EXPECT_EQ(gUtf8IndexOfWide(text, u"C\u00E9", 2), 3);
    EXPECT_EQ(gUtf8IndexOfNoCaseWide(text, u"\u00C9B", 2), 1);
    EXPECT_EQ(gUtf8OffsetOfNoCaseWide(text, u"\u00C9B", 2), 1);
    // Only n characters take part: the rest of the needle is not compared.
    EXPECT_EQ(gUtf8IndexOf(text, "bQQ", 1), 2);
    EXPECT_EQ(gUtf8IndexOf(text, "anything", 0), 0);
    // A needle shorter than n matches only where the text ends with it.
    EXPECT_EQ(gUtf8IndexOf(text, "b", 2), 5);
    // The C at index 3 is followed by U+00E9, so the text does not end with this needle.
    EXPECT_EQ(gUtf8IndexOf(text, "C", 2), -1);
    // A null text or needle is a miss here, unlike the null needle of FindNoCase.
    EXPECT_EQ(gUtf8IndexOf(nullptr, "b", 1), -1);
    EXPECT_EQ(gUtf8IndexOf(text, nullptr, 1), -1);
}

} // namespace
