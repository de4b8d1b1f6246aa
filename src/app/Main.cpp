// Program entry of zmc64. An engine command line runs one comparison without a window and
// exits with 0 after a verdict, 2 without one. Every start that would open the window
// application prints the usage line and says that this build has none (exit status 2).
//
// NOTE: a command-line run is classified before anything looks for a running window
// instance, so it is never refused because a window instance runs.
#include "app/CommandLineStart.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <cstdio>

namespace
{

const char16_t* const kTextUsage =
    u"__$$Translatable$$_Usage: %s <layout_netlist> <schematic_netlist> [options]";
const char16_t* const kTextNoWindow =
    u"__$$Translatable$$_This build of zmc64 has no window application; give an engine command line.";
const char* const kProgramName = "zmc64";

void gPrintLine(const CStringU& text)
{
    std::fwrite(text.GetUtf8(), 1, static_cast<std::size_t>(text.GetByteLength()), stdout);
    std::fputc('\n', stdout);
}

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
        gPrintLine(gFormat(gTranslateU(kTextUsage), kProgramName));
        gPrintLine(gTranslateU(kTextNoWindow));
        return 2;
    default:
        std::fputs("Internal error: unknown start kind\n", stderr);
        return 2;
    }
}
