// The run-file checks on real files in a scratch folder: unreadable inputs, the overwrite
// question by run mode, outputs that are inputs or other outputs, outputs that cannot be
// written, outputs open in an editor; no check ever changes a file.
#include "app/RunFileChecks.h"

#include "context/RunState.h"
#include "results/ResultFakes.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Open editor documents by path: true for a modified one.
class TFakeDocuments : public IEditorDocuments
{
public:
    // Keys are compared as exact strings, so a test must register the same full path the check
    // asks for, as PathOf builds it. When the path is not found, isModified keeps the caller's
    // value.
    bool FindOpenDocument(const CStringU& path, bool& isModified) override
    {
        const auto found = open.find(path.GetRaw());
        if (found == open.end())
            return false;
        isModified = found->second;
        return true;
    }
    void CloseDocument(const CStringU& path) override
    {
        // Erasing the entry makes a later lookup report the document as not open, while closed
        // keeps the order and number of the requests for the tests to count.
        open.erase(path.GetRaw());
        closed.push_back(path.GetRaw());
    }

    std::map<std::string, bool> open;
    std::vector<std::string> closed;
};

// The real file system, except that the listed paths cannot be written.
class TLockedFiles : public TRunFileAccess
{
public:
    bool CanWrite(const CStringU& path, CStringU& errorText) override
    {
        // A listed path is refused before the file system is asked, so the refusal does not depend
        // on the rights of the user running the tests. Other paths go through the real write test.
        // The match is on the exact string.
        if (locked.count(path.GetRaw()) == 0)
            return TRunFileAccess::CanWrite(path, errorText);
        errorText = CStringU("Permission denied");
        return false;
    }

    std::set<std::string> locked;
};

// Each test gets its own folder, setup and fakes, with two readable netlists and interactive mode
// as the starting point. A test then changes only what its case is about.
class RunFileChecks : public ::testing::Test
{
protected:
    // The run mode is a global, so its value is saved in the initializer list before the body
    // overwrites it. The body can already use folder and setup because members are built before it
    // runs.
    RunFileChecks() : m_runMode(gRunMode)
    {
        gRunMode = kRunModeInteractive;
        Write("layout.sp", "* layout\n");
        Write("schematic.sp", "* schematic\n");
        TSetupFiles& f = *setup.files;
        f.setupFolder = gTestWide(folder.Path().string().c_str());
        f.layoutNetlist = CStringU("layout.sp");
        f.schematicNetlist = CStringU("schematic.sp");
    }
    // Several tests leave the mode at the last value of their loop; restoring it here keeps that
    // from reaching the next test.
    ~RunFileChecks() override { gRunMode = m_runMode; }

    void Write(const char* name, const std::string& bytes) const
    {
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before the next check looks. Binary mode keeps them exactly as given for later
        // comparison with Read.
        std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
    }
    std::string Read(const char* name) const { return gReadFile(folder.Path() / name); }
    std::string PathOf(const char* name) const { return (folder.Path() / name).string(); }
    // Runs the check without asking for a reason. What it asks or reports lands in prompts, unless
    // a test has a TFakePrompts of its own alive at that moment.
    bool Check() { return gCheckRunFiles(&setup, files, documents); }
    // Enables the four outputs under the names.
    void EnableOutputs(const char* output, const char* nodeList, const char* flatLayout,
                       const char* flatSchematic)
    {
        TSetupFiles& f = *setup.files;
        // All four flags are set together; a test that needs fewer outputs clears the others after
        // this call.
        f.outputEnable = f.nodeElementListEnable = f.flatLayoutEnable = f.flatSchematicEnable = 1;
        f.outputFile = CStringU(output);
        f.nodeElementList = CStringU(nodeList);
        f.flatLayoutNetlist = CStringU(flatLayout);
        f.flatSchematicNetlist = CStringU(flatSchematic);
    }

    TTempFolder folder{"zmc-run-files"};
    TSetup setup;
    TLockedFiles files;
    TFakeDocuments documents;
    TFakePrompts prompts;

private:
    int m_runMode;
};

TEST_F(RunFileChecks, AnUnreadableInputStopsTheRunWithAMessageOnlyInInteractiveRuns)
{
    setup.files->schematicNetlist = CStringU("missing.sp");
    // The prematch file is enabled but points at an existing file, so the missing schematic is the
    // only input that can stop the run.
    setup.files->prematchEnable = 1;
    setup.files->prematchFile = CStringU("layout.sp");
    for (const int mode : {kRunModeInteractive, kRunModeQueue, kRunModeCommandLine})
    {
        // A new fake for each mode starts the message count at zero, so one mode's message is not
        // counted in the next.
        TFakePrompts asked;
        gRunMode = mode;
        TUiText reason;
        EXPECT_FALSE(gCheckRunFiles(&setup, files, documents, &reason)) << mode;
        EXPECT_EQ(asked.messages.size(), mode == kRunModeInteractive ? 1u : 0u) << mode;
        // The reason is expected in all three modes, though only the interactive one shows it as a
        // message. A queue or command line caller therefore still learns why the run was refused.
        EXPECT_EQ(reason.Render().GetRaw(), PathOf("missing.sp") + "\n\nNo such file or directory") << mode;
        if (!asked.messages.empty())
        {
            EXPECT_EQ(asked.messages[0], reason.Render().GetRaw());
        }
    }
    // A folder is no input either.
    gRunMode = kRunModeInteractive;
    // The name resolves to the setup folder, which exists, so a check for existence alone would
    // let it through.
    setup.files->schematicNetlist = CStringU(".");
    EXPECT_FALSE(Check());
}

// A netlist is checked where the run reads it: a reference to an absolute folder keeps what
// stands before it, as in an .INCLUDE statement.
TEST_F(RunFileChecks, ANetlistIsCheckedWhereTheRunReadsIt)
{
    std::filesystem::create_directories(folder.Path() / "mnt" / "proj");
    Write("mnt/proj/top.sp", "* the netlist the run reads\n");
    const TEnvVar variable("ZMC_TEST_PROJECT", "/proj");
    // With the variable set to /proj the name becomes mnt/proj/top.sp under the setup folder.
    // Starting again at the absolute part would look for /proj/top.sp instead, and the check would
    // fail.
    setup.files->schematicNetlist = CStringU("mnt${ZMC_TEST_PROJECT}/top.sp");
    EXPECT_TRUE(Check());
    // With the file gone the refusal has to name the path that was tried, which shows where the
    // check looked and not just that it passed.
    std::filesystem::remove(folder.Path() / "mnt" / "proj" / "top.sp");
    TUiText reason;
    EXPECT_FALSE(gCheckRunFiles(&setup, files, documents, &reason));
    EXPECT_TRUE(reason.Render().GetRaw().starts_with(PathOf("mnt/proj/top.sp"))) << reason.Render().GetRaw();
}

TEST_F(RunFileChecks, DisabledFilesAndAMissingSetupAreNotChecked)
{
    // Both names would fail if they were looked at, but their enable flags are left unset, so the
    // check has to pass over them.
    setup.files->prematchFile = CStringU("missing.pre");
    setup.files->outputFile = CStringU("no/such/folder/run.out");
    EXPECT_TRUE(Check());
    EXPECT_FALSE(gCheckRunFiles(nullptr, files, documents));
    TSetup noFiles;
    noFiles.files.reset();
    EXPECT_FALSE(gCheckRunFiles(&noFiles, files, documents));
    // A null setup and one without its files section are refused silently, even in interactive
    // mode.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(RunFileChecks, ExistingOutputsAreAskedAboutOnceEachOnlyInInteractiveRunsWithoutOverwrite)
{
    EnableOutputs("run.out", "run.lst", "flat_layout.sp", "flat_schematic.sp");
    Write("run.out", "old log\n");
    Write("flat_layout.sp", "old flat\n");
    struct Case
    {
        int mode;
        int overwrite;
        std::size_t questions;
    };
    // Two of the four outputs exist, so only interactive mode without overwrite asks, and it asks
    // twice. The other three cases pass without a question and leave the prepared answers unused.
    const Case cases[] = {
        {kRunModeInteractive, 0, 2},
        {kRunModeInteractive, 1, 0},
        {kRunModeQueue, 0, 0},
        {kRunModeCommandLine, 0, 0},
    };
    for (const Case& c : cases)
    {
        TFakePrompts asked;
        asked.answers = {true, true};
        gRunMode = c.mode;
        setup.files->overwrite = c.overwrite;
        EXPECT_TRUE(gCheckRunFiles(&setup, files, documents)) << c.mode << c.overwrite;
        EXPECT_EQ(asked.questions.size(), c.questions) << c.mode << c.overwrite;
        if (c.questions == 2)
        {
            EXPECT_EQ(asked.questions[0],
                      "This file already exists.\nOverwrite file: " + PathOf("run.out") + "?\n");
            EXPECT_EQ(asked.questions[1],
                      "This file already exists.\nOverwrite file: " + PathOf("flat_layout.sp") + "?\n");
        }
    }
    // The checks write nothing: the run empties its outputs when it opens them.
    EXPECT_EQ(Read("run.out"), "old log\n");
    EXPECT_EQ(Read("flat_layout.sp"), "old flat\n");
    // Outputs that were missing before the check are still missing after it, so testing whether
    // they can be written leaves no empty file behind.
    EXPECT_FALSE(fs::exists(folder.Path() / "run.lst"));
    EXPECT_FALSE(fs::exists(folder.Path() / "flat_schematic.sp"));
}

TEST_F(RunFileChecks, ARefusedOverwriteStartsNothingAndEmptiesNothing)
{
    EnableOutputs("run.out", "run.lst", "flat_layout.sp", "flat_schematic.sp");
    Write("run.out", "old log\n");
    Write("flat_schematic.sp", "old flat\n");
    // The yes goes to run.out and the no to flat_schematic.sp, the two outputs that exist. The
    // accepted file must keep its text as well, because a later refusal still stops the run.
    prompts.answers = {true, false};
    // The reason starts with text in it, so finding it empty afterwards proves that the check
    // cleared it.
    TUiText reason = TUiText::Verbatim(CStringU("unchanged"));
    EXPECT_FALSE(gCheckRunFiles(&setup, files, documents, &reason));
    EXPECT_TRUE(reason.IsEmpty()) << "the user declined: no error";
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(Read("run.out"), "old log\n");
    EXPECT_EQ(Read("flat_schematic.sp"), "old flat\n");
}

TEST_F(RunFileChecks, NeverEmptyAnOutputBeforeTheRunCanStart)
{
    // The output exists and passes; a later output cannot be written (a folder stands there).
    EnableOutputs("run.out", "run.lst", "flat_layout.sp", "blocked");
    // The folder takes the name of the fourth output, so the three before it have already been
    // accepted when the check fails. Emptying files along the way would show in run.out and
    // run.lst.
    fs::create_directory(folder.Path() / "blocked");
    Write("run.out", "old log\n");
    Write("run.lst", "old list\n");
    setup.files->overwrite = 1;
    for (const int mode : {kRunModeInteractive, kRunModeQueue, kRunModeCommandLine})
    {
        TFakePrompts asked;
        gRunMode = mode;
        EXPECT_FALSE(gCheckRunFiles(&setup, files, documents)) << mode;
        EXPECT_EQ(asked.messages.size(), mode == kRunModeInteractive ? 1u : 0u) << mode;
        EXPECT_EQ(Read("run.out"), "old log\n") << mode;
        EXPECT_EQ(Read("run.lst"), "old list\n") << mode;
    }
    gRunMode = kRunModeInteractive;
    EXPECT_FALSE(Check());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The system's own error text after the path is left open.
    EXPECT_EQ(
        prompts.messages[0].rfind("Could not open file for writing:\n\n" + PathOf("blocked") + "\n\n", 0), 0u)
        << prompts.messages[0];
    // A file created only to test that a missing output can be written is removed again.
    EXPECT_FALSE(fs::exists(folder.Path() / "flat_layout.sp"));
}

TEST_F(RunFileChecks, NeverEmptyAnOutputWhoseCanonicalPathIsTheSetupAnInputOrAnotherOutput)
{
    Write("run.vdb", "setup\n");
    setup.path = CStringU(PathOf("run.vdb"));
    fs::create_symlink(folder.Path() / "layout.sp", folder.Path() / "link_to_layout.sp");
    // A hard link has a path of its own that does not resolve to schematic.sp, so comparing
    // resolved names is not enough to catch it; the files themselves must be compared.
    fs::create_hard_link(folder.Path() / "schematic.sp", folder.Path() / "hard_link.sp");
    fs::create_directory(folder.Path() / "sub");
    Write("pre.txt", "prematch\n");
    struct Case
    {
        const char* name;
        const char* output;
        const char* nodeList;
        const char* flatLayout;
        const char* flatSchematic;
    };
    // The cases cover a plain name, a detour through sub, a symbolic link and a hard link. In the
    // last one new.sp does not exist yet, so its two spellings must be matched by path: ./new.sp
    // and sub/../new.sp both lead to new.sp.
    const Case cases[] = {
        {"output is the setup file", "run.vdb", "a.lst", "b.sp", "c.sp"},
        {"flat schematic is the setup file", "a.out", "a.lst", "b.sp", "sub/../run.vdb"},
        {"output is a link to the layout netlist", "link_to_layout.sp", "a.lst", "b.sp", "c.sp"},
        {"node list is a hard link to the schematic", "a.out", "hard_link.sp", "b.sp", "c.sp"},
        {"flat layout is the prematch file", "a.out", "a.lst", "sub/../pre.txt", "c.sp"},
        {"two outputs name one new file", "a.out", "a.lst", "./new.sp", "sub/../new.sp"},
    };
    for (const Case& c : cases)
    {
        EnableOutputs(c.output, c.nodeList, c.flatLayout, c.flatSchematic);
        setup.files->prematchEnable = 1;
        setup.files->prematchFile = CStringU("pre.txt");
        // Overwriting is allowed here, which shows that the permission does not extend to the
        // setup, an input or a second output.
        setup.files->overwrite = 1;
        for (const int mode : {kRunModeInteractive, kRunModeQueue, kRunModeCommandLine})
        {
            TFakePrompts asked;
            gRunMode = mode;
            EXPECT_FALSE(gCheckRunFiles(&setup, files, documents)) << c.name << mode;
            EXPECT_EQ(asked.messages.size(), mode == kRunModeInteractive ? 1u : 0u) << c.name << mode;
            if (!asked.messages.empty())
            {
                EXPECT_EQ(asked.messages[0].rfind("The output file\n\n", 0), 0u) << asked.messages[0];
            }
        }
    }
    EXPECT_EQ(Read("layout.sp"), "* layout\n");
    EXPECT_EQ(Read("schematic.sp"), "* schematic\n");
    EXPECT_EQ(Read("pre.txt"), "prematch\n");
    EXPECT_EQ(Read("run.vdb"), "setup\n");
    // Two outputs on a device are fine: nothing is lost there.
    EnableOutputs("/dev/null", "/dev/null", "b.sp", "c.sp");
    EXPECT_TRUE(Check());
}

TEST_F(RunFileChecks, AnUnwritableOutputOpenInAnEditorIsClosedOnlyWhenTheUserSaysSo)
{
    EnableOutputs("run.out", "run.lst", "flat_layout.sp", "flat_schematic.sp");
    // Only run.out stays enabled. It is locked and does not exist, so the one question expected is
    // about closing the document, not about overwriting.
    setup.files->nodeElementListEnable = setup.files->flatLayoutEnable = setup.files->flatSchematicEnable = 0;
    files.locked = {PathOf("run.out")};
    struct Case
    {
        int mode;
        bool isModified;
        bool answer;
        const char* question;
    };
    // The second case runs in queue mode and still expects a question, unlike the overwrite
    // question, which is asked only in interactive runs. A modified document gets the longer text
    // that warns of lost changes.
    const Case cases[] = {
        {kRunModeInteractive, false, true, "\" is opened in text editor.\nDo you want to close the file?"},
        {kRunModeQueue, true, true,
         "\" is opened in text editor\nand has been modified.\nDo you want to close the file and lose the "
         "changes?"},
        {kRunModeInteractive, false, false, "\" is opened in text editor.\nDo you want to close the file?"},
    };
    for (const Case& c : cases)
    {
        TFakePrompts asked;
        TFakeDocuments open;
        open.open[PathOf("run.out")] = c.isModified;
        asked.answers = {c.answer};
        gRunMode = c.mode;
        // The path stays in locked after the document is closed, so a yes is expected to pass
        // although CanWrite would still refuse. A no stops the run with no further message.
        EXPECT_EQ(gCheckRunFiles(&setup, files, open), c.answer) << c.mode;
        EXPECT_EQ(asked.questions, std::vector<std::string>{"File: \"" + PathOf("run.out") + c.question});
        EXPECT_EQ(open.closed.size(), c.answer ? 1u : 0u);
        EXPECT_TRUE(asked.messages.empty());
    }
    // Without an editor holding it, an unwritable output is reported.
    EXPECT_FALSE(Check());
    // The fixture's own documents hold nothing open and the last case left the mode interactive,
    // so the refusal comes as one message ending in the text TLockedFiles supplied.
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"Could not open file for writing:\n\n" +
                                                         PathOf("run.out") + "\n\nPermission denied"});
}

} // namespace
