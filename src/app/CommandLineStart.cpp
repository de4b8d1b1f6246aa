// The command-line half of the program's start: classifying the arguments as the window
// application's start-up does, and running a comparison in run mode 2.
#include "app/CommandLineStart.h"

#include "context/OutputRouter.h"
#include "context/RunFiles.h"
#include "context/RunState.h"
#include "netlist/NetlistLoader.h"
#include "run/RunDriver.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Search.h"
#include "util/Path.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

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

const char16_t* const kTextArgumentListError = u"__$$Translatable$$_Error processing argument list:\n\n";
const char16_t* const kTextVdbArgumentsIgnored =
    u"__$$Translatable$$_\n\nHas been identified as a VDB file.\nNo additional arguments are required.\n\n"
    u"Subsequent arguments will be ignored.";
const char16_t* const kTextConsoleLost =
    u"__$$Translatable$$_zmc64: the run log could not be written to standard output: %s";

// Each error of the run on standard error, its first line after the program's name, unless
// its lines reached standard error already: written to the console while that is the file
// standard error writes into (a terminal, or "2>&1"), where a second copy would only repeat
// it.
void gWriteErrorsToStandardError(const std::vector<TRunError>& errors)
{
    const bool isConsoleStandardError =
        gIsSameFile(gStreamIdentity(gGetConsoleStream()), gStreamIdentity(stderr));
    for (const TRunError& error : errors)
    {
        if (!error.isOnConsole || !isConsoleStandardError)
            std::fprintf(stderr, "zmc64: %s\n", error.text.GetUtf8());
    }
    std::fflush(stderr);
}

} // namespace

TArgumentVector gProgramArguments(int argc, char** argv)
{
    TArgumentVector arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(gWideFromBytes(argv[i]));
    return arguments;
}

TStartKind gClassifyCommandLine(const TArgumentVector& argv)
{
    // NOTE: "--help" and "--version" are answered wherever they stand, as every command
    // answers them; no netlist and no value of an option begins with "--", so no comparison
    // is lost to them.
    for (std::size_t i = 1; i < argv.size(); ++i)
    {
        if (argv[i] == u"--help")
            return kStartHelp;
        if (argv[i] == u"--version")
            return kStartVersion;
    }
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

int gPrintHelpOrVersion(TStartKind kind)
{
    const CStringU text = kind == kStartHelp ? gCommandLineHelpText() : gCommandLineVersionLine() + "\n";
    const bool isWritten = std::fputs(text.GetUtf8(), stdout) >= 0;
    return std::fflush(stdout) == 0 && isWritten ? 0 : 2;
}

TWindowStartPlan gPlanWindowStart(const TArgumentVector& argv)
{
    TWindowStartPlan plan;
    plan.kind = gClassifyCommandLine(argv);
    if (plan.kind != kStartWindow && plan.kind != kStartSetupFile)
        return plan;
    if (argv.size() < 2)
        return plan;
    const CStringU first(argv[1]);
    const CStringU extension = gLowerExtension(first);
    if (plan.kind == kStartSetupFile)
    {
        plan.file = first;
        plan.fileKind = kDocSetup;
        plan.extraArgumentsIgnored = argv.size() > 2;
    }
    else if (extension.EqualsA("sp") || extension.EqualsA("spc"))
    {
        plan.file = first;
        plan.fileKind = kDocSpice;
    }
    return plan;
}

CStringU gExtraArgumentsMessage(const CStringU& argument)
{
    CStringU text = gTranslateU(kTextArgumentListError);
    text += argument;
    text += gTranslateU(kTextVdbArgumentsIgnored);
    return text;
}

std::uint64_t gCommandLineNetlistBytes(const TArgumentVector& argv)
{
    std::uint64_t bytes = 0;
    for (const CStringU& path : gCommandLineNetlistPaths(argv))
    {
        struct stat status;
        const CStringU read = gNetlistFullPath(CStringU(), path.GetRaw());
        if (stat(read.GetRaw().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            bytes += static_cast<std::uint64_t>(status.st_size);
    }
    return bytes;
}

int gRunCommandLine(TArgumentVector& argv)
{
    gRunMode = kRunModeCommandLine;
    // NOTE: standard output whose reader has gone (a pipe into "head" or "grep -q") is a
    // failed write, not the end of the process: the run goes on to write its files.
    std::signal(SIGPIPE, SIG_IGN);
    gRemoveTemporariesOnSignals();
    TCommandLineSetup setup = gMakeCommandLineSetup(argv);
    const TRunOutcome outcome = gRunVerification(argv, &setup);
    gWriteErrorsToStandardError(outcome.errors);
    if (outcome.consoleWriteError != 0)
    {
        const CStringU line =
            gFormat(gTranslateU(kTextConsoleLost), std::strerror(outcome.consoleWriteError));
        std::fprintf(stderr, "%s\n", line.GetUtf8());
    }
    return outcome.exitStatus;
}
