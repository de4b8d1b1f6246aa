// Saving the message list: the bytes of the saved file, Save As with its proposal (the run's
// real output path), the refused names and the silent save to the name saved last.
#include "results/ResultListSave.h"
#include "results/VerificationModel.h"

#include "ResultFakes.h"
#include "support/ProgramRun.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Writes message lists into a temporary folder and compares the bytes on disk with the expected
// text. gWriteResultLines is given its path directly, while TResultListSaver first settles the
// name, from the save dialog or from the name it saved last. Dialogs and message boxes go to
// TFakePrompts, so a test scripts the names, calls SaveAs and then reads the recorded requests and
// messages. A saver keeps its last name between calls, so the order of the SaveAs calls within a
// test matters.
TResultList& gFill(TResultList& list, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        list.AddItem(gTestWide(line), nullptr);
    return list;
}

// The prompts member is registered for the whole test, so a message box raised by a write is
// recorded there and can be checked afterwards.
class ResultListSave : public ::testing::Test
{
protected:
    CStringU PathOf(const char* name) const { return CStringU((folder.Path() / name).string().c_str()); }

    TTempFolder folder{"zmc-list-save"};
    TFakePrompts prompts;
    TResultList list;
};

TEST_F(ResultListSave, SavedFileHoldsUtf8LinesEachEndedByOneLineFeed)
{
    struct Case
    {
        const char* name;
        std::vector<std::u16string> lines;
        std::string bytes;
    };
    // The second line of the accents case starts with a surrogate pair in UTF-16, which has to
    // become one four-byte UTF-8 sequence, not two three-byte ones.
    const Case cases[] = {
        {"two lines", {u"a", u"b"}, "a\nb\n"},
        {"no line", {}, ""},
        {"accents and a character beyond 16 bits",
         {u"caf\u00e9", u"\U0001F600 smile"},
         "caf\xC3\xA9\n\xF0\x9F\x98\x80 smile\n"},
        {"carriage returns inside a line stay", {u"a\rb"}, "a\rb\n"},
    };
    for (const Case& c : cases)
    {
        TResultList lines;
        for (const std::u16string& line : c.lines)
            lines.AddItem(line, nullptr);
        // The cases share one file name, so a write must also replace what the case before left:
        // the list without lines has to turn "a\nb\n" into an empty file.
        const CStringU path = PathOf("lines.out");
        ASSERT_TRUE(gWriteResultLines(lines, path)) << c.name;
        EXPECT_EQ(gReadFile(path.GetRaw()), c.bytes) << c.name;
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ResultListSave, SaveKeepsATrailingEmptyLineWhateverTheBlockBoundaries)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> lines;
    };
    // Lines of more than 64512 bytes (the size of a written block) before an empty last line,
    // which then is the only byte left to write.
    std::vector<std::string> fullBlock(505, std::string(127, 'x'));
    // With its line feed each x line takes 128 bytes: 504 of them make exactly 64512, the 505th
    // brings the total to 64640, and this empty line adds one last byte.
    fullBlock.push_back("");
    const Case cases[] = {
        {"a single empty line", {""}},
        {"an empty line after a full block", fullBlock},
        {"two empty lines", {"a", "", ""}},
    };
    for (const Case& c : cases)
    {
        TResultList lines;
        std::string expected;
        for (const std::string& line : c.lines)
        {
            lines.AddItem(gTestWide(line.c_str()), nullptr);
            // An empty line still adds its line feed, so "a" and two empty lines give "a\n\n\n".
            expected += line + "\n";
        }
        const CStringU path = PathOf("trailing.out");
        ASSERT_TRUE(gWriteResultLines(lines, path)) << c.name;
        EXPECT_EQ(gReadFile(path.GetRaw()), expected) << c.name;
    }
}

TEST_F(ResultListSave, SaveAsProposesTheRealOutputPathNotTheShortenedRowText)
{
    TVerificationModel window;
    TSetupFiles files;
    const fs::path setups = folder.Path() / "a very long folder name" / "setups";
    files.setupFolder = gTestWide(setups.string().c_str());
    files.outputFile = CStringU("../results/run.out");
    window.StartRun(&files);
    // The list is filled after StartRun, because a run start with files empties it.
    gFill(window.GetList(), {"first", "second"});
    // The output file is relative to the setup folder, so ".." leaves "setups" and the proposal
    // ends in "results/run.out" with no ".." in it.
    const CStringU proposed = window.GetProposedSaveName();
    const fs::path expected = folder.Path() / "a very long folder name" / "results" / "run.out";
    EXPECT_EQ(proposed.GetRaw(), expected.string());

    TResultListSaver saver;
    // One name is scripted for the whole test; a second dialog finds the script empty and is
    // canceled.
    prompts.chosenNames = {expected.string()};
    ASSERT_TRUE(saver.SaveAs(window.GetList(), proposed));
    ASSERT_EQ(prompts.saveRequests.size(), 1u);
    // The request is recorded before the dialog answers, so it shows how the proposal was divided
    // into folder and file name.
    EXPECT_EQ(prompts.saveRequests[0].folder.GetRaw(), expected.parent_path().string());
    EXPECT_EQ(prompts.saveRequests[0].fileName.GetRaw(), "run.out");
    EXPECT_EQ(prompts.saveRequests[0].filter.GetRaw(),
              "ZMC Output Files (*.out; *.zmc)|*.out;*.zmc|All Files (*.*)|*.*||");
    EXPECT_EQ(gReadFile(expected), "first\nsecond\n");

    // Saving again to the name saved last needs no dialog.
    window.GetList().AddItem(u"third", nullptr);
    ASSERT_TRUE(saver.SaveAs(window.GetList(), proposed));
    EXPECT_EQ(prompts.saveRequests.size(), 1u);
    EXPECT_EQ(gReadFile(expected), "first\nsecond\nthird\n");

    // A name that differs in letter case is another file: the dialog opens again.
    const CStringU upper((expected.parent_path() / "RUN.out").string().c_str());
    // The false result comes from the canceled dialog; the second recorded request is what shows
    // that the name was not taken for the one saved last.
    EXPECT_FALSE(saver.SaveAs(window.GetList(), upper));
    EXPECT_EQ(prompts.saveRequests.size(), 2u);

    // Before any run there is nothing to propose.
    EXPECT_TRUE(TVerificationModel().GetProposedSaveName().IsEmpty());
}

TEST_F(ResultListSave, RefusedNamesAndACanceledDialogWriteNothing)
{
    gFill(list, {"new"});
    struct Case
    {
        // No value means that the dialog is canceled, while an empty string means that it is
        // accepted with an empty name, which must be reported.
        std::optional<std::string> chosen;
        std::string message;
    };
    const Case cases[] = {
        {(folder.Path() / "a#b.out").string(), "Invalid character found in filename."},
        {(folder.Path() / "a%b.out").string(), "Invalid character found in filename."},
        {(folder.Path() / "a;b.out").string(), "Invalid character found in filename."},
        {"", "Could not resolve the fileName. Please try again"},
        {std::nullopt, ""},
    };
    for (const Case& c : cases)
    {
        // This takes the place of the fixture's prompts for one pass and puts them back at its
        // end, so messages do not add up across cases.
        TFakePrompts asked;
        if (c.chosen)
            asked.chosenNames = {*c.chosen};
        TResultListSaver saver;
        EXPECT_FALSE(saver.SaveAs(list, PathOf("run.out"))) << c.message;
        if (c.message.empty())
        {
            EXPECT_TRUE(asked.messages.empty());
        }
        else
        {
            ASSERT_EQ(asked.messages.size(), 1u) << c.message;
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix and leaves the rest of the message open.
            EXPECT_EQ(asked.messages[0].rfind(c.message, 0), 0u) << asked.messages[0];
        }
        EXPECT_TRUE(saver.GetLastSavedName().IsEmpty());
    }
    // The folder is checked once after all cases, so a file left by any of them, under the chosen
    // or the proposed name, fails here.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST_F(ResultListSave, AnUnwritableNameIsReportedAndNotRemembered)
{
    gFill(list, {"new"});
    TResultListSaver saver;
    // The first SaveAs takes the file name, the second the folder. Both calls pass an empty
    // proposal, which does not equal the saved name, so the dialog opens each time.
    prompts.chosenNames = {PathOf("old.out").GetRaw(), folder.Path().string()};
    ASSERT_TRUE(saver.SaveAs(list, CStringU()));
    EXPECT_EQ(gReadFile(folder.Path() / "old.out"), "new\n");

    // A folder cannot be written as a file; the last saved name stays.
    EXPECT_FALSE(saver.SaveAs(list, CStringU()));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(
        prompts.messages[0].rfind("Could not open this file for writing\n\n" + folder.Path().string(), 0), 0u)
        << prompts.messages[0];
    EXPECT_EQ(saver.GetLastSavedName(), PathOf("old.out"));

    // A write that fails part of the way (a full disk) is no save.
    EXPECT_FALSE(gWriteResultLines(list, CStringU("/dev/full")));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].rfind("Could not write this file completely\n\n/dev/full", 0), 0u)
        << prompts.messages[1];
}

} // namespace
