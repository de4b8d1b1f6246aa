// The copies between the setup record and the pages' values.
#include "setupui/SetupPageValues.h"

namespace
{

// One test for the four sections that both copies dereference, so a copy is made whole or not at
// all. The merge and parasitics sections are not needed here.
bool gHasCopiedSections(const TSetup& setup)
{
    return setup.files && setup.options && setup.deviceParams && setup.performance;
}

} // namespace

void gLoadPagesFromSetup(const TSetup& setup, TSetupPageValues& pages)
{
    // Checked before the first write, so on a missing section the pages keep the values they had.
    if (!gHasCopiedSections(setup))
        return;
    gLoadFilePagesFromSetup(*setup.files, pages);
    pages.options = *setup.options;
    pages.deviceParams = *setup.deviceParams;
    pages.performance = *setup.performance;
}

void gLoadFilePagesFromSetup(const TSetupFiles& files, TSetupPageValues& pages)
{
    gLoadInputPage(files, pages.input);
    gLoadOutputPage(files, pages.output);
}

bool gStorePagesIntoSetup(const TSetupPageValues& pages, TSetup& setup)
{
    if (!gHasCopiedSections(setup))
        return false;
    // The input and output pages both save into the one files section; the other three pages
    // replace their section whole.
    gSaveInputPage(pages.input, *setup.files);
    gSaveOutputPage(pages.output, *setup.files);
    *setup.options = pages.options;
    *setup.deviceParams = pages.deviceParams;
    *setup.performance = pages.performance;
    return true;
}
