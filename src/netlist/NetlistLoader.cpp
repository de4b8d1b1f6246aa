// Netlist loading. See NetlistLoader.h.
#include "netlist/NetlistLoader.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/ResetHooks.h"
#include "context/RunFiles.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "netlist/Flatten.h"
#include "netlist/SpiceReader.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Path.h"

#include <cstdio>

int gOverallProgress = 0;
bool gDefinitionsSeen = false;

namespace
{

// One loading step of the overall progress bar.
void gAdvanceOverallProgress()
{
    gOverallProgress += 2;
    gSetOverallProgress(gOverallProgress);
}

void gRunLogLine(const CStringU& text)
{
    gOutputMessage(kMaskRunLog, true, text);
}

// The run file's path replaced by its file name, told apart on the schematic side when the
// layout netlist has the same name.
void gShortenNetlistPath(RunFileRec& runFile, NetlistSide side)
{
    CStringA name = gGetFileName(CStringU(runFile.path)).GetRaw();
    if (side == kSideSchematic && name == gRunFiles[kRunFileLayout].path)
        name = gFormatRaw("%s(2)", name);
    runFile.path = name;
}

// The circuit to flatten: the top level, or the subcircuit of the cell name given.
SubcktRec* gFindTopCircuit(const CStringA& cellName)
{
    if (cellName.empty())
        return gRootSubckt;
    SubcktRec* top = gSpiceFindSubckt(cellName);
    if (top == nullptr)
        gMessageNoFile(kMsgErrorNoFile, gFormat(gTranslateU(kTextNoCircuit), cellName));
    return top;
}

void gFlattenPasses(SubcktRec* top, NetlistSide side)
{
    gFlattenStepCount = 0;
    gSetCurrentProgress(0);
    gFlattenSubckt(top, 0, side);
    if (gFlattenStepCount > gProgressCount)
        gProgressCount = gFlattenStepCount;
    gRunLogLine(gTranslateU(kTextFlatteningSecondPass));
    std::fflush(stdout);
    gFlattenStepCount = 0;
    gSetCurrentProgress(0);
    gFlattenSubckt(top, 1, side);
}

void gResetLoaderState()
{
    gDefinitionsSeen = false;
    gOverallProgress = 0;
}

} // namespace

void gSpiceParseAndFlatten(RunFileRec& runFile, const CStringU& folder)
{
    const NetlistSide side = gSideOfRunFile(runFile);
    const CStringA topCell = runFile.cellName;
    if (runFile.cellName.empty() && runFile.file != nullptr)
        runFile.cellName = gSpiceFindCellNameComment(runFile.file).GetRaw();
    gSpiceResetReader(runFile, folder);

    const int statusField = side == kSideLayout ? kFieldLayoutStatus : kFieldSchematicStatus;
    if (side == kSideLayout)
        gOverallProgress = 0;
    gRunContinueCheck();

    RunFileRec& definitions = gRunFiles[kRunFileElementDefs];
    if (definitions.file != nullptr)
    {
        gSetVerificationField(gTranslateU(kTextProcessing), kFieldElementDefsStatus);
        gReadElementDefinitions(definitions);
        gSetVerificationField(gTranslateU(kTextLoadedCustomDevices), kFieldElementDefsStatus);
    }
    gAdvanceOverallProgress();

    gRunLogLine(CStringU());
    gRunLogLine(gFormat(gTranslateU(kTextParsingFile), runFile.path));
    gSetVerificationField(gTranslateU(kTextParsing), statusField);

    gShortenNetlistPath(runFile, side);
    gSpiceReadStatementPass(runFile, 0);
    gAdvanceOverallProgress();
    gSpiceReadStatementPass(runFile, 1);
    gAdvanceOverallProgress();

    if (!gDefinitionsSeen)
    {
        if (!gHaveElementDefinitions() && !gHaveCustomDefinitions())
            gWarningAt(CStringU(), 0, gTranslateU(kTextNoDevices));
        else
            gDefinitionsSeen = true;
    }
    gSpiceImplicitEmptySubckts();
    gSetVerificationField(gTranslateU(kTextFlattening), statusField);

    gCreateRootNodeClass();
    gAdvanceOverallProgress();
    gRunLogLine(gTranslateU(kTextFlatteningNetlist));
    std::fflush(stdout);

    SubcktRec* top = gFindTopCircuit(topCell);
    if (top == nullptr || top->elementLists == nullptr)
        gReportError(CStringU(), 0, kErrorPlain, gTranslateU(kTextNoTopLevel));
    gFlattenPasses(top, side);
    gSetVerificationField(gTranslateU(kTextParsedAndFlattened), statusField);

    gResetDefinitionInstanceCounts();
    gSpiceReleaseNetlist();
    gAdvanceOverallProgress();
}

void gLoadNetlists(const CStringU& setupFolder)
{
    gProgressCount = 0;
    for (int slot : {kRunFileLayout, kRunFileSchematic})
    {
        RunFileRec& runFile = gRunFiles[slot];
        const CStringU fullPath = gMakeAbsolutePath(setupFolder, CStringU(runFile.path));
        // NOTE: Verilog netlists are read through a wrapper file by the Verilog import, which
        // this build does not have; the run ends here with a clear message instead.
        if (runFile.dialect == kDialectVerilog)
            gMessageNoFile(kMsgErrorNoFile, gFormat(gTranslateU(kTextVerilogNotReadable), fullPath));
        runFile.file = gOpenFile(fullPath, CStringU("r"));
        runFile.resolvedPath = fullPath.GetRaw();
        gSpiceParseAndFlatten(runFile, gGetFileDirectory(fullPath));
    }
    gCollectAllTerminalNames();
}

void gRegisterLoaderResetHooks()
{
    gRegisterResetHook(kResetReaderState, gResetLoaderState);
}
