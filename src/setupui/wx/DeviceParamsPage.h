// The Device Parameters page ("Device Parameters ", the third tab): the eight groups of device
// parameters that must match between the netlists, and the largest deviations allowed, in
// percent, for element values and for geometric values. The page keeps its own copy of the
// device-parameters section (the view's page values); its rules are in
// setupui/DeviceParamsPageRules.h.
#pragma once

#include "setupui/DeviceParamsPageRules.h"
#include "setupui/wx/SetupPage.h"

class TDeviceParamsPageLayout : public TSetupPage
{
public:
    TDeviceParamsPageLayout(wxWindow* parent, TSetupPageHost& host);
};

class CSetupAdvParamPage : public TDeviceParamsPageLayout
{
public:
    CSetupAdvParamPage(wxWindow* parent, TSetupPageHost& host);

    // The page's values shown; a tolerance only while a box of its group is checked.
    bool TransferDataToWindow() override;
    // The boxes and the tolerances in use into the section; a tolerance in use that is not a
    // plain decimal from 0 to 100 keeps the page.
    bool TransferDataFromWindow() override;
    // What leaving the page would store, into the copies (crash recovery).
    bool CollectShownValues(TSetup& setup, TSetupPageValues& values) override;

private:
    TSetupDeviceParams& Values();
    void ShowTolerance(TToleranceGroup group);
};
