// The SPICE reader's entries for the loader and the engine. See SpiceReader.h.
#include "netlist/SpiceReader.h"

#include "context/Memory.h"
#include "context/ResetHooks.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceModels.h"
#include "netlist/SpiceParams.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceStatements.h"
#include "netlist/SpiceSubckts.h"

#include <cstring>
#include <string>

namespace
{

// The folder the last reset set: each pass starts from it.
CStringU gNetlistFolder;

// The reader globals that hold a netlist, forgotten (their records die with the pools).
void gForgetNetlist()
{
    gCurrentSubckt = nullptr;
    gRootSubckt = nullptr;
    gSubcktMap.clear();
    gSpiceClearParamIndex();
    gSpiceClearModels();
    gGlobalNodeList = nullptr;
    gEvalSubckt = nullptr;
    gSkipSubcktBody = false;
    gSpiceStatementCopy.clear();
    gSpiceStatementAsWritten.clear();
}

void gResetReaderLists()
{
    gGlobalNodeList = nullptr;
    gSpiceClearModels();
}

} // namespace

void gSpiceResetReader(const RunFileRec& runFile, const CStringU& folder)
{
    gSpiceCloseAllInputs();
    gForgetNetlist();
    gSpiceSearchDirs.clear();
    gSpiceScale = gSpiceScaleSquared = 1.0;
    if (runFile.dialect != kDialectVerilog)
        gParHierMode = 1;
    gGndNotePending = gGndBangNotePending = gZeroGroundNotePending = true;
    gZeroVoltNotePending = true;
    gModelAliasMap.clear();
    gIgnoredParameters.clear();
    // NOTE: both pools are freed, not only forgotten: a window application reads netlist
    // after netlist, and nothing of a netlist is needed once the next one starts.
    gSpiceRecordPoolFree();
    gSpcMemFreeAll();
    gSpiceDialect = runFile.dialect;
    gNetlistFolder = folder;
    gSpiceSetCurrentFolder(folder);
    gRootSubckt = gCurrentSubckt = gSpiceParseSubckt(kSpiceRootName, "", nullptr, -1);
}

void gSpiceReadStatementPass(const RunFileRec& runFile, int pass)
{
    gSpiceSetCurrentFolder(gNetlistFolder);
    gCurrentSubckt = gRootSubckt;
    gSpicePushInput(&runFile);
    gStatementPass = pass;
    gSpiceReadStatements(pass);
    gCurrentSubckt = gRootSubckt;
}

void gSpiceReadNetlist(const RunFileRec& runFile, const CStringU& folder,
                       const std::function<void(int pass)>& afterPass)
{
    gSpiceResetReader(runFile, folder);
    for (int pass = 0; pass < 2; ++pass)
    {
        gSpiceReadStatementPass(runFile, pass);
        if (afterPass)
            afterPass(pass);
    }
}

void gSpiceReleaseNetlist()
{
    for (const auto& [name, subckt] : gSubcktMap)
    {
        for (PortMapRec* port = subckt->firstPort; port != nullptr; port = port->next)
            port->port->name = nullptr;
        for (SpiceNodeLinkRec* link = subckt->localNodes; link != nullptr; link = link->next)
            link->node->name = nullptr;
        for (SpiceNodeLinkRec* link = subckt->globalNodes; link != nullptr; link = link->next)
            link->node->name = nullptr;
    }
    gSpiceCloseAllInputs();
    gForgetNetlist();
    gSpiceRecordPoolFree();
    gSpcMemFreeAll();
    gSpiceScale = gSpiceScaleSquared = 1.0;
}

void gSpiceCloseReaderInputs()
{
    gSpiceCloseAllInputs();
    gSpiceRecordPoolFree();
}

void gSpiceResetReaderState()
{
    gSpiceCloseAllInputs();
    gForgetNetlist();
    gSpiceRecordPoolFree();
    gSpcMemFreeAll();
    std::string().swap(gSpiceLineBuffer);
    gSpiceSearchDirs.clear();
    gSpiceScale = gSpiceScaleSquared = 1.0;
    gModelAliasMap.clear();
    gIgnoredParameters.clear();
    gStatementPass = 0;
    gResetExpressionContext();
}

void gRegisterReaderResetHooks()
{
    gRegisterResetHook(kResetReaderState, gSpiceResetReaderState);
    gRegisterResetHook(kResetReaderLists, gResetReaderLists);
}

CStringU gSpiceFindCellNameComment(std::FILE* file)
{
    static constexpr char kPrefix[] = "* Cell Name:";
    std::string name;
    bool found = false;
    std::string line;
    for (int c = std::fgetc(file);; c = std::fgetc(file))
    {
        if (c != EOF)
            line += static_cast<char>(c);
        if (c != '\n' && c != EOF)
            continue;
        if (line.starts_with(kPrefix))
        {
            std::size_t start = std::strlen(kPrefix);
            while (start < line.size() && (line[start] == '\t' || line[start] == '\n' || line[start] == '\r'))
                ++start;
            std::size_t stop = start;
            while (stop < line.size() && line[stop] != '\t' && line[stop] != '\n' && line[stop] != '\r')
                ++stop;
            name = line.substr(start, stop - start);
            found = true;
        }
        line.clear();
        if (c == EOF)
            break;
    }
    std::rewind(file);
    return found ? CStringU(name.c_str()) : CStringU();
}
