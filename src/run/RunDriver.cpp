// The run driver: the stages of one run in their fixed order inside one handler, the two
// questions a run may put to the user, and the end-of-run clean-up that every run goes
// through. Every early stop of a run is an exception: std::runtime_error from the error
// reporter ("fatal error"), from a cancel ("user canceled") or from the driver itself
// (dead networks, count mismatch, fanout error); anything else (an exhausted heap, a length
// error) is a fault of the program, reported as an internal error. In all cases the common
// end follows.
#include "run/RunDriver.h"

#include "context/EngineUi.h"
#include "context/ErrorReport.h"
#include "context/Memory.h"
#include "context/Output.h"
#include "context/OutputRouter.h"
#include "context/OutputServices.h"
#include "context/RunFiles.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ModelLifetime.h"
#include "netlist/SpiceReader.h"
#include "run/ConfigReport.h"
#include "run/EngineReset.h"
#include "run/EngineStages.h"
#include "run/NetlistStages.h"
#include "run/OutputFiles.h"
#include "run/ReportStages.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <cassert>
#include <csignal>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace
{

const char16_t kTextDetailedBanner[] =
    u"__$$Translatable$$_****************** DETAILED PROCESSING INFORMATION ******************";
const char16_t kTextIterating[] = u"__$$Translatable$$_Iterating...";
const char16_t kTextCountMismatch[] = u"__$$Translatable$$_Element and/or node count mismatch";
const char16_t kTextRunTime[] = u"__$$Translatable$$_Run time: %d:%02d (min:sec)";
const char16_t kTextPostIteration[] = u"__$$Translatable$$_POST ITERATION MATCHING";
const char* const kBannerFormat = "********************* %s ***********************";
const char16_t kTextAutomorphQuestion[] =
    u"__$$Translatable$$_%s found automorphic element/node classes.\n\nWould you like to do Detailed "
    u"Trial Matching in an effort\nto match the elements/nodes of automorphic classes?";
const char16_t kTextCountsDontMatch[] =
    u"__$$Translatable$$_Element and/or node counts don't match for the two input files.";
const char16_t kTextContinueQuestion[] = u"__$$Translatable$$_Would you like to continue? ";
const char16_t kTextMismatchNote[] = u"__$$Translatable$$_Element and/or Node mismatch";
const char16_t kTextCanceled[] = u"__$$Translatable$$_Process execution canceled by user";
const char16_t kTextClosed[] = u"__$$Translatable$$_Closed";
const char16_t kTextDone[] = u"__$$Translatable$$_Done";
// The statuses of an output file that the run did not write, or not completely.
const char16_t kTextNotWritten[] = u"__$$Translatable$$_Not written";
const char16_t kTextIncomplete[] = u"__$$Translatable$$_Incomplete";
const char* const kTotalsFormat = "%ld %s, %ld %s";
const char16_t kTextError[] = u"__$$Translatable$$_error";
const char16_t kTextErrors[] = u"__$$Translatable$$_errors";
const char16_t kTextWarning[] = u"__$$Translatable$$_warning";
const char16_t kTextWarnings[] = u"__$$Translatable$$_warnings";
const char16_t kTextNoteTotals[] = u"__$$Translatable$$_%ld error(s), %ld warning(s)";
const char16_t kTextUnexpected[] = u"__$$Translatable$$_Internal error: %s";
const char16_t kTextCantClose[] = u"__$$Translatable$$_Can't close file %s";

// The exception texts of the driver's own stops.
const char* const kDeadNetworksText = "dead_networks found";
const char* const kCountMismatchText = "Element and/or node count mismatch";
const char* const kFanoutErrorText = "fanout error";

// The product name the automorph question names.
const char* const kProductName = "ZMC";

long long gCalendarSeconds()
{
    return static_cast<long long>(std::time(nullptr));
}

TRunClock gRunClock = gCalendarSeconds;

// Ignores SIGPIPE while it lives and gives the signal its earlier action back after: an
// output into a pipe whose reader has gone then fails its writes (EPIPE), which the end of
// the run reports, instead of ending the window application at once. (A command-line run
// ignores the signal throughout.)
class TPipeSignalIgnored
{
public:
    TPipeSignalIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_isSet = sigaction(SIGPIPE, &ignore, &m_previous) == 0;
    }
    ~TPipeSignalIgnored()
    {
        if (m_isSet)
            sigaction(SIGPIPE, &m_previous, nullptr);
    }
    TPipeSignalIgnored(const TPipeSignalIgnored&) = delete;
    TPipeSignalIgnored& operator=(const TPipeSignalIgnored&) = delete;

private:
    struct sigaction m_previous = {};
    bool m_isSet = false;
};

// Repaint and pump between stages.
void gBetweenStages()
{
    gRunContinueCheck();
    gPumpRunMessages();
}

// Whether the text is that of a stop the engine throws itself: a fatal error or a cancel,
// written or recorded before the throw, or one of the driver's own stops.
bool gIsEngineStop(std::string_view text)
{
    for (const char* stop :
         {kFatalErrorText, kUserCanceledText, kDeadNetworksText, kCountMismatchText, kFanoutErrorText})
    {
        if (text == stop)
            return true;
    }
    return false;
}

// Reports an exception the engine does not throw itself (an exhausted heap, a library's
// error), a fault of the program, as an internal error; the run is over, so nothing is
// thrown on.
void gReportForeignException(const char* what)
{
    try
    {
        gReportInternalError(gFormat(gTranslateU(kTextUnexpected), what));
    }
    catch (const TInternalError&)
    {
    }
}

// Notes in the outcome what stopped the run early, the exception being handled. A stop of the
// engine's own was written (or the cancel recorded) before it was thrown; an internal error
// was written too; anything else is a fault of the program, written here.
void gNoteStop(TRunOutcome& outcome)
{
    try
    {
        throw;
    }
    catch (const TInternalError&)
    {
        outcome.isInternalError = true;
    }
    catch (const std::runtime_error& e)
    {
        // NOTE: a library's own runtime_error (a file-system or range error) is no stop of
        // the engine's; it is reported instead of ending the run without a word.
        if (gIsEngineStop(e.what()))
            return;
        gReportForeignException(e.what());
        outcome.isInternalError = true;
    }
    catch (const std::exception& e)
    {
        gReportForeignException(e.what());
        outcome.isInternalError = true;
    }
    catch (...)
    {
        gReportForeignException("unknown exception");
        outcome.isInternalError = true;
    }
}

// Closes one run file's stream with a plain close: the run is over, so a failure is written,
// counted and noted in the outcome (it makes the command-line status a failure) instead of
// being thrown. An output that replaces its target when complete replaces it only after a
// verdict; a run that stopped early leaves the earlier file as it was. Returns what the run
// did with the file (TOutputOutcome), judged as for an output.
int gCloseAtEnd(RunFileRec& runFile, TRunOutcome& outcome)
{
    int fileOutcome = runFile.HasPath() ? kOutputNotWritten : kOutputNotNamed;
    if (runFile.file)
    {
        // NOTE: a stream still pending replaces its target only when kept and complete; any
        // other stream (the committed run log, a device) already writes the target itself.
        const bool isPending = gIsPendingReplacement(runFile.file);
        const bool isClosed = gCloseStream(runFile.file, outcome.isVerdictWritten);
        if (isPending)
            fileOutcome = isClosed && outcome.isVerdictWritten ? kOutputWritten : kOutputNotWritten;
        else
            fileOutcome = isClosed ? kOutputWritten : kOutputIncomplete;
        if (!isClosed)
        {
            runFile.file = nullptr;
            outcome.isFileCloseFailed = true;
            const CStringU line = gErrorKindPrefix(kErrorPlain) +
                                  gFormat(gTranslateU(kTextCantClose), CStringU(runFile.path.c_str()));
            gSetMessageHighlight(kHighlightRed);
            gRunLogLine(line);
            gNoteRunError(line);
            ++gErrorCount;
        }
    }
    runFile.file = nullptr;
    runFile.path.clear();
    return fileOutcome;
}

// The status a file row shows for what the run did with its output file: "Done" for a file
// the run put in place ("Closed" when the user stopped the run, whose log ends there), and
// otherwise a text that says the file was not written by this run.
void gShowOutputStatus(const TRunOutcome& outcome, int slot, int controlId)
{
    switch (outcome.outputs[slot])
    {
    case kOutputNotNamed:
        return;
    case kOutputWritten:
        gSetVerificationField(outcome.isCanceled ? kTextClosed : kTextDone, controlId);
        return;
    case kOutputNotWritten:
        gSetVerificationField(kTextNotWritten, controlId);
        return;
    case kOutputIncomplete:
        gSetVerificationField(kTextIncomplete, controlId);
        return;
    default:
        assert(false && "unknown output outcome");
        return;
    }
}

// Calls the stage when it is given: an absent stage does nothing.
template <class TStage, class... TArgs> void gCallStage(const TStage& stage, TArgs&&... args)
{
    if (stage)
        stage(std::forward<TArgs>(args)...);
}

void gReportVerdict(const TRunStages& stages, bool postIteration, TRunOutcome& outcome)
{
    if (!stages.reportFinalResult)
        return;
    stages.reportFinalResult(postIteration);
    outcome.isVerdictWritten = true;
}

// The options of the run from its command line, reported in the log and the window.
void gTakeOptions(TArgumentVector& argv, TCommandLineSetup* setup)
{
    gBetweenStages();
    gProcessCommandLine(argv, setup);
    gReportEngineConfiguration();
    gUpdateVerificationWindow();
}

// What the reduction found: whether the totals of the two netlists agree, and whether it
// optimized a whole network away.
struct TReductionOutcome
{
    bool countsOk = true;
    bool deadNetworks = false;
};

// Both netlists read and flattened, the totals before and after the reduction passes, and the
// flat netlists written between them.
TReductionOutcome gLoadAndReduce(TCommandLineSetup* setup, const TRunStages& stages)
{
    gBetweenStages();
    assert(stages.loadNetlists);
    stages.loadNetlists(setup);
    gCallStage(stages.settleCellPins);
    gCommitRunLog();

    gBetweenStages();
    gCallStage(stages.reportMergeModels);
    const EngineOptions& options = gEngineOptions;
    TReductionOutcome outcome;
    if (options.optimizeNetwork || options.seriesMerge)
        gCallStage(stages.reportTotals, outcome.countsOk, true);
    gCallStage(stages.shortSoftConnections);
    if (options.optimizeNetwork)
        gCallStage(stages.mergeDevices, outcome.deadNetworks);
    if (options.writeFlatLayout)
        gCallStage(stages.writeFlatNetlist, gRunFiles[kRunFileLayout], gRunFiles[kRunFileFlatLayout]);
    if (options.writeFlatSchematic)
        gCallStage(stages.writeFlatNetlist, gRunFiles[kRunFileSchematic], gRunFiles[kRunFileFlatSchematic]);
    if (!outcome.deadNetworks && options.seriesMerge)
        gCallStage(stages.mergeSeriesMosfets);
    gCallStage(stages.reportTotals, outcome.countsOk, false);
    return outcome;
}

// A run whose networks were optimized away, or whose totals differ, ends here with its verdict.
void gStopOnBadTotals(const TRunStages& stages, const TReductionOutcome& reduction, TRunOutcome& outcome)
{
    if (reduction.deadNetworks)
    {
        gCallStage(stages.reportAllOptimizedAway);
        gReportVerdict(stages, false, outcome);
        throw std::runtime_error(kDeadNetworksText);
    }
    if (!reduction.countsOk)
    {
        gRunLogLine(gTranslateU(kTextCountMismatch));
        gReportVerdict(stages, false, outcome);
        throw std::runtime_error(kCountMismatchText);
    }
}

// With fast iteration, the node classes split by fanout; a bad class found then ends the run.
void gSplitByFanout(const TRunStages& stages)
{
    gBetweenStages();
    if (!gEngineOptions.fastIteration)
        return;
    gCallStage(stages.splitNodeClassesByFanout);
    gRunContinueCheck();
    bool countsOk = true;
    gCallStage(stages.reportBadClasses, countsOk);
    if (!countsOk)
        throw std::runtime_error(kFanoutErrorText);
}

// The prematch file, the pairs of namesake ports, the iteration to a stable partition (and
// the forcing of those pairs), the classification, the class summary and the matching
// results; returns whether the summary found every class matched.
bool gIterateAndClassify(const TRunStages& stages)
{
    gBetweenStages();
    const int details = kMaskScreenDetails | kMaskFileDetails;
    gOutputMessage(details, true, CStringU());
    gOutputMessage(details, true, gTranslateU(kTextDetailedBanner));
    gOutputMessage(details, true, CStringU());

    if (gEngineOptions.prematchGiven)
        gCallStage(stages.readPrematchFile, gRunFiles[kRunFilePrematch]);
    gCallStage(stages.findPortPairs);
    gCallStage(stages.beginIteration);
    gCallStage(stages.closeNodeNameTables);

    gRunLogLine(CStringU());
    gRunLogLine(gTranslateU(kTextIterating));

    bool summaryDone = true;
    gCallStage(stages.iterateUntilStable);
    gCallStage(stages.classifyAllClasses);
    gCallStage(stages.reportClassSummary, summaryDone, false);
    gCallStage(stages.writeMatchingResults, 1);
    return summaryDone;
}

// When classes are left unmatched: detailed trial matching (unless a class that cannot match
// exists or the user declines), then the class summary and matching results again. Returns
// whether the verdict comes after post-iteration matching.
bool gMatchAfterIteration(const TRunStages& stages, bool summaryDone)
{
    gRunContinueCheck();
    if (summaryDone)
        return false;
    bool doTrial = true;
    bool skip = false;
    gAskDetailedTrialMatching(stages, doTrial, skip);
    if (skip || !doTrial)
        return true;
    gOutputMessage(kMaskScreenDetails | kMaskFileDetails, true,
                   gFormat(kBannerFormat, gTranslateU(kTextPostIteration)));
    bool trialDone = false;
    gCallStage(stages.detailedTrialMatching, trialDone);
    if (!trialDone)
        return true;
    gCallStage(stages.reportClassSummary, summaryDone, true);
    gCallStage(stages.writeMatchingResults, 2);
    if (!summaryDone)
        gCallStage(stages.reportUnconnectedAutomorphism);
    return true;
}

// The stages of a run between the engine reset and the common end, in their fixed order; the
// outcome notes the verdict once it is written.
void gRunStages(TArgumentVector& argv, TCommandLineSetup* setup, const TRunStages& stages,
                long long startSeconds, TRunOutcome& outcome)
{
    gTakeOptions(argv, setup);
    gStopOnBadTotals(stages, gLoadAndReduce(setup, stages), outcome);
    gSplitByFanout(stages);
    const bool summaryDone = gIterateAndClassify(stages);
    const bool postIteration = gMatchAfterIteration(stages, summaryDone);
    gCallStage(stages.reportPinsWithoutNamesake);
    gReportVerdict(stages, postIteration, outcome);
    gRunContinueCheck();
    gRunLogLine(gFormatRunTime(gRunClock() - startSeconds));
}

// The end of a canceled run: the Result field and the run log say so.
void gReportCancel(const TRunStages& stages)
{
    gSetVerificationField(kTextCanceled, kFieldResult);
    gRunLogLine(CStringU());
    gRunLogLine(CStringU());
    gSetMessageHighlight(kHighlightBlue);
    gRunLogLine(gTranslateU(kTextCanceled));
    gCallStage(stages.closeNodeNameTables);
}

// The end of any other run: the totals of errors and warnings in the run log, when there are
// any, and in the window's Note unless the run showed a note of its own.
void gReportErrorTotals()
{
    if (gErrorCount != 0 || gWarningCount != 0)
    {
        gRunLogLine(CStringU());
        gRunLogLine(gFormat(kTotalsFormat, gErrorCount,
                            gTranslateU(gErrorCount == 1 ? kTextError : kTextErrors), gWarningCount,
                            gTranslateU(gWarningCount == 1 ? kTextWarning : kTextWarnings)));
    }
    if (gRunMode == kRunModeCommandLine || gRunNoteShown || !gCanWriteWindow())
        return;
    const int errors = gErrorCount;
    const int warnings = gWarningCount;
    gSetVerificationField(
        TUiText([errors, warnings] { return gFormat(gTranslateU(kTextNoteTotals), errors, warnings); }),
        kFieldNote);
    gRunNoteShown = true;
}

// Frees what the run held: the reader's pool, the engine's data and the option model lists.
void gFreeRunData(const TRunStages& stages)
{
    gSpcMemFreeAll();
    gCallStage(stages.freeEngineData);
    gEngineOptions.ClearModelLists();
}

// Both progress bars at their end, drawn.
void gEndProgress()
{
    gSetOverallProgress(kOverallProgressEnd);
    if (gCanWriteWindow())
    {
        gSetCurrentProgress(100);
        gPumpMessages();
    }
}

// Passes into the outcome what the run-state globals hold of the run, leaving them for the
// next: the files still being read, the errors, the run's status (a stop that set none is a
// fatal error), and the exit status of a command-line run, which needs the whole outcome.
void gPassOnResults(TRunOutcome& outcome)
{
    outcome.readingStatusFields = std::exchange(gReadingStatusFields, {});
    outcome.errors = std::exchange(gRunErrors, {});
    const int status = std::exchange(gRunStatus, kStatusPending);
    outcome.status = status == kStatusPending || status == kStatusRunning ? kStatusFatalError : status;
    outcome.consoleWriteError = gConsoleWriteError();
    const bool isComplete =
        outcome.isVerdictWritten && !outcome.isFileCloseFailed && outcome.consoleWriteError == 0;
    outcome.exitStatus = isComplete ? kExitVerdict : kExitNoVerdict;
}

} // namespace

TRunStages& gDefaultRunStages()
{
    static TRunStages stages = []
    {
        TRunStages built;
        built.closeNodeNameTables = []
        {
            for (int side = 0; side < kSideCount; ++side)
            {
                gCloseElementNameTable(static_cast<NetlistSide>(side));
                gCloseNodeNameTable(static_cast<NetlistSide>(side));
            }
        };
        built.classMismatchFound = [] { return gClassMismatchFound; };
        built.freeEngineData = gFreeModelData;
        gAddNetlistStages(built);
        gInstallEngineStages(built);
        gAddReportStages(built);
        return built;
    }();
    return stages;
}

TRunOutcome gRunVerification(TArgumentVector& argv, TCommandLineSetup* setup)
{
    return gRunVerificationWith(argv, setup, gDefaultRunStages());
}

TRunOutcome gRunVerificationWith(TArgumentVector& argv, TCommandLineSetup* setup, const TRunStages& stages)
{
    const TPipeSignalIgnored pipeSignalIgnored;
    const long long startSeconds = gRunClock();
    gRunNoteShown = false;
    gRunInProgress = true;
    gRunCanceled = false;
    if (setup && setup->busyFlag)
        *setup->busyFlag = true;
    gMessageHighlight = 0;

    gRunStatus = kStatusRunning;

    TRunOutcome outcome;
    try
    {
        gRunContinueCheck();
        gRunAppIdle(0);
        gResetEngineState();
        gRunStages(argv, setup, stages, startSeconds, outcome);
    }
    catch (...)
    {
        // NOTE: whatever stopped the run, it ends through the common end below, so that the
        // run's files are closed and gRunInProgress is cleared.
        gNoteStop(outcome);
    }

    gRunInProgress = false;
    if (setup && setup->busyFlag)
        *setup->busyFlag = false;
    gFinishRun(stages, outcome);
    return outcome;
}

void gFinishRun(const TRunStages& stages, TRunOutcome& outcome)
{
    const TWaitCursorGuard waitCursor;
    // NOTE: no cancel arrives now: gCancelRun acts only while the run is in progress.
    outcome.isCanceled = std::exchange(gRunCanceled, false);
    if (outcome.isCanceled)
        gReportCancel(stages);
    else
        gReportErrorTotals();
    gCloseRunFiles(stages, outcome);
    // NOTE: the file rows say what the run did with each output once it is known: an output
    // that is open at the end of a run that stopped is removed, not put in place.
    if (gRunMode != kRunModeCommandLine)
    {
        gShowOutputStatus(outcome, kRunFileOutput, kFieldOutputStatus);
        gShowOutputStatus(outcome, kRunFileMatchingResults, kFieldMatchingResultsStatus);
    }
    gFreeRunData(stages);
    gEndProgress();
    gPassOnResults(outcome);
}

void gCloseRunFiles(const TRunStages& stages, TRunOutcome& outcome)
{
    gCommitRunLog();
    gForgetOutputFiles();
    gCloseAtEnd(gRunFiles[kRunFileLayout], outcome);
    gCloseAtEnd(gRunFiles[kRunFileSchematic], outcome);
    for (int slot : {kRunFileOutput, kRunFileMatchingResults, kRunFilePrematch, kRunFileElementDefs,
                     kRunFileFlatLayout, kRunFileFlatSchematic})
    {
        const int fileOutcome = gCloseAtEnd(gRunFiles[slot], outcome);
        const bool isOutput = slot == kRunFileOutput || slot == kRunFileMatchingResults ||
                              slot == kRunFileFlatLayout || slot == kRunFileFlatSchematic;
        outcome.outputs[slot] = isOutput ? fileOutcome : kOutputNotNamed;
    }
    if (stages.releaseReader)
        stages.releaseReader();
    gRunFiles[kRunFileLog].path.clear();
}

void gPumpRunMessages()
{
    if (gRunMode == kRunModeCommandLine)
        return;
    gPumpMessages();
}

bool gAskContinueOnCountMismatch()
{
    if (gEngineOptions.continueOnCountMismatch || gRunMode != kRunModeInteractive)
        return true;
    const CStringU text = gTranslateU(kTextCountsDontMatch) + "\r\n\r\n" + gTranslateU(kTextContinueQuestion);
    if (gCanWriteWindow())
    {
        gRunNoteShown = true;
        gSetVerificationField(kTextMismatchNote, kFieldNote);
    }
    const bool yes = gAskYesNo(text, true);
    if (yes)
        gEngineOptions.continueOnCountMismatch = true;
    return yes;
}

void gAskDetailedTrialMatching(const TRunStages& stages, bool& doTrial, bool& skip)
{
    if (stages.classMismatchFound && stages.classMismatchFound())
    {
        skip = true;
        return;
    }
    if (gEngineOptions.trialMatchWithoutAsking || gRunMode != kRunModeInteractive)
    {
        doTrial = true;
        skip = false;
        return;
    }
    const CStringU text = gFormat(gTranslateU(kTextAutomorphQuestion), kProductName) + "\n";
    if (gAskYesNo(text, true))
    {
        doTrial = true;
        skip = false;
    }
    else
        skip = true;
}

bool gIsRunInProgress()
{
    return gRunInProgress;
}

bool gWasRunCanceled()
{
    return gRunCanceled;
}

CStringU gFormatRunTime(long long seconds)
{
    if (seconds < 0)
        seconds = 0;
    return gFormat(gTranslateU(kTextRunTime), static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
}

TRunClock gSetRunClock(TRunClock clock)
{
    const TRunClock previous = gRunClock;
    gRunClock = clock ? clock : gCalendarSeconds;
    return previous;
}
