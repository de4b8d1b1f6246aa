// The start of a run from the window application and the rule of closing during a run.
#include "app/RunHosting.h"

#include "context/RunState.h"
#include "run/RunDriver.h"
#include "strings/Translate.h"

namespace
{

const char16_t* const kTextCloseDuringRun = u"__$$Translatable$$_The iteration process is running. Results "
                                            u"will be lost\n\nDo you really want to quit ZMC?";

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

bool gStartVerification(TSetup* setup, TRunWindows& windows, int& exitCode)
{
    if (!setup || !setup->files)
        return false;
    // NOTE: the engine's state is one set of globals; a run started from a window event
    // while another run pumps would destroy the first run's data under it.
    if (gRunInProgress)
        return false;
    exitCode = 0;
    TRunFileAccess files;
    if (!gCheckRunFiles(setup, files, windows.EditorDocuments()))
        return false;

    TVerificationWindow* window = windows.VerificationWindow();
    if (gRunMode == kRunModeInteractive && windows.IsOwnWindowActive())
    {
        windows.ShowMainWindow();
        if (window && window->IsAutoUpdate())
        {
            window->StartRun(*setup->files);
            window->BringToFront();
        }
    }

    TArgumentVector argv;
    if (setup->BuildCommandArgs(argv))
    {
        TCommandLineSetup runSetup = gRunDriverSetup(*setup);
        exitCode = gRunVerification(argv, &runSetup);
    }
    else if (window && window->IsAutoUpdate())
    {
        window->Hide();
    }
    return true;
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
