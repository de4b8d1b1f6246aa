// The engine's stages in the run driver's table.
#include "run/EngineStages.h"

#include "engine/BadClassReport.h"
#include "engine/ClassListings.h"
#include "engine/Classification.h"
#include "engine/FanoutSplit.h"
#include "engine/Iteration.h"
#include "engine/MergeModelReport.h"
#include "engine/PrematchFile.h"
#include "engine/ReductionDriver.h"
#include "engine/SoftConnections.h"
#include "engine/TrialMatching.h"
#include "run/ListingHooks.h"

void gInstallEngineStages(TRunStages& stages)
{
    stages.beginIteration = [] { gBeginIteration(); };
    stages.iterateUntilStable = gIterateUntilStable;
    stages.classifyAllClasses = gClassifyAllClasses;
    stages.detailedTrialMatching = gDetailedTrialMatching;
    stages.splitNodeClassesByFanout = gSplitNodeClassesByFanout;
    stages.reportBadClasses = [](bool& countsOk)
    { gReportBadClasses(countsOk, gAskContinueOnCountMismatch); };
    stages.readPrematchFile = gReadPrematchFile;
    stages.reportMergeModels = gReportMergeModels;
    stages.shortSoftConnections = gShortSoftConnections;
    stages.mergeDevices = gMergeDevices;
    stages.mergeSeriesMosfets = gMergeSeriesMosfets;
    // The reports reach the class listings through their hooks.
    TClassListingHooks& hooks = gClassListingHooks();
    hooks.reportClasses = gReportClasses;
    hooks.listSinglePinNodes = [](RunFileRec& netlist) { gListSinglePinNodes(netlist); };
}
