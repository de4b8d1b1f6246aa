// Export Batch File: an executable POSIX shell script offered first, which the shell reads
// back into exactly the engine's arguments; the batch lines with CR LF on request;
// "Overwrite" / "Append To" / "Cancel" for an existing file.
#include "app/SetupBatchExport.h"

#include "app/AppTestSupport.h"
#include "app/ExampleSetups.h"
#include "app/RunHosting.h"
#include "context/RunState.h"
#include "setup/SetupBuilders.h"
#include "setup/VdbDatabase.h"
#include "setupui/PageTestSupport.h"
#include "setupui/SetupDocumentFakes.h"
#include "support/ProgramRun.h"
#include "support/RecordingUi.h"
#include "util/Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;

class SetupBatchExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_setup.path = CStringU("/work/top.vdb");
        m_setup.files->setupFolder = u"/work";
        m_setup.files->layoutNetlist = CStringU("lay.sp");
        m_setup.files->schematicNetlist = CStringU("sch.sp");
    }

    std::string Native(const std::string& name) const { return (m_temp.Path() / name).string(); }

    // Exports into the file with the filter, answering the existing-file question when asked.
    TBatchExportResult Export(const std::string& name, int filterIndex = 1, std::deque<int> choices = {})
    {
        m_prompts.Reset();
        m_prompts.files.emplace_back(Native(name), filterIndex);
        m_prompts.choices = std::move(choices);
        return gExportBatchFile(m_setup, m_setup.path, CStringU("top"), m_view, CStringU(Program().c_str()));
    }

    // The program the exported scripts call.
    std::string Program() const { return Native("bin/zmc64"); }

    TTempFolder m_temp{"zmc-export"};
    TRecordingUiScope m_ui;
    TRecordingPrompts m_prompts;
    TFakeSetupView m_view;
    TSetup m_setup;
};

const std::string kBatchLines = "REM /work/top.vdb\r\n"
                                "chcp 65001\r\n"
                                "start /w zmc64 \"/work/lay.sp\" \"/work/sch.sp\" -TTSPICE -nqf -i \r\n";

} // namespace

TEST_F(SetupBatchExportTest, BatchFileOverwrittenAppendedOrLeftAlone)
{
    ASSERT_EQ(Export("run", 2), kBatchExportWritten);
    EXPECT_EQ(m_view.leaves, 1);
    EXPECT_EQ(m_prompts.dialogTitles, std::vector<std::string>{"Export Batch File as"});
    EXPECT_EQ(m_prompts.proposed, std::vector<std::string>{"/work/top.sh"});
    EXPECT_EQ(gReadFile(Native("run.bat")), kBatchLines);

    ASSERT_EQ(Export("run.bat", 1, {1}), kBatchExportWritten);
    EXPECT_EQ(m_prompts.questions,
              std::vector<std::string>{"Batch File Already Exists|File already exists:\n" +
                                       Native("run.bat") +
                                       "\n\nWhat would you like to do?|Overwrite/Append To/Cancel"});
    EXPECT_EQ(gReadFile(Native("run.bat")), kBatchLines + kBatchLines);

    ASSERT_EQ(Export("run.bat", 1, {0}), kBatchExportWritten);
    EXPECT_EQ(gReadFile(Native("run.bat")), kBatchLines);

    std::ofstream(Native("run.bat"), std::ios::trunc) << "mine\r\n";
    EXPECT_EQ(Export("run.bat", 1, {2}), kBatchExportCancelled);
    EXPECT_EQ(gReadFile(Native("run.bat")), "mine\r\n");
}

TEST_F(SetupBatchExportTest, NothingWrittenForAnInvalidSetupOrACancelledDialog)
{
    m_setup.files->outputEnable = 1; // without a name
    m_prompts.files.clear();
    EXPECT_EQ(gExportBatchFile(m_setup, m_setup.path, CStringU("top"), m_view), kBatchExportInvalid);
    EXPECT_TRUE(m_prompts.dialogTitles.empty());
    EXPECT_EQ(m_ui.messages.size(), 1u);

    m_setup.files->outputEnable = 0;
    m_prompts.files.emplace_back("", 1);
    EXPECT_EQ(gExportBatchFile(m_setup, m_setup.path, CStringU("top"), m_view), kBatchExportCancelled);
    // An untitled setup proposes its cut title.
    TRecordingPrompts prompts;
    prompts.files.emplace_back("", 1);
    gExportBatchFile(m_setup, CStringU(), CStringU("New setup"), m_view);
    EXPECT_EQ(prompts.proposed, std::vector<std::string>{"New.sh"});
}

TEST_F(SetupBatchExportTest, FileThatCannotBeOpenedIsToldAndNothingElseHappens)
{
    std::ofstream(Native("plain")) << "a file\n";
    EXPECT_EQ(Export("plain/run.bat"), kBatchExportFailed);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0].rfind("Could not open file for writing:\n\n", 0), 0u)
        << m_prompts.messages[0];
    EXPECT_GT(m_prompts.messages[0].size(), std::string("Could not open file for writing:\n\n").size());
}

TEST_F(SetupBatchExportTest, TargetsAndForms)
{
    struct TCase
    {
        const char* chosen;
        int filter;
        const char* path;
        TBatchForm form;
    } const cases[] = {
        {"/x/run", 1, "/x/run.sh", kShellScriptForm},    {"/x/run.txt", 1, "/x/run.sh", kShellScriptForm},
        {"/x/run.bat", 1, "/x/run.bat", kBatchFileForm}, {"/x/run.SH", 2, "/x/run.SH", kShellScriptForm},
        {"/x/run", 2, "/x/run.bat", kBatchFileForm},     {"/x/run.BAT", 2, "/x/run.BAT", kBatchFileForm},
    };
    for (const TCase& c : cases)
    {
        const TBatchTarget target = gBatchExportTarget(CStringU(c.chosen), c.filter);
        EXPECT_EQ(gUtf8Text(target.path), c.path) << c.chosen << " " << c.filter;
        EXPECT_EQ(target.form, c.form) << c.chosen << " " << c.filter;
    }
}

TEST_F(SetupBatchExportTest, ShellScriptRunsTheSameEngineCommandLine)
{
    // Names the shell would otherwise expand, split or end at.
    m_setup.path = CStringU("/work/it's $HOME\nrm -rf x.vdb");
    m_setup.files->layoutNetlist = CStringU("my lay's `date`.sp");
    m_setup.files->schematicNetlist = CStringU("sch & x|y.sp");
    m_setup.files->layoutCell = CStringU("top cell");
    m_setup.mergeDevices->mergeMode[kMergeClassR] = kMergeListed;
    m_setup.mergeDevices->modelList[kMergeClassR] = CStringU(u"r\u03b1 rpoly");
    ASSERT_EQ(Export("run.sh"), kBatchExportWritten);

    const std::string script = gReadFile(Native("run.sh"));
    EXPECT_EQ(script.rfind("#!/bin/sh\n# /work/it's $HOME rm -rf x.vdb\n'" + Program() +
                               "' '/work/my lay'\\''s `date`.sp' ",
                           0),
              0u)
        << script;
    EXPECT_EQ(script.find('\r'), std::string::npos);
    struct stat status;
    ASSERT_EQ(::stat(Native("run.sh").c_str(), &status), 0);
    EXPECT_TRUE(status.st_mode & S_IXUSR);

    // The shell hands a stand-in program exactly the engine's arguments, quotes of paths and
    // cells dropped as a command prompt drops them.
    fs::create_directory(Native("bin"));
    std::ofstream(Native("bin/zmc64")) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n";
    ::chmod(Native("bin/zmc64").c_str(), 0755);
    const std::string command =
        "PATH='" + Native("bin") + "':/usr/bin:/bin /bin/sh '" + Native("run.sh") + "'";
    std::string printed;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            printed.append(buffer, n);
        EXPECT_EQ(::pclose(pipe), 0);
    }
    TArgumentVector args;
    ASSERT_TRUE(m_setup.BuildCommandArgs(args));
    std::string expected;
    for (std::size_t i = 1; i < args.size(); ++i)
    {
        CStringU arg(args[i]);
        arg.Unquote();
        expected += std::string(arg.GetUtf8()) + "\n";
    }
    EXPECT_EQ(printed, expected);
    EXPECT_NE(expected.find("/work/my lay's `date`.sp\n/work/sch & x|y.sp\n-1\ntop cell\n"),
              std::string::npos);
}

// A script appended to an earlier one stays one script: one "#!/bin/sh" line, at the top. A
// setup never saved has no remark line, and is exported as a script only when every name
// is absolute: a relative one would name a file of whatever folder the script runs in.
TEST_F(SetupBatchExportTest, AppendedScriptKeepsOneInterpreterLineAndAnUnsavedSetupNoRemark)
{
    const std::string line = "'" + Program() + "' '/work/lay.sp' '/work/sch.sp' '-TTSPICE' '-nqf' '-i'\n";
    ASSERT_EQ(Export("run.sh"), kBatchExportWritten);
    ASSERT_EQ(Export("run.sh", 1, {1}), kBatchExportWritten);
    EXPECT_EQ(gReadFile(Native("run.sh")),
              "#!/bin/sh\n# /work/top.vdb\n" + line + "# /work/top.vdb\n" + line);

    m_setup.path = CStringU();
    m_setup.files->setupFolder.clear();
    m_setup.files->layoutNetlist = CStringU("/work/lay.sp");
    m_setup.files->schematicNetlist = CStringU("/work/sch.sp");
    ASSERT_EQ(Export("new.sh"), kBatchExportWritten);
    EXPECT_EQ(gReadFile(Native("new.sh")), "#!/bin/sh\n" + line);

    m_setup.files->schematicNetlist = CStringU("sch.sp");
    EXPECT_EQ(Export("relative.sh"), kBatchExportInvalid);
    EXPECT_EQ(m_ui.messages,
              std::vector<std::string>{"Invalid setup :\n\nUnable to resolve path.\nPlease save vdb "
                                       "file.\n\nSchematic netlist (Input page): sch.sp"});
    EXPECT_FALSE(fs::exists(Native("relative.sh")));
}

namespace
{

// The lines of a run log as runs of one comparison agree on them: the run time left out,
// and the echoed command line without its program and without the double quotes that the
// window's vector puts around paths and cells (the shell's quotes are gone from it).
std::vector<std::string> gComparableLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    bool isCommandLine = false;
    for (std::string line; std::getline(in, line);)
    {
        if (isCommandLine)
        {
            line = line.substr(line.find(' ') + 1);
            std::erase(line, '"');
        }
        isCommandLine = line == "Command line:";
        if (!line.starts_with("Run time:"))
            lines.push_back(line);
    }
    return lines;
}

} // namespace

// Each example setup, and the same setup with its netlists named *.spice, runs from its
// exported script as it runs in the window: the script calls the program by its path, from
// any folder, and writes the run log the window showed.
TEST(SetupBatchExportRun, ExampleSetupRunsFromItsScriptAsInTheWindow)
{
    const TSettingsScope settings;
    const CStringU examples = gBundledExamplesFolder();
    ASSERT_FALSE(examples.IsEmpty());
    std::vector<CStringU> setups;
    for (const CStringU& name : gExampleFiles(examples))
        if (gGetFileExtension(name).EqualsA("vdb"))
            setups.push_back(name);
    ASSERT_FALSE(setups.empty());
    const fs::path root = settings.Folder();
    TExampleCopy copy;
    ASSERT_TRUE(gCopyExamples(examples, CStringU((root / "examples").c_str()), copy));

    for (const CStringU& name : setups)
    {
        for (const bool isSpiceNamed : {false, true})
        {
            SCOPED_TRACE(std::string(name.GetRaw()) + (isSpiceNamed ? " as .spice" : ""));
            const fs::path folder = root / "examples";
            TSetup setup;
            const CStringU path((folder / name.GetRaw()).c_str());
            ASSERT_TRUE(gVdbTransfer(path, &setup, false, kVdbProgramVersion));
            setup.path = path;
            setup.files->setupFolder = CStringU(folder.c_str()).ToWide();
            if (isSpiceNamed)
            {
                for (CStringU* netlist : {&setup.files->layoutNetlist, &setup.files->schematicNetlist})
                {
                    const CStringU renamed = gSetFileExtension(*netlist, CStringU("spice"));
                    fs::copy_file(folder / netlist->GetRaw(), folder / renamed.GetRaw(),
                                  fs::copy_options::overwrite_existing);
                    *netlist = renamed;
                }
            }

            std::vector<std::string> shown;
            {
                TRecordingUiScope ui;
                const int savedMode = gRunMode;
                gRunMode = kRunModeInteractive;
                TNoWindows windows;
                TRunOutcome outcome;
                EXPECT_TRUE(gStartVerification(&setup, windows, outcome));
                gRunMode = savedMode;
                EXPECT_TRUE(outcome.isVerdictWritten);
                for (const std::string& line : ui.LineTexts())
                    shown.push_back(line + "\n");
            }

            TRecordingPrompts prompts;
            prompts.files.emplace_back((root / "run.sh").string(), 1);
            prompts.choices = {0};
            TFakeSetupView view;
            ASSERT_EQ(gExportBatchFile(setup, setup.path, CStringU("top"), view, CStringU(ZMC_BINARY)),
                      kBatchExportWritten);
            // Started from another folder than the setup's.
            fs::create_directories(root / "elsewhere");
            const std::string command =
                "cd '" + (root / "elsewhere").string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                (root / "run.sh").string() + "' > '" + (root / "run.log").string() + "' 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << gReadFile(root / "run.log");
            EXPECT_EQ(gComparableLines(gReadFile(root / "run.log")),
                      gComparableLines(std::accumulate(shown.begin(), shown.end(), std::string())));
        }
    }
}
