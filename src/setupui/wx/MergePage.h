// The Merge Devices page ("Merge Devices", the fourth tab): for ten device classes whether
// their parallel (for R, L and C also series) devices are merged never, always or for listed
// models; the series-MOSFET optimisation with its models and two options that exclude each
// other; the removal of shorted and of disconnected devices. The page works on the
// merge-devices section itself; its rules and the row-to-class mapping are in
// setupui/MergePageRules.h.
#pragma once

#include "setupui/MergePageRules.h"
#include "setupui/wx/SetupPage.h"

class TMergePageLayout : public TSetupPage
{
public:
    TMergePageLayout(wxWindow* parent, TSetupPageHost& host);
};

class CSetupMergeDevicesPage : public TMergePageLayout
{
public:
    CSetupMergeDevicesPage(wxWindow* parent, TSetupPageHost& host);

    // The section shown.
    bool TransferDataToWindow() override;
    // The modes, lists and flags shown into the section; never refused.
    bool TransferDataFromWindow() override;
    // What leaving the page would store, into the copies (crash recovery).
    bool CollectShownValues(TSetup& setup, TSetupPageValues& values) override;

private:
    TSetupMergeDevices& Section();
    TMergePageValues& Values();
    void ReadControls(TMergePageValues& values) const;
    void UpdateEnables();
    void OnModeChosen(const TMergeRow& row);
    void OnSeriesModeChosen();
    void OnSetAll(int mode);
};
