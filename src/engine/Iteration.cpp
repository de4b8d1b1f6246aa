// The iteration's phases, its banner and its progress lines.
#include "engine/Iteration.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/Output.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "engine/SeriesOrderChecks.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"

#include <algorithm>

namespace
{

// Steps until one splits nothing, with the progress and a run-continue check after each.
void gRefineUntilUnchanged()
{
    // Nothing here clears the flag between rounds, so the loop ends only when gRefineStep itself
    // stores false.
    bool changed = false;
    do
    {
        gRefineStep(changed);
        gReportIterationProgress();
        gRunContinueCheck();
    } while (changed);
}

} // namespace

bool gBeginIteration()
{
    if (!gQueueAllNodeClasses())
        return false;
    gFormatOutput(kMaskScreenDetails | kMaskFileDetails, true, kIteratingBannerFormat,
                  gTranslateU(kIteratingBannerWord));
    return true;
}

void gIterateUntilStable()
{
    gSetCurrentProgress(0);
    if (gRunMode != kRunModeCommandLine)
    {
        gSetVerificationField(kProcessRunningText, kFieldResult);
        gUpdateVerificationWindow();
    }
    // The session stays open until the function returns, so the series check at the end still runs
    // inside it.
    TRefinementScope session(TRefinementScope::kWhenSparse);
    gRefineUntilUnchanged();
    gFreeWorkLists();
    // The lists were just freed, so without queueing afresh the next phase would have no classes
    // to start from.
    gQueueAllElementClasses();
    gRefineUntilUnchanged();
    gFreeWorkLists();
    gQueueAllClasses(kNodeClasses);
    gRefineUntilUnchanged();
    gFreeWorkLists();
    gCheckMatchedSeriesClasses();
    gSetCurrentProgress(0);
}

void gCheckMatchedSeriesClasses()
{
    if (!gSeriesChecksWanted() || gClassMismatchFound)
        return;
    for (ClassRec* cls = gElementClasses ? gElementClasses->first : nullptr; cls != nullptr; cls = cls->next)
    {
        if (gIsClassDone(cls) && gIsClassSeries(cls) && !gIsClassChainChecked(cls))
            gCheckSeriesMosfetClass(cls);
    }
}

double gIterationProgress()
{
    const double classes =
        (gElementClasses ? gElementClasses->count : 0) + (gNodeClasses ? gNodeClasses->count : 0);
    // Added in 64 bits so that two large counts cannot overflow. A sum of 1 also halves to 0,
    // which the next test catches before the division.
    const std::int64_t half = (static_cast<std::int64_t>(gNodeCount) + gElementCount) / 2;
    if (half == 0)
        return 0;
    return classes / static_cast<double>(half) * 100.0;
}

void gReportIterationProgress()
{
    const int granularity = gEngineOptions.granularity;
    if (granularity <= 0)
        return;
    const double progress = gIterationProgress();
    // NOTE: kept within 0..100 before it becomes an int: a few elements and many classes
    // would otherwise overflow the conversion.
    const int percent = static_cast<int>(std::clamp(progress, 0.0, 100.0));
    gSetCurrentProgress(percent);
    gSetOverallProgress(percent + 20);
    // gReportedPercent outlives the call, so a jump over several steps writes a line for each and
    // the remainder carries over: with granularity 10, 20 reported and 47 reached, it writes 30
    // and 40 and leaves 7.
    while (percent - gReportedPercent >= granularity)
    {
        gReportedPercent += granularity;
        // Formatted twice: the inner call puts the number's format in place of %s in the
        // translated text, and the outer one fills in the percentage.
        gFormatOutput(kMaskRunLog, true, gFormat(gTranslateU(kProgressDoneText), "%3d%%"), gReportedPercent);
    }
}
