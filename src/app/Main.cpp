// Program entry of zmc64. An engine command line runs one comparison without a window and
// exits with 0 after a verdict, 2 without one; it never initialises the toolkit and needs
// no display. Every other start opens the window application, which lives in a library of its
// own (app/WindowLibrary.h): only such a start loads it, and with it the toolkit.
//
// NOTE: a command-line run is classified before anything looks for a running window
// instance, so it is never refused because a window instance runs.
#include "app/CommandLineStart.h"
#include "app/WindowLibrary.h"
#include "platform/HeapTuning.h"
#include "platform/StandardStreams.h"

#include <cstdio>

int main(int argc, char** argv)
{
    gKeepStandardDescriptorsTaken();
    gRestoreOwnTunables();
    gTuneHeapForLargeModels();
    TArgumentVector arguments = gProgramArguments(argc, argv);
    const TStartKind kind = gClassifyCommandLine(arguments);
    // NOTE: only a comparison of large netlists gains by the huge-page heap; the window
    // application is not started again at all, so the programs it starts (the help viewer,
    // the sibling tools) inherit the environment as the user gave it.
    if (kind == kStartCommandLine && gCommandLineNetlistBytes(arguments) >= kHugePageHeapLeastNetlistBytes)
        gRestartWithHugePageHeap(argv);

    switch (kind)
    {
    case kStartCommandLine:
        return gRunCommandLine(arguments);
    case kStartHelp:
    case kStartVersion:
        return gPrintHelpOrVersion(kind);
    case kStartWindow:
    case kStartSetupFile:
        return gRunWindowApplicationFromLibrary(argc, argv, gPlanWindowStart(arguments));
    default:
        std::fputs("Internal error: unknown start kind\n", stderr);
        return 2;
    }
}
