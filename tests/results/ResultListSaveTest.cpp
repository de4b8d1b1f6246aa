// Saving the message list: the bytes of the saved file, Save As with its proposal (the run's
// real output path), the refused names, the overwrite question and the silent save to the
// name saved last.
#include "results/ResultListSave.h"
#include "results/VerificationModel.h"

#include "ResultFakes.h"
#include "support/ProgramRun.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

TResultList& gFill(TResultList& list, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        list.AddItem(gTestWide(line), nullptr);
    return list;
}

void gWriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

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
        const CStringU path = PathOf("lines.out");
        ASSERT_TRUE(gWriteResultLines(lines, path, prompts)) << c.name;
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
            expected += line + "\n";
        }
        const CStringU path = PathOf("trailing.out");
        ASSERT_TRUE(gWriteResultLines(lines, path, prompts)) << c.name;
        EXPECT_EQ(gReadFile(path.GetRaw()), expected) << c.name;
    }
}

TEST_F(ResultListSave, SaveAsProposesTheRealOutputPathNotTheShortenedRowText)
{
    TVerificationModel window;
    TSetupFiles files;
    files.setupFolder = gTestWide((folder.Path() / "a very long folder name" / "setups").string().c_str());
    files.outputFile = CStringU("../results/run.out");
    window.StartRun(&files);
    gFill(window.GetList(), {"first", "second"});
    const CStringU proposed = window.GetProposedSaveName();
    const std::string expected = (folder.Path() / "a very long folder name" / "results" / "run.out").string();
    EXPECT_EQ(proposed.GetRaw(), expected);

    TResultListSaver saver;
    prompts.chosenNames = {expected};
    ASSERT_TRUE(saver.SaveAs(window.GetList(), proposed, prompts));
    EXPECT_EQ(prompts.proposals, std::vector<std::string>{expected});
    EXPECT_EQ(gReadFile(expected), "first\nsecond\n");

    // Saving again to the name saved last needs neither the dialog nor the question.
    window.GetList().AddItem(u"third", nullptr);
    ASSERT_TRUE(saver.SaveAs(window.GetList(), proposed, prompts));
    EXPECT_EQ(prompts.proposals.size(), 1u);
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(gReadFile(expected), "first\nsecond\nthird\n");
}

TEST_F(ResultListSave, RefusedNamesAndADeclinedOverwriteWriteNothing)
{
    gFill(list, {"new"});
    gWriteFile(folder.Path() / "old.out", "old\n");
    struct Case
    {
        std::string chosen;
        std::string message;
    };
    const Case cases[] = {
        {(folder.Path() / "a#b.out").string(), "Invalid character found in filename."},
        {(folder.Path() / "a%b.out").string(), "Invalid character found in filename."},
        {(folder.Path() / "a;b.out").string(), "Invalid character found in filename."},
        {"", "Could not resolve the fileName. Please try again"},
        {(folder.Path() / "old.out").string(), ""},
    };
    for (const Case& c : cases)
    {
        TFakePrompts asked;
        asked.chosenNames = {c.chosen};
        asked.answers = {false};
        TResultListSaver saver;
        EXPECT_FALSE(saver.SaveAs(list, CStringU(), asked)) << c.chosen;
        if (c.message.empty())
        {
            EXPECT_EQ(asked.questions,
                      std::vector<std::string>{c.chosen + "\n\nFile already exists. Overwrite?"});
            EXPECT_TRUE(asked.messages.empty());
        }
        else
        {
            ASSERT_EQ(asked.messages.size(), 1u) << c.chosen;
            EXPECT_EQ(asked.messages[0].rfind(c.message, 0), 0u) << asked.messages[0];
        }
        EXPECT_TRUE(saver.GetLastSavedName().IsEmpty());
    }
    EXPECT_EQ(gReadFile(folder.Path() / "old.out"), "old\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(ResultListSave, OverwriteAfterYesAndAnUnwritableNameIsReported)
{
    gFill(list, {"new"});
    gWriteFile(folder.Path() / "old.out", "old\n");
    TResultListSaver saver;
    prompts.chosenNames = {(folder.Path() / "old.out").string(), folder.Path().string()};
    prompts.answers = {true};
    ASSERT_TRUE(saver.SaveAs(list, CStringU(), prompts));
    EXPECT_EQ(gReadFile(folder.Path() / "old.out"), "new\n");

    // A folder cannot be written as a file; the last saved name stays.
    EXPECT_FALSE(saver.SaveAs(list, CStringU(), prompts));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(
        prompts.messages[0].rfind("Could not open this file for writing\n\n" + folder.Path().string(), 0), 0u)
        << prompts.messages[0];
    EXPECT_EQ(saver.GetLastSavedName().GetRaw(), (folder.Path() / "old.out").string());
}

} // namespace
