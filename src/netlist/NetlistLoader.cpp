// Netlist loading. See NetlistLoader.h.
#include "netlist/NetlistLoader.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/RunFiles.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "netlist/Flatten.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceReader.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// One loading step of the overall progress bar.
void gAdvanceOverallProgress()
{
    gOverallProgress += 2;
    gSetOverallProgress(gOverallProgress);
}

// The name a netlist goes by in messages: the file name of its path, told apart on the
// schematic side when it equals the layout's name.
CStringA gShortNetlistName(const CStringA& path, NetlistSide side, const CStringA& layoutName)
{
    CStringA name = gGetFileName(CStringU::FromRaw(path)).GetRaw();
    if (side == kSideSchematic && name == layoutName)
        name = gFormatRaw("%s(2)", name);
    return name;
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

// The compared cell's ports, in header order; none for the netlist's top level.
std::vector<std::string> gCellPorts(const SubcktRec* top)
{
    std::vector<std::string> names;
    if (top != gRootSubckt)
        for (const PortMapRec* port = top->firstPort; port != nullptr; port = port->next)
            names.emplace_back(port->port->name);
    return names;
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

} // namespace

bool gSpiceParseAndFlatten(RunFileRec& runFile, const CStringU& folder)
{
    const NetlistSide side = gSideOfRunFile(runFile);
    const CStringA topCell = runFile.cellName;
    const bool isVerilog = runFile.dialect == kDialectVerilog;
    // NOTE: the "* Cell Name:" comment is a SPICE extractor's; a Verilog file holds none.
    if (runFile.cellName.empty() && runFile.file != nullptr && !isVerilog)
        runFile.cellName = gSpiceFindCellNameComment(runFile.file).GetRaw();
    gSpiceResetReader(runFile, folder);

    const int statusField = side == kSideLayout ? kFieldLayoutStatus : kFieldSchematicStatus;
    if (side == kSideLayout)
        gOverallProgress = 0;
    gRunContinueCheck();

    RunFileRec& definitions = gRunFiles[kRunFileElementDefs];
    if (definitions.file != nullptr)
    {
        gSetReadingStatus(kTextProcessing, kFieldElementDefsStatus);
        gReadElementDefinitions(definitions);
        gSetVerificationField(kTextLoadedCustomDevices, kFieldElementDefsStatus);
    }
    gAdvanceOverallProgress();

    gRunLogLine(CStringU());
    gRunLogLine(gFormat(gTranslateU(kTextParsingFile), runFile.path));
    gSetReadingStatus(kTextParsing, statusField);

    // From here on messages and result items name the netlist by its short name; the jump-to
    // items find the file again through the resolved path.
    runFile.path = gShortNetlistName(runFile.path, side, gRunFiles[kRunFileLayout].path);
    for (int pass = 0; pass < 2; ++pass)
    {
        if (isVerilog)
            gSpiceReadHdlPass(runFile, pass);
        else
            gSpiceReadStatementPass(runFile, pass);
        gAdvanceOverallProgress();
    }

    if (!gDefinitionsSeen)
    {
        if (!gHaveElementDefinitions() && !gHaveCustomDefinitions())
            gWarningAt(CStringU(), 0, gTranslateU(kTextNoDevices));
        else
            gDefinitionsSeen = true;
    }
    gSpiceImplicitEmptySubckts();
    gSetReadingStatus(kTextFlattening, statusField);

    gCreateRootNodeClass();
    gAdvanceOverallProgress();
    gRunLogLine(gTranslateU(kTextFlatteningNetlist));
    std::fflush(stdout);

    SubcktRec* top = gFindTopCircuit(topCell);
    const bool isEmpty = top == nullptr || top->elementLists == nullptr;
    if (isEmpty && topCell.empty())
        gReportError(CStringU(), 0, kErrorPlain, gTranslateU(kTextNoTopLevel));
    // NOTE: a cell named for the run that holds no devices is a side with nothing in it, which
    // the comparison reports as such against the other side; only when neither side holds
    // anything does the run end (gLoadNetlists).
    if (isEmpty)
        gWarningAt(CStringU(), 0, gFormat(gTranslateU(kTextEmptyCell), topCell, runFile.path));
    else
        gFlattenPasses(top, side);
    gMarkCellPorts(side, gCellPorts(top));
    gSetVerificationField(kTextParsedAndFlattened, statusField);

    gResetDefinitionInstanceCounts();
    gSpiceReleaseNetlist();
    gAdvanceOverallProgress();
    return !isEmpty;
}

CStringU gNetlistFullPath(const CStringU& setupFolder, const std::string& path)
{
    // NOTE: the path's own references are replaced first, by the include rule: the path
    // rules alone let an absolute value replace everything before its reference, and
    // "mnt${PROJ}/top.sp" read another file than the same text in an .INCLUDE statement.
    return gRunFilePath(setupFolder, CStringU::FromRaw(gSpiceExpandOperandReferences(path)));
}

void gLoadNetlists(const CStringU& setupFolder)
{
    gProgressCount = 0;
    bool isAnyFlattened = false;
    for (int slot : {kRunFileLayout, kRunFileSchematic})
    {
        RunFileRec& runFile = gRunFiles[slot];
        const CStringU fullPath = gNetlistFullPath(setupFolder, runFile.path);
        runFile.file = gOpenFile(fullPath, CStringU("r"));
        runFile.resolvedPath = fullPath.GetRaw();
        isAnyFlattened |= gSpiceParseAndFlatten(runFile, gGetFileDirectory(fullPath));
    }
    if (!isAnyFlattened)
    {
        const RunFileRec& layout = gRunFiles[kRunFileLayout];
        const RunFileRec& schematic = gRunFiles[kRunFileSchematic];
        gReportError(CStringU(), 0, kErrorPlain,
                     gFormat(gTranslateU(kTextNoCellHoldsDevices), layout.cellName, layout.path,
                             schematic.cellName, schematic.path));
    }
    gCollectAllTerminalNames();
}
