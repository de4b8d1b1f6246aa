// The message list's model: long messages split into lines, items kept only where a line
// points somewhere, colours as RGB, deleting with the selection that follows a Clear, the
// line indicator, and the clipboard commands (copy, cut, paste).
#include "results/ResultList.h"
#include "results/ResultListClipboard.h"

#include "ResultFakes.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Checks the message list as plain data, without a window: AddItem splits and stores text,
// ClearLines removes lines, and the copy and paste functions move lines through an IClipboard. An
// item handed to AddItem gives its line a colour and, if it points somewhere, stays attached to
// it. The clipboard tests start from numbered lines, so a text tells which original line it was,
// and their fakes let a test refuse a step and read the messages that follow. Text copied by one
// call is what the next paste reads, so those calls depend on their order.
TListItemPtr gFileItem(const char* path, int line, std::uint32_t colour = kListColourDefault)
{
    auto item = std::make_unique<CVerifListItemData>();
    item->probe.context = CStringU(path);
    item->probe.number = line;
    item->colour = colour;
    return item;
}

// A list of plain lines "0", "1", ... of the count.
void gFillNumbered(TResultList& list, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        list.AddItem(gTestWide(std::to_string(i).c_str()), nullptr);
}

std::vector<std::string> gTexts(const TResultList& list)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        texts.push_back(list.GetText(i).GetRaw());
    return texts;
}

// Text of up to 4096 units stays whole; longer text is cut within its first 4000 units, and the
// remainder is measured against 4096 again.
TEST(ResultList, LongMessagesAreSplitAtTheLastBlankOfTheirFirst4000Units)
{
    const std::u16string a3999(3999, u'a');
    struct Case
    {
        const char* name;
        std::u16string text;
        std::vector<std::size_t> lengths; // UTF-16 length of each line, the item's line last
    };
    std::u16string blanks;
    while (blanks.size() < 9000)
        blanks += u"word12345 ";
    blanks.resize(9000);
    // In the surrogate case the pair takes units 3999 and 4000, so a cut at 4000 would divide it;
    // the cut moves back to 3999 and leaves 2 + 200 units. In the last case the only blank is at
    // index 0, so the first line is empty and the 5000 units after it split into 4000 and 1000.
    const Case cases[] = {
        {"exactly the limit", std::u16string(4096, u'x'), {4096}},
        {"one over the limit, no blank", std::u16string(4097, u'x'), {4000, 97}},
        // Blanks every tenth unit: cuts at 3999 and again 3999 units after the first blank.
        {"9000 units with blanks", blanks, {3999, 3999, 1000}},
        {"a surrogate pair at the cut stays whole",
         a3999 + u"\U0001F600" + std::u16string(200, u'b'),
         {3999, 202}},
        {"a blank at the very start", u" " + std::u16string(5000, u'c'), {0, 4000, 1000}},
    };
    for (const Case& c : cases)
    {
        TResultList list;
        const std::size_t index = list.AddItem(c.text, gFileItem("/a.sp", 3, kListColourRed));
        ASSERT_EQ(list.GetCount(), c.lengths.size()) << c.name;
        // AddItem returns the index of the last part, the one that carries the item, not of the
        // first.
        EXPECT_EQ(index, list.GetCount() - 1) << c.name;
        std::u16string joined;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            const std::u16string line = list.GetText(i).ToWide();
            EXPECT_EQ(line.size(), c.lengths[i]) << c.name << " line " << i;
            const bool isLast = i + 1 == list.GetCount();
            // The earlier parts have neither item nor colour, so a split message is coloured and
            // can be followed only at its last line.
            EXPECT_EQ(list.GetItem(i) != nullptr, isLast) << c.name << " line " << i;
            EXPECT_EQ(list.GetColour(i).has_value(), isLast) << c.name << " line " << i;
            joined += line;
        }
        // Only the blanks at the cut points are gone.
        std::u16string expected = c.text;
        // The lengths checked above already fix how many blanks were dropped, so removing the
        // blanks from both sides hides no wrong count.
        std::erase(expected, u' ');
        std::erase(joined, u' ');
        EXPECT_EQ(joined, expected) << c.name;
    }
}

TEST(ResultList, LinesKeepTheirColourAsRgbAndOnlyItemsThatPointSomewhere)
{
    TResultList list;
    // This item has a colour but no file or device, so the list must take the colour from it
    // before letting the item go.
    auto plainRed = std::make_unique<CVerifListItemData>();
    plainRed->colour = kListColourRed;
    auto plainGreen = std::make_unique<CVerifListItemData>();
    plainGreen->colour = kListColourGreen;
    auto device = std::make_unique<CVerifListItemData>();
    // A device target is enough for the item to be kept, even without a file; its colour stays at
    // the default, so the line reports none.
    device->probe.target = ProbeTargetSchematic;
    device->probe.name = CStringU("M5(XA/XB)");
    list.AddItem(u"Error: red", std::move(plainRed));
    list.AddItem(u"Warning: blue", gFileItem("/top.sp", 120, kListColourBlue));
    list.AddItem(u"Circuits are equal.", std::move(plainGreen));
    list.AddItem(u"M5", std::move(device));
    list.AddItem(u"plain", nullptr);

    EXPECT_EQ(list.GetColour(0), 0xFF0000u);
    EXPECT_EQ(list.GetColour(1), 0x0000FFu);
    EXPECT_EQ(list.GetColour(2), 0x00A000u);
    EXPECT_EQ(list.GetColour(3), std::nullopt);
    EXPECT_EQ(list.GetColour(4), std::nullopt);
    // The default items of plain messages are not kept; file and device items are.
    EXPECT_EQ(list.GetItem(0), nullptr);
    ASSERT_NE(list.GetItem(1), nullptr);
    EXPECT_EQ(list.GetItem(1)->probe.number, 120);
    EXPECT_EQ(list.GetItem(2), nullptr);
    ASSERT_NE(list.GetItem(3), nullptr);
    EXPECT_EQ(list.GetItem(3)->probe.name.GetRaw(), "M5(XA/XB)");
    // An index past the end gives null, so a caller may ask without checking the count first.
    EXPECT_EQ(list.GetItem(99), nullptr);
    // A selected red line is drawn in cyan.
    EXPECT_EQ(gSelectedTextColour(*list.GetColour(0)), 0x00FFFFu);
}

TEST(ResultList, ClearSelectsTheLineAfterTheDeletedOnesOrTheNewLastLine)
{
    struct Case
    {
        std::vector<std::size_t> deleted;
        std::optional<std::size_t> selected;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{2, 3}, 2, {"0", "1", "4", "5"}},      {{1, 4}, 3, {"0", "2", "3", "5"}},
        {{4, 5}, 3, {"0", "1", "2", "3"}},      {{0}, 0, {"1", "2", "3", "4", "5"}},
        {{0, 1, 2, 3, 4, 5}, std::nullopt, {}}, {{}, std::nullopt, {"0", "1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases)
    {
        TResultList list;
        gFillNumbered(list, 6);
        EXPECT_EQ(list.ClearLines(c.deleted), c.selected) << testing::PrintToString(c.deleted);
        EXPECT_EQ(gTexts(list), c.left) << testing::PrintToString(c.deleted);
    }
}

TEST(ResultList, LineIndicatorKeepsItsWidthUpTo9999Lines)
{
    // The index counts from 0 and the shown number from 1. Two blanks lead up to 999, one up to
    // 9999 and none at 10000, so these three widths all come to ten characters.
    const std::pair<std::size_t, const char16_t*> cases[] = {
        {0, u"  Line 1"},      {998, u"  Line 999"},  {999, u" Line 1000"},
        {9998, u" Line 9999"}, {9999, u"Line 10000"},
    };
    for (const auto& [index, text] : cases)
        EXPECT_EQ(gLineIndicatorText(index), text) << index;
}

TEST(ResultList, PastedTextBreaksAtCrLfAndCrAndLf)
{
    // CR LF counts as one break, but LF followed by CR LF as two, which gives the empty line in
    // the fourth case. A break at the end closes its line without opening another, so "\r\n" is
    // one empty line and empty text is no line.
    const std::pair<const char16_t*, std::vector<std::string>> cases[] = {
        {u"a\r\n\r\nc", {"a", "", "c"}},
        {u"a\r\nb\r\n", {"a", "b"}},
        {u"a\rb\nc", {"a", "b", "c"}},
        {u"a\n\r\nb", {"a", "", "b"}},
        {u"\r\n", {""}},
        {u"", {}},
        {u"caf\u00e9", {"caf\xC3\xA9"}},
    };
    for (const auto& [text, expected] : cases)
    {
        std::vector<std::string> lines;
        for (const CStringU& line : gSplitPastedText(text))
            lines.push_back(line.GetRaw());
        EXPECT_EQ(lines, expected) << gToUtf8(text);
    }
}

// The prompts are registered here so that the message of a failed clipboard command is recorded
// for the test to compare.
class ResultListClipboard : public ::testing::Test
{
protected:
    ResultListClipboard() { gFillNumbered(list, 5); }

    TResultList list;
    TFakeClipboard clipboard;
    TFakePrompts prompts;
};

TEST_F(ResultListClipboard, CopyPutsTheSelectedLinesEachWithCrLfAndCutRemovesThem)
{
    const std::size_t selected[] = {1, 3};
    EXPECT_TRUE(gCopyListLines(list, selected, false, &clipboard));
    // The last line gets its CR LF too, so pasting this text gives two lines again.
    EXPECT_EQ(clipboard.text, u"1\r\n3\r\n");
    EXPECT_EQ(list.GetCount(), 5u);

    EXPECT_TRUE(gCopyListLines(list, selected, true, &clipboard));
    EXPECT_EQ(clipboard.text, u"1\r\n3\r\n");
    EXPECT_EQ(gTexts(list), (std::vector<std::string>{"0", "2", "4"}));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ResultListClipboard, CopyAndCutFailuresChangeNothing)
{
    const std::size_t selected[] = {0};
    clipboard.opens = false;
    // A cut is requested, yet the lines must stay, since their text never reached the clipboard.
    // The fake's Close fails the test when nothing is open, so a refused Open must not be followed
    // by Close.
    EXPECT_FALSE(gCopyListLines(list, selected, true, &clipboard));
    // A null clipboard is reported with the same message as one that does not open.
    EXPECT_FALSE(gCopyListLines(list, selected, true, nullptr));
    // Opening has to succeed again, or the call would stop before the step that places the text.
    clipboard.opens = true;
    clipboard.takesText = false;
    EXPECT_FALSE(gCopyListLines(list, selected, true, &clipboard));
    EXPECT_EQ(list.GetCount(), 5u);
    EXPECT_EQ(prompts.messages, (std::vector<std::string>{"Could not open the clipboard for writing.",
                                                          "Could not open the clipboard for writing.",
                                                          "Could not place the text on the clipboard"}));
    EXPECT_EQ(prompts.styles[0], kBoxOk | kBoxIconError);
}

TEST_F(ResultListClipboard, PasteInsertsAfterTheCaretLineAndSelectsThePastedLines)
{
    const std::size_t selected[] = {1, 2};
    ASSERT_TRUE(gCopyListLines(list, selected, false, &clipboard));
    const auto pasted = gPasteListLines(list, 3, &clipboard);
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->first, 4u);
    EXPECT_EQ(pasted->count, 2u);
    EXPECT_EQ(gTexts(list), (std::vector<std::string>{"0", "1", "2", "3", "1", "2", "4"}));
    // Pasted lines carry no item: a double-click on them does nothing.
    EXPECT_EQ(list.GetItem(4), nullptr);
    EXPECT_EQ(list.GetColour(4), std::nullopt);
}

TEST_F(ResultListClipboard, PasteIntoAnEmptyListInsertsAtTheEnd)
{
    TResultList empty;
    clipboard.text = u"x\r\n\r\ny";
    // The text alone is not enough: the fake reports text only when this flag is set, as
    // SetUnicodeText would do.
    clipboard.hasText = true;
    // No caret value stands for a list without a caret line. The text has two breaks and none at
    // its end, so it gives three lines with an empty one in the middle.
    const auto pasted = gPasteListLines(empty, std::nullopt, &clipboard);
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->first, 0u);
    EXPECT_EQ(pasted->count, 3u);
    EXPECT_EQ(gTexts(empty), (std::vector<std::string>{"x", "", "y"}));

    // A caret past the end (the caret of a list emptied meanwhile) appends as well.
    const auto again = gPasteListLines(empty, 10, &clipboard);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->first, 3u);
    EXPECT_EQ(empty.GetCount(), 6u);
}

TEST_F(ResultListClipboard, PasteWithoutTextInsertsNothing)
{
    // Here the clipboard opens but holds no text, which gives a different message from the refused
    // open that follows. Both return no range, so the caller has nothing to select.
    EXPECT_FALSE(gPasteListLines(list, 0, &clipboard).has_value());
    clipboard.opens = false;
    EXPECT_FALSE(gPasteListLines(list, 0, &clipboard).has_value());
    EXPECT_EQ(list.GetCount(), 5u);
    EXPECT_EQ(prompts.messages, (std::vector<std::string>{"The clipboard was empty",
                                                          "Can not open the clipboard for reading"}));
    EXPECT_FALSE(clipboard.isOpen);
}

} // namespace
