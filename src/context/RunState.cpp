// Storage and defaults of the run-wide state.
#include "context/RunState.h"

std::array<RunFileRec, kRunFileCount> gRunFiles;
EngineOptions gEngineOptions;

int gRunMode = kRunModeInteractive;
bool gRunInProgress = false;
bool gRunCanceled = false;
int gRunStatus = kStatusPending;
bool gRunNoteShown = false;
int gWarningCount = 0;
int gErrorCount = 0;
std::vector<int> gReadingStatusFields;
std::vector<TRunError> gRunErrors;

int gVerbosity = kDefaultVerbosity;
int gMessageLimit = kDefaultMessageLimit;
int gMessageCount = 0;
int gMessageHighlight = 0;
CStringW gVersionText;

void gResetRunState()
{
    gResetRunFiles();
    gResetEngineOptions();
    gResetMessageCounters();
    gResetReportCounts();
}

void gResetRunFiles()
{
    // Streams and paths are forgotten, not closed: the previous run's end closed them.
    for (RunFileRec& runFile : gRunFiles)
        runFile = RunFileRec();
    gRunFiles[kRunFileLog].path = kRunLogName;
    gReadingStatusFields.clear();
}

void gResetEngineOptions()
{
    // NOTE: the flat-netlist flags are cleared by the option parser, not by the reset; a
    // run that stops before the parser keeps them but never reaches their use.
    EngineOptions defaults;
    defaults.writeFlatLayout = gEngineOptions.writeFlatLayout;
    defaults.writeFlatSchematic = gEngineOptions.writeFlatSchematic;
    gEngineOptions = defaults;

    gRunNoteShown = false;
    gVerbosity = kDefaultVerbosity;
}

void EngineOptions::ClearModelLists()
{
    for (CStringA& list : mergeModels)
        list.clear();
    seriesModels.clear();
    removeModels.clear();
    shortModels.clear();
    softModels.clear();
    polarizedFets.clear();
    polarizedBjts.clear();
    polarizedResistors.clear();
    polarizedCapacitors.clear();
    polarizedInductors.clear();
}

void gResetMessageCounters()
{
    gMessageLimit = kDefaultMessageLimit;
    gMessageCount = 0;
}

void gResetReportCounts()
{
    gWarningCount = 0;
    gErrorCount = 0;
    gRunErrors.clear();
}

CStringW& gToWideString(const CStringU& text, CStringW& result)
{
    result = text.ToWide();
    return result;
}
