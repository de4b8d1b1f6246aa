// The Options page ("Options", the sixth tab): bulk and substrate terminals, the swappable
// and polarized terminal pairs with the models that are the exception, and soft connections.
// The page keeps its own copy of the options section (the view's page values); its rules and
// tool tips are in setupui/OptionsPageRules.h.
#pragma once

#include "setupui/OptionsPageRules.h"
#include "setupui/wx/SetupPage.h"

class TOptionsPageLayout : public TSetupPage
{
public:
    TOptionsPageLayout(wxWindow* parent, TSetupPageHost& host);
};

class CSetupOptionsPage : public TOptionsPageLayout
{
public:
    CSetupOptionsPage(wxWindow* parent, TSetupPageHost& host);

    // The page's values shown.
    bool TransferDataToWindow() override;
    // The controls into the page's values and the section.
    bool TransferDataFromWindow() override;
    // What leaving the page would store, into the copies (crash recovery).
    bool CollectShownValues(TSetup& setup, TSetupPageValues& values) override;

private:
    TSetupOptions& Values();
    void ReadControls(TSetupOptions& values) const;
    // Each exception list's tool tip follows the state of its check box.
    void UpdateToolTips();
};
