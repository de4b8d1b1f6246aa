// The pages' check before a run or a save.
#include "app/SetupViewLink.h"

bool gCheckPagesBeforeRun(TSetupViewLink& view, TSetup& setup)
{
    if (!setup.HasSections() || !view.LeaveActivePage())
        return false;
    return gStorePagesIntoSetup(view.PageValues(), setup);
}
