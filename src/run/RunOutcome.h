// What a run gives back to its caller: how it ended and with which status, the exit status of a
// command-line run, what it did with each output file and which files it was still reading.
// The run driver fills the record as the run ends and returns it; the window, the queue and
// the command line read a run's results from it and from nothing else, since the run-state
// globals belong to the run in progress.
#pragma once

#include "context/RunState.h"

#include <array>
#include <vector>

// What a run did with one of its output files (-o, -l, -t, -h), known once the end of the run
// has closed it: the file rows of the verification window tell it, and a file the run did
// not write is known to be an earlier run's.
enum TOutputOutcome : int
{
    kOutputNotNamed = 0,   // the run names no such output (and every slot that is no output)
    kOutputWritten = 1,    // the run put the complete file in its place
    kOutputNotWritten = 2, // the run left the file as it was: it stopped before the file was
                           // complete, or before the file was opened
    kOutputIncomplete = 3, // the run put the file in its place but could not write all of it
};

// How a run ended, as the verification window shows it.
enum TRunEnd : int
{
    kRunEndVerdict = 0,  // the run wrote its verdict
    kRunEndCanceled = 1, // the user stopped it
    kRunEndFailed = 2,   // an error stopped it before its verdict
};

// The exit statuses of a command-line run.
inline constexpr int kExitVerdict = 0;   // the run wrote its verdict, whatever it was
inline constexpr int kExitNoVerdict = 2; // it did not, or lost the end of a file or of its run log

// The outcome of one run.
struct TRunOutcome
{
    // The RunStatus the run ended with, which the queue records: the verdict as the class
    // summary and the final result gave it (kStatusEqual to kStatusNotEqual), kStatusCanceled
    // when the user stopped the run (also after its verdict), else the ErrorKind of the error
    // that stopped it; kStatusFatalError also for a stop that names no kind.
    int status = kStatusFatalError;
    // What a command-line run of it exits with: kExitVerdict when the run wrote its verdict,
    // closed every file and delivered its run log to standard output, else kExitNoVerdict.
    int exitStatus = kExitNoVerdict;
    bool isVerdictWritten = false;  // the run wrote its verdict ("Circuits ..."), whatever it was
    bool isCanceled = false;        // the user stopped the run (also after its verdict)
    bool isFileCloseFailed = false; // a file of the run could not be closed (its end may be lost)
    // The error that stopped the run is a fault of the program, not of its input (an internal
    // error, context/Output.h, or an exception the engine does not throw itself).
    bool isInternalError = false;
    // The error (an errno value) of the first line of the run log that standard output refused,
    // 0 while it took every one (context/OutputRouter.h).
    int consoleWriteError = 0;
    std::array<int, kRunFileCount> outputs{}; // TOutputOutcome of each RunFileSlot
    // The window's status fields (kField...Status) of the files the run was still reading when
    // it ended, in the order their reading began.
    std::vector<int> readingStatusFields;
    // The errors of the run, in the order they were written (the one that stopped it last).
    std::vector<TRunError> errors;

    // The verdict when the run wrote one, else the cancel, else the error that stopped it.
    TRunEnd End() const
    {
        if (isVerdictWritten)
            return kRunEndVerdict;
        return isCanceled ? kRunEndCanceled : kRunEndFailed;
    }
};
