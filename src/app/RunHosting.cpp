// The start of a run from the window application and the rule of closing during a run.
#include "app/RunHosting.h"

#include "context/RunState.h"
#include "run/RunDriver.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <filesystem>
#include <set>
#include <string>

namespace
{

const char16_t* const kTextCloseDuringRun = u"__$$Translatable$$_The iteration process is running. Results "
                                            u"will be lost\n\nDo you really want to quit ZMC?";

const char16_t* const kTextEarlierRunOutput =
    u"__$$Translatable$$_%s\n\nwas not written by the last run, which stopped before it was complete: the "
    u"file is an earlier run's.\n\nOpen it anyway?";

// The outputs of a setup with the run file slot each is written from.
struct TRunOutput
{
    int TSetupFiles::*enable;
    CStringU TSetupFiles::*path;
    int slot;
};

constexpr TRunOutput kRunOutputs[] = {
    {&TSetupFiles::outputEnable, &TSetupFiles::outputFile, kRunFileOutput},
    {&TSetupFiles::nodeElementListEnable, &TSetupFiles::nodeElementList, kRunFileMatchingResults},
    {&TSetupFiles::flatLayoutEnable, &TSetupFiles::flatLayoutNetlist, kRunFileFlatLayout},
    {&TSetupFiles::flatSchematicEnable, &TSetupFiles::flatSchematicNetlist, kRunFileFlatSchematic},
};

// The canonical paths of the files the last run naming them did not write.
std::set<std::string>& gEarlierRunOutputs()
{
    static std::set<std::string> paths;
    return paths;
}

// The path absolute, with symbolic links, "." and ".." resolved where they exist, so that
// two names of one file compare equal.
std::string gCanonicalPath(const CStringU& path)
{
    std::error_code error;
    const std::filesystem::path native(gGetUnixFileName(path));
    const std::filesystem::path absolute = std::filesystem::absolute(native, error);
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : canonical).string();
}

// What the run driver gets of the setup: its folder (the base of relative -e and -p
// files), its path (named in the output file) and its busy flag.
TCommandLineSetup gRunDriverSetup(TSetup& setup)
{
    TCommandLineSetup runSetup;
    runSetup.folder = CStringU(setup.files->setupFolder);
    runSetup.documentPath = setup.path;
    runSetup.busyFlag = &setup.runInProgress;
    return runSetup;
}

} // namespace

bool gStartVerification(TSetup* setup, TRunWindows& windows, TRunOutcome& outcome)
{
    if (!setup || !setup->files)
        return false;
    // NOTE: the engine's state is one set of globals; a run started from a window event
    // while another run pumps would destroy the first run's data under it.
    if (gRunInProgress)
        return false;
    outcome = TRunOutcome();

    // NOTE: the window that follows runs shows this run from its start, whatever ends it:
    // while the checks of its files ask about them, and after a refusal or an error, no
    // earlier run's files, verdict or lines are in view.
    TVerificationWindow* window = gRunFollowingWindow(windows);
    if (window)
        window->StartRun(*setup->files);
    if (gRunMode == kRunModeInteractive && windows.IsOwnWindowActive())
    {
        windows.ShowMainWindow();
        if (window)
            window->BringToFront();
    }
    TRunFileAccess files;
    TUiText refusal;
    if (!gCheckRunFiles(setup, files, windows.EditorDocuments(), &refusal))
    {
        // NOTE: the window may have gone while a question was asked.
        if (window && windows.VerificationWindow() == window)
            window->RefuseRun(refusal);
        return false;
    }

    TArgumentVector argv;
    if (setup->BuildCommandArgs(argv))
    {
        TCommandLineSetup runSetup = gRunDriverSetup(*setup);
        outcome = gRunVerification(argv, &runSetup);
        gNoteRunOutputs(*setup->files, outcome);
        // NOTE: the window may have been closed during the run; the one registered now, if
        // any, is the one the run wrote into.
        if (TVerificationWindow* shown = windows.VerificationWindow(); shown && shown == window)
            shown->EndRun(outcome);
    }
    else if (window)
    {
        window->RefuseRun(TUiText());
        window->Hide();
    }
    return true;
}

void gNoteRunOutputs(const TSetupFiles& files, const TRunOutcome& outcome)
{
    for (const TRunOutput& output : kRunOutputs)
    {
        const CStringU& stored = files.*output.path;
        if (!(files.*output.enable) || stored.IsEmpty())
            continue;
        const std::string path = gCanonicalPath(gResolvePath(CStringU(files.setupFolder), stored));
        switch (outcome.outputs[output.slot])
        {
        case kOutputWritten:
        case kOutputIncomplete:
            gEarlierRunOutputs().erase(path);
            break;
        case kOutputNotWritten:
            gEarlierRunOutputs().insert(path);
            break;
        default:
            break;
        }
    }
}

bool gIsEarlierRunOutput(const CStringU& path)
{
    return !path.IsEmpty() && gEarlierRunOutputs().count(gCanonicalPath(path)) != 0 && gFileExists(path);
}

CStringU gEarlierRunOutputQuestion(const CStringU& path)
{
    return gFormat(gTranslateU(kTextEarlierRunOutput), path);
}

TVerificationWindow* gRunFollowingWindow(TRunWindows& windows)
{
    return gRunMode == kRunModeCommandLine ? nullptr : windows.VerificationWindow();
}

void gShowStartingRun(TRunWindows& windows, const TSetupFiles& files)
{
    if (TVerificationWindow* window = gRunFollowingWindow(windows))
        window->StartRun(files);
}

void gShowRefusedRun(TRunWindows& windows, const TSetupFiles& files, const TUiText& reason)
{
    if (TVerificationWindow* window = gRunFollowingWindow(windows))
    {
        window->StartRun(files);
        window->RefuseRun(reason);
    }
}

TCloseDuringRun gDecideCloseDuringRun(bool runInProgress, bool runCanceled)
{
    if (!runInProgress)
        return kCloseNow;
    return runCanceled ? kCloseAfterRun : kCloseAsk;
}

CStringU gCloseDuringRunQuestion()
{
    return gTranslateU(kTextCloseDuringRun);
}
