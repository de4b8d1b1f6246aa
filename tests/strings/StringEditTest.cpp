// Substrings, trimming, quoting, replacing, deleting and inserting on CStringU, and the
// byte-limited prefix gCStringULeft: the stored bytes of each result are pinned, marker
// included, and out-of-range positions and counts are shown to stay inside the text.
#include "strings/CStringU.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A string holding exactly these stored bytes.
CStringU Raw(const std::string& bytes)
{
    return CStringU(bytes);
}

// 'a', U+00E9, 'b', 'c' as UTF-8 text: stored with the marker.
const std::string kAebc = "\x80"
                          "a\xC3\xA9"
                          "bc";

// The result is computed while the table is being built, so the edits of a table have all run
// before its first check.
struct EditCase
{
    const char* name;
    CStringU result;
    std::string stored;
};

// Stored bytes are compared rather than text, because a marked and a plain "abc" have the same
// text and only the marker tells them apart.
void ExpectStored(const EditCase* begin, const EditCase* end)
{
    for (const EditCase* c = begin; c != end; ++c)
        EXPECT_EQ(c->result.Stored(), c->stored) << c->name;
}

// Each piece gets its marker by its own content, not from the source: of the marked text, "bc"
// comes back plain, a piece starting at U+00E9 is unmarked, and one starting at 'a' that includes
// U+00E9 is marked.
TEST(StringEdit, SubstringsByCharacterAndByte)
{
    // Four characters in five bytes, at byte offsets 0, 1, 3 and 4, the marker not counted. Hence
    // Mid from 3 gives "c", while MidBytes from 3 gives "b".
    const CStringU aebc = Raw(kAebc);
    const CStringU plain("hello");
    // Marked although it holds only ASCII, to show that a cut drops a marker that the result does
    // not need.
    const CStringU markedAscii = Raw("\x80"
                                     "abc");
    const EditCase cases[] = {
        {"Mid 1,2 of UTF-8 begins with the lead byte: unmarked", aebc.Mid(1, 2),
         "\xC3\xA9"
         "b"},
        {"Mid 2,2 of UTF-8 holding only ASCII comes back plain", aebc.Mid(2, 2), "bc"},
        {"Mid 0,2 of UTF-8 beginning with ASCII is marked", aebc.Mid(0, 2),
         "\x80"
         "a\xC3\xA9"},
        {"Mid with a count past the end is clamped", aebc.Mid(1, 100),
         "\xC3\xA9"
         "bc"},
        {"Mid with the whole-text count", aebc.Mid(3, kWholeText), "c"},
        {"Mid starting past the end is empty", aebc.Mid(9, 2), ""},
        {"Mid of plain text cuts bytes", plain.Mid(1, 3), "ell"},
        {"Mid of plain text clamps the count", plain.Mid(3, 100), "lo"},
        {"Mid of plain text past the end is empty", plain.Mid(7, 1), ""},
        {"MidFrom of UTF-8", aebc.MidFrom(1),
         "\xC3\xA9"
         "bc"},
        {"MidFrom past the end", plain.MidFrom(99), ""},
        {"MidBytes from a byte offset", aebc.MidBytes(3, 1), "b"},
        {"MidBytes to the end", aebc.MidBytes(1),
         "\xC3\xA9"
         "bc"},
        {"MidBytes past the end", aebc.MidBytes(50, 3), ""},
        {"LeftBytes", aebc.LeftBytes(3),
         "\x80"
         "a\xC3\xA9"},
        {"LeftBytes larger than the text", plain.LeftBytes(1000), "hello"},
        {"Left counts characters", aebc.Left(2),
         "\x80"
         "a\xC3\xA9"},
        {"Left of a marked ASCII text comes back plain", markedAscii.Left(2), "ab"},
        {"Left 0", aebc.Left(0), ""},
        {"Left of plain text", plain.Left(2), "he"},
    };
    ExpectStored(std::begin(cases), std::end(cases));
}

// In marked text the answer comes from walking the characters: U+00E9 takes bytes 1 and 2, so
// character 2 begins at byte 3.
TEST(StringEdit, CharToByteOffsetMapsCharactersToBytes)
{
    const CStringU aebc = Raw(kAebc);
    EXPECT_EQ(aebc.CharToByteOffset(0), 0);
    EXPECT_EQ(aebc.CharToByteOffset(1), 1);
    EXPECT_EQ(aebc.CharToByteOffset(2), 3);
    EXPECT_EQ(aebc.CharToByteOffset(4), 5);
    EXPECT_EQ(aebc.CharToByteOffset(40), 5); // fewer characters: the byte length
    // Plain text answers the count itself, whatever its length.
    EXPECT_EQ(CStringU("ab").CharToByteOffset(7), 7);
    // A character that decodes to 0 (an over-long form) ends the walk after it.
    EXPECT_EQ(Raw("\xC3\xA9\xC0\x80"
                  "xy")
                  .CharToByteOffset(5),
              4);
}

TEST(StringEdit, IteratorSubstringsStayInsideTheText)
{
    const CStringU aebc = Raw(kAebc);
    // The iterator takes a byte position; 1 lies between 'a' and U+00E9. The part to the left
    // excludes the character at the position and the part from it includes that character.
    const TUtf8Iter atE(&aebc, 1);
    EXPECT_EQ(aebc.LeftOfPosition(atE).Stored(), "a");
    EXPECT_EQ(aebc.FromPosition(atE).Stored(), "\xC3\xA9"
                                               "bc");
    // The count is in characters: two of them, U+00E9 and 'b', make three bytes.
    EXPECT_EQ(aebc.MidFromPosition(atE, 2).Stored(), "\xC3\xA9"
                                                     "b");
    EXPECT_EQ(aebc.MidFromPosition(atE, 0).Stored(), "");

    // Positions before the start or past the end are clamped to the text.
    const TUtf8Iter before(&aebc, -7);
    const TUtf8Iter beyond(&aebc, 1000);
    EXPECT_EQ(aebc.LeftOfPosition(before).Stored(), "");
    EXPECT_EQ(aebc.LeftOfPosition(beyond).Stored(), kAebc);
    EXPECT_EQ(aebc.FromPosition(beyond).Stored(), "");
    EXPECT_EQ(aebc.FromPosition(before).Stored(), kAebc);
    EXPECT_EQ(aebc.MidFromPosition(beyond, 3).Stored(), "");
}

TEST(StringEdit, MidFromPositionCountPastEndStopsAtEnd)
{
    const CStringU aebc = Raw(kAebc);
    // Only two characters follow byte 3, so a count of 10 yields those two.
    EXPECT_EQ(aebc.MidFromPosition(TUtf8Iter(&aebc, 3), 10).Stored(), "bc");
    EXPECT_EQ(aebc.MidFromPosition(aebc.Begin(), kWholeText).Stored(), kAebc);
    // A text cut short inside a character: the walk ends at the terminator.
    const CStringU cut = Raw("a\xE2\x82");
    // E2 announces three bytes but only two are there. Stepping by the announced length would pass
    // the terminator.
    EXPECT_EQ(cut.MidFromPosition(cut.Begin(), 5).Stored(), "a\xE2\x82");
    const CStringU empty;
    EXPECT_EQ(empty.MidFromPosition(empty.Begin(), 3).Stored(), "");
}

// The last character is decoded whole: the three bytes of U+20AC come back as one unit, not as the
// final byte. An empty text answers 0.
TEST(StringEdit, LastChar)
{
    EXPECT_EQ(Raw(kAebc).LastChar(), u'c');
    EXPECT_EQ(CStringU(u"x\u20AC").LastChar(), 0x20AC);
    EXPECT_EQ(CStringU().LastChar(), 0);
    EXPECT_EQ(Raw("\x80").LastChar(), 0); // a lone marker: empty text
}

// What counts as white space depends on the kind of text: UTF-8 text also loses U+3000 and U+2003,
// while the plain rows remove ASCII blanks, tabs and line ends.
TEST(StringEdit, Trimming)
{
    const CStringU blanks(u" \u3000 ");
    const CStringU ideographic(u"\u3000x\u00E9\u2003");
    const CStringU brackets("]");
    const CStringU tabBlank("\t ");
    const CStringU plainHigh = Raw("  a\xE9 "); // plain bytes with a high byte
    // Trimmed on a copy because plainHigh is still needed for the copying Trim. The two forms
    // store different bytes: in place "a" and E9 stay plain, while the copy gains a marker.
    CStringU inPlace = plainHigh;
    inPlace.TrimInPlace();
    // The two trims by set differ when the text holds nothing but members: from the left "]]"
    // becomes empty, from the right it is kept as it is. The order of characters in a set does not
    // matter: the set U+00E9, b, a spans "ab" and U+00E9 and stops at 'c'.
    const EditCase cases[] = {
        {"TrimRight of blanks and U+3000 is empty", blanks.TrimRight(), ""},
        {"TrimLeft of blanks and U+3000 is empty", blanks.TrimLeft(), ""},
        {"TrimLeft of white space of the class", ideographic.TrimLeft(),
         "\x80"
         "x\xC3\xA9\xE2\x80\x83"},
        {"TrimRight of white space of the class", ideographic.TrimRight(),
         "\xE3\x80\x80"
         "x\xC3\xA9"},
        {"Trim of UTF-8 removes both ends", ideographic.Trim(),
         "\x80"
         "x\xC3\xA9"},
        {"Trim of plain removes ASCII white space", CStringU(" \t a b \r\n").Trim(), "a b"},
        {"TrimRight of plain", CStringU("ab  ").TrimRight(), "ab"},
        {"Trim copy of plain bytes goes through SetFromRaw", plainHigh.Trim(),
         "\x80"
         "a\xE9"},
        {"TrimInPlace of plain bytes keeps them plain", inPlace, "a\xE9"},
        {"TrimLeftChars of tab and blank", CStringU("\t x").TrimLeftChars(tabBlank), "x"},
        {"TrimLeftChars of a text of members only", CStringU("]]").TrimLeftChars(brackets), ""},
        {"TrimRightCharsCopy keeps a text of members only", CStringU("]]").TrimRightCharsCopy(brackets),
         "]]"},
        {"TrimRightCharsCopy removes the trailing run", CStringU("a]]").TrimRightCharsCopy(brackets), "a"},
        {"TrimRightCharsCopy of a multi-byte member",
         CStringU(u"x\u00E9\u00E9").TrimRightCharsCopy(CStringU(u"\u00E9")), "x"},
        {"SpanIncluding", CStringU(u"ab\u00E9cd").SpanIncluding(CStringU(u"\u00E9ba")),
         "\x80"
         "ab\xC3\xA9"},
        {"SpanExcluding", CStringU(u"ab\u00E9cd").SpanExcluding(CStringU(u"\u00E9")), "ab"},
        {"SpanIncluding of no member", CStringU("xyz").SpanIncluding(CStringU("a")), ""},
    };
    ExpectStored(std::begin(cases), std::end(cases));

    CStringU s("a]]");
    // The in-place form returns the string itself, so calls can be chained.
    EXPECT_EQ(&s.TrimRightChars(brackets), &s);
    EXPECT_EQ(s.Stored(), "a");
    CStringU t("  x ");
    EXPECT_EQ(t.TrimLeftInPlace().Stored(), "x ");
    EXPECT_EQ(t.TrimRightInPlace().Stored(), "x");
}

TEST(StringEdit, TrimWithASetHoldingAZeroCharacterStopsAtTheEnd)
{
    // The over-long form C0 80 decodes to 0, the value read at the terminator: the walks
    // must still end there.
    const CStringU zeroSet = Raw("\xC0\x80"
                                 " ");
    EXPECT_EQ(CStringU("  ").TrimLeftChars(zeroSet).Stored(), "");
    EXPECT_EQ(CStringU().TrimLeftChars(zeroSet).Stored(), "");
    // Both blanks are members of the set, so this is again a text of members only, which the right
    // trim keeps.
    EXPECT_EQ(CStringU("  ").TrimRightCharsCopy(zeroSet).Stored(), "  ");
    EXPECT_EQ(CStringU("ab").SpanIncluding(Raw("ab\xC0\x80")).Stored(), "ab");
}

TEST(StringEdit, Quoting)
{
    const CStringU curly(u"\u201Cx\u201D");
    const CStringU closingGuillemet(u"\"x\u00BB");
    const CStringU mixedMarks(u"\u00ABx\"");
    // Marks are removed only when both ends carry one, so a text that opens with a double quote
    // and closes with U+00BB is unchanged. A lone quote mark cannot serve as both ends: it stays
    // when unquoting and gets its own pair when quoting. Quoting U+00E9 puts ASCII in front of it,
    // which makes the marker necessary.
    const EditCase cases[] = {
        {"U+201D is no quote mark", curly.UnquoteCopy(), curly.Stored()},
        {"U+00BB is no quote mark", closingGuillemet.UnquoteCopy(), closingGuillemet.Stored()},
        {"the two marks need not match", mixedMarks.UnquoteCopy(), "x"},
        {"plain double quotes", CStringU("\"ab\"").UnquoteCopy(), "ab"},
        {"two quote marks leave an empty text", CStringU("\"\"").UnquoteCopy(), ""},
        {"a single quote mark stays", CStringU("\"").UnquoteCopy(), "\""},
        {"the inner part keeps the source-kind rule", CStringU(u"\"a\u00E9\"").UnquoteCopy(),
         "\x80"
         "a\xC3\xA9"},
        {"Quote of the empty text", CStringU().QuoteCopy(), "\"\""},
        {"Quote of a single double quote", CStringU("\"").QuoteCopy(), "\"\"\""},
        {"Quote of a quoted text", CStringU("\"ab\"").QuoteCopy(), "\"ab\""},
        {"Quote of plain text", CStringU("ab").QuoteCopy(), "\"ab\""},
        {"Quote of UTF-8 text marks the result", CStringU(u"\u00E9").QuoteCopy(), "\x80\"\xC3\xA9\""},
    };
    ExpectStored(std::begin(cases), std::end(cases));

    // A malformed lead byte whose bytes reach into the closing quote mark: F0 20 40 22
    // decodes as one '"' and the last byte is a '"' as well.
    const std::string overlap = "\xF0\x20\x40\x22";
    CStringU s = Raw(overlap);
    // The payload bits give 0x20022, whose low 16 bits are the quote mark 22. The opening mark
    // thus takes all 4 bytes and the closing one 1 more, 5 out of 4; the inner length must not go
    // negative, and the result is empty.
    s.Unquote();
    EXPECT_EQ(s.Stored(), "");
}

// The marker is settled again after replacing: turning U+00E9 into 'e' leaves plain "ae", and
// putting U+00E9 into plain "a.b" marks it. A zero on either side replaces nothing and counts 0,
// so no terminator can land inside the text.
TEST(StringEdit, ReplaceCharacters)
{
    struct Case
    {
        const char* name;
        std::string before;
        char16_t oldChar;
        char16_t newChar;
        bool noCase;
        int count;
        std::string after;
    };
    const Case cases[] = {
        {"plain bytes", "a.b.c", u'.', u'/', false, 2, "a/b/c"},
        {"U+00E9 by e leaves plain text",
         "\x80"
         "a\xC3\xA9",
         0xE9, u'e', false, 1, "ae"},
        {"absent character",
         "\x80"
         "a\xC3\xA9",
         u'z', u'y', false, 0,
         "\x80"
         "a\xC3\xA9"},
        {"a zero old character", "abc", 0, u'x', false, 0, "abc"},
        {"a zero new character", "abc", u'a', 0, false, 0, "abc"},
        {"a high new character converts plain text", "a.b", u'.', 0xE9, false, 1,
         "\x80"
         "a\xC3\xA9"
         "b"},
        {"a high old character in plain text", "abc", 0xE9, u'x', false, 0, "abc"},
        {"no case on plain bytes", "aAbA", u'a', u'x', true, 3, "xxbx"},
        {"no case on UTF-8 replaces both cases",
         "\xC3\x89\xC3\xA9"
         "x",
         0xE9, u'e', true, 2, "eex"},
        {"no case, absent", "\xC3\xA9", u'q', u'e', true, 0, "\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        CStringU s = Raw(c.before);
        // The count is the number of characters replaced: without case 'a' matches three times in
        // "aAbA", giving 3 and "xxbx".
        const int count = c.noCase ? s.ReplaceNoCase(c.oldChar, c.newChar) : s.Replace(c.oldChar, c.newChar);
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(s.Stored(), c.after) << c.name;
    }
}

// The search resumes behind each match, so "aa" is found twice in "aaaa", not three times. An
// empty old text counts 0. A marked old text is not found in plain text even if its letters occur
// there: 80 followed by "b" has no match in "abc".
TEST(StringEdit, ReplaceTexts)
{
    struct Case
    {
        const char* name;
        std::string before;
        std::string oldText;
        std::string newText;
        bool noCase;
        int count;
        std::string after;
    };
    const Case cases[] = {
        {"plain, non-overlapping from the left", "aaaa", "aa", "b", false, 2, "bb"},
        {"plain, longer replacement", "x.y", ".", "::", false, 1, "x::y"},
        {"an empty old text replaces nothing", "abc", "", "x", false, 0, "abc"},
        {"UTF-8 text",
         "\x80"
         "a\xC3\xA9"
         "a",
         "a", "o", false, 2,
         "\x80"
         "o\xC3\xA9"
         "o"},
        {"UTF-8 new text into plain text", "a-b", "-", "\xC3\xA9", false, 1,
         "\x80"
         "a\xC3\xA9"
         "b"},
        {"replacing the only non-ASCII text leaves plain", "\xC3\xA9", "\xC3\xA9", "e", false, 1, "e"},
        {"UTF-8 old text cannot occur in plain text", "abc",
         "\x80"
         "b",
         "x", false, 0, "abc"},
        {"absent in UTF-8 text", "\xC3\xA9", "z", "y", false, 0, "\xC3\xA9"},
        {"no case: aAa, a by bb", "aAa", "a", "bb", true, 3, "bbbbbb"},
        {"no case on UTF-8",
         "\xC3\x89"
         "t\xC3\xA9",
         "\xC3\xA9", "E", true, 2, "EtE"},
        {"no case, absent", "abc", "x", "y", true, 0, "abc"},
        {"no case, empty old text", "abc", "", "y", true, 0, "abc"},
    };
    for (const Case& c : cases)
    {
        CStringU s = Raw(c.before);
        const CStringU oldText = Raw(c.oldText);
        const CStringU newText = Raw(c.newText);
        // The count is checked apart from the bytes because it also tells a caller whether
        // anything matched.
        const int count = c.noCase ? s.ReplaceNoCase(oldText, newText) : s.Replace(oldText, newText);
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(s.Stored(), c.after) << c.name;
    }
}

// Delete and Insert return the new length in characters, not bytes: after U+00E9 goes into "ac"
// the text has four bytes and the result is 3.
TEST(StringEdit, DeleteAndInsert)
{
    CStringU s(u"a\u00E9b");
    EXPECT_EQ(s.Delete(TUtf8Iter(&s, 1)), 2);
    EXPECT_EQ(s.Stored(), "ab");

    CStringU range(u"x\u00E9y\u20ACz");
    // Byte positions: U+00E9 begins at 1, 'y' at 3 and U+20AC at 4. The end of the range is
    // exclusive, so U+20AC stays.
    TUtf8Iter from(&range, 1);
    TUtf8Iter to(&range, 4);
    EXPECT_EQ(range.Delete(from, to), 3); // removes U+00E9 and 'y'
    EXPECT_EQ(range.Stored(), "\x80"
                              "x\xE2\x82\xAC"
                              "z");

    CStringU ins("ac");
    EXPECT_EQ(ins.Insert(TUtf8Iter(&ins, 1), char16_t{0xE9}), 3);
    EXPECT_EQ(ins.Stored(), "\x80"
                            "a\xC3\xA9"
                            "c");
    // The end is taken anew here because the insertion before it made the text longer.
    EXPECT_EQ(ins.Insert(ins.End(), CStringU("!")), 4);
    EXPECT_EQ(ins.Stored(), "\x80"
                            "a\xC3\xA9"
                            "c!");
    CStringU front("bc");
    // With U+00E9 in front the text begins with a lead byte, so no marker is stored, unlike the
    // insertion after 'a' above.
    EXPECT_EQ(front.Insert(front.Begin(), CStringU(u"\u00E9")), 3);
    EXPECT_EQ(front.Stored(), "\xC3\xA9"
                              "bc");
    CStringU plainInsert("ac");
    EXPECT_EQ(plainInsert.Insert(TUtf8Iter(&plainInsert, 1), u'b'), 3);
    EXPECT_EQ(plainInsert.Stored(), "abc");
}

// When nothing is deleted, the return value is still the current length, here 2 characters.
TEST(StringEdit, DeleteAtTheEndDeletesNothing)
{
    CStringU s(u"a\u00E9");
    const std::string before = s.Stored();
    EXPECT_EQ(s.Delete(s.End()), 2);
    EXPECT_EQ(s.Delete(TUtf8Iter(&s, 99)), 2);
    // A single-character delete before the start is not moved to the first character; it removes
    // nothing.
    EXPECT_EQ(s.Delete(TUtf8Iter(&s, -1)), 2);
    EXPECT_EQ(s.Stored(), before);

    // A reversed range, or one beyond the text, removes nothing or only what lies inside.
    EXPECT_EQ(s.Delete(s.End(), s.Begin()), 2);
    EXPECT_EQ(s.Stored(), before);
    // The end is cut back to the text, so U+00E9 is removed. Only ASCII remains, and the marker
    // goes with it.
    EXPECT_EQ(s.Delete(TUtf8Iter(&s, 1), TUtf8Iter(&s, 500)), 1);
    EXPECT_EQ(s.Stored(), "a");

    CStringU empty;
    EXPECT_EQ(empty.Delete(empty.Begin()), 0);
    // A position beyond the text inserts at its end, which in an empty text is also its start.
    EXPECT_EQ(empty.Insert(TUtf8Iter(&empty, 12), u'x'), 1);
    EXPECT_EQ(empty.Stored(), "x");
}

// The limit counts text bytes without the marker, and a cut that falls inside a character moves
// forward to that character's end. The result can therefore exceed the limit: n = 2 gives the
// three bytes of 'a' and U+00E9.
TEST(StringEdit, CStringULeftKeepsWholeCharacters)
{
    // The letter a and one 2-byte character: 3 bytes of text.
    const CStringU marked = Raw("\x80"
                                "a\xC3\xA9");
    // The same text bytes without the marker, so plain and marked sources can be compared: the
    // cuts fall in the same places, and the plain result gains no marker.
    const CStringU plain = Raw("a\xC3\xA9");
    // In the last row the cut after C3 is followed by continuation bytes only, so the extension
    // runs on to the end of the text and must stop there.
    const EditCase cases[] = {
        {"marked, n = 2 extends over the straddling character", gCStringULeft(marked, 2),
         "\x80"
         "a\xC3\xA9"},
        {"marked, n = 1 gives the letter", gCStringULeft(marked, 1), "a"},
        {"marked, n = 0 gives the empty text", gCStringULeft(marked, 0), ""},
        {"marked, n at the length copies the string", gCStringULeft(marked, 3),
         "\x80"
         "a\xC3\xA9"},
        {"plain, n = 2 takes the bytes as they are", gCStringULeft(plain, 2), "a\xC3\xA9"},
        {"plain, n = 1 gives the letter", gCStringULeft(plain, 1), "a"},
        {"whole-text count", gCStringULeft(plain, kWholeText), "a\xC3\xA9"},
        {"a text of stray continuation bytes", gCStringULeft(Raw("\xC3\xA9\xA9\xA9\xA9"), 1),
         "\xC3\xA9\xA9\xA9\xA9"},
    };
    ExpectStored(std::begin(cases), std::end(cases));
}

} // namespace
