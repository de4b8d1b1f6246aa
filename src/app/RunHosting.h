// Hosting a comparison run in the window application: the run is an ordinary call of the
// run driver on the UI thread, with the argument vector built from the setup record; the
// engine keeps the windows alive through its pumps (context/EngineUi.h), and a Stop only
// sets the cancel flag, so that "user canceled" is thrown on the engine's own stack.
//
// What a run needs of the windows is behind two small interfaces, so that the rules here
// are tested without a display: TVerificationWindow (ui/VerificationWindow.h: the window
// that shows a run's fields, bars and messages; it registers itself with the application
// while it exists) and TRunWindows (the application's own windows and documents).
#pragma once

#include "app/RunFileChecks.h"
#include "run/RunOutcome.h"
#include "setup/Setup.h"
#include "strings/CStringU.h"
#include "ui/VerificationWindow.h"

// The application's windows as a run start sees them.
class TRunWindows
{
public:
    virtual ~TRunWindows() = default;
    // The verification window, null while none exists.
    virtual TVerificationWindow* VerificationWindow() = 0;
    // True when the active window is the main window, the queue status window or the
    // verification window.
    virtual bool IsOwnWindowActive() = 0;
    // Shows the main window.
    virtual void ShowMainWindow() = 0;
    // The editor documents open in the application, which the check of a run's files may
    // close when they hold an output.
    virtual IEditorDocuments& EditorDocuments() = 0;
};

// Runs one comparison of the setup and returns true, or returns false without a run: when
// the setup has no files section, when a run is already in progress (a run never starts
// inside another), or when the check of its files refuses it (gCheckRunFiles, in every run
// mode, the one check of a run's files before it starts). outcome is left as it is when
// there is no files section or a run is in progress; otherwise it becomes a fresh record (no
// verdict, status kStatusFatalError) when the files are checked and the run's own outcome
// once the run has ended.
//
// The verification window, when it follows runs, shows this run in interactive and queue
// runs alike: it is prepared for it before its files are checked (so that a question of the
// check is asked over this run, not over an earlier one), shows the reason when the check
// refuses the run or the user declines a question, and is handed the run's outcome when it
// ends (kRunEndFailed: it shows the error that stopped the run). In an interactive run
// started while one of the application's own windows is active, the main window is shown
// and the verification window brought forward before the check. When the argument vector cannot be built
// there is no run (the verification window that follows runs shows that it did not start and is hidden) and
// the result is still true.
bool gStartVerification(TSetup* setup, TRunWindows& windows, TRunOutcome& outcome);

// The output files (-o, -l, -t, -h) whose last run did not write them: what such a file
// holds on disk is an earlier run's. gStartVerification notes after every run it hosts what
// the run did with each output of its setup (the outcome's outputs), by the file's canonical
// path; a file the run wrote is no longer one.
void gNoteRunOutputs(const TSetupFiles& files, const TRunOutcome& outcome);
// True when the path names an existing file that the last run naming it did not write.
bool gIsEarlierRunOutput(const CStringU& path);
// The question asked before such a file is opened from a setup page, translated.
CStringU gEarlierRunOutputQuestion(const CStringU& path);

// The verification window that follows runs: the one registered, unless the run is a
// command-line run; null otherwise.
TVerificationWindow* gRunFollowingWindow(TRunWindows& windows);

// Shows in the verification window that follows runs the run of the files section that is
// about to start: its files, no verdict, an empty list (TVerificationWindow::StartRun).
void gShowStartingRun(TRunWindows& windows, const TSetupFiles& files);
// Shows in the verification window that follows runs a run of the files section that did
// not start, for the reason (empty: none to give, as when the user declined to go on).
void gShowRefusedRun(TRunWindows& windows, const TSetupFiles& files, const TUiText& reason);

// What closing the main window does while a run may be in progress.
enum TCloseDuringRun : int
{
    kCloseNow = 0,      // no run: close as usual
    kCloseAsk = 1,      // a run goes on: ask; Yes stops it and closes when it has ended
    kCloseAfterRun = 2, // the run was already stopped: close when it has ended, asking nothing
};
TCloseDuringRun gDecideCloseDuringRun(bool runInProgress, bool runCanceled);

// The question asked when the main window is closed during a run.
CStringU gCloseDuringRunQuestion();
