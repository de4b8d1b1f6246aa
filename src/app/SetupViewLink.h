// What the setup document and the run commands need of the view that shows a setup's pages:
// the active page's leave check, showing the active page again, and the pages' values. The
// window view implements it over its notebook; tests with a few lines.
#pragma once

#include "setup/Setup.h"
#include "setupui/SetupPageValues.h"

class TSetupViewLink
{
public:
    virtual ~TSetupViewLink() = default;

    // The active page's leave: its values into the record and its checks. False when the page
    // refused, after it has told the user and put the focus on the control at fault.
    virtual bool LeaveActivePage() = 0;
    // The active page shows the record's values again.
    virtual void ShowActivePage() = 0;
    // The members of the setup pages.
    virtual TSetupPageValues& PageValues() = 0;
};

// Before a run or a save: the active page is left (a refusal stops here, so a page's checks
// also guard runs and saves), then the Input, Output, Options, Device Parameters and
// Performance pages are copied into the record. False when the page refused or the record
// lacks a section.
bool gCheckPagesBeforeRun(TSetupViewLink& view, TSetup& setup);
