// The engine's window services: which runs write fields and move bars, the fields'
// first-line rule, the fine steps of the current-process bar, questions and their fixed
// answers, and the cancel rule (the Stop only sets the flag; the engine's own calls throw).
#include "context/EngineUi.h"

#include "context/RunState.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace
{

// An interactive run with the window open; the progress count is restored afterwards.
class EngineUi : public ::testing::Test
{
protected:
    // The initialiser list reads the global count before a test body can change it. scope and ui
    // are members too, so both are built before this body runs, and the interactive mode set here
    // holds whatever their constructors do.
    EngineUi() : m_progressCount(gProgressCount) { gRunMode = kRunModeInteractive; }
    ~EngineUi() override { gProgressCount = m_progressCount; }

    TRouterScope scope;
    TRecordingUiScope ui;

private:
    int m_progressCount;
};

// True when the call threw the cancel exception; any other exception fails the test.
bool gThrowsCancel(const std::function<void()>& call)
{
    // A call that returns normally gives false, so the helper serves both expectations. The fatal
    // error is a std::runtime_error as well, so the type alone does not prove a cancel; the text
    // comparison tells the two apart.
    try
    {
        call();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), kUserCanceledText);
        return true;
    }
    return false;
}

TEST(EngineUiFields, FirstLineSkipsLeadingBreaksAndStopsAtTheNext)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
    };
    // Carriage return, line feed and tab all act as breaks. Leading ones are skipped together,
    // then the text runs up to the next one: "\r\nword\r\nmore" loses its first two characters and
    // ends before the second \r, leaving "word". Text made of breaks alone gives an empty result,
    // just like empty text.
    const Case cases[] = {
        {u"Done", u"Done"},
        {u"one\r\ntwo", u"one"},
        {u"\r\nword\r\nmore", u"word"},
        {u"col1\tcol2", u"col1"},
        {u"", u""},
        {u"\n\t\r", u""},
        {u"caf\u00e9\nx", u"caf\u00e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gFieldFirstLine(c.text), c.expected);
}

TEST_F(EngineUi, FieldsAreWrittenOnlyInWindowRuns)
{
    struct Case
    {
        int runMode;
        bool hasWindow;
        bool isWritten;
    };
    // A write needs both a window and a mode other than command line; the last two rows each take
    // away one of these conditions.
    const Case cases[] = {
        {kRunModeInteractive, true, true},
        {kRunModeQueue, true, true},
        {kRunModeCommandLine, true, false},
        {kRunModeInteractive, false, false},
    };
    for (const Case& c : cases)
    {
        // The recorder and the note flag outlive a pass, so each row starts from a cleared state.
        ui.fieldWrites.clear();
        ui.refreshes = 0;
        gRunNoteShown = false;
        gRunMode = c.runMode;
        ui.SetHasWindow(c.hasWindow);
        // This write goes first to show that a field other than the Note leaves gRunNoteShown
        // false. The Note write after it sets the flag, but just when the field is really written.
        gSetVerificationField(TUiText::Verbatim(CStringU("Done\nmore")), kFieldOutputStatus);
        EXPECT_FALSE(gRunNoteShown);
        gSetVerificationField(TUiText::Verbatim(CStringU("0 error(s), 0 warning(s)")), kFieldNote);
        gUpdateVerificationWindow();
        using TWrites = std::vector<std::pair<int, std::string>>;
        const TWrites expected =
            c.isWritten ? TWrites{{kFieldOutputStatus, "Done"}, {kFieldNote, "0 error(s), 0 warning(s)"}}
                        : TWrites{};
        EXPECT_EQ(ui.fieldWrites, expected) << c.runMode << c.hasWindow;
        EXPECT_EQ(gRunNoteShown, c.isWritten) << c.runMode << c.hasWindow;
        EXPECT_EQ(ui.refreshes, c.isWritten ? 1 : 0) << c.runMode << c.hasWindow;
    }
}

TEST_F(EngineUi, CommandLineRunTouchesNoWindowAndDispatchesNothing)
{
    gRunMode = kRunModeCommandLine;
    gSetOverallProgress(60);
    gSetCurrentProgress(0);
    gSetCurrentProgress(50);
    // At 1e-4 a step, 20000 steps add up to 2 percent, enough to cross a whole percent in a window
    // run. The empty bar below is therefore due to the mode and not to a loop that is too short.
    for (int i = 0; i < 20000; ++i)
        gStepCurrentProgress();
    // The result is true although nothing was dispatched, as the zero counters below confirm; true
    // must not be read as a sign that messages were handled.
    EXPECT_TRUE(gPumpMessages());
    EXPECT_TRUE(gRunContinueCheck());
    EXPECT_EQ(gAddListLine(u"x", std::make_unique<CVerifListItemData>()), -1);
    EXPECT_TRUE(ui.lines.empty());
    EXPECT_TRUE(ui.overallBar.empty());
    EXPECT_TRUE(ui.queueBar.empty());
    EXPECT_TRUE(ui.currentBar.empty());
    EXPECT_EQ(ui.pumps, 0);
    EXPECT_EQ(ui.paintDispatches, 0);
}

TEST_F(EngineUi, OverallProgressMovesTheWindowBarAndTheQueueBar)
{
    gSetOverallProgress(60);
    // 500 lies above the range and is cut to kOverallProgressEnd, while 60 passes unchanged. Each
    // call pumps once, which gives the two pumps.
    gSetOverallProgress(500);
    EXPECT_EQ(ui.overallBar, (std::vector<int>{60, kOverallProgressEnd}));
    EXPECT_EQ(ui.pumps, 2);
    EXPECT_TRUE(ui.queueBar.empty());

    // A queue run shows its progress also when the verification window is closed.
    gRunMode = kRunModeQueue;
    ui.SetHasWindow(false);
    gSetOverallProgress(60);
    // The size is still 2 from the interactive calls above: with the window closed the third value
    // reaches the queue bar alone.
    EXPECT_EQ(ui.overallBar.size(), 2u);
    EXPECT_EQ(ui.queueBar, (std::vector<int>{60}));
}

TEST_F(EngineUi, CurrentProgressResetDependsOnTheIntegerQuotientOfTheCount)
{
    // A reset leaves the fine position at 1.0 (the first step shows 1) or at 0.01 (about
    // 9900 steps of 1e-4 to reach 1).
    struct Case
    {
        int count;
        int stepsToOnePercent;
    };
    // Of these counts, 0 and 1 take the short restart; the larger ones and the negative ones take
    // the long one, so the sign matters as well as the size.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 9900}, {10, 9900}, {1000, 9900}, {-1, 9900}, {-5, 9900}};
    for (const Case& c : cases)
    {
        gProgressCount = c.count;
        gSetCurrentProgress(0);
        // The reset itself records a 0 on the bar. If it stayed there, the loop below would end
        // before its first step.
        ui.currentBar.clear();
        int steps = 0;
        // The bound is about twice the longest expected wait, so a bar that never moves fails the
        // checks instead of looping forever.
        while (ui.currentBar.empty() && steps < 20000)
        {
            gStepCurrentProgress();
            ++steps;
        }
        // From 0.01 the way to 1 is 0.99 / 1e-4 = 9900 steps. The tolerance of 2 absorbs the
        // rounding that builds up over so many small additions.
        EXPECT_NEAR(steps, c.stepsToOnePercent, 2) << c.count;
        EXPECT_EQ(ui.currentBar, (std::vector<int>{1})) << c.count;
    }
}

TEST_F(EngineUi, StepsMoveTheBarOnlyWhenTheWholePercentChanges)
{
    gProgressCount = 5000;
    gSetCurrentProgress(0);
    ui.currentBar.clear();
    ui.pumps = 0;
    // With this count the reset leaves 0.01, so 1000 steps reach about 0.11 and the whole percent
    // stays 0: no bar write and no pump. The 9000 further steps reach about 1.01, which is one
    // change and one pump.
    for (int i = 0; i < 1000; ++i)
        gStepCurrentProgress();
    EXPECT_TRUE(ui.currentBar.empty());
    EXPECT_EQ(ui.pumps, 0);
    for (int i = 0; i < 9000; ++i)
        gStepCurrentProgress();
    EXPECT_EQ(ui.currentBar, (std::vector<int>{1}));
    EXPECT_EQ(ui.pumps, 1);
}

TEST_F(EngineUi, StepPastOneHundredWrapsAndRestartsTheBar)
{
    gProgressCount = 1;
    gSetCurrentProgress(0); // fine position 1.0
    ui.currentBar.clear();
    // From 1.0 to 100 takes 99 / 1e-4 = 990000 steps, and one more is allowed for the step that
    // goes past. The loop stops as soon as the restart's 0 is recorded.
    for (int i = 0; i < 990001 && (ui.currentBar.empty() || ui.currentBar.back() != 0); ++i)
        gStepCurrentProgress();
    // This must be an ASSERT: the check below indexes size() - 2, which would wrap around on a
    // shorter vector.
    ASSERT_GE(ui.currentBar.size(), 2u);
    EXPECT_EQ(ui.currentBar.back(), 0);
    EXPECT_GE(ui.currentBar[ui.currentBar.size() - 2], 99);
    // The wrap's reset left the fine position at 1.0 again: the next step shows 1.
    gStepCurrentProgress();
    EXPECT_EQ(ui.currentBar.back(), 1);
}

TEST_F(EngineUi, QuestionsAreAskedOnlyInInteractiveRuns)
{
    // Each scripted answer is the opposite of the default passed with its question, so a matching
    // result cannot have come from the default.
    ui.answers = {false, true};
    EXPECT_FALSE(gAskYesNo(CStringU("Go on?"), true));
    EXPECT_TRUE(gAskYesNo(CStringU("Go on?"), false));
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"Go on?", "Go on?"}));

    ui.questions.clear();
    for (const int mode : {kRunModeQueue, kRunModeCommandLine})
    {
        gRunMode = mode;
        // Without a question the second argument is itself the answer, so both values are tried.
        EXPECT_TRUE(gAskYesNo(CStringU("q"), true));
        EXPECT_FALSE(gAskYesNo(CStringU("q"), false));
    }
    EXPECT_TRUE(ui.questions.empty());
}

TEST_F(EngineUi, MessageBoxesAreShownOnlyInInteractiveRuns)
{
    gShowMessage(CStringU("Saved."));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Saved."});
    ui.SetHasWindow(false); // the run output's screen lines then reach the console
    for (const int mode : {kRunModeQueue, kRunModeCommandLine})
    {
        gRunMode = mode;
        gShowMessage(CStringU("Not saved."));
    }
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(scope.console.Text(), "Not saved.\nNot saved.\n");
}

TEST(EngineUiDefault, NullServicesShowNoWindowAndAnswerYes)
{
    TRouterScope scope;
    gRunMode = kRunModeInteractive;
    TEngineUi* previous = gSetEngineUi(nullptr);
    EXPECT_FALSE(gHasVerificationWindow());
    EXPECT_EQ(gAddListLine(u"line", std::make_unique<CVerifListItemData>()), -1);
    // The default passed is false, so the yes comes from the null services and not from the
    // argument.
    EXPECT_TRUE(gAskYesNo(CStringU("q"), false));
    EXPECT_TRUE(gPumpMessages());
    TRecordingUi recording;
    EXPECT_EQ(gSetEngineUi(&recording), nullptr);
    // The previous services must be back before recording goes out of scope, or the global pointer
    // would refer to a destroyed object. Each call returns the services it replaces, which is how
    // the test follows the chain.
    EXPECT_EQ(gSetEngineUi(previous), &recording);
}

// ---- cancel ----

TEST_F(EngineUi, CancelOutsideARunDoesNothing)
{
    gRunStatus = kStatusEqual;
    // A Stop outside a run must not overwrite the recorded status with kStatusCanceled.
    gCancelRun();
    EXPECT_FALSE(gRunCanceled);
    EXPECT_EQ(gRunStatus, kStatusEqual);
}

TEST_F(EngineUi, CancelSetsTheFlagAndTheEnginesOwnCallsThrow)
{
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"pump", [] { gPumpMessages(); }},
        {"run-continue check", [] { gRunContinueCheck(); }},
        {"overall progress", [] { gSetOverallProgress(10); }},
        {"current progress", [] { gSetCurrentProgress(10); }},
        {"progress step", [] { gStepCurrentProgress(); }},
    };
    for (const auto& [name, call] : calls)
    {
        for (const int mode : {kRunModeInteractive, kRunModeCommandLine})
        {
            gRunMode = mode;
            gRunInProgress = true;
            // The pass before leaves the flag set, so it is cleared here; otherwise the first
            // check would already throw.
            gRunCanceled = false;
            EXPECT_FALSE(gThrowsCancel(call)) << name;
            EXPECT_FALSE(gThrowsCancel(gCancelRun)) << name;
            EXPECT_TRUE(gRunCanceled);
            EXPECT_EQ(gRunStatus, kStatusCanceled);
            // The same call that returned normally before the cancel now throws, in command line
            // mode too, where it touches no window.
            EXPECT_TRUE(gThrowsCancel(call)) << name << " in mode " << mode;
            // The end of the run reports its progress after the run: nothing throws then.
            gRunInProgress = false;
            EXPECT_FALSE(gThrowsCancel(call)) << name;
        }
    }
}

TEST_F(EngineUi, StopDuringThePumpThrowsOnlyAfterTheWindowReturns)
{
    gRunInProgress = true;
    bool isHandlerDone = false;
    // The recorder runs this from inside the pump. gCancelRun returns normally, so the handler
    // finishes and the pump returns before the engine's call throws.
    ui.onPump = [&]
    {
        gCancelRun(); // the Stop command's handler
        isHandlerDone = true;
    };
    EXPECT_TRUE(gThrowsCancel([] { gSetCurrentProgress(5); }));
    EXPECT_TRUE(isHandlerDone);
    // The bar was moved before the pump, so the 5 is recorded even though the call ended in the
    // exception.
    EXPECT_EQ(ui.currentBar, (std::vector<int>{5}));
}

TEST_F(EngineUi, ProgressFromADestructorWhileUnwindingDoesNotTerminate)
{
    struct TResetsBarOnExit
    {
        // A destructor is noexcept by default, so an exception leaving this one would call
        // std::terminate. The progress call must hold back its own cancel exception while another
        // is unwinding the stack.
        ~TResetsBarOnExit() { gSetCurrentProgress(0); }
    };
    gRunInProgress = true;
    gCancelRun();
    EXPECT_TRUE(gThrowsCancel(
        []
        {
            // The guard is built before the pump throws, so its destructor runs during the
            // unwinding. The 0 on the bar proves that it ran and still moved the bar.
            TResetsBarOnExit guard;
            gPumpMessages();
        }));
    EXPECT_EQ(ui.currentBar, (std::vector<int>{0}));
}

} // namespace
