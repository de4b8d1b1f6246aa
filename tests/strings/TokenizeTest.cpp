// The character classes, character sets and the tokenizer, the blank test and the small
// comparison wrappers. Token walks are pinned as whole token lists and, where the cursor
// matters to callers, cursor positions after every call.
#include "strings/CStringU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// ---- character classes ----

struct ClassCase
{
    char16_t ch;
    // The rows below fill these flags by position, so their order must stay that of the table's
    // column heading.
    bool white;
    bool plus;
    bool minus;
    bool quote;
    bool latin;
    bool digit;
};

TEST(CharClass, MembershipOfEveryClass)
{
    // Many rows sit on both sides of a range edge, so that a bound moved by one fails: U+200B is
    // white space and U+200C is not, U+2014 is a minus sign and U+2015 is not, U+0669 is a digit
    // and U+066A is not.
    const ClassCase cases[] = {
        // ch       white  plus   minus  quote  latin  digit
        {0x0009, true, false, false, false, false, false},
        {0x000D, true, false, false, false, false, false},
        {0x000E, false, false, false, false, false, false},
        {0x0020, true, false, false, false, false, false},
        {0x00A0, false, false, false, false, false, false}, // no-break space is no white space
        {0x2000, true, false, false, false, false, false},
        {0x200B, true, false, false, false, false, false},
        {0x200C, false, false, false, false, false, false},
        {0x202F, true, false, false, false, false, false},
        {0x205F, true, false, false, false, false, false},
        {0x3000, true, false, false, false, false, false},
        {0xFEFF, true, false, false, false, false, false},
        {u'+', false, true, false, false, false, false},
        {0xFE62, false, true, false, false, false, false},
        {0xFF0B, false, true, false, false, false, false},
        {u'-', false, false, true, false, false, false},
        {0x00AD, false, false, true, false, false, false},
        {0x058A, false, false, true, false, false, false},
        {0x1806, false, false, true, false, false, false},
        {0x2010, false, false, true, false, false, false},
        {0x2014, false, false, true, false, false, false},
        {0x2015, false, false, false, false, false, false},
        {0x2212, false, false, true, false, false, false},
        {0xFE63, false, false, true, false, false, false},
        {0xFF0D, false, false, true, false, false, false},
        {u'"', false, false, false, true, false, false},
        {0x00AB, false, false, false, true, false, false},
        {0x00BB, false, false, false, false, false, false}, // closing forms are no quote marks
        {0x201C, false, false, false, true, false, false},
        {0x201D, false, false, false, false, false, false},
        {0x201F, false, false, false, true, false, false},
        {0xFF02, false, false, false, true, false, false},
        {u'A', false, false, false, false, true, false},
        {u'z', false, false, false, false, true, false},
        {u'@', false, false, false, false, false, false},
        {u'[', false, false, false, false, false, false},
        {u'`', false, false, false, false, false, false},
        {0xFF21, false, false, false, false, true, false},
        {0xFF5A, false, false, false, false, true, false},
        {0xFF20, false, false, false, false, false, false},
        {0x00C9, false, false, false, false, false, false},
        {u'0', false, false, false, false, false, true},
        {u'9', false, false, false, false, false, true},
        {0x065F, false, false, false, false, false, false},
        {0x0660, false, false, false, false, false, true},
        {0x0669, false, false, false, false, false, true},
        {0x066A, false, false, false, false, false, false},
        {0x0965, false, false, false, false, false, false},
        {0x0966, false, false, false, false, false, true},
        {0xAA59, false, false, false, false, false, true},
        {0xFF19, false, false, false, false, false, true},
        {0xFF1A, false, false, false, false, false, false},
    };
    for (const ClassCase& c : cases)
    {
        // The trace lasts for one pass of the loop and names the row for whichever of the six
        // checks fails; the cast prints the unit as a number.
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.ch));
        EXPECT_EQ(gIsWhiteSpace(c.ch), c.white);
        EXPECT_EQ(gIsPlusSign(c.ch), c.plus);
        EXPECT_EQ(gIsMinusSign(c.ch), c.minus);
        EXPECT_EQ(gIsQuoteMark(c.ch), c.quote);
        EXPECT_EQ(gIsLatinLetter(c.ch), c.latin);
        EXPECT_EQ(gIsDigit(c.ch), c.digit);
    }
}

struct NormaliseCase
{
    char16_t in;
    bool accepted;
    // For a rejected unit this equals the input, which pins that a refusal leaves the caller's
    // variable unchanged.
    char16_t out;
};

TEST(CharClass, DigitsAndLettersOfOtherFormsNormaliseToAscii)
{
    // The ASCII '0' is refused here although gIsDigit accepts it: only digits of other forms are
    // converted. A caller that takes both kinds must test for ASCII digits separately.
    const NormaliseCase digits[] = {
        {0xFF15, true, u'5'}, {0x0660, true, u'0'},    {0x0663, true, u'3'},
        {u'0', false, u'0'},  {0x066A, false, 0x066A}, {0x0041, false, 0x0041},
    };
    for (const NormaliseCase& c : digits)
    {
        // The function rewrites its argument in place, so it works on a copy; the table stays
        // constant and the failure message can still show the input.
        char16_t ch = c.in;
        EXPECT_EQ(gUnicodeDigitValue(ch), c.accepted) << std::hex << static_cast<unsigned>(c.in);
        EXPECT_EQ(ch, c.out) << std::hex << static_cast<unsigned>(c.in);
    }
    // Unlike the digits, a letter that is already ASCII is accepted: 'q' answers true and stays
    // 'q'. Full-width letters keep their case, so U+FF21 becomes 'A' and not 'a'.
    const NormaliseCase letters[] = {
        {0xFF21, true, u'A'}, {0xFF5A, true, u'z'},    {u'q', true, u'q'},
        {u'1', false, u'1'},  {0xFF20, false, 0xFF20},
    };
    for (const NormaliseCase& c : letters)
    {
        char16_t ch = c.in;
        EXPECT_EQ(gNormaliseLatinLetter(ch), c.accepted) << std::hex << static_cast<unsigned>(c.in);
        EXPECT_EQ(ch, c.out) << std::hex << static_cast<unsigned>(c.in);
    }
}

TEST(CharClass, DigitProbeReportsAndNormalisesTheUnit)
{
    // Three characters of different byte lengths: the Arabic digit takes bytes 0 and 1, Q is byte
    // 2 and U+00C9 takes bytes 3 and 4. The probes below reach them by character steps, not by
    // byte positions.
    const CStringU s(u"\u0663Q\u00C9");
    bool isDigit = false;

    TDigitProbe arabicThree(s.Begin(), &isDigit);
    EXPECT_EQ(arabicThree.Normalise(), u'3');
    EXPECT_TRUE(isDigit);
    EXPECT_TRUE(arabicThree.IsDigit());

    // The flag is shared by all the probes here and is still true from the digit, so the false
    // expected below shows that this probe wrote it.
    TDigitProbe letter(s.Begin().Next(), &isDigit);
    EXPECT_EQ(letter.NormaliseNoCase(), u'q');
    EXPECT_FALSE(isDigit);
    // The folded answer above did not alter the probe: asking again without folding still gives
    // the capital.
    EXPECT_EQ(letter.Normalise(), u'Q');

    TDigitProbe accented(s.Begin().Forward(2), &isDigit);
    EXPECT_EQ(accented.NormaliseNoCase(), 0x00E9);

    // Set to true first, so that the false below can only come from the probe at the end of the
    // text, where the unit reads as 0.
    isDigit = true;
    TDigitProbe atEnd(s.End(), &isDigit);
    EXPECT_EQ(atEnd.Normalise(), 0);
    EXPECT_FALSE(isDigit);
}

// ---- character sets ----

struct SetCase
{
    const char* members;
    bool caseSensitive;
    char16_t ch;
    // Expected answer after the tested character, but not the members, has been folded when
    // caseSensitive is false.
    bool contained;
};

// With folding on, a capital member can never match: a tested 'A' becomes 'a' and is then compared
// with the stored 'A'. Sets meant to ignore case must therefore list their members in lower case.
// The last row pins that the zero unit is no member of an empty set.
TEST(CharSet, ContainsComparesWholeCharactersFoldingOnlyTheTested)
{
    const SetCase cases[] = {
        {"xyz", true, u'y', true},
        {"xyz", true, u'Y', false},
        {"a", false, u'a', true},
        {"a", false, u'A', true},
        {"A", false, u'A', false}, // members are not folded
        {"A", false, u'a', false},
        {"A", true, u'A', true},
        {"\xC3\xA9", false, 0x00C9, true}, // U+00C9 folds to U+00E9
        {"a\xE2\x82\xAC", true, 0x20AC, true},
        {"a\xE2\x82\xAC", true, 0x00E2, false}, // a lead byte is no member
        {"", true, u'a', false},
        {"", true, 0, false},
    };
    for (const SetCase& c : cases)
    {
        TCharSet set{CStringU(c.members)};
        set.caseSensitive = c.caseSensitive;
        EXPECT_EQ(set.Contains(c.ch), c.contained)
            << '"' << c.members << "\" " << (c.caseSensitive ? "exact" : "folded") << " U+" << std::hex
            << static_cast<unsigned>(c.ch);
    }
}

// ---- tokens ----

// Every token of the source, walking with a cursor while it is in range.
std::vector<std::string> AllTokens(const CStringU& source, const CStringU& delimiters)
{
    std::vector<std::string> tokens;
    TUtf8Iter cursor = source.Begin();
    // Ends the walk after 99 tokens, so a tokenizer that stops advancing its cursor gives a failed
    // comparison instead of an endless loop.
    int guard = 0;
    // The range is tested before each call, so trailing delimiters add no empty token: in " a  b "
    // the cursor is at the end once "b" is read. The source ",,," still gives one empty token,
    // because its cursor starts in range and the first call finds only delimiters.
    while (cursor.InRange() && ++guard < 100)
        tokens.push_back(gUtf8NextToken(source, delimiters, &cursor).GetRaw());
    return tokens;
}

struct TokenCase
{
    const char* source;
    const char* delimiters;
    std::vector<std::string> tokens;
};

TEST(Tokenize, WalksEveryTokenSkippingRunsOfDelimiters)
{
    // Each character of the delimiter text splits by itself, so ",;" cuts at a comma or at a
    // semicolon. Runs and leading delimiters give no empty tokens, and with no delimiters the
    // whole source is one token.
    const TokenCase cases[] = {
        {" a  b ", " ", {"a", "b"}},
        {"a,b;;c", ",;", {"a", "b", "c"}},
        {",,,", ",", {""}},
        {"name=value", "=", {"name", "value"}},
        {"=value", "=", {"value"}},
        {"ab", "", {"ab"}},
        {"x\xC2\xA0y z", "\xC2\xA0", {"x", "y z"}},
        {"\xC3\xA9\xE2\x82\xAC\xC3\xA9", "\xE2\x82\xAC", {"\xC3\xA9", "\xC3\xA9"}},
        // A delimiter's lead byte inside another character never splits it.
        {"\xC3\xA9\xC3\xA8", "\xC3\xA0", {"\xC3\xA9\xC3\xA8"}},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(AllTokens(CStringU(c.source), CStringU(c.delimiters)), c.tokens) << '"' << c.source << '"';
}

TEST(Tokenize, CursorStandsOnTheNextTokenThenStaysAtTheEnd)
{
    // Bytes: 'a' at 1, blanks at 2 and 3, 'b' at 4, a blank at 5, and the end at 6. Each call also
    // skips the delimiters after its token, which is why the cursor goes from 0 to 4 and not to 2.
    const CStringU source(" a  b ");
    TUtf8Iter cursor = source.Begin();

    EXPECT_EQ(gUtf8NextToken(source, " ", &cursor).Stored(), "a");
    EXPECT_EQ(cursor.GetPosition(), 4);
    EXPECT_EQ(gUtf8NextToken(source, " ", &cursor).Stored(), "b");
    EXPECT_EQ(cursor.GetPosition(), 6);
    // A call at the end answers an empty token and leaves the cursor there, so a loop must stop on
    // the cursor's range.
    EXPECT_EQ(gUtf8NextToken(source, " ", &cursor).Stored(), "");
    EXPECT_EQ(cursor.GetPosition(), 6);

    const CStringU commas(",,,");
    TUtf8Iter commaCursor = commas.Begin();
    // Skipping the leading delimiters uses up the whole text, so the token is empty and the cursor
    // is already at the end.
    EXPECT_EQ(gUtf8NextToken(commas, ",", &commaCursor).Stored(), "");
    EXPECT_EQ(commaCursor.GetPosition(), 3);
}

TEST(Tokenize, WithoutACursorOnlyTheFirstTokenIsRead)
{
    // With a null cursor the read starts at the beginning and no progress is kept, so a second
    // call would give "x" again.
    EXPECT_EQ(gUtf8NextToken(CStringU("  x y"), " ", nullptr).Stored(), "x");
    TCharSet set{CStringU(";")};
    EXPECT_EQ(gUtf8Tokenize(CStringU("p;q"), set, nullptr).Stored(), "p");
    EXPECT_EQ(gUtf8NextToken(CStringU("p;q"), set, nullptr).Stored(), "p");
}

TEST(Tokenize, TokensOfUtf8TextAreMarkedByTheirOwnBytes)
{
    const CStringU source("ab\u00A0c\xC3\xA9\xC2\xA0\xC3\xA9");
    TUtf8Iter cursor = source.Begin();
    const TCharSet noBreakSpace{CStringU("\xC2\xA0")};
    // This token is pure ASCII and gets no marker, although the source holds other characters.
    EXPECT_EQ(gUtf8Tokenize(source, noBreakSpace, &cursor).Stored(), "ab");
    // This token begins with ASCII but holds U+00E9, so it carries the marker. It is written in
    // octal because the 'c' after \x80 would be read as another hex digit.
    EXPECT_EQ(gUtf8Tokenize(source, noBreakSpace, &cursor).Stored(), "\200c\xC3\xA9");
    // A token whose first byte is already outside ASCII needs no marker.
    EXPECT_EQ(gUtf8Tokenize(source, noBreakSpace, &cursor).Stored(), "\xC3\xA9");

    // A plain source keeps its bytes as they are.
    const CStringU plain(std::string("a\xE9,b"));
    EXPECT_EQ(gUtf8NextToken(plain, ",", nullptr).Stored(), "a\xE9");
}

TEST(Tokenize, CaseInsensitiveDelimiters)
{
    TCharSet set{CStringU("x")};
    // The member is the lower-case 'x': a capital X in the source folds to it, while a member 'X'
    // would split at neither.
    set.caseSensitive = false;
    const CStringU source("1X2x3");
    TUtf8Iter cursor = source.Begin();
    EXPECT_EQ(gUtf8Tokenize(source, set, &cursor).Stored(), "1");
    EXPECT_EQ(gUtf8Tokenize(source, set, &cursor).Stored(), "2");
    EXPECT_EQ(gUtf8Tokenize(source, set, &cursor).Stored(), "3");
}

TEST(Tokenize, CursorOnAnotherStringNeverReadsPastItsText)
{
    // The cursor names the text walked; a longer source must not lend it its length.
    const CStringU source("a long source text");
    const CStringU walked("ab");
    // Position 2 is the end of the walked text but well inside the 18 bytes of the source. If the
    // source's length were the bound, the call would read on behind "ab".
    TUtf8Iter cursor = walked.End();
    EXPECT_EQ(gUtf8NextToken(source, " ", &cursor).Stored(), "");
    EXPECT_EQ(cursor.GetPosition(), 2);

    // A cursor beyond its own text is brought back to the end, from 40 to 2, and the token is
    // empty.
    TUtf8Iter beyond(&walked, 40);
    EXPECT_EQ(gUtf8NextToken(source, " ", &beyond).Stored(), "");
    EXPECT_EQ(beyond.GetPosition(), 2);
}

TEST(Tokenize, TokenizerRecordHoldsItsTextAndDelimiters)
{
    TCharSet callers{CStringU(",")};
    const TUtf8Tokenizer withSet(CStringU("a,b"), &callers);
    EXPECT_EQ(withSet.text.Stored(), "a,b");
    // The record keeps the caller's pointer and does not copy the set, so the set must live as
    // long as the record uses it.
    EXPECT_EQ(withSet.delimiters, &callers);
    EXPECT_EQ(withSet.cursor, 0u);

    const TUtf8Tokenizer withChars(CStringU("a;b"), CStringU(";"));
    // Given characters instead of a set, the record builds its own and points into itself. The
    // check is an ASSERT because the lines below read through this pointer.
    ASSERT_EQ(withChars.delimiters, &withChars.ownDelimiters);
    EXPECT_TRUE(withChars.delimiters->Contains(u';'));
    EXPECT_TRUE(withChars.delimiters->caseSensitive);
    EXPECT_EQ(withChars.cursor, 0u);
}

// ---- blank test and wrappers ----

TEST(IsBlank, PlainTextKnowsOnlyBlankAndTab)
{
    // The stored form selects the rule: a line feed is not blank in plain text, yet it is blank
    // after U+3000, where the text is UTF-8 and the white-space class applies. U+00A0 is outside
    // that class, so it is not blank even there.
    struct
    {
        CStringU text;
        bool blank;
    } const cases[] = {
        {CStringU(""), true},
        {CStringU(" \t "), true},
        {CStringU("\n"), false},
        {CStringU(" x "), false},
        {CStringU(std::string("\x80")), true},                // lone marker: empty text
        {CStringU(u"\u3000\n"), true},                        // UTF-8: the white-space class
        {CStringU(std::string("\x80 \r\xE2\x80\x8B")), true}, // marked: blank, CR, U+200B
        {CStringU(u"\u00A0"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text.IsBlank(), c.blank) << '"' << c.text.Stored() << '"';
}

TEST(Wrappers, CaseInsensitiveComparisonsAndEmptiness)
{
    EXPECT_EQ(gCompareNoCaseA(CStringU("ABC"), "abc"), 0);
    // Without folding the order would be the reverse, since 'B' (0x42) is less than 'a' (0x61).
    EXPECT_LT(gCompareNoCaseA(CStringU("a"), "B"), 0);
    // This comparison folds accented letters too, whereas gStricmp below folds ASCII letters only.
    EXPECT_EQ(gCompareNoCaseA(CStringU(u"\u00C9t\u00E9"), "\xC3\xA9T\xC3\x89"), 0);
    // A null right side counts as less than any text with characters, here "a".
    EXPECT_GT(gCompareNoCaseA(CStringU("a"), nullptr), 0);

    EXPECT_EQ(gStricmp("ABC", "abc"), 0);
    EXPECT_LT(gStricmp("a", "B"), 0);
    EXPECT_LT(gStricmp("[", "a"), 0); // letters fold to lower case, so '[' (0x5B) < 'a'
    EXPECT_GT(gStricmp("abc", "ab"), 0);
    EXPECT_GT(gStricmp("\xE9", "e"), 0); // bytes above 0x7F compare unsigned and unfolded
    // Null and the empty string compare equal, so the result cannot tell them apart.
    EXPECT_EQ(gStricmp(nullptr, ""), 0);

    EXPECT_TRUE(gIsEmptyA(CStringU("")));
    EXPECT_FALSE(gIsEmptyA(CStringU(std::string("\x80")))); // a lone marker is stored text
    EXPECT_FALSE(gIsEmptyA(CStringU("a")));
}

} // namespace
