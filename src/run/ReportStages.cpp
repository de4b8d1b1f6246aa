// The report stages of the run driver.
#include "run/ReportStages.h"

#include "run/ClassSummary.h"
#include "run/DeviceTotals.h"
#include "run/FinalResult.h"
#include "run/MatchingResults.h"

void gAddReportStages(TRunStages& stages)
{
    stages.reportTotals = gReportTotals;
    stages.reportAllOptimizedAway = gReportAllOptimizedAway;
    // The driver notes a verdict as written only after calling this stage; with the slot empty, a
    // run ends with kExitNoVerdict and its pending outputs are not put in place.
    stages.reportFinalResult = gReportFinalResult;
    stages.reportClassSummary = gReportClassSummary;
    stages.writeMatchingResults = gWriteMatchingResults;
    stages.reportUnconnectedAutomorphism = gReportUnconnectedAutomorphism;
}
