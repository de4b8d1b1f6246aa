// The output files of a run: the check that no output is an input or another output, and
// their opening. See OutputFiles.h.
#include "run/OutputFiles.h"

#include "context/FormatReport.h"
#include "context/OutputRouter.h"
#include "context/OutputServices.h"
#include "context/RunFiles.h"
#include "context/RunState.h"
#include "netlist/NetlistLoader.h"
#include "strings/Translate.h"

#include <array>
#include <stdexcept>
#include <sys/stat.h>

namespace
{

// One file of the run and how a message names it.
struct TRunFileRole
{
    RunFileSlot slot;
    const char16_t* name; // an option, or a translated description
};

constexpr std::array<TRunFileRole, 4> kInputs = {{
    {kRunFileLayout, u"__$$Translatable$$_layout netlist"},
    {kRunFileSchematic, u"__$$Translatable$$_schematic netlist"},
    {kRunFileElementDefs, u"-e"},
    {kRunFilePrematch, u"-p"},
}};

// In the order they are checked and opened.
constexpr std::array<TRunFileRole, 4> kOutputs = {{
    {kRunFileOutput, u"-o"},
    {kRunFileMatchingResults, u"-l"},
    {kRunFileFlatLayout, u"-t"},
    {kRunFileFlatSchematic, u"-h"},
}};

CStringU gRoleName(const TRunFileRole& role)
{
    return role.name[0] == u'-' ? CStringU(role.name) : gTranslateU(role.name);
}

CStringU gPathOf(RunFileSlot slot)
{
    return CStringU::FromRaw(gRunFiles[slot].path);
}

// An input as the run reads it: a netlist by its path against the setup's folder, an
// option file by the stream the parser opened.
TFileIdentity gInputIdentity(const TRunFileRole& role, const CStringU& setupFolder)
{
    const RunFileRec& runFile = gRunFiles[role.slot];
    if (runFile.file != nullptr)
        return gStreamIdentity(runFile.file);
    if (role.slot == kRunFileLayout || role.slot == kRunFileSchematic)
        return gFileIdentity(gNetlistFullPath(setupFolder, gRunFiles[role.slot].path));
    return gFileIdentity(gPathOf(role.slot));
}

// A file whose text a program reads as it comes or afterwards, where lines of two writers
// would mix: a regular file, a pipe or a socket (not a device).
bool gIsReadByAProgram(mode_t mode)
{
    return S_ISREG(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// Whether the output is the file the console writes the run log into and a program reads:
// a pipe, a socket or a regular file (/dev/stdout, /dev/fd/1, or the file's own name).
// Not in a window run, nor with -Q, where the run log stays off the console; and a device
// such as /dev/null or a terminal may take both.
bool gIsConsoleFile(const TFileIdentity& output)
{
    if (gRunMode != kRunModeCommandLine || (gVerbosity & kVerbosityQuiet) != 0 || !output.exists)
        return false;
    struct stat console;
    if (fstat(fileno(gGetConsoleStream()), &console) != 0 || !gIsReadByAProgram(console.st_mode))
        return false;
    return console.st_dev == output.device && console.st_ino == output.inode;
}

[[noreturn]] void gRefuse(const TRunFileRole& output, const TRunFileRole& other)
{
    gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextOutputIsInput), gPathOf(output.slot), gRoleName(output),
                   gPathOf(other.slot), gRoleName(other));
    throw std::runtime_error(kFatalErrorText); // not reached: kind 8 throws
}

[[noreturn]] void gRefuseConsole(const TRunFileRole& output)
{
    gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextOutputIsConsole), gPathOf(output.slot),
                   gRoleName(output));
    throw std::runtime_error(kFatalErrorText); // not reached: kind 8 throws
}

void gCheckOutputs(const CStringU& setupFolder)
{
    for (std::size_t i = 0; i < kOutputs.size(); ++i)
    {
        const TRunFileRole& output = kOutputs[i];
        if (!gRunFiles[output.slot].HasPath())
            continue;
        const TFileIdentity identity = gFileIdentity(gPathOf(output.slot));
        for (const TRunFileRole& input : kInputs)
        {
            if (gRunFiles[input.slot].HasPath() && gIsSameFile(identity, gInputIdentity(input, setupFolder)))
                gRefuse(output, input);
        }
        if (gIsConsoleFile(identity))
            gRefuseConsole(output);
        // NOTE: a device takes any number of outputs; two outputs into one pipe would mix.
        if (identity.exists && !identity.isRegular && !identity.isPipe)
            continue;
        for (std::size_t j = 0; j < i; ++j)
        {
            const TRunFileRole& earlier = kOutputs[j];
            if (gRunFiles[earlier.slot].HasPath() &&
                gIsSameFile(identity, gFileIdentity(gPathOf(earlier.slot))))
                gRefuse(output, earlier);
        }
    }
}

} // namespace

void gOpenRunOutputFiles(const CStringU& setupFolder)
{
    gForgetOutputFiles();
    gCheckOutputs(setupFolder);
    for (const TRunFileRole& output : kOutputs)
    {
        RunFileRec& runFile = gRunFiles[output.slot];
        if (!runFile.HasPath() || runFile.file != nullptr)
            continue;
        // The run log is the run's own record and grows as the run goes: in a temporary while
        // the netlists are read, in its target's place once they are (gCommitRunLog), so
        // that a log named like a file the netlists include cannot empty it before it is
        // read. The others replace their target only when complete.
        const CStringU path = gPathOf(output.slot);
        runFile.file = gOpenReplacingFile(path, output.slot == kRunFileOutput);
        gNoteOutputFile(gFileIdentity(path), path, gRoleName(output));
    }
}

void gCommitRunLog()
{
    gCommitReplacingFile(gRunFiles[kRunFileOutput].file);
}
