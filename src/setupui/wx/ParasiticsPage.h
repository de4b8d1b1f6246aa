// The Parasitics page ("Parasitics", the fifth tab): four thresholds below or above which
// resistors and capacitors are shorted out or removed, and two lists of models removed or
// shorted out by name, each row with its own box. The page shows the parasitics section on
// every activation and stores into it when it is left; its rules are in
// setupui/ParasiticsPageRules.h.
#pragma once

#include "setupui/ParasiticsPageRules.h"
#include "setupui/wx/SetupPage.h"

// Control ids of the page besides those its rules name.
enum TParasiticsPageControl : int
{
    kParasiticsRminCheck = 1200,
    kParasiticsRmaxCheck = 1201,
    kParasiticsCminCheck = 1202,
    kParasiticsCmaxCheck = 1203,
    kParasiticsRemoveModelsCheck = 1207,
    kParasiticsShortModelsCheck = 1208,
};

class TParasiticsPageLayout : public TSetupPage
{
public:
    TParasiticsPageLayout(wxWindow* parent, TSetupPageHost& host);
};

class CSetupParasiticsPage : public TParasiticsPageLayout
{
public:
    CSetupParasiticsPage(wxWindow* parent, TSetupPageHost& host);

    // The section copied into the page and shown.
    bool TransferDataToWindow() override;
    // The enables, lists and thresholds into the section; an enabled threshold that is empty
    // or negative keeps the page.
    bool TransferDataFromWindow() override;
    // What leaving the page would store, into the copies (crash recovery).
    bool CollectShownValues(TSetup& setup, TSetupPageValues& values) override;

private:
    TSetupParasitics& Values();
    // The texts of the thresholds' and lists' edits.
    TParasiticsTexts ShownTexts() const;
};
