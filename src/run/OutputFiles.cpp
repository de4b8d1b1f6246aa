// The output files of a run: the check that no output is an input or another output, and
// their opening. See OutputFiles.h.
#include "run/OutputFiles.h"

#include "context/FormatReport.h"
#include "context/OutputServices.h"
#include "context/RunFiles.h"
#include "context/RunState.h"
#include "strings/Translate.h"
#include "util/Path.h"

#include <array>
#include <stdexcept>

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
        return gFileIdentity(gMakeAbsolutePath(setupFolder, gPathOf(role.slot)));
    return gFileIdentity(gPathOf(role.slot));
}

[[noreturn]] void gRefuse(const TRunFileRole& output, const TRunFileRole& other)
{
    gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextOutputIsInput), gPathOf(output.slot), gRoleName(output),
                   gPathOf(other.slot), gRoleName(other));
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
        if (identity.exists && !identity.isRegular)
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
