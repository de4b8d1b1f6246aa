// A queue of setup files run through the setup database and the real run driver in the queue
// run mode, with a recording window: no question or message box reaches the window, errors
// are lines of the run output, each entry's status is its run's verdict, and each log is the
// log of the same comparison run from the command line, apart from the header line (which
// names the setup in a queue run) and the run time.
#include "app/QueueRun.h"

#include "app/AppTestSupport.h"
#include "app/QueueStatusText.h"
#include "app/QueueStore.h"
#include "context/RunState.h"
#include "run/RunDriver.h"
#include "setup/VdbDatabase.h"
#include "support/ProgramRun.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

namespace fs = std::filesystem;

// Runs a loaded setup as the window application does, and keeps its argument vector.
class TDriverRunner : public TQueueSetupRunner
{
public:
    bool RunSetup(TSetup& setup, TRunOutcome& outcome) override
    {
        TArgumentVector argv;
        if (!setup.BuildCommandArgs(argv))
            return false;
        arguments.push_back(argv);
        TCommandLineSetup runSetup{CStringU(setup.files->setupFolder), setup.path, &setup.runInProgress};
        outcome = gRunVerification(argv, &runSetup);
        return true;
    }
    std::vector<TArgumentVector> arguments;
};

class TSilentView : public TQueueStatusView
{
public:
    void SetQueue(const TQueueItem& head) override { text.SetQueue(head); }
    void ShowMessage(const CStringU&) override {}
    void ShowRunning() override {}
    void Update(const TQueueItem& head) override { text.Update(head); }
    void ShowCompleted() override {}
    TQueueStatusText text;
};

// Saves a setup of the fixture's netlist pair beside a copy of it, with its log run.out
// there; compareSizes switches on the comparison of MOSFET lengths and widths.
fs::path gSaveSetup(const fs::path& folder, const std::string& fixture, const char* cell, bool compareSizes)
{
    const fs::path data = fs::path(ZMC_TEST_DATA_DIR) / fixture;
    const fs::path pair = folder / fixture;
    fs::create_directories(pair);
    fs::copy_file(data / "l.sp", pair / "l.sp");
    fs::copy_file(data / "s.sp", pair / "s.sp");
    TSetup setup;
    setup.files->layoutNetlist = CStringU("l.sp");
    setup.files->schematicNetlist = CStringU("s.sp");
    setup.files->layoutCell = setup.files->schematicCell = CStringU(cell);
    setup.files->outputEnable = 1;
    setup.files->outputFile = CStringU((pair / "run.out").string());
    setup.files->setupFolder = CStringU(pair.string()).ToWide();
    setup.deviceParams->mosLengthWidth = compareSizes ? 1 : 0;
    const fs::path file = pair / "setup.vdb";
    EXPECT_TRUE(gVdbTransfer(CStringU(file.string()), &setup, true, kVdbProgramVersion));
    return file;
}

} // namespace

TEST(QueueRunDriver, QueuedSetupsRunLikeTheCommandLine)
{
    TSettingsScope settings;
    TTempFolder folder;
    const fs::path equal = gSaveSetup(folder.Path(), "run_equal_chain", "chain", true);
    const fs::path unequal = gSaveSetup(folder.Path(), "run_missing_device", "chain", false);
    const fs::path topological = gSaveSetup(folder.Path(), "run_w_mismatch", "chain", true);
    for (const fs::path& setup : {equal, folder.Path() / "absent.vdb", unequal, topological})
        ASSERT_TRUE(gAppendToQueue(CStringU(setup.string()).ToWide()));

    TRecordingUiScope ui;
    TVdbQueueLoader loader;
    TDriverRunner runner;
    TSilentView view;
    TQueueItem head;
    const int savedMode = gRunMode;
    gRunQueue(head, TQueueRunParts{&loader, &runner, &view, nullptr});
    gRunMode = savedMode;
    EXPECT_EQ(view.text.Results().GetRaw(), "Circuits are equal.\nCould not read VDB file.\nCircuits are not "
                                            "equal.\nCircuits are only topologically equal.\n");

    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(ui.queueBar.empty());
    const std::vector<std::string> lines = ui.LineTexts();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.find("absent.vdb") != std::string::npos; }));

    ASSERT_EQ(runner.arguments.size(), 3u);
    const fs::path setups[] = {equal, unequal, topological};
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(setups[i].string());
        const fs::path log = setups[i].parent_path() / "run.out";
        const std::string queued = gComparableOutput(log);
        EXPECT_NE(queued.find("Circuits are"), std::string::npos);
        const TProgramRun run = gRunProgram(gShellWords(runner.arguments[i]), setups[i].parent_path());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(gComparableOutput(log), queued);
    }
}
