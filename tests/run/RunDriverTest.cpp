// The run driver with fake stages: the order of the stages, every way a run stops and what
// the common end then writes, the run time, and the exit status of a command-line run.
#include "run/RunDriver.h"
#include "app/CommandLineStart.h"
#include "context/EngineUi.h"
#include "context/Memory.h"
#include "context/Output.h"
#include "run/RunTestSupport.h"
#include "strings/Translate.h"
#include "support/ProgramRun.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Fake stages that record the order of their calls; each test adjusts what it needs.
struct TFakeRun
{
    std::vector<std::string> calls;
    TRunStages stages;
    TRunOutcome outcome; // of the last Run

    TFakeRun()
    {
        stages.loadNetlists = [this](const TCommandLineSetup*) { calls.push_back("load"); };
        stages.reportTotals = [this](bool&, bool first) { calls.push_back(first ? "totals1" : "totals2"); };
        stages.shortSoftConnections = [this] { calls.push_back("soft"); };
        stages.mergeDevices = [this](bool&) { calls.push_back("merge"); };
        stages.writeFlatNetlist = [this](const RunFileRec& netlist, const RunFileRec&)
        { calls.push_back("flat:" + netlist.path); };
        stages.mergeSeriesMosfets = [this] { calls.push_back("series"); };
        stages.reportFinalResult = [this](bool post)
        {
            calls.push_back(post ? "verdict:post" : "verdict");
            gOutputMessage(kMaskRunLog, true, CStringU("Circuits are equal."));
            gSetRunStatus(kStatusEqual);
        };
        stages.beginIteration = [this] { calls.push_back("begin"); };
        stages.iterateUntilStable = [this] { calls.push_back("iterate"); };
        stages.classifyAllClasses = [this] { calls.push_back("classify"); };
        stages.reportClassSummary = [this](bool&, bool second)
        { calls.push_back(second ? "summary2" : "summary1"); };
        stages.writeMatchingResults = [this](int section)
        { calls.push_back("lst" + std::to_string(section)); };
        stages.freeEngineData = [this] { calls.push_back("free"); };
    }

    // Runs the arguments; returns the exit status of a command-line run, the outcome kept.
    int Run(std::initializer_list<std::string> arguments)
    {
        TArgumentVector argv = gTestArguments(arguments);
        outcome = gRunVerificationWith(argv, nullptr, stages);
        return outcome.exitStatus;
    }
};

long long gClockValue = 0;
long long gFakeClock()
{
    return gClockValue;
}

class RunDriver : public ::testing::Test
{
protected:
    TTempWorkFolder folder;
    TRouterScope router;
    TRunClock previousClock = gSetRunClock(gFakeClock);

    void SetUp() override
    {
        gClockValue = 0;
        gWriteWholeFile(folder.Under("a.sp"), "* a\n");
        gWriteWholeFile(folder.Under("b.sp"), "* b\n");
    }
    // NOTE: no run files to close here: the driver's common end closes every one of them.
    void TearDown() override { gSetRunClock(previousClock); }
};

bool gContains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

TEST_F(RunDriver, StagesRunInTheirFixedOrder)
{
    TFakeRun run;
    EXPECT_EQ(run.Run({"a.sp", "b.sp", "-O", "-r", "nmos", "-t", "flat_a.sp", "-h", "flat_b.sp"}), 0);
    const std::vector<std::string> expected = {"load",      "totals1",  "soft",    "merge",   "flat:a.sp",
                                               "flat:b.sp", "series",   "totals2", "begin",   "iterate",
                                               "classify",  "summary1", "lst1",    "verdict", "free"};
    EXPECT_EQ(run.calls, expected);
    EXPECT_FALSE(gRunInProgress);
    EXPECT_TRUE(run.outcome.isVerdictWritten);
}

TEST_F(RunDriver, TotalsAreReportedOnceWithoutReduction)
{
    TFakeRun run;
    run.Run({"a.sp", "b.sp"});
    EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), "totals1"), 0);
    EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), "totals2"), 1);
}

TEST_F(RunDriver, RunTimeIsMinutesAndTwoDigitSeconds)
{
    TFakeRun run;
    gClockValue = 1000;
    run.stages.classifyAllClasses = [] { gClockValue = 1125; };
    run.Run({"a.sp", "b.sp"});
    EXPECT_TRUE(gContains(router.console.Text(), "Run time: 2:05 (min:sec)\n"));
    EXPECT_EQ(gFormatRunTime(0).Stored(), "Run time: 0:00 (min:sec)");
}

// One row per way a run ends: what the stages do, what the log then shows, the status the
// outcome gives it, whether a fault of the program stopped it and what a command-line run
// returns.
struct StopCase
{
    const char* name;
    std::vector<std::string> options;
    void (*setUp)(TFakeRun&);
    std::string expectedLine;  // a line the log must hold
    const char* forbiddenLine; // a line it must not hold ("" for none)
    TRunEnd end;
    int status; // RunStatus
    bool isInternalError;
    int exitStatus;
};

// The end of a run that an internal error whose first line is the text stopped.
std::string gInternalErrorEnd(const std::string& text)
{
    return "Error: " + text + "\n         " + gTranslateU(kTextProgramFault).GetRaw() +
           "\n\n\n1 error, 0 warnings\n";
}

const StopCase kStopCases[] = {
    {"fatal error",
     {},
     [](TFakeRun& run)
     {
         run.stages.loadNetlists = [](const TCommandLineSetup*)
         { gMessageNoFile(kMsgErrorNoFile, CStringU("cannot read")); };
     },
     "Error: cannot read\n\n\n1 error, 0 warnings\n",
     "Run time:",
     kRunEndFailed,
     kStatusFatalError,
     false,
     2},
    {"parse error",
     {},
     [](TFakeRun& run)
     {
         run.stages.loadNetlists = [](const TCommandLineSetup*)
         { gMessageAt(kMsgParseError, 3, CStringU("a.sp"), CStringU("bad line")); };
     },
     "Parse Error: a.sp(3)  bad line\n",
     "Run time:",
     kRunEndFailed,
     kStatusParseError,
     false,
     2},
    {"user canceled",
     {},
     [](TFakeRun& run)
     {
         run.stages.loadNetlists = [](const TCommandLineSetup*)
         {
             gWarning(CStringU("a warning before the stop"));
             gCancelRun();
             gRunContinueCheck();
         };
     },
     "\n\nProcess execution canceled by user\n",
     "1 warning",
     kRunEndCanceled,
     kStatusCanceled,
     false,
     2},
    {"dead networks",
     {"-O"},
     [](TFakeRun& run)
     {
         run.stages.mergeDevices = [&run](bool& dead)
         {
             run.calls.push_back("merge");
             dead = true;
         };
         run.stages.reportAllOptimizedAway = [] { gOutputMessage(kMaskRunLog, true, CStringU("all gone")); };
     },
     "all gone\nCircuits are equal.\n",
     "Iterating...",
     kRunEndVerdict,
     kStatusEqual,
     false,
     0},
    {"count mismatch",
     {},
     [](TFakeRun& run) { run.stages.reportTotals = [](bool& countsOk, bool) { countsOk = false; }; },
     "Element and/or node count mismatch\nCircuits are equal.\n",
     "Iterating...",
     kRunEndVerdict,
     kStatusEqual,
     false,
     0},
    {"fanout error",
     {"-i"},
     [](TFakeRun& run) { run.stages.reportBadClasses = [](bool& countsOk) { countsOk = false; }; },
     "",
     "Iterating...",
     kRunEndFailed,
     kStatusFatalError,
     false,
     2},
    {"internal error",
     {},
     [](TFakeRun& run)
     {
         run.stages.loadNetlists = [](const TCommandLineSetup*)
         { gReportInternalError(CStringU("Internal error: a record out of step")); };
     },
     gInternalErrorEnd("Internal error: a record out of step"),
     "Run time:",
     kRunEndFailed,
     kStatusFatalError,
     true,
     2},
    {"foreign exception",
     {},
     [](TFakeRun& run)
     { run.stages.loadNetlists = [](const TCommandLineSetup*) { throw std::bad_alloc(); }; },
     gInternalErrorEnd("Internal error: std::bad_alloc"),
     "Run time:",
     kRunEndFailed,
     kStatusFatalError,
     true,
     2},
    // A library's runtime_error is no stop of the engine's: it must not end the run unsaid.
    {"library runtime error",
     {},
     [](TFakeRun& run)
     { run.stages.loadNetlists = [](const TCommandLineSetup*) { throw std::range_error("out of range"); }; },
     gInternalErrorEnd("Internal error: out of range"),
     "Run time:",
     kRunEndFailed,
     kStatusFatalError,
     true,
     2},
};

TEST_F(RunDriver, EveryStopEndsThroughTheCommonEnd)
{
    for (const StopCase& c : kStopCases)
    {
        // Each case reads its own log: the fixture's console is emptied by a fresh router scope.
        TRouterScope scope;
        TFakeRun run;
        c.setUp(run);
        TArgumentVector argv = gTestArguments({"a.sp", "b.sp"});
        for (const std::string& option : c.options)
            argv.push_back(CStringU(option.c_str()).ToWide());
        const TRunOutcome outcome = gRunVerificationWith(argv, nullptr, run.stages);
        const std::string log = scope.console.Text();
        EXPECT_TRUE(gContains(log, c.expectedLine)) << c.name << "\n" << log;
        if (*c.forbiddenLine)
        {
            EXPECT_FALSE(gContains(log, c.forbiddenLine)) << c.name << "\n" << log;
        }
        EXPECT_EQ(outcome.End(), c.end) << c.name;
        EXPECT_EQ(outcome.status, c.status) << c.name;
        EXPECT_EQ(gRunStatus, kStatusPending) << c.name;
        EXPECT_EQ(outcome.isInternalError, c.isInternalError) << c.name;
        EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.name;
        EXPECT_FALSE(gRunInProgress) << c.name;
        EXPECT_EQ(std::count(run.calls.begin(), run.calls.end(), "free"), 1) << c.name;
        for (const RunFileRec& runFile : gRunFiles)
            EXPECT_EQ(runFile.file, nullptr) << c.name;
    }
}

// The run's files are closed after the verdict; an output file that lost its end must still
// fail the run, and its close must not throw out of the common end.
TEST_F(RunDriver, OutputFileThatCannotBeWrittenFailsTheRunAfterItsVerdict)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TFakeRun run;
    EXPECT_EQ(run.Run({"a.sp", "b.sp", "-o", "/dev/full"}), 2);
    EXPECT_TRUE(run.outcome.isVerdictWritten);
    EXPECT_TRUE(run.outcome.isFileCloseFailed);
    EXPECT_EQ(run.outcome.outputs[kRunFileOutput], kOutputIncomplete);
    EXPECT_TRUE(gContains(router.console.Text(), "Circuits are equal.\n"));
    EXPECT_TRUE(gContains(router.console.Text(), "\nError: Can't close file /dev/full\n"));
    EXPECT_EQ(gErrorCount, 1);
    for (const RunFileRec& runFile : gRunFiles)
        EXPECT_EQ(runFile.file, nullptr);
}

// The end of a run passes the cancel and the files it was still reading into the outcome and
// leaves neither behind; each output named gets what the run did with it, every other slot
// nothing. A Stop that arrives after the verdict leaves a run that ended with its verdict.
TEST_F(RunDriver, TheOutcomeTakesTheCancelAndTheFilesStillBeingRead)
{
    TFakeRun run;
    run.stages.loadNetlists = [](const TCommandLineSetup*)
    {
        gSetReadingStatus(TUiText::Verbatim(CStringU("Parsing...")), kFieldSchematicStatus);
        gSetReadingStatus(TUiText::Verbatim(CStringU("Flattening...")), kFieldLayoutStatus);
        gSetVerificationField(TUiText::Verbatim(CStringU("Parsed and Flattened")), kFieldSchematicStatus);
        gCancelRun();
        gRunContinueCheck();
    };
    run.Run({"a.sp", "b.sp", "-o", "run.out", "-l", "run.lst"});
    EXPECT_EQ(run.outcome.End(), kRunEndCanceled);
    EXPECT_EQ(run.outcome.readingStatusFields, std::vector<int>{kFieldLayoutStatus});
    EXPECT_FALSE(gRunCanceled);
    EXPECT_TRUE(gReadingStatusFields.empty());
    std::array<int, kRunFileCount> outputs{};
    outputs[kRunFileOutput] = kOutputWritten;
    outputs[kRunFileMatchingResults] = kOutputNotWritten;
    EXPECT_EQ(run.outcome.outputs, outputs);

    run.stages.loadNetlists = [](const TCommandLineSetup*) {};
    run.stages.reportFinalResult = [](bool)
    {
        gOutputMessage(kMaskRunLog, true, CStringU("Circuits are equal."));
        gCancelRun();
    };
    EXPECT_EQ(run.Run({"a.sp", "b.sp", "-l", "run.lst"}), 0);
    EXPECT_TRUE(run.outcome.isVerdictWritten && run.outcome.isCanceled);
    EXPECT_EQ(run.outcome.End(), kRunEndVerdict);
    EXPECT_TRUE(run.outcome.readingStatusFields.empty());
    EXPECT_EQ(run.outcome.outputs[kRunFileMatchingResults], kOutputWritten);
    EXPECT_TRUE(
        gContains(router.console.Text(), "Circuits are equal.\n\n\nProcess execution canceled by user\n"))
        << router.console.Text();
}

TEST_F(RunDriver, CommandLineRunsNeverAskAndGoOnAfterAMismatch)
{
    TFakeRun run;
    bool asked = false;
    run.stages.reportTotals = [&](bool& countsOk, bool) { countsOk = gAskContinueOnCountMismatch(); };
    run.stages.reportClassSummary = [&](bool& summaryDone, bool second)
    {
        run.calls.push_back(second ? "summary2" : "summary1");
        summaryDone = second;
    };
    run.stages.detailedTrialMatching = [&](bool& trialDone)
    {
        asked = true;
        trialDone = true;
    };
    EXPECT_EQ(run.Run({"a.sp", "b.sp"}), 0);
    EXPECT_TRUE(asked);
    EXPECT_NE(std::find(run.calls.begin(), run.calls.end(), "summary2"), run.calls.end());
    EXPECT_NE(std::find(run.calls.begin(), run.calls.end(), "verdict:post"), run.calls.end());
}

TEST_F(RunDriver, AClassMismatchSkipsTrialMatching)
{
    TFakeRun run;
    bool trial = false;
    run.stages.reportClassSummary = [](bool& summaryDone, bool) { summaryDone = false; };
    run.stages.classMismatchFound = [] { return true; };
    run.stages.detailedTrialMatching = [&](bool&) { trial = true; };
    run.Run({"a.sp", "b.sp"});
    EXPECT_FALSE(trial);
}

// Counts the live blocks of the reader's pool: the allocations of a whole pool block or more.
// NOTE: other gMemAlloc blocks may be released with std::free directly, so only the pool's
// blocks, which the pool itself releases, are counted.
int gLiveBlocks = 0;
std::set<void*> gPoolBlocks;
void* gCountedAllocate(std::size_t size)
{
    void* block = std::malloc(size);
    if (size >= kSpcMemBlockSize)
    {
        gPoolBlocks.insert(block);
        ++gLiveBlocks;
    }
    return block;
}
void gCountedRelease(void* block)
{
    if (gPoolBlocks.erase(block) != 0)
        --gLiveBlocks;
    std::free(block);
}

// The reader's pool is released at the end of every run, also one that stops on an error,
// so a long-running window application does not keep a block per netlist it read.
TEST_F(RunDriver, EveryRunReleasesTheReadersPool)
{
    static const TMemAllocator counted{gCountedAllocate, gCountedRelease};
    const TMemAllocator* previous = gSetMemAllocator(&counted);
    for (const bool fails : {false, true})
    {
        gLiveBlocks = 0;
        TFakeRun run;
        run.stages.loadNetlists = [fails](const TCommandLineSetup*)
        {
            Spc_MemAlloc(1000);
            Spc_MemAlloc(kSpcMemBlockSize); // a second block
            if (fails)
                throw std::runtime_error("fatal error");
        };
        run.Run({"a.sp", "b.sp"});
        EXPECT_EQ(gLiveBlocks, 0) << (fails ? "after a fatal error" : "after a verdict");
    }
    gSetMemAllocator(previous);
}

// A window run: the setup is busy while it runs, the application's idle processing runs
// once at its start, and its end writes the file statuses, the Result and the Note under the
// wait cursor. A file status says what the run did with the file: the run log is in place
// whatever stopped the run, the matching results only after a verdict. A command-line run
// writes no field even when a window object exists.
TEST_F(RunDriver, WindowRunEndsWithFileStatusesAndNote)
{
    struct Case
    {
        const char* name;
        int runMode;
        void (*loadNetlists)();
        const char* outputStatus; // the -o file's status field at the end ("" never written)
        const char* listStatus;   // the -l file's
        const char* result;       // the Result field
        const char* note;         // the Note field
        const char* totals;       // the totals line ("" none)
    };
    const Case cases[] = {
        {"clean end", kRunModeInteractive, [] {}, "Done", "Done", "", "0 error(s), 0 warning(s)", ""},
        {"error naming a file", kRunModeInteractive,
         [] { gMessageAt(kMsgError, 3, CStringU("a.sp"), CStringU("bad")); }, "Done", "Not written",
         "Error: a.sp(3) ", "1 error(s), 0 warning(s)", "1 error, 0 warnings"},
        {"note already shown", kRunModeInteractive,
         [] { gSetVerificationField(TUiText::Verbatim(CStringU("a note\nmore")), kFieldNote); }, "Done",
         "Done", "", "a note", ""},
        {"canceled", kRunModeInteractive,
         []
         {
             gCancelRun();
             gRunContinueCheck();
         },
         "Closed", "Not written", "Process execution canceled by user", "", ""},
        {"command-line run", kRunModeCommandLine, [] { gWarning(CStringU("w")); }, "", "", "", "",
         "0 errors, 1 warning"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TRouterScope scope;
        TRecordingUiScope ui;
        gRunMode = c.runMode;
        bool busy = false;
        bool busyDuringRun = false;
        TCommandLineSetup setup;
        setup.busyFlag = &busy;
        TFakeRun run;
        run.stages.loadNetlists = [&](const TCommandLineSetup*)
        {
            busyDuringRun = busy;
            c.loadNetlists();
        };
        TArgumentVector argv = gTestArguments({"a.sp", "b.sp", "-o", "run.out", "-l", "run.lst"});
        gRunVerificationWith(argv, &setup, run.stages);

        EXPECT_TRUE(busyDuringRun);
        EXPECT_FALSE(busy);
        EXPECT_EQ(ui.idleCalls, std::vector<int>{0});
        EXPECT_EQ(ui.waitCursor, (std::vector<bool>{true, false}));
        EXPECT_EQ(ui.Field(kFieldOutputStatus), c.outputStatus);
        EXPECT_EQ(ui.Field(kFieldMatchingResultsStatus), c.listStatus);
        EXPECT_EQ(ui.Field(kFieldResult), c.result);
        EXPECT_EQ(ui.Field(kFieldNote), c.note);
        const std::string log = gReadWholeFile("run.out");
        EXPECT_EQ(gContains(log, "errors,") || gContains(log, "error,"), *c.totals != '\0') << log;
        EXPECT_TRUE(gContains(log, c.totals)) << log;
        if (c.runMode == kRunModeCommandLine)
        {
            EXPECT_TRUE(ui.fieldWrites.empty());
            EXPECT_TRUE(ui.lines.empty());
        }
        else
        {
            EXPECT_EQ(ui.overallBar.back(), kOverallProgressEnd);
            EXPECT_EQ(ui.currentBar.back(), 100);
        }
    }
}

// The two questions of an interactive run: their texts, and what each answer does.
TEST_F(RunDriver, InteractiveRunsAskAndFollowTheAnswers)
{
    const std::string mismatchQuestion =
        "Element and/or node counts don't match for the two input files.\r\n\r\n"
        "Would you like to continue? ";
    const std::string automorphQuestion =
        "ZMC found automorphic element/node classes.\n\nWould you like to do "
        "Detailed Trial Matching in an effort\nto match the elements/nodes of "
        "automorphic classes?\n";
    const std::string banner = "********************* POST ITERATION MATCHING ***********************";
    struct Case
    {
        const char* name;
        std::vector<std::string> options;
        bool isMismatch; // the totals find a count mismatch (twice), else classes stay undecided
        std::deque<bool> answers;
        std::vector<std::string> questions;
        bool goesOn; // a mismatch run goes on; an automorph run does trial matching
    };
    const Case cases[] = {
        {"mismatch, No", {}, true, {false}, {mismatchQuestion}, false},
        {"mismatch, Yes answers the second mismatch too", {}, true, {true}, {mismatchQuestion}, true},
        {"mismatch, -y1 never asks", {"-y1"}, true, {}, {}, true},
        {"automorph, No", {}, false, {false}, {automorphQuestion}, false},
        {"automorph, Yes", {}, false, {true}, {automorphQuestion}, true},
        {"automorph, -y2 never asks", {"-y2"}, false, {}, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TRouterScope scope;
        TRecordingUiScope ui;
        gRunMode = kRunModeInteractive;
        ui.answers = c.answers;
        bool isTrialRun = false;
        TFakeRun run;
        run.stages.reportTotals = [&](bool& countsOk, bool)
        {
            if (c.isMismatch)
                countsOk = gAskContinueOnCountMismatch() && gAskContinueOnCountMismatch();
        };
        run.stages.reportClassSummary = [&](bool& summaryDone, bool) { summaryDone = c.isMismatch; };
        run.stages.detailedTrialMatching = [&](bool&) { isTrialRun = true; };
        TArgumentVector argv = gTestArguments({"a.sp", "b.sp", "-vR"});
        for (const std::string& option : c.options)
            argv.push_back(CStringU(option.c_str()).ToWide());
        gRunVerificationWith(argv, nullptr, run.stages);

        EXPECT_EQ(ui.questions, c.questions);
        const std::vector<std::string> lines = ui.LineTexts();
        auto hasLine = [&lines](const std::string& line)
        { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
        if (c.isMismatch)
        {
            EXPECT_EQ(hasLine("Element and/or node count mismatch"), !c.goesOn);
            EXPECT_EQ(hasLine("Iterating..."), c.goesOn);
            EXPECT_EQ(gEngineOptions.continueOnCountMismatch, c.goesOn);
            if (!c.answers.empty())
            {
                EXPECT_EQ(ui.Field(kFieldNote), "Element and/or Node mismatch");
            }
        }
        else
        {
            EXPECT_EQ(isTrialRun, c.goesOn);
            EXPECT_EQ(hasLine(banner), c.goesOn);
            EXPECT_NE(std::find(run.calls.begin(), run.calls.end(), "verdict:post"), run.calls.end());
        }
    }
}

// Everything a run sets is reset by the next one: a run gives the same log whatever ran
// before it in the process.
TEST_F(RunDriver, TwoRunsInOneProcessWriteTheSameLog)
{
    const std::vector<std::string> rich = {
        "a.sp",    "b.sp", "-hcSPICE", "-1",  "top", "-b", "-nqf", "-mr/R/", "-rs/S/", "-x", "-s",
        "rmin=1k", "-c",   "0129",     "-dv", "2",   "-%", "20",   "-fR",    "-vR",    "-y", "-i"};
    TFakeRun run;
    run.stages.loadNetlists = [](const TCommandLineSetup*) { gWarning(CStringU("a warning\nof two lines")); };
    auto runOnce = [&](const std::vector<std::string>& arguments)
    {
        const std::size_t start = router.console.Text().size();
        TArgumentVector argv{u"zmc64"};
        for (const std::string& argument : arguments)
            argv.push_back(CStringU(argument.c_str()).ToWide());
        gRunVerificationWith(argv, nullptr, run.stages);
        return router.console.Text().substr(start);
    };
    const std::string plainFirst = runOnce({"a.sp", "b.sp"});
    const std::string richFirst = runOnce(rich);
    const std::string plainAgain = runOnce({"a.sp", "b.sp"});
    const std::string richAgain = runOnce(rich);
    EXPECT_EQ(plainAgain, plainFirst);
    EXPECT_EQ(richAgain, richFirst);
    EXPECT_NE(richFirst, plainFirst);
    EXPECT_TRUE(gContains(plainFirst, "\n0 errors, 1 warning\n")) << plainFirst;
}

// The end of a run frees the model lists the options named, whatever stopped it, and leaves
// the other options for the window to show.
TEST_F(RunDriver, TheEndOfARunEmptiesTheModelListsOnly)
{
    for (const bool fails : {false, true})
    {
        TFakeRun run;
        if (fails)
            run.stages.loadNetlists = [](const TCommandLineSetup*)
            { throw std::runtime_error("fatal error"); };
        run.Run({"a.sp", "b.sp", "-nf", "-mr/R/", "-rs/S/", "-u/U/", "-z/SH/", "-w/W/", "-df/F/", "-db/B/",
                 "-dr/RR/", "-dc/C/", "-dl/L/"});
        EngineOptions expected;
        expected.swappableFets = true;
        expected.optimizeNetwork = true;
        expected.seriesMerge = true;
        expected.catchPermutedSeries = true;
        EXPECT_EQ(gEngineOptions, expected) << (fails ? "after a fatal error" : "after a verdict");
    }
}

TEST(CommandLineStart, ClassifiesTheFirstArgument)
{
    struct Case
    {
        std::vector<std::string> arguments;
        TStartKind kind;
    };
    const Case cases[] = {
        {{}, kStartWindow},
        {{"-l"}, kStartWindow},
        {{"-L"}, kStartWindow},
        {{"-lx"}, kStartCommandLine},
        {{"/EMBEDDING"}, kStartWindow},
        {{"-Embedding"}, kStartWindow},
        {{"setup.VDB", "extra"}, kStartSetupFile},
        {{"setup.vdo"}, kStartSetupFile},
        {{"net.sp"}, kStartWindow},
        {{"net.SPC"}, kStartWindow},
        {{"net.sp", "other.sp"}, kStartCommandLine},
        {{"net.cdl"}, kStartCommandLine},
        {{"-?"}, kStartCommandLine},
        // --help and --version wherever they stand, the first of them deciding.
        {{"--help"}, kStartHelp},
        {{"a.sp", "b.sp", "--version"}, kStartVersion},
        {{"setup.vdb", "--help"}, kStartHelp},
        {{"--version", "--help"}, kStartVersion},
        {{"--helps"}, kStartCommandLine},
    };
    for (const Case& c : cases)
    {
        TArgumentVector argv{u"zmc64"};
        for (const std::string& argument : c.arguments)
            argv.push_back(CStringU(argument.c_str()).ToWide());
        EXPECT_EQ(gClassifyCommandLine(argv), c.kind) << (c.arguments.empty() ? "" : c.arguments[0]);
    }
}

// The program itself, as a user or a script starts it.

TEST(Program, HelpThenTheMissingNetlistsError)
{
    TTempWorkFolder folder;
    const TProgramRun result = gRunProgram("-?");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output.rfind("\nUsage: zmc64 <layout_netlist> <schematic_netlist> [options]\n", 0), 0u);
    EXPECT_TRUE(gContains(result.output, "\nError: zmc requires two SPICE input files\n"));
}

// As every command: the help or the version on standard output, and status 0.
TEST(Program, HelpAndVersionEndWithStatusZero)
{
    TTempWorkFolder folder;
    TProgramRun result = gRunProgram("--help");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(
        result.output.rfind("Usage: zmc64 <layout_netlist> <schematic_netlist> [options]\nOptions:\n", 0), 0u)
        << result.output;
    EXPECT_TRUE(result.output.ends_with("\t-Q : quiet mode\n")) << result.output;
    result = gRunProgram("a.sp b.sp --version");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "zmc64 2019.2\n");
}

TEST(Program, FailuresEndWithStatusTwo)
{
    TTempWorkFolder folder;
    gWriteWholeFile(folder.Under("a.sp"), "* a\n");
    gWriteWholeFile(folder.Under("b.sp"), "* b\n");

    TProgramRun result = gRunProgram("a.sp b.sp -d");
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(gContains(result.output, "Error: Ignoring unrecognized command line argument : -d\n"));
    EXPECT_TRUE(gContains(result.output, "\n1 error, 0 warnings\n"));

    // A command-line run has no setup folder: an input file is looked for as written, not
    // beside the first netlist (which would also resolve sub/b.sp to sub/sub/b.sp).
    std::filesystem::create_directory(folder.Under("sub"));
    gWriteWholeFile(folder.Under("sub/missing.elm"), "");
    result = gRunProgram("sub/a.sp sub/b.sp -e missing.elm");
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(gContains(result.output, "Error: Can't open file missing.elm: No such file or directory\n"))
        << result.output;

    result = gRunProgram("-o run.out a.sp b.sp");
    EXPECT_EQ(result.status, 2);
    const std::string log = gReadWholeFile(folder.Under("run.out"));
    EXPECT_EQ(log.rfind("File written by ZMC ", 0), 0u);
    EXPECT_TRUE(gContains(log, "\n\nCommand line:\n"));
    EXPECT_TRUE(gContains(log, " -o run.out a.sp b.sp \n"));
}

// Scripts read the verdict from the log: a run that wrote one exits with 0, whatever it says.
TEST(Program, AVerdictEndsWithStatusZeroWhateverItSays)
{
    const std::string examples = std::string(ZMC_TEST_DATA_DIR) + "/../../examples/";
    const std::string netlists =
        examples + "inverter_layout.sp " + examples + "inverter_schematic.sp -1 buf -2 buf";
    struct
    {
        const char* options;
        const char* verdict;
    } const kCases[] = {{"-n f", "\nCircuits are equal.\n"}, {"", "\nCircuits are not equal.\n"}};
    for (const auto& c : kCases)
    {
        const TProgramRun result = gRunProgram(netlists + " " + c.options);
        EXPECT_EQ(result.status, 0) << c.options;
        EXPECT_TRUE(gContains(result.output, c.verdict)) << result.output;
    }
}

} // namespace
