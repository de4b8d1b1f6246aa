// The Performance page's rules.
#include "setupui/PerformancePageRules.h"

namespace
{

TPageOutcome gModified()
{
    TPageOutcome outcome;
    outcome.isModified = true;
    return outcome;
}

} // namespace

// Mode 0 is normal iteration; the other two zeros leave both boxes clear.
TSetupPerformance gNewPerformancePageValues()
{
    TSetupPerformance values;
    values.iterationMode = 0;
    values.detailedTrialMatching = 0;
    values.continueOnMismatch = 0;
    return values;
}

TPageOutcome gOnIterationModeChosen(TSetupPerformance& page, int mode)
{
    TPageOutcome outcome;
    // The comparison must come before the assignment, or no change would ever be seen. Choosing
    // the current mode again leaves the document unmodified.
    outcome.isModified = page.iterationMode != mode;
    page.iterationMode = mode;
    return outcome;
}

TPageOutcome gOnContinueClicked(TSetupPerformance& page)
{
    gToggleFlag(page.continueOnMismatch);
    return gModified();
}

TPageOutcome gOnTrialMatchingClicked(TSetupPerformance& page)
{
    gToggleFlag(page.detailedTrialMatching);
    return gModified();
}

TPageOutcome gLeavePerformancePage(const TSetupPerformance& page, TSetupPerformance* section)
{
    if (!section)
        return gSilentRefusal();
    *section = page;
    // The outcome reports no change, because the click rules above have already reported theirs.
    return TPageOutcome();
}
