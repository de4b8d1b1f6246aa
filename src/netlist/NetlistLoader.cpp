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
#include "netlist/VerilogImport.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/TextFile.h"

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

// The one-line wrapper through which a netlist in the Verilog dialect is read: a temporary
// file holding ".hdl "<path>"". The .HDL statement reads the path as the loader resolved it
// (gSetHdlResolvedPath), and the wrapper is removed once its side is loaded, whatever the
// outcome.
class THdlWrapper
{
public:
    THdlWrapper() = default;
    ~THdlWrapper()
    {
        gReleaseHdlDesigns();
        if (!m_path.IsEmpty())
            std::remove(m_path.GetRaw().c_str());
    }
    THdlWrapper(const THdlWrapper&) = delete;
    THdlWrapper& operator=(const THdlWrapper&) = delete;

    // Writes the wrapper for the Verilog file and returns its path; empty when no temporary
    // file could be made.
    CStringU Write(const CStringU& verilogPath)
    {
        m_path = gGetTempFileName(CStringU("hdl"));
        if (m_path.IsEmpty())
            return m_path;
        TTextFile file(m_path, kTextUtf8);
        file.WriteString(gFormat(".hdl \"%s\"\n", verilogPath));
        file.Close();
        gSetHdlResolvedPath(verilogPath);
        return m_path;
    }

private:
    CStringU m_path;
};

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
        CStringU fullPath = gMakeAbsolutePath(setupFolder, CStringU(runFile.path));
        THdlWrapper wrapper;
        if (runFile.dialect == kDialectVerilog)
            fullPath = wrapper.Write(fullPath);
        runFile.file = gOpenFile(fullPath, CStringU("r"));
        runFile.resolvedPath = fullPath.GetRaw();
        gSpiceParseAndFlatten(runFile, gGetFileDirectory(fullPath));
    }
    gCollectAllTerminalNames();
}

void gRegisterLoaderResetHooks()
{
    gRegisterResetHook(kResetReaderState, gResetLoaderState);
    gRegisterVerilogResetHooks();
}
