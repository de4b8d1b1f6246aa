// Program entry of zmc64. An engine command line runs one comparison without a window and
// exits with 0 after a verdict, 2 without one. Every start that would open the window
// application prints the usage line and says that this build has none (exit status 2).
//
// NOTE: a command-line run is classified before anything looks for a running window
// instance, so it is never refused because a window instance runs.
#include "app/CommandLineStart.h"

#include <cstdio>

namespace
{

const char* const kUsage = "Usage: %s <layout_netlist> <schematic_netlist> [options]\n";
const char* const kNoWindow = "This build of zmc64 has no window application; give an engine command line.\n";

} // namespace

int main(int argc, char** argv)
{
    TArgumentVector arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(CStringU(argv[i]).ToWide());

    switch (gClassifyCommandLine(arguments))
    {
    case kStartCommandLine:
        return gRunCommandLine(arguments);
    case kStartWindow:
    case kStartSetupFile:
        std::printf(kUsage, "zmc64");
        std::fputs(kNoWindow, stdout);
        return 2;
    default:
        std::fputs("Internal error: unknown start kind\n", stderr);
        return 2;
    }
}
