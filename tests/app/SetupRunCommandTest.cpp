// The Run command without its windows: the order of its steps, the lock on the setup file
// held for the run and released on every way out, validation before anything runs, and the
// files whose editors it closes, pins and refreshes.
#include "app/SetupRunCommand.h"

#include "setup/SetupBuilders.h"
#include "setupui/PageTestSupport.h"
#include "support/ProgramRun.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// True when another open file description could lock the file for writing now.
bool gIsWritable(const std::string& path)
{
    // flock ties a lock to the open file description, so this fresh open conflicts with a lock
    // held elsewhere in the same process. That lets the test probe the command's own lock without
    // a second process. A file that cannot be opened counts as not writable, so a true result also
    // shows that the file is still there.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes a held lock fail at once instead of blocking the test. A lock won here goes
    // with the close below, since no other descriptor shares this description.
    const bool isFree = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return isFree;
}

// A host that records its steps and whether the setup file was locked during the run.
class TRecordingHost : public TRunCommandHost
{
public:
    // Without a path both lock flags stay false, whatever the command does.
    explicit TRecordingHost(std::string setupFile = {}) : m_setupFile(std::move(setupFile)) {}

    bool CheckPagesBeforeRun(TSetup&) override
    {
        steps.push_back("pages");
        return pagesAccept;
    }
    void CloseOutputFiles(const std::vector<CStringU>& paths) override
    {
        steps.push_back("close");
        closed = paths;
    }
    bool SaveModifiedTexts(const std::vector<CStringU>& inputPaths) override
    {
        steps.push_back("texts");
        pinned = inputPaths;
        return textsSaved;
    }
    void ShowVerificationWindow() override { steps.push_back("window"); }
    void ShowStartingRun(TSetup&) override { steps.push_back("starting"); }
    void ShowRefusedRun(TSetup&, const TUiText& reason) override
    {
        steps.push_back("refused");
        // An empty refusal can mean a refusal without a reason or no refusal at all; only the
        // "refused" step tells them apart.
        refusal = reason.Render().GetRaw();
    }
    void StartVerification(TSetup&) override
    {
        steps.push_back("run");
        // Probed before the throw below, so the flag holds even for a run that fails.
        lockedDuringRun = !m_setupFile.empty() && !gIsWritable(m_setupFile);
        if (runThrows)
            throw std::runtime_error("window failure");
    }
    void RefreshOutputEditors(const std::vector<CStringU>& paths) override
    {
        steps.push_back("refresh");
        refreshed = paths;
        // The run and the refresh are probed separately because the lock must be held in the first
        // and gone by the second.
        lockedDuringRefresh = !m_setupFile.empty() && !gIsWritable(m_setupFile);
    }
    void ShowMessage(const CStringU& text) override { messages.push_back(text.GetUtf8()); }

    // The answers the host gives; a test changes them before it starts the command.
    bool pagesAccept = true;
    bool textsSaved = true;
    bool runThrows = false;
    std::vector<std::string> steps;
    std::vector<CStringU> closed, pinned, refreshed;
    std::vector<std::string> messages;
    std::string refusal;
    bool lockedDuringRun = false;
    bool lockedDuringRefresh = false;

private:
    std::string m_setupFile;
};

class SetupRunCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        m_file = (m_temp.Path() / "a.vdb").string();
        std::ofstream(m_file) << "setup\n";
        m_setup.path = CStringU(m_file);
        m_setup.files->setupFolder = CStringU(m_temp.Path().string()).ToWide();
        m_setup.files->layoutNetlist = CStringU("lay.sp");
        m_setup.files->schematicNetlist = CStringU("sch.sp");
    }

    TTempFolder m_temp{"zmc-runcmd"};
    // Collects what validation tells the user, apart from the messages the command sends through
    // the host.
    TRecordingUiScope m_ui;
    std::string m_file;
    TSetup m_setup;
};

} // namespace

TEST_F(SetupRunCommandTest, StepsInOrderWithTheSetupFileLockedForTheRun)
{
    TRecordingHost host(m_file);
    EXPECT_EQ(gRunSetupCommand(m_setup, CStringU(m_file), host), kRunCommandRan);
    EXPECT_EQ(host.steps,
              (std::vector<std::string>{"pages", "starting", "close", "texts", "window", "run", "refresh"}));
    EXPECT_TRUE(host.lockedDuringRun);
    EXPECT_FALSE(host.lockedDuringRefresh) << "released right after the run";
    EXPECT_TRUE(gIsWritable(m_file));
    EXPECT_TRUE(host.messages.empty());
    // The wait cursor goes on once and off once; a missing false would leave it on after the
    // command.
    EXPECT_EQ(m_ui.waitCursor, (std::vector<bool>{true, false}));
}

TEST_F(SetupRunCommandTest, LockReleasedOnEveryWayOut)
{
    TRecordingHost stopped(m_file);
    stopped.textsSaved = false;
    EXPECT_EQ(gRunSetupCommand(m_setup, CStringU(m_file), stopped), kRunCommandStopped);
    // The window showed the run from the start; the declined question leaves it a run that
    // did not start.
    EXPECT_EQ(stopped.steps, (std::vector<std::string>{"pages", "starting", "close", "texts", "refused"}));
    // The user declined the question themselves, so the refusal carries no reason.
    EXPECT_EQ(stopped.refusal, "");
    EXPECT_TRUE(gIsWritable(m_file));

    TRecordingHost failing(m_file);
    failing.runThrows = true;
    // The exception passes through the command to its caller, so the lock has to be released while
    // the stack unwinds.
    EXPECT_THROW(gRunSetupCommand(m_setup, CStringU(m_file), failing), std::runtime_error);
    EXPECT_TRUE(failing.lockedDuringRun);
    EXPECT_TRUE(gIsWritable(m_file));

    TRecordingHost refused(m_file);
    refused.pagesAccept = false;
    EXPECT_EQ(gRunSetupCommand(m_setup, CStringU(m_file), refused), kRunCommandRefused);
    // When the pages refuse, the host gets no further call, not even ShowRefusedRun.
    EXPECT_EQ(refused.steps, (std::vector<std::string>{"pages"}));
}

TEST_F(SetupRunCommandTest, AnInvalidSetupStartsNothing)
{
    m_setup.files->schematicNetlist.Empty();
    TRecordingHost host(m_file);
    EXPECT_EQ(gRunSetupCommand(m_setup, CStringU(m_file), host), kRunCommandRefused);
    // The pages accept here and validation fails after them, before any output file is closed or
    // text saved.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"pages", "refused"}));
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_NE(m_ui.messages[0].find("Please provide both of the following required files"),
              std::string::npos);
    // The same text reaches the user as a message and the host as the reason for the refusal.
    EXPECT_EQ(host.refusal, m_ui.messages[0]);
}

TEST_F(SetupRunCommandTest, ALockThatCannotBeTakenIsToldOnlyInAnInteractiveRun)
{
    // Stands in for another program: its own open file description keeps the command from getting
    // the lock.
    const int holder = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    TRecordingHost host(m_file);
    EXPECT_EQ(gRunSetupCommand(m_setup, CStringU(m_file), host), kRunCommandRan) << "the run goes on";
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "ZMC failed to lock the file :\n" + m_file +
                  "\n\nMake sure this file is not modified\n while ZMC iteration process is running.");
    {
        // The holder still has the lock here, so only the run mode differs from the run above: the
        // command goes on but stays silent.
        const TRunModeScope queueRun(kRunModeQueue);
        TRecordingHost quiet(m_file);
        EXPECT_EQ(gRunSetupCommand(m_setup, CStringU(m_file), quiet), kRunCommandRan);
        EXPECT_TRUE(quiet.messages.empty());
    }
    ::close(holder);

    // An untitled setup has no file to lock.
    m_setup.files->layoutNetlist = CStringU(m_temp.Path().string() + "/lay.sp");
    // Both names are absolute because a setup with neither path nor folder has nothing to resolve
    // relative ones against.
    m_setup.files->schematicNetlist = CStringU(m_temp.Path().string() + "/sch.sp");
    m_setup.files->setupFolder.clear();
    TRecordingHost untitled;
    EXPECT_EQ(gRunSetupCommand(m_setup, CStringU(), untitled), kRunCommandRan);
    EXPECT_TRUE(untitled.messages.empty());
}

TEST_F(SetupRunCommandTest, FilesClosedPinnedAndRefreshed)
{
    TSetupFiles& files = *m_setup.files;
    files.setupFolder = CStringU("/w").ToWide();
    files.outputEnable = 1;
    files.outputFile = CStringU("run.out");
    files.flatLayoutNetlist = CStringU("flat.sp"); // off
    files.flatSchematicEnable = 1;
    // With the folder "/w", "flat.sp" and "./flat.sp" both become "/w/flat.sp". The layout entry
    // comes first and is off, so the file appears once among all outputs and not among the enabled
    // ones, although the schematic entry is on.
    files.flatSchematicNetlist = CStringU("./flat.sp"); // the same file: its first mention decides
    files.nodeElementListEnable = 1;
    files.nodeElementList = CStringU("/abs/list.lst");
    files.prematchFile = CStringU("p.pre");

    auto utf8 = [](const std::vector<CStringU>& paths)
    {
        std::vector<std::string> out;
        for (const CStringU& path : paths)
            out.push_back(path.GetUtf8());
        return out;
    };
    // Relative names are joined to the setup folder, while "/abs/list.lst" is kept as it is.
    // Outputs that are off are listed too.
    EXPECT_EQ(utf8(gRunOutputPaths(files)),
              (std::vector<std::string>{"/w/run.out", "/w/flat.sp", "/abs/list.lst"}));
    EXPECT_EQ(utf8(gEnabledRunOutputPaths(files)), (std::vector<std::string>{"/w/run.out", "/abs/list.lst"}));
    // The prematch file counts as an input and follows the two netlists.
    EXPECT_EQ(utf8(gRunInputPaths(files)), (std::vector<std::string>{"/w/lay.sp", "/w/sch.sp", "/w/p.pre"}));
}
