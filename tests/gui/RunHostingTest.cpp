// Window tests of a run hosted in the window application: Stop, closing the main window
// during a run, and the window staying usable.
#include "app/RunHosting.h"
#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/WxEngineUi.h"
#include "app/wx/ZmcApp.h"
#include "context/EngineUi.h"
#include "context/RunState.h"
#include "gui/GuiTestSupport.h"
#include "results/VerificationModel.h"
#include "results/VerificationWindowLogic.h"
#include "setup/Setup.h"

#include <wx/app.h>
#include <wx/toolbar.h>

#include <chrono>
#include <clocale>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

// The verification window's part of a run without its toolkit window: a real model, and a
// view that counts what it is told and runs a callback at every progress step, as a window
// event arriving during the run would.
class TCountingVerificationView : public IVerificationView
{
public:
    void RefreshControls() override {}
    void RepaintNow() override {}
    void ShowOverallBar(int) override { Step(); }
    void ShowCurrentBar(int) override { Step(); }
    void ShowAppendedLine(std::size_t) override {}
    void ShowListEmptied() override {}

    std::function<void(int step)> onStep; // runs at each progress step, with its number
    int steps = 0;

private:
    void Step()
    {
        ++steps;
        if (onStep)
            onStep(steps);
    }
};

// The verification window's logic over the counting view, counting the run starts.
class TRecordingVerificationWindow : public TVerificationWindowLogic
{
public:
    explicit TRecordingVerificationWindow(IVerificationView& view) : TVerificationWindowLogic(view) {}
    void StartRun(const TSetupFiles& files) override
    {
        ++runStarts;
        TVerificationWindowLogic::StartRun(files);
    }
    void BringToFront() override {}
    void Hide() override {}

    int runStarts = 0;
};

class RunHostingTest : public TGuiTest
{
protected:
    void SetUp() override
    {
        TGuiTest::SetUp();
        gWriteInverterChain(Folder(), 20000);
        TSetupFiles& files = *m_setup.files;
        files.setupFolder = CStringU(Folder().string().c_str()).ToWide();
        files.layoutNetlist = CStringU("layout.sp");
        files.schematicNetlist = CStringU("schematic.sp");
        files.layoutCell = CStringU("chain");
        files.schematicCell = CStringU("chain");
        files.outputEnable = 1;
        files.outputFile = CStringU("run.out");
        // Outputs of earlier runs are replaced without asking.
        files.overwrite = 1;
        gApp().SetVerificationWindow(&m_window);
    }
    void TearDown() override
    {
        gApp().SetVerificationWindow(nullptr);
        TGuiTest::TearDown();
    }

    std::string RunLog() const
    {
        std::ifstream in(Folder() / "run.out");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TSetup m_setup;
    TCountingVerificationView m_view;
    TRecordingVerificationWindow m_window{m_view};
};

// Stop during a run only sets the cancel flag; the run ends canceled (status 8) on the
// engine's own stack, and the window goes on working afterwards.
TEST_F(RunHostingTest, StopEndsTheRunAsCanceledAndTheWindowStaysUsable)
{
    CMainFrame* frame = gApp().MainFrame();
    bool wasStopEnabled = false;
    m_view.onStep = [&](int step)
    {
        if (step == 20)
        {
            frame->UpdateCommandStates();
            wasStopEnabled = frame->GetToolBar()->GetToolEnabled(kCmdStop);
            // The toolbar's Stop, as a click sends it, waiting in the event queue.
            wxCommandEvent stop(wxEVT_TOOL, kCmdStop);
            stop.SetEventObject(frame->GetToolBar());
            frame->GetToolBar()->GetEventHandler()->AddPendingEvent(stop);
            gLetTheNextRunPumpYield();
        }
    };
    TRunOutcome outcome;
    ASSERT_TRUE(gApp().StartVerification(&m_setup, &outcome));
    EXPECT_TRUE(wasStopEnabled);
    EXPECT_GT(m_view.steps, 20);
    EXPECT_EQ(outcome.status, kStatusCanceled);
    EXPECT_TRUE(outcome.isCanceled);
    EXPECT_EQ(outcome.End(), kRunEndCanceled);
    EXPECT_FALSE(gRunCanceled); // the outcome took it; the next Stop finds no run to cancel
    EXPECT_FALSE(gRunInProgress);
    EXPECT_FALSE(m_setup.runInProgress);
    EXPECT_EQ(m_window.runStarts, 1); // the window follows the run whichever window is active
    EXPECT_NE(RunLog().find("canceled"), std::string::npos) << RunLog();
    EXPECT_EQ(RunLog().find("Circuits are"), std::string::npos);

    // The window is usable: Stop does nothing now, and a document opens.
    gDrainEvents();
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->GetToolBar()->GetToolEnabled(kCmdStop));
    gSendCommand(frame, kCmdStop);
    EXPECT_FALSE(gRunCanceled);
    const fs::path text = WriteFile("after.txt", "after the run\n");
    EXPECT_TRUE(gApp().OpenFileByType(CStringU(text.string().c_str())));
    EXPECT_EQ(Documents().size(), 1u);

    // A run after the canceled one runs to its verdict.
    m_view.onStep = nullptr;
    ASSERT_TRUE(gApp().StartVerification(&m_setup, &outcome));
    EXPECT_FALSE(outcome.isCanceled);
    EXPECT_EQ(outcome.End(), kRunEndVerdict);
    EXPECT_NE(RunLog().find("Circuits are equal."), std::string::npos);
}

// A paint-only yield leaves commands waiting and must not hold back the full pump that
// follows it at once: otherwise a short run whose first yield paints ends before its Stop.
TEST_F(RunHostingTest, APaintYieldNeverHoldsBackTheNextFullPump)
{
    struct TIdleHost : TEngineUiHost
    {
        void OnEngineIdle(int) override {}
    } host;
    TWxEngineUi ui(host);
    bool isHandled = false;
    wxTheApp->CallAfter([&isHandled] { isHandled = true; });
    ui.DispatchPaintMessages();
    EXPECT_FALSE(isHandled);
    const auto fullYield = std::chrono::steady_clock::now();
    ui.PumpMessages();
    EXPECT_TRUE(isHandled);

    // Within the interval, a second full pump is skipped as before. NOTE: on a busy machine
    // the first yield itself may outlast the interval; the skip is asked for only when the
    // second pump really came within it.
    isHandled = false;
    wxTheApp->CallAfter([&isHandled] { isHandled = true; });
    ui.PumpMessages();
    if (std::chrono::steady_clock::now() - fullYield < TWxEngineUi::kYieldInterval)
    {
        EXPECT_FALSE(isHandled);
    }
    gDrainEvents();
    EXPECT_TRUE(isHandled);
}

// Closing the main window during a run asks once; Yes ends the run as canceled and the
// window closes when the run has ended.
TEST_F(RunHostingTest, ClosingDuringARunAsksAndYesCancelsThenCloses)
{
    CMainFrame* frame = gApp().MainFrame();
    m_view.onStep = [&](int step)
    {
        if (step != 20)
            return;
        frame->CallAfter([frame] { frame->Close(); });
        gLetTheNextRunPumpYield();
    };
    gTestPrompts().boxAnswers.push_back(kAnswerYes);
    TRunOutcome outcome;
    ASSERT_TRUE(gApp().StartVerification(&m_setup, &outcome));
    EXPECT_EQ(outcome.status, kStatusCanceled);
    ASSERT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_EQ(gTestPrompts().boxes[0].text, gCloseDuringRunQuestion().GetRaw());
    EXPECT_EQ(gTestPrompts().boxes[0].style, unsigned(kBoxYesNo | kBoxIconQuestion));
    EXPECT_TRUE(gWaitFor([] { return gApp().MainFrame() == nullptr; }));
}

// No keeps the run going to its verdict, and the window open.
TEST_F(RunHostingTest, ClosingDuringARunAndAnsweringNoKeepsBoth)
{
    CMainFrame* frame = gApp().MainFrame();
    m_view.onStep = [&](int step)
    {
        if (step != 20)
            return;
        frame->CallAfter([frame] { frame->Close(); });
        gLetTheNextRunPumpYield();
    };
    gTestPrompts().boxAnswers.push_back(kAnswerNo);
    TRunOutcome outcome;
    ASSERT_TRUE(gApp().StartVerification(&m_setup, &outcome));
    EXPECT_FALSE(outcome.isCanceled);
    EXPECT_NE(RunLog().find("Circuits are equal."), std::string::npos);
    gDrainEvents(100);
    EXPECT_EQ(gApp().MainFrame(), frame);
}

// A run never starts inside another: a start from an event during the run is refused.
TEST_F(RunHostingTest, ARunNeverStartsInsideAnother)
{
    bool nestedStarted = true;
    m_view.onStep = [&](int step)
    {
        if (step == 5)
            nestedStarted = gApp().StartVerification(&m_setup);
    };
    ASSERT_TRUE(gApp().StartVerification(&m_setup));
    EXPECT_FALSE(nestedStarted);
    EXPECT_NE(RunLog().find("Circuits are equal."), std::string::npos);
}

// The toolkit may set the process locale for translations; a run from the window still
// writes "0.5" as "0.5" into its command line and log.
TEST_F(RunHostingTest, NumbersNeverGoThroughTheProcessLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    m_setup.deviceParams->elementValues = 1;
    m_setup.deviceParams->mosLengthWidth = 1;
    m_setup.deviceParams->valueTolerance = 0.5;
    m_setup.deviceParams->geometricTolerance = 12.25;
    const bool started = gApp().StartVerification(&m_setup);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(started);
    const std::string log = RunLog();
    EXPECT_NE(log.find(" -dv0.500 "), std::string::npos) << log;
    EXPECT_NE(log.find(" -dg12.250 "), std::string::npos) << log;
    EXPECT_EQ(log.find("0,500"), std::string::npos);
}

// The files of a run are checked before it starts: a missing netlist stops it with a
// message, an existing output is replaced only when the user agrees.
TEST_F(RunHostingTest, TheRunFilesAreCheckedFirst)
{
    m_setup.files->layoutNetlist = CStringU("missing.sp");
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    EXPECT_FALSE(gApp().StartVerification(&m_setup));
    ASSERT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_NE(gTestPrompts().boxes[0].text.find("missing.sp"), std::string::npos)
        << gTestPrompts().boxes[0].text;
    EXPECT_FALSE(fs::exists(Folder() / "run.out"));

    m_setup.files->layoutNetlist = CStringU("layout.sp");
    m_setup.files->overwrite = 0;
    WriteFile("run.out", "an earlier log\n");
    gTestPrompts().boxAnswers.push_back(kAnswerNo);
    EXPECT_FALSE(gApp().StartVerification(&m_setup));
    ASSERT_EQ(gTestPrompts().boxes.size(), 2u);
    EXPECT_NE(gTestPrompts().boxes[1].text.find("run.out"), std::string::npos)
        << gTestPrompts().boxes[1].text;
    EXPECT_EQ(RunLog(), "an earlier log\n");
}

} // namespace
