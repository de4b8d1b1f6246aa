// The command-line half of the program's start: classifying the arguments as the window
// application's start-up does, and running a comparison in run mode 2.
#include "app/CommandLineStart.h"

#include "context/RunState.h"
#include "run/RunDriver.h"
#include "strings/Utf8Search.h"
#include "util/FileSystem.h"
#include "util/Path.h"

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
    // The setup record of a command-line run holds default values; its path is the first
    // argument, so files named relative to it are also looked for beside that netlist.
    TCommandLineSetup setup;
    setup.documentPath = gMakeAbsolutePath(gGetCurrentFolder(true), CStringU(argv[1]));
    setup.folder = gGetFileDirectory(setup.documentPath);
    gRunVerification(argv, &setup);
    return gCommandLineExitStatus();
}
