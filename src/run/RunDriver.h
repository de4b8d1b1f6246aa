// The run driver: the one entry into the comparison engine. gRunVerification walks the
// fixed sequence of a run (reset, options, reading both netlists, reduction, totals,
// iteration, classification, reports, post-iteration matching, verdict, run time) and
// always ends with the end-of-run clean-up gFinishRun, whether the run reached its verdict,
// stopped on a fatal error or a mismatch, or was canceled.
//
// The stages that belong to the reader, the reduction passes, the iteration and the
// reports are reached through TRunStages, so that tests can run the driver with fakes that
// leave out the stages they do not need. gDefaultRunStages holds the engine's stages.
#pragma once

#include "context/RunState.h"
#include "run/CommandLine.h"
#include "run/RunOutcome.h"

#include <functional>

// The stages of a run that live in other parts of the engine, in the order the driver calls
// them. An empty stage is skipped, except loadNetlists, which every run needs.
struct TRunStages
{
    std::function<void(const TCommandLineSetup*)> loadNetlists;   // read and flatten both netlists
    std::function<void()> settleCellPins;                         // the compared cells' pins as read
    std::function<void()> reportMergeModels;                      // the merge model lists
    std::function<void(bool& countsOk, bool first)> reportTotals; // totals before/after reduction
    std::function<void()> shortSoftConnections;
    std::function<void(bool& deadNetworks)> mergeDevices; // the reduction passes
    std::function<void(const RunFileRec& netlist, const RunFileRec& flat)> writeFlatNetlist;
    std::function<void()> mergeSeriesMosfets;
    std::function<void()> reportAllOptimizedAway;
    std::function<void(bool postIteration)> reportFinalResult; // the verdict
    std::function<void()> splitNodeClassesByFanout;
    std::function<void(bool& countsOk)> reportBadClasses;
    std::function<void(const RunFileRec& prematch)> readPrematchFile;
    std::function<void()> findPortPairs; // the compared cells' namesake pins, while the names exist
    std::function<void()> beginIteration;
    std::function<void()> closeNodeNameTables;
    std::function<void()> iterateUntilStable; // and the namesake pins forced and checked after it
    std::function<void()> classifyAllClasses;
    std::function<void(bool& summaryDone, bool second)> reportClassSummary;
    std::function<void(int section)> writeMatchingResults;
    std::function<void(bool& trialDone)> detailedTrialMatching;
    std::function<void()> reportUnconnectedAutomorphism;
    std::function<void()> reportPinsWithoutNamesake; // once the matching is done, before the verdict
    std::function<bool()> classMismatchFound;        // a class that cannot match exists
    std::function<void()> releaseReader;  // the reader's open includes and what it holds of a netlist
    std::function<void()> freeEngineData; // classes, definitions, names
};

// The engine's stages.
TRunStages& gDefaultRunStages();

// Runs one comparison with the default stages. setup may be null. Returns the run's outcome:
// its status (its verdict, the cancel or the error that stopped it) and the exit status of a
// command-line run among what the run did.
TRunOutcome gRunVerification(TArgumentVector& argv, TCommandLineSetup* setup);
// The same with the given stages.
TRunOutcome gRunVerificationWith(TArgumentVector& argv, TCommandLineSetup* setup, const TRunStages& stages);

// The end-of-run clean-up, under the wait cursor: the canceled or the totals lines and the
// window's Note, then every file of the run closed, the window's output-file statuses set by
// what the run did with each file, and all engine data freed. outcome holds whether the run
// wrote its verdict and whether an internal error stopped it; the rest of it is filled here:
// the cancel (the canceled flag is cleared), the outputs, a failed close, the files still
// being read (gReadingStatusFields emptied), the run's errors (gRunErrors emptied), its status
// (gRunStatus left kStatusPending), the console's write error and the exit status.
void gFinishRun(const TRunStages& stages, TRunOutcome& outcome);
// Closes every open file of the run, putting a complete output in its place only when the run
// wrote its verdict, records in outcome what the run did with each output and whether a close
// failed, and forgets the run files' paths.
void gCloseRunFiles(const TRunStages& stages, TRunOutcome& outcome);

// Lets a waiting window event run between stages (nothing in a command-line run); throws
// "user canceled" when the Stop command arrived.
void gPumpRunMessages();

// The count-mismatch question: true (go on) at once when continueOnCountMismatch is set or
// the run is not interactive; otherwise asks, and a Yes also sets continueOnCountMismatch.
bool gAskContinueOnCountMismatch();
// The automorph question: skip when a class that cannot match exists; otherwise trial
// matching without asking when trialMatchWithoutAsking is set or the run is not interactive.
void gAskDetailedTrialMatching(const TRunStages& stages, bool& doTrial, bool& skip);

bool gIsRunInProgress();
bool gWasRunCanceled();

// "Run time: %d:%02d (min:sec)" of a whole number of seconds.
CStringU gFormatRunTime(long long seconds);

// The calendar clock of the run time, in whole seconds; tests replace it.
using TRunClock = long long (*)();
TRunClock gSetRunClock(TRunClock clock);
