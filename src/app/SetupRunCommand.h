// The Run command of a setup view (F5), without its windows: the order of its steps, the
// lock on the setup file for the length of the run, and the files whose editors it closes,
// pins and refreshes.
//
// The steps, in order: the active page's leave check and the pages into the record; the
// full validation of the setup's file names; the lock on the setup file; the editors of the
// output files closed; modified editor texts saved or asked about; the verification window
// shown; the run itself; the lock released; the editors of the enabled output files that
// the run wrote refreshed. A page that refuses, a setup that is not valid, or the user's
// cancel of the modified-texts question ends the command before the run. From the moment a
// valid setup passes its checks, a verification window that exists shows this setup's run
// (its files, no verdict), so that no question of the command or of the run's file checks is
// asked over an earlier run; a setup that is not valid, or a question the user declines, is
// shown there as a run that did not start, so that the window never goes on showing an
// earlier run as this one's. The window layer supplies the steps that touch windows through
// TRunCommandHost.
//
// The lock is an advisory shared lock (flock) on the setup file, taken as the file is opened
// for reading with writers denied: a program that opens the file to write it under a lock of
// its own (as this program's text files do) is refused while the run goes on; one that takes
// no lock is not held back. The lock is released right after the run and on every other way
// out of the command, an exception included. A lock that cannot be taken is reported in an
// interactive run, and the run goes on without it.
#pragma once

#include "setup/Setup.h"
#include "strings/UiText.h"
#include "util/TextFile.h"

#include <vector>

// The steps of the Run command that need the windows.
class TRunCommandHost
{
public:
    virtual ~TRunCommandHost() = default;

    // The active page's leave check, then the pages into the record (gCheckPagesBeforeRun).
    virtual bool CheckPagesBeforeRun(TSetup& setup) = 0;
    // Closes the editors showing these files, dropping their unsaved changes, after telling
    // the user when there are any.
    virtual void CloseOutputFiles(const std::vector<CStringU>& paths) = 0;
    // Saves the modified editor texts, or asks which to save, those of the run's inputs
    // proposed; false when the user cancelled or a text could not be saved (then the run
    // does not start; the host has told the user).
    virtual bool SaveModifiedTexts(const std::vector<CStringU>& inputPaths) = 0;
    // Opens or raises the verification window, with this view as the one that started it.
    virtual void ShowVerificationWindow() = 0;
    // The verification window, when there is one, shows the setup's run as about to start
    // (its files, no verdict, no lines), so that the command's questions are asked over it.
    virtual void ShowStartingRun(TSetup& setup) = 0;
    // The setup's run does not start for the reason (the validation's message, which the
    // user has seen; empty when the user declined a question): the verification window,
    // when there is one, shows that run refused.
    virtual void ShowRefusedRun(TSetup& setup, const TUiText& reason) = 0;
    // The run itself (the application's StartVerification with the setup).
    virtual void StartVerification(TSetup& setup) = 0;
    // Refreshes the editors open on these files and brings them to the front.
    virtual void RefreshOutputEditors(const std::vector<CStringU>& paths) = 0;
    // A message with an OK button.
    virtual void ShowMessage(const CStringU& text) = 0;
};

// How the command ended.
enum TRunCommandResult : int
{
    kRunCommandRefused = 0, // a page refused or the setup is not valid: nothing ran
    kRunCommandStopped = 1, // the modified editor texts stopped the command: nothing ran
    kRunCommandRan = 2,     // the run was started (whatever its verdict)
};

// The Run command for the setup of the document whose setup file is setupPath (empty for an
// untitled document: nothing is locked).
TRunCommandResult gRunSetupCommand(TSetup& setup, const CStringU& setupPath, TRunCommandHost& host);

// The advisory lock on a setup file for the length of a run: a shared lock that refuses
// writers, held from construction to destruction.
class TSetupFileLock
{
public:
    // Takes the lock; an empty path takes none. A failure is shown in an interactive run.
    TSetupFileLock(const CStringU& path, TRunCommandHost& host);
    ~TSetupFileLock() = default;
    TSetupFileLock(const TSetupFileLock&) = delete;
    TSetupFileLock& operator=(const TSetupFileLock&) = delete;

    bool IsLocked() const { return m_file.IsOpen(); }

private:
    TTextFile m_file;
};

// The message shown when the setup file cannot be locked.
CStringU gSetupLockFailedText(const CStringU& path);

// The texts of the host's boxes (translated): the notice before output editors are closed,
// the caption and note of the list of modified editor texts, and the message for a text that
// could not be saved.
CStringU gOutputFilesClosingText();
CStringU gModifiedTextsCaption();
CStringU gModifiedTextsNote();
CStringU gTextNotSavedText(const CStringU& path);

// The run's output files resolved against the setup folder, enabled or not, in the order
// output file, flattened layout, flattened schematic, node and element list; unnamed ones
// left out, each path once. Their editors are closed before a run.
std::vector<CStringU> gRunOutputPaths(const TSetupFiles& files);
// The same files, only those whose first mention is enabled: their editors are refreshed
// after a run.
std::vector<CStringU> gEnabledRunOutputPaths(const TSetupFiles& files);
// The run's inputs whose modified editor texts are proposed for saving before a run: the
// layout netlist, the schematic netlist and the prematch file, resolved.
std::vector<CStringU> gRunInputPaths(const TSetupFiles& files);
