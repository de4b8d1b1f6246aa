// The verification window's model and its part of the engine's services: the fields and
// what each write asks of the window, the run start, the window's own copy of the run's
// files, and the engine's calls through the registered services: the current bar moves and
// the queue is pumped only when the whole percent changes, a command-line run touches
// nothing, engine lines arrive in their colours, and closing the window cancels the run.
#include "results/VerificationWindowLogic.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/OutputRouter.h"
#include "context/RunState.h"
#include "strings/Format.h"
#include "support/EnvVar.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace
{

// A view that counts what it was asked to show.
class TCountingView : public IVerificationView
{
public:
    void RefreshControls() override { ++refreshes; }
    void RepaintNow() override { ++repaints; }
    void ShowOverallBar(int position) override { overallBar.push_back(position); }
    void ShowCurrentBar(int percent) override { currentBar.push_back(percent); }
    void ShowAppendedLine(std::size_t index) override { appended.push_back(index); }
    void ShowListEmptied() override { ++emptied; }

    int refreshes = 0;
    int repaints = 0;
    int emptied = 0;
    std::vector<int> overallBar;
    std::vector<int> currentBar;
    std::vector<std::size_t> appended;
};

// The window, with the toolkit's part left out.
class TTestWindow : public TVerificationWindowLogic
{
public:
    using TVerificationWindowLogic::TVerificationWindowLogic;
    void BringToFront() override {}
    void Hide() override {}
};

// The application's services around the window: pumps are counted.
class TCountingUi : public TEngineUi
{
public:
    void SetQueueBar(int) override {}
    bool PumpMessages() override
    {
        ++pumps;
        return true;
    }
    void DispatchPaintMessages() override {}
    bool AskYesNo(const CStringW&) override { return true; }
    void ShowMessage(const CStringW&) override {}

    int pumps = 0;
};

// An interactive run with the window open and the services registered.
class VerificationWindow : public ::testing::Test
{
protected:
    VerificationWindow() : m_progressCount(gProgressCount), m_guard(&ui), m_previousView(gSetRunView(&logic))
    {
        gRunMode = kRunModeInteractive;
    }
    ~VerificationWindow() override
    {
        gSetRunView(m_previousView);
        gProgressCount = m_progressCount;
    }

    TRouterScope scope;
    TCountingView view;
    TTestWindow logic{view};
    TVerificationModel& window = logic.GetModel();
    TCountingUi ui;

private:
    int m_progressCount;
    TEngineUiGuard m_guard;
    TRunView* m_previousView;
};

TSetupFiles gSampleFiles()
{
    TSetupFiles files;
    files.layoutNetlist = CStringU("layout.sp");
    files.schematicNetlist = CStringU("schematic.sp");
    files.outputFile = CStringU("run.out");
    files.prematchFile = CStringU("run.pre");
    files.elementDescFile = CStringU("run.elm");
    files.elementDescEnable = 1;
    files.nodeElementList = CStringU("run.lst");
    files.setupFolder = u"/work/setups";
    return files;
}

TEST(VerificationModel, FieldsTellWhatTheWindowMustDo)
{
    TVerificationModel window;
    EXPECT_EQ(window.GetField(kFieldLayoutRow), u"-");
    EXPECT_EQ(window.GetField(kFieldResult), u"Ready");
    EXPECT_EQ(window.GetField(kFieldNote), u"");
    struct Case
    {
        int controlId;
        const char16_t* text;
        TFieldEffect effect;
        const char16_t* stored;
    };
    const Case cases[] = {
        {kFieldMatchingResultsRow, u"run.lst", kFieldStored, u"run.lst"},
        {kFieldLayoutStatus, u"Parsing", kFieldRepaint, u"Parsing"},
        {kFieldSchematicStatus, u"Parsing", kFieldRepaint, u"Parsing"},
        {kFieldOutputStatus, u"Done", kFieldRefresh, u"Done"},
        {kFieldNote, u"\r\nword\r\nmore", kFieldRefresh, u"word"},
        {kFieldResult, u"Circuits are equal.\nx", kFieldRefresh, u"Circuits are equal."},
        {1010, u"a label", kFieldIgnored, u""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(window.SetField(c.controlId, c.text), c.effect) << c.controlId;
        EXPECT_EQ(window.GetField(c.controlId), c.stored) << c.controlId;
    }
}

TEST(VerificationModel, RunStartResetsTheFieldsAndShowsTheRunsFiles)
{
    TVerificationModel window;
    window.SetField(kFieldOutputStatus, u"Done");
    window.SetField(kFieldNote, u"note");
    window.SetOverallPosition(500);
    window.GetList().AddItem(u"old line", nullptr);
    EXPECT_EQ(window.GetOverallPosition(), kOverallProgressEnd);

    // Without files only the texts are reset.
    window.StartRun(nullptr);
    EXPECT_EQ(window.GetField(kFieldResult), u"Process Running");
    EXPECT_EQ(window.GetField(kFieldOutputStatus), u"");
    EXPECT_EQ(window.GetField(kFieldNote), u"");
    EXPECT_EQ(window.GetList().GetCount(), 1u);
    EXPECT_EQ(window.GetOverallPosition(), kOverallProgressEnd);
    EXPECT_EQ(window.GetRunSetupFiles(), nullptr);

    const TSetupFiles files = gSampleFiles();
    window.StartRun(&files);
    EXPECT_EQ(window.GetField(kFieldLayoutRow), u"layout.sp");
    EXPECT_EQ(window.GetField(kFieldSchematicRow), u"schematic.sp");
    EXPECT_EQ(window.GetField(kFieldOutputRow), u"run.out");
    EXPECT_EQ(window.GetField(kFieldPrematchRow), u"-");
    EXPECT_EQ(window.GetField(kFieldElementDefsRow), u"run.elm");
    EXPECT_EQ(window.GetField(kFieldMatchingResultsRow), u"-");
    EXPECT_TRUE(window.GetList().IsEmpty());
    EXPECT_EQ(window.GetOverallPosition(), 0);
}

TEST(VerificationModel, WindowKeepsItsOwnCopyOfTheRunFiles)
{
    TVerificationModel window;
    {
        auto setup = std::make_unique<TSetup>();
        *setup->files = gSampleFiles();
        window.StartRun(setup->files.get());
    }
    // The setup is gone (a closed document); the copy stays readable.
    ASSERT_NE(window.GetRunSetupFiles(), nullptr);
    EXPECT_EQ(window.GetRunSetupFiles()->layoutNetlist.GetRaw(), "layout.sp");
    EXPECT_EQ(window.GetProposedSaveName().GetRaw(), "/work/setups/run.out");

    // A queue run that writes into the window brings its own files.
    {
        TSetupFiles queued = gSampleFiles();
        queued.layoutNetlist = CStringU("queued.sp");
        window.SetRunSetupFiles(queued);
    }
    EXPECT_EQ(window.GetRunSetupFiles()->layoutNetlist.GetRaw(), "queued.sp");
}

// The tools a probe starts are sent the layout netlist the run read: a reference to an
// absolute folder keeps what stands before it, as the loader reads the path.
TEST(VerificationModel, TheLayoutNetlistIsNamedWhereTheRunReadIt)
{
    const TEnvVar variable("ZMC_TEST_PROJECT", "/proj");
    TVerificationModel window;
    TSetupFiles files = gSampleFiles();
    files.layoutNetlist = CStringU("mnt${ZMC_TEST_PROJECT}/top.sp");
    window.SetRunSetupFiles(files);
    EXPECT_EQ(window.GetLayoutNetlistPath().GetRaw(), "/work/setups/mnt/proj/top.sp");
    files.layoutNetlist = CStringU("layout.sp");
    window.SetRunSetupFiles(files);
    EXPECT_EQ(window.GetLayoutNetlistPath().GetRaw(), "/work/setups/layout.sp");
}

TEST_F(VerificationWindow, StepMovesTheBarAndPumpsOnlyWhenTheWholePercentChanges)
{
    gProgressCount = 5000;
    gSetCurrentProgress(40);
    gSetCurrentProgress(0);
    EXPECT_EQ(view.currentBar, (std::vector<int>{40, 0}));
    EXPECT_EQ(ui.pumps, 2);
    // From 0.01, about 9900 steps of 0.0001 reach 1.0.
    int steps = 0;
    while (view.currentBar.size() == 2 && steps < 20000)
    {
        gStepCurrentProgress();
        ++steps;
    }
    EXPECT_NEAR(steps, 9900, 1);
    EXPECT_EQ(view.currentBar, (std::vector<int>{40, 0, 1}));
    EXPECT_EQ(ui.pumps, 3);
    for (int i = 0; i < 9990; ++i)
        gStepCurrentProgress();
    EXPECT_EQ(view.currentBar, (std::vector<int>{40, 0, 1}));
    EXPECT_EQ(ui.pumps, 3);
    EXPECT_EQ(window.GetCurrentPosition(), 1);
    // Setting the percent the bar shows pumps, but leaves the control alone.
    gSetCurrentProgress(1);
    EXPECT_EQ(view.currentBar.size(), 3u);
    EXPECT_EQ(ui.pumps, 4);
}

TEST_F(VerificationWindow, CommandLineRunTouchesNothingOfTheWindow)
{
    gRunMode = kRunModeCommandLine;
    gSetVerificationField(TUiText::Verbatim(CStringU("Parsing")), kFieldLayoutStatus);
    gSetVerificationField(TUiText::Verbatim(CStringU("note")), kFieldNote);
    gUpdateVerificationWindow();
    gSetOverallProgress(60);
    gSetCurrentProgress(0);
    gSetCurrentProgress(40);
    for (int i = 0; i < 20000; ++i)
        gStepCurrentProgress();
    gPumpMessages();
    gAddListLine(u"line", std::make_unique<CVerifListItemData>());

    EXPECT_EQ(window.GetField(kFieldLayoutStatus), u"");
    EXPECT_EQ(window.GetField(kFieldNote), u"");
    EXPECT_EQ(window.GetOverallPosition(), 0);
    EXPECT_EQ(window.GetCurrentPosition(), 0);
    EXPECT_TRUE(window.GetList().IsEmpty());
    EXPECT_EQ(view.refreshes + view.repaints, 0);
    EXPECT_TRUE(view.overallBar.empty() && view.currentBar.empty() && view.appended.empty());
    EXPECT_EQ(ui.pumps, 0);
}

TEST_F(VerificationWindow, EngineWritesReachTheFieldsBarsAndList)
{
    gSetVerificationField(TUiText::Verbatim(CStringU("Parsing")), kFieldLayoutStatus);
    EXPECT_EQ(view.repaints, 1);
    EXPECT_EQ(view.refreshes, 1);
    gSetVerificationField(TUiText::Verbatim(CStringU("Circuits are equal.")), kFieldResult);
    EXPECT_EQ(window.GetField(kFieldResult), u"Circuits are equal.");
    EXPECT_EQ(view.repaints, 1);
    EXPECT_EQ(view.refreshes, 2);
    gSetOverallProgress(kOverallProgressEnd);
    EXPECT_EQ(window.GetOverallPosition(), kOverallProgressEnd);
    EXPECT_EQ(view.overallBar, std::vector<int>{kOverallProgressEnd});

    gSetMessageHighlight(kHighlightRed);
    gOutputMessage(kMaskRunLog, true, CStringU("Error: x"));
    gSetMessageHighlight(kHighlightBlue);
    gOutputMessage(kMaskRunLog, true, CStringU("Warning: y"));
    gOutputMessage(kMaskRunLog, true, CStringU("plain"));
    gSetMessageHighlight(kHighlightGreen);
    gOutputMessage(kMaskRunLog, true, CStringU("Circuits are equal."));
    const TResultList& list = window.GetList();
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetText(3).GetRaw(), "Circuits are equal.");
    EXPECT_EQ(list.GetColour(0), 0xFF0000u);
    EXPECT_EQ(list.GetColour(1), 0x0000FFu);
    EXPECT_EQ(list.GetColour(2), std::nullopt);
    EXPECT_EQ(list.GetColour(3), 0x00A000u);
    EXPECT_EQ(view.appended, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST_F(VerificationWindow, RunStartShowsEveryControlAgain)
{
    window.GetList().AddItem(u"old", nullptr);
    gSetCurrentProgress(30);
    const TSetupFiles files = gSampleFiles();
    logic.StartRun(files);
    EXPECT_TRUE(window.GetList().IsEmpty());
    EXPECT_EQ(view.emptied, 1);
    EXPECT_EQ(view.currentBar, (std::vector<int>{30, 0}));
    EXPECT_EQ(view.overallBar, std::vector<int>{0});
    EXPECT_EQ(view.refreshes, 1);
    EXPECT_EQ(window.GetField(kFieldResult), u"Process Running");
}

TEST_F(VerificationWindow, ClosingTheWindowDuringARunCancelsItAndLaterCallsTouchNothing)
{
    gRunInProgress = true;
    logic.CloseWindow();
    EXPECT_TRUE(gRunCanceled);
    EXPECT_EQ(gRunStatus, kStatusCanceled);

    // Calls that still reach the closed window change nothing; the engine's throw the cancel.
    EXPECT_THROW(gSetCurrentProgress(50), std::runtime_error);
    EXPECT_THROW(gStepCurrentProgress(), std::runtime_error);
    EXPECT_THROW(gSetOverallProgress(60), std::runtime_error);
    gSetVerificationField(TUiText::Verbatim(CStringU("late")), kFieldResult);
    EXPECT_EQ(gAddListLine(u"late", nullptr), -1);
    logic.StartRun(gSampleFiles());
    EXPECT_EQ(window.GetCurrentPosition(), 0);
    EXPECT_EQ(window.GetOverallPosition(), 0);
    EXPECT_EQ(window.GetField(kFieldResult), u"Ready");
    EXPECT_TRUE(window.GetList().IsEmpty());
    EXPECT_TRUE(view.currentBar.empty() && view.overallBar.empty() && view.appended.empty());
    EXPECT_EQ(view.refreshes + view.repaints + view.emptied, 0);
}

// The outcome of a run that ended so, with the status fields the engine noted as being read
// (the run's end passes them on this way).
TRunOutcome gEndedRun(TRunEnd end)
{
    TRunOutcome outcome;
    outcome.isVerdictWritten = end == kRunEndVerdict;
    outcome.isCanceled = end == kRunEndCanceled;
    outcome.readingStatusFields = gReadingStatusFields;
    return outcome;
}

// How a run that ended shows in the window: an error's first red line becomes Result, and the
// status of a file the run was still reading says "Stopped" after an error or a cancel; a
// verdict changes nothing. The next run forgets the last run's error.
TEST_F(VerificationWindow, ARunEndedWithoutItsVerdictShowsWhy)
{
    const struct
    {
        TRunEnd end;
        const char16_t* result;
        const char16_t* layoutStatus;
    } cases[] = {
        {kRunEndFailed, u"Error: No circuit nosuch to flatten.", u"Stopped"},
        {kRunEndCanceled, u"Error: ", u"Stopped"},
        {kRunEndVerdict, u"Error: ", u"Flattening..."},
    };
    for (const auto& c : cases)
    {
        gResetRunFiles();
        logic.StartRun(gSampleFiles());
        gOutputMessage(kMaskRunLog, true, CStringU("Parsing file layout.sp..."));
        gSetReadingStatus(TUiText::Verbatim(CStringU("Parsing...")), kFieldSchematicStatus);
        gSetReadingStatus(TUiText::Verbatim(CStringU("Flattening...")), kFieldLayoutStatus);
        gSetVerificationField(TUiText::Verbatim(CStringU("Parsed and Flattened")), kFieldSchematicStatus);
        gSetVerificationField(TUiText::Verbatim(CStringU("Error: ")), kFieldResult);
        gSetMessageHighlight(kHighlightRed);
        gOutputMessage(kMaskRunLog, true, CStringU("Error: No circuit nosuch to flatten."));
        gSetMessageHighlight(kHighlightRed);
        gOutputMessage(kMaskRunLog, true, CStringU("Error: a later one"));
        const int refreshes = view.refreshes;
        logic.EndRun(gEndedRun(c.end));
        EXPECT_EQ(window.GetField(kFieldResult), c.result) << c.end;
        EXPECT_EQ(window.GetField(kFieldLayoutStatus), c.layoutStatus) << c.end;
        EXPECT_EQ(window.GetField(kFieldSchematicStatus), u"Parsed and Flattened") << c.end;
        EXPECT_EQ(view.refreshes, refreshes + 1);
    }
    gResetRunFiles();
    logic.StartRun(gSampleFiles());
    gSetVerificationField(TUiText::Verbatim(CStringU("Error: ")), kFieldResult);
    logic.EndRun(gEndedRun(kRunEndFailed));
    EXPECT_EQ(window.GetField(kFieldResult), u"Error: ");
    EXPECT_EQ(window.GetField(kFieldLayoutStatus), u"");
}

// A run the check of its files refused shows the reason as its error: its lines in red, the
// first after "Error: ", and Result all of it on one line; a run the user declined says it
// did not start.
TEST_F(VerificationWindow, ARefusedRunShowsItsReason)
{
    window.GetList().AddItem(u"an earlier run", nullptr);
    logic.StartRun(gSampleFiles());
    logic.RefuseRun(TUiText::Verbatim(CStringU("/work/setups/gone.sp\n\nNo such file or directory\n")));
    const TResultList& list = window.GetList();
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetText(0).GetRaw(), "Error: /work/setups/gone.sp");
    EXPECT_EQ(list.GetText(1).GetRaw(), "No such file or directory");
    EXPECT_EQ(list.GetColour(0), 0xFF0000u);
    EXPECT_EQ(list.GetColour(1), 0xFF0000u);
    EXPECT_EQ(window.GetField(kFieldResult), u"Error: /work/setups/gone.sp No such file or directory");
    EXPECT_EQ(view.appended, std::vector<std::size_t>{1});

    logic.StartRun(gSampleFiles());
    logic.RefuseRun(TUiText());
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetText(0).GetRaw(), "The run did not start.");
    EXPECT_EQ(window.GetField(kFieldResult), u"The run did not start.");
}

// A catalog of two texts, registered while it lives.
class TTwoTextCatalog : public ITextCatalog
{
public:
    TTwoTextCatalog() { gSetTextCatalog(this); }
    ~TTwoTextCatalog() override { gSetTextCatalog(nullptr); }
    const std::string* Find(const std::string& english) const override
    {
        const auto found = m_texts.find(english);
        return found == m_texts.end() ? nullptr : &found->second;
    }

private:
    std::map<std::string, std::string> m_texts{{"%d error(s)", "%d Fehler"},
                                               {"The run did not start.", "Nicht gestartet."}};
};

// After a change of language the fields and the window's own lines are made again from what
// made them, a counted text with its numbers; the lines of the run, a row's path and a line
// pasted from a window's own line stay as they are.
TEST_F(VerificationWindow, FieldsAndOwnLinesAreMadeAgainInANewLanguage)
{
    logic.StartRun(gSampleFiles());
    const int errors = 3;
    gSetVerificationField(
        TUiText([errors] { return gFormat(gTranslateU(u"__$$Translatable$$_%d error(s)"), errors); }),
        kFieldNote);
    gAddListLine(u"The run did not start.", nullptr);
    logic.RefuseRun(TUiText());
    TResultList& list = window.GetList();
    list.InsertLines(list.GetCount(), {list.GetText(1)});
    ASSERT_EQ(list.GetCount(), 3u);

    TTwoTextCatalog german;
    window.RenderAgain();
    EXPECT_EQ(window.GetField(kFieldNote), u"3 Fehler");
    EXPECT_EQ(window.GetField(kFieldResult), u"Nicht gestartet.");
    EXPECT_EQ(window.GetField(kFieldLayoutRow), u"layout.sp");
    EXPECT_EQ(list.GetText(0).GetRaw(), "The run did not start.") << "a line of the run";
    EXPECT_EQ(list.GetText(1).GetRaw(), "Nicht gestartet.");
    EXPECT_EQ(list.GetText(2).GetRaw(), "The run did not start.") << "pasted";
}

} // namespace
