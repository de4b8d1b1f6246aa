// The command-line half of the program's start: classifying the arguments as the window
// application's start-up does, and running a comparison in run mode 2.
#include "app/CommandLineStart.h"

#include "context/RunState.h"
#include "run/RunDriver.h"
#include "strings/Utf8Search.h"
#include "util/Path.h"

namespace
{

// The setup record of a command-line run: default values, its path the first argument.
TCommandLineSetup gMakeCommandLineSetup(const TArgumentVector& argv)
{
    TCommandLineSetup setup;
    if (argv.size() > 1)
        setup.documentPath = CStringU(argv[1]);
    // NOTE: the folder stays empty, as it does for any setup never saved: every relative
    // path of the command line (both netlists, -e, -p) is taken from the working folder.
    // The folder of the first argument would resolve a second relative netlist path
    // against that folder a second time (sub/a.sp sub/b.sp would read sub/sub/b.sp).
    return setup;
}

} // namespace

TStartKind gClassifyCommandLine(const TArgumentVector& argv)
{
    if (argv.size() < 2)
        return kStartWindow;
    const CStringU first(argv[1]);
    if (first.EqualsA("-l") || first.EqualsA("-L"))
        return kStartWindow;
    if (gUtf8CompareNoCase(first.GetUtf8(), "/Embedding") == 0 ||
        gUtf8CompareNoCase(first.GetUtf8(), "-Embedding") == 0)
        return kStartWindow;
    const CStringU extension = gGetFileExtension(first);
    const char* ext = extension.GetUtf8();
    if (gUtf8CompareNoCase(ext, "vdb") == 0 || gUtf8CompareNoCase(ext, "vdo") == 0)
        return kStartSetupFile;
    if ((gUtf8CompareNoCase(ext, "spc") == 0 || gUtf8CompareNoCase(ext, "sp") == 0) && argv.size() == 2)
        return kStartWindow;
    return kStartCommandLine;
}

int gCommandLineExitStatus()
{
    return gVerdictWritten && !gRunFileCloseFailed ? 0 : 2;
}

int gRunCommandLine(TArgumentVector& argv)
{
    gRunMode = kRunModeCommandLine;
    TCommandLineSetup setup = gMakeCommandLineSetup(argv);
    gRunVerification(argv, &setup);
    return gCommandLineExitStatus();
}
