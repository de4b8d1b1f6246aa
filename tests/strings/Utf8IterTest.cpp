// Moving a TUtf8Iter through UTF-8 text: character steps forward and back, counted moves,
// distances, substrings and the common-prefix skip, with the walks pinned by byte
// position. Several cases put the iterator at the edges of the text (position 0, the
// terminator, a zero byte or a malformed run inside the text), where a step must neither
// leave the text nor stall.
#include "strings/CStringU.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{

// 'a', U+00E9 (2 bytes), U+20AC (3 bytes), 'b': byte positions 0, 1, 3, 6 and the end 7.
const char* const kMixed = "a\u00E9\u20ACb";

TUtf8Iter At(const CStringU& s, std::int64_t position)
{
    return TUtf8Iter(&s, position);
}

TEST(Utf8Iter, NextAndPrevStepOverWholeCharacters)
{
    const CStringU s(kMixed);
    ASSERT_TRUE(s.IsMarked());

    std::vector<std::int64_t> forward;
    for (TUtf8Iter it = s.Begin(); it.InRange(); it.Next())
        forward.push_back(it.GetPosition());
    EXPECT_EQ(forward, (std::vector<std::int64_t>{0, 1, 3, 6}));

    std::vector<std::int64_t> back;
    for (TUtf8Iter it = s.End(); it.GetPosition() > 0;)
        back.push_back(it.Prev().GetPosition());
    EXPECT_EQ(back, (std::vector<std::int64_t>{6, 3, 1, 0}));

    EXPECT_EQ(s.End().GetPosition(), 7);
    EXPECT_EQ(At(s, 3).Current(), u'\u20AC');
    EXPECT_EQ(At(s, 3).GetPointer(), s.GetUtf8() + 3);
}

TEST(Utf8Iter, NextAtTheEndNeverPassesTheTerminator)
{
    const CStringU s(kMixed);
    TUtf8Iter it = s.End();
    it.Next();
    EXPECT_EQ(it.GetPosition(), 7);
    EXPECT_EQ(it.Current(), 0);
    EXPECT_TRUE(it.AtEnd());
    EXPECT_FALSE(it.InRange());
    EXPECT_EQ(s.Begin().Forward(100).GetPosition(), 7);
}

TEST(Utf8Iter, PrevNeverGoesBeforePositionZero)
{
    // The text begins with a stray continuation byte, right after the marker.
    const CStringU s(std::string("\x80\xA9z"));
    TUtf8Iter it = At(s, 1);
    it.Prev();
    EXPECT_EQ(it.GetPosition(), 0);
    it.Prev();
    EXPECT_EQ(it.GetPosition(), 0);
    EXPECT_EQ(s.End().Back(100).GetPosition(), 0);
}

TEST(Utf8Iter, PrevGivesUpAfterFourContinuationBytes)
{
    // Four continuation bytes in a row: the step back examines all four and gives up
    // past them, five bytes back; a correct text never has more than three.
    const CStringU four(std::string("xy\x80\x80\x80\x80"));
    EXPECT_EQ(At(four, 6).Prev().GetPosition(), 1);

    const CStringU five(std::string("xy\x80\x80\x80\x80\x80"));
    EXPECT_EQ(At(five, 7).Prev().GetPosition(), 2);
}

TEST(Utf8Iter, CountedMovesAndSkips)
{
    const CStringU s(kMixed);
    EXPECT_EQ(s.Begin().Forward(2).GetPosition(), 3);
    EXPECT_EQ(s.End().Move(-2).GetPosition(), 3);
    EXPECT_EQ(s.Begin().Move(3).GetPosition(), 6);
    EXPECT_EQ(s.End().BackCopy(1).GetPosition(), 6);

    EXPECT_EQ(s.Begin().Skip(2).GetPosition(), 3);
    EXPECT_EQ(s.Begin().Skip(std::uint64_t{2}).GetPosition(), 3);
    EXPECT_EQ(s.Begin().Skip(0u).GetPosition(), 0);
    EXPECT_EQ(s.Begin().Skip(-3).GetPosition(), 0);
    EXPECT_EQ(s.Begin().Skip(std::numeric_limits<std::int64_t>::max()).GetPosition(), 7);

    // Skip stops on a character that decodes to 0 (an overlong zero) as on the terminator.
    const CStringU overlong(std::string("a\xC0\x80z"));
    EXPECT_EQ(overlong.Begin().Skip(5).GetPosition(), 1);
    EXPECT_TRUE(At(overlong, 1).AtEnd());
    EXPECT_TRUE(At(overlong, 1).InRange());
}

TEST(Utf8Iter, HugeCountsEndAtTheEdgeInsteadOfLooping)
{
    // Counted moves stop once a step no longer moves; the most negative count is negated
    // without overflow.
    const CStringU s(kMixed);
    constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ((s.Begin() + kHuge).GetPosition(), 7);
    EXPECT_EQ(s.End().BackCopy(kHuge).GetPosition(), 0);
    EXPECT_EQ(s.End().Move(std::numeric_limits<std::int64_t>::min()).GetPosition(), 0);
    EXPECT_EQ(s.Begin().Move(std::numeric_limits<std::int64_t>::max()).GetPosition(), 7);
}

TEST(Utf8Iter, DistanceCountsCharactersAndMinusCountsBytes)
{
    const CStringU s("a\u00E9b");
    EXPECT_EQ(s.End().Distance(s.Begin()), 3);
    EXPECT_EQ(s.Begin().Distance(s.End()), -3);
    EXPECT_EQ(s.End().Distance(s.End()), 0);
    EXPECT_EQ(s.End() - s.Begin(), 4);
    EXPECT_TRUE(s.Begin() != s.End());
    EXPECT_TRUE(gBegin(&s) == s.Begin());
}

TEST(Utf8Iter, WalksDoNotStallOnAZeroByteInsideTheText)
{
    const CStringU s(std::string("a\0b", 3));
    EXPECT_EQ(s.End().Distance(s.Begin()), 3);
    EXPECT_EQ(s.Begin().Forward(3).GetPosition(), 3);
}

TEST(Utf8Iter, PositionsOutsideTheTextReadAsTheEnd)
{
    // An iterator left behind on a string that has since been shortened.
    const CStringU s("ab");
    TUtf8Iter it = At(s, 50);
    EXPECT_EQ(it.Current(), 0);
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(it.Next().GetPosition(), 50);
    EXPECT_EQ(At(s, -1).Current(), 0);
}

struct SubstringCase
{
    const char* name;
    std::string source; // stored bytes
    std::int64_t from;
    std::int64_t to;
    std::string stored;
};

TEST(Utf8Iter, SubstringRebuildsThePieceByTheSourceKind)
{
    const SubstringCase cases[] = {
        {"ASCII piece of UTF-8 text is plain", "\200ab\xC3\xA9", 0, 2, "ab"},
        {"ASCII-led piece with U+00E9 is marked", "\200ab\xC3\xA9", 1, 4, "\200b\xC3\xA9"},
        {"piece beginning with U+00E9 is unmarked", "\200ab\xC3\xA9", 2, 4, "\xC3\xA9"},
        {"piece of plain text keeps its bytes", "a\xE9z", 0, 2, "a\xE9"},
        {"empty range", "abc", 2, 2, ""},
        {"reversed range", "abc", 2, 1, ""},
    };
    for (const SubstringCase& c : cases)
    {
        const CStringU s(c.source);
        EXPECT_EQ(s.Substring(At(s, c.from), At(s, c.to)).Stored(), c.stored) << c.name;
    }
}

TEST(Utf8Iter, SubstringNeverCopiesPastTheText)
{
    const CStringU shortText("ab");
    const CStringU longText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(shortText.Substring(shortText.Begin(), longText.End()).Stored(), "ab");
    EXPECT_EQ(shortText.Substring(At(shortText, 9), longText.End()).Stored(), "");
}

struct PrefixCase
{
    const char* name;
    std::string a; // stored bytes
    std::string b;
    std::int64_t aStart;
    std::int64_t bStart;
    std::int64_t advance; // bytes both iterators move
};

TEST(Utf8Iter, SkipCommonPrefixStopsAtTheCharacterThatDiffers)
{
    const PrefixCase cases[] = {
        {"ASCII run", "abc", "abd", 0, 0, 2},
        {"first byte differs", "abc", "xbc", 0, 0, 0},
        {"equal texts stop at the terminator", "abc", "abc", 0, 0, 3},
        {"one text is a prefix of the other", "ab", "abc", 0, 0, 2},
        {"backs up to the lead byte", "\200a\xC3\xA9", "\200a\xC3\xA8", 0, 0, 1},
        {"difference inside the first character", "\xC3\xA9x", "\xC3\xA8x", 0, 0, 0},
        {"one text ends inside a character", "\200a\xC3", "\200a\xC3\xA9", 0, 0, 1},
        {"from positions inside both texts", "xabc", "abd", 1, 0, 2},
        {"both at the end", "ab", "ab", 2, 2, 0},
    };
    for (const PrefixCase& c : cases)
    {
        const CStringU a(c.a);
        const CStringU b(c.b);
        TUtf8Iter ia = At(a, c.aStart);
        TUtf8Iter ib = At(b, c.bStart);
        ia.SkipCommonPrefix(ib);
        EXPECT_EQ(ia.GetPosition(), c.aStart + c.advance) << c.name;
        EXPECT_EQ(ib.GetPosition(), c.bStart + c.advance) << c.name;
    }
}

} // namespace
