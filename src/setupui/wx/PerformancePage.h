// The Performance page ("Performance", the last tab): normal or fast first partitioning,
// going on after a count mismatch, and detailed trial matching. The page keeps its own copy
// of the performance section (the view's page values); its rules are in
// setupui/PerformancePageRules.h.
#pragma once

#include "setupui/PerformancePageRules.h"
#include "setupui/wx/SetupPage.h"

// Control ids of the page.
enum TPerformancePageControl : int
{
    kPerformanceTrialMatchingCheck = 1029,
    kPerformanceContinueCheck = 1030,
    kPerformanceFastRadio = 1137,
    kPerformanceNormalRadio = 1139,
};

class TPerformancePageLayout : public TSetupPage
{
public:
    TPerformancePageLayout(wxWindow* parent, TSetupPageHost& host);
};

class CSetupPerformancePage : public TPerformancePageLayout
{
public:
    CSetupPerformancePage(wxWindow* parent, TSetupPageHost& host);

    // The page's values shown.
    bool TransferDataToWindow() override;
    // The iteration mode read, and the three values into the section.
    bool TransferDataFromWindow() override;
    // What leaving the page would store, into the copies (crash recovery).
    bool CollectShownValues(TSetup& setup, TSetupPageValues& values) override;

private:
    TSetupPerformance& Values();
    void ReadControls(TSetupPerformance& values) const;
};
