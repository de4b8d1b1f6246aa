// The start of a run from the window application, without a window: what it does with the
// application's windows by run mode, its refusals, and the rule of closing during a run.
#include "app/RunHosting.h"

#include "context/RunState.h"
#include "run/RunTestSupport.h"
#include "setup/Setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

class TFakeVerificationWindow : public TVerificationWindow
{
public:
    void SetField(int, const TUiText&) override {}
    void RefreshWindow() override {}
    void SetOverallBar(int) override {}
    void SetCurrentBar(int) override {}
    int GetCurrentBar() const override { return 0; }
    int AddListLine(const CStringW&, TListItemPtr) override { return 0; }
    void StartRun(const TSetupFiles&) override { calls += "start "; }
    void RefuseRun(const TUiText& reason) override
    {
        calls += "refuse ";
        refusal = reason.Render().GetRaw();
    }
    void EndRun(const TRunOutcome& outcome) override
    {
        calls += "end" + std::to_string(outcome.End()) + " ";
        ended = outcome;
    }
    void BringToFront() override { calls += "front "; }
    void Hide() override { calls += "hide "; }

    std::string calls;
    std::string refusal;
    TRunOutcome ended; // the outcome EndRun was handed
};

class TFakeRunWindows : public TRunWindows
{
public:
    TVerificationWindow* VerificationWindow() override { return window; }
    IEditorDocuments& EditorDocuments() override { return documents; }
    bool IsOwnWindowActive() override { return ownWindowActive; }
    void ShowMainWindow() override { ++mainShown; }

    // No editor document is open.
    class TNoDocuments : public IEditorDocuments
    {
    public:
        bool FindOpenDocument(const CStringU&, bool&) override { return false; }
        void CloseDocument(const CStringU&) override {}
    } documents;
    TVerificationWindow* window = nullptr;
    bool ownWindowActive = true;
    int mainShown = 0;
};

class RunHostingRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path examples =
            std::filesystem::path(ZMC_TEST_DATA_DIR) / ".." / ".." / "examples";
        TSetupFiles& files = *m_setup.files;
        files.setupFolder =
            CStringU(std::filesystem::absolute(examples).lexically_normal().string().c_str()).ToWide();
        files.layoutNetlist = CStringU("inverter_layout.sp");
        files.schematicNetlist = CStringU("inverter_schematic.sp");
        files.layoutCell = CStringU("buf");
        files.schematicCell = CStringU("buf");
        files.outputEnable = 1;
        files.outputFile = CStringU((m_folder.Path() / "run.out").string().c_str());
        m_windows.window = &m_window;
        m_savedMode = gRunMode;
    }
    void TearDown() override { gRunMode = m_savedMode; }

    std::string RunLog() const
    {
        std::ifstream in(m_folder.Path() / "run.out");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TTempWorkFolder m_folder;
    TSetup m_setup;
    TFakeVerificationWindow m_window;
    TFakeRunWindows m_windows;
    int m_savedMode = 0;
};

// The windows a run start touches, by run mode and the active window; the run starts in
// every case, its outcome carries its verdict and exit status in every run mode, and the
// verification window shows it from its start to its end (its verdict) whichever window is
// active.
TEST_F(RunHostingRules, WindowsTouchedByRunModeAndActiveWindow)
{
    const struct
    {
        int runMode;
        bool ownWindowActive;
        int mainShown;
        const char* calls;
    } cases[] = {
        {kRunModeInteractive, true, 1, "start front end0 "},
        {kRunModeInteractive, false, 0, "start end0 "},
        {kRunModeQueue, true, 0, "start end0 "},
        {kRunModeCommandLine, true, 0, ""},
    };
    for (const auto& c : cases)
    {
        gRunMode = c.runMode;
        m_windows.ownWindowActive = c.ownWindowActive;
        m_windows.mainShown = 0;
        m_window.calls.clear();
        TRunOutcome outcome;
        ASSERT_TRUE(gStartVerification(&m_setup, m_windows, outcome)) << c.runMode;
        EXPECT_EQ(outcome.status, kStatusEqual) << c.runMode;
        EXPECT_EQ(outcome.exitStatus, kExitVerdict) << c.runMode;
        EXPECT_EQ(gRunStatus, kStatusPending) << c.runMode;
        EXPECT_TRUE(outcome.isVerdictWritten);
        EXPECT_EQ(outcome.outputs[kRunFileOutput], kOutputWritten);
        EXPECT_EQ(m_windows.mainShown, c.mainShown) << c.runMode << c.ownWindowActive;
        EXPECT_EQ(m_window.calls, c.calls) << c.runMode << c.ownWindowActive;
        if (*c.calls)
        {
            EXPECT_EQ(m_window.ended.outputs, outcome.outputs);
        }
        EXPECT_NE(RunLog().find("Circuits are"), std::string::npos);
        EXPECT_FALSE(m_setup.runInProgress);
    }
}

TEST_F(RunHostingRules, RefusalsStartNoRun)
{
    gRunMode = kRunModeQueue;
    TRunOutcome outcome;
    outcome.status = kStatusEqual;
    // A setup without a files section: no run, the record untouched.
    TSetup bare;
    bare.files.reset();
    EXPECT_FALSE(gStartVerification(&bare, m_windows, outcome));
    EXPECT_FALSE(gStartVerification(nullptr, m_windows, outcome));
    EXPECT_EQ(outcome.status, kStatusEqual);

    // Files the check refuses (a layout netlist that does not exist): no run, a fresh record,
    // and the window shows this run refused for the check's reason.
    const CStringU layout = m_setup.files->layoutNetlist;
    m_setup.files->layoutNetlist = CStringU("no_such_layout.sp");
    EXPECT_FALSE(gStartVerification(&m_setup, m_windows, outcome));
    EXPECT_EQ(outcome.status, kStatusFatalError);
    EXPECT_FALSE(outcome.isVerdictWritten);
    EXPECT_TRUE(RunLog().empty());
    EXPECT_EQ(m_window.calls, "start refuse ");
    EXPECT_NE(m_window.refusal.find("no_such_layout.sp\n\nNo such file or directory"), std::string::npos)
        << m_window.refusal;
    m_setup.files->layoutNetlist = layout;

    // A run in progress: no second run inside it.
    gRunInProgress = true;
    outcome.status = kStatusEqual;
    EXPECT_FALSE(gStartVerification(&m_setup, m_windows, outcome));
    gRunInProgress = false;
    EXPECT_EQ(outcome.status, kStatusEqual);
    EXPECT_TRUE(RunLog().empty());
}

// An argument vector that cannot be built (a section other than the files is missing): no
// run, the window that follows runs shows it did not start and is hidden, and still true.
TEST_F(RunHostingRules, AnArgumentVectorThatCannotBeBuiltHidesTheWindow)
{
    gRunMode = kRunModeQueue;
    m_setup.options.reset();
    TRunOutcome outcome;
    outcome.status = kStatusEqual;
    EXPECT_TRUE(gStartVerification(&m_setup, m_windows, outcome));
    EXPECT_EQ(outcome.status, kStatusFatalError);
    EXPECT_FALSE(outcome.isVerdictWritten || outcome.isCanceled);
    EXPECT_EQ(m_window.calls, "start refuse hide ");
    EXPECT_TRUE(RunLog().empty());
}

TEST(RunHostingClose, DecisionByRunState)
{
    EXPECT_EQ(gDecideCloseDuringRun(false, false), kCloseNow);
    EXPECT_EQ(gDecideCloseDuringRun(false, true), kCloseNow);
    EXPECT_EQ(gDecideCloseDuringRun(true, false), kCloseAsk);
    EXPECT_EQ(gDecideCloseDuringRun(true, true), kCloseAfterRun);
    EXPECT_EQ(gCloseDuringRunQuestion().GetRaw(),
              "The iteration process is running. Results will be lost\n\nDo you really want to quit ZMC?");
}

} // namespace
