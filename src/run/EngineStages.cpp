// The engine's stages in the run driver's table.
#include "run/EngineStages.h"

#include "context/ResetHooks.h"
#include "engine/BadClassReport.h"
#include "engine/ClassListings.h"
#include "engine/Classification.h"
#include "engine/FanoutSplit.h"
#include "engine/Iteration.h"
#include "engine/MergeModelReport.h"
#include "engine/PortPairs.h"
#include "engine/PrematchFile.h"
#include "engine/ReductionDriver.h"
#include "engine/SoftConnections.h"
#include "engine/TrialMatching.h"
#include "run/ListingHooks.h"

void gInstallEngineStages(TRunStages& stages)
{
    stages.beginIteration = [] { gBeginIteration(); };
    stages.iterateUntilStable = gIterateAndPairPorts;
    stages.classifyAllClasses = gClassifyAllClasses;
    stages.detailedTrialMatching = gDetailedTrialMatching;
    stages.splitNodeClassesByFanout = gSplitNodeClassesByFanout;
    stages.reportBadClasses = [](bool& countsOk)
    { gReportBadClasses(countsOk, gAskContinueOnCountMismatch); };
    stages.readPrematchFile = gReadPrematchFile;
    stages.settleCellPins = gSettleCellPins;
    stages.findPortPairs = gFindPortPairs;
    stages.reportPinsWithoutNamesake = gReportPinsWithoutNamesake;
    // The port pairs and the count of differing ports are a run's result state: reset with
    // its result flags, and forgotten with its engine data once the verdict is written.
    gRegisterResetHook(kResetEngineFlags, gForgetPortPairs);
    stages.freeEngineData = [freeModelData = stages.freeEngineData]
    {
        if (freeModelData)
            freeModelData();
        gForgetPortPairs();
    };
    stages.reportMergeModels = gReportMergeModels;
    stages.shortSoftConnections = gShortSoftConnections;
    stages.mergeDevices = gMergeDevices;
    stages.mergeSeriesMosfets = gMergeSeriesMosfets;
    // The reports reach the class listings through their hooks.
    TClassListingHooks& hooks = gClassListingHooks();
    hooks.reportClasses = gReportClasses;
    hooks.listSinglePinNodes = [](RunFileRec& netlist) { gListSinglePinNodes(netlist); };
}
