// The Performance page's layout and behaviour.
#include "setupui/wx/PerformancePage.h"

#include "ui/wx/WxText.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

// Shows three performance settings and stores them when the page is left. The layout class builds
// two radio buttons and two check boxes; the derived class binds them and moves their states to
// and from the host's page values. Clicks go through a rule and Apply at once. Leaving reads the
// controls afresh and hands the values to the rule that fills the setup's section, and
// CollectShownValues does the same on copies.
TPerformancePageLayout::TPerformancePageLayout(wxWindow* parent, TSetupPageHost& host)
    : TSetupPage(parent, host)
{
    const int gap = Gap();
    auto* page = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* partitioning = AddGroup(u"__$$Translatable$$_First Partitioning", wxVERTICAL);
    wxWindow* box = partitioning->GetStaticBox();
    // wxRB_GROUP starts a new group, and the next radio button joins it by being created right
    // after, without the flag. The order of creation therefore matters.
    partitioning->Add(
        new wxRadioButton(box, kPerformanceNormalRadio,
                          gTrWx(u"__$$Translatable$$_&Normal iteration: consider fanout and element type"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
        0, wxALL, gap);
    partitioning->Add(new wxRadioButton(box, kPerformanceFastRadio,
                                        gTrWx(u"__$$Translatable$$_F&ast iteration: consider fanout only")),
                      0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    page->Add(partitioning, 0, wxEXPAND | wxALL, GroupGap());

    wxStaticBoxSizer* interaction = AddGroup(u"__$$Translatable$$_User Interaction", wxVERTICAL);
    box = interaction->GetStaticBox();
    interaction->Add(
        AddCheckBox(box, kPerformanceContinueCheck,
                    u"__$$Translatable$$_&Continue processing when mismatch in node or element count found"),
        0, wxALL, gap);
    interaction->Add(AddCheckBox(box, kPerformanceTrialMatchingCheck,
                                 u"__$$Translatable$$_Automatically perform &detailed trial matching to "
                                 u"resolve automorph classes"),
                     0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    page->Add(interaction, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, GroupGap());
    SetPageSizer(page);
}

CSetupPerformancePage::CSetupPerformancePage(wxWindow* parent, TSetupPageHost& host)
    : TPerformancePageLayout(parent, host)
{
    Control(kPerformanceContinueCheck)
        ->Bind(wxEVT_CHECKBOX,
               [this](wxCommandEvent&)
               {
                   // wxWidgets has already flipped the box when the event arrives, so this is its
                   // state before the click: a box just ticked gives 0. The rule is called with
                   // that value in place.
                   Values().continueOnMismatch = IsChecked(kPerformanceContinueCheck) ? 0 : 1;
                   Apply(gOnContinueClicked(Values()));
               });
    Control(kPerformanceTrialMatchingCheck)
        ->Bind(wxEVT_CHECKBOX,
               [this](wxCommandEvent&)
               {
                   Values().detailedTrialMatching = IsChecked(kPerformanceTrialMatchingCheck) ? 0 : 1;
                   Apply(gOnTrialMatchingClicked(Values()));
               });
    // Both buttons share one handler. Asking the fast one is enough, since the group has no third
    // choice.
    for (int id : {kPerformanceNormalRadio, kPerformanceFastRadio})
        Control(id)->Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&)
            { Apply(gOnIterationModeChosen(Values(), IsChecked(kPerformanceFastRadio) ? 1 : 0)); });
}

// The host's copy of the section; the section itself is reached through PageSetup().
TSetupPerformance& CSetupPerformancePage::Values()
{
    return Host().PageValues().performance;
}

// Shows the page's values as they are, without loading them from the setup's section first.
bool CSetupPerformancePage::TransferDataToWindow()
{
    // Setting one button clears the other, so the second needs no call. A nonzero mode counts as
    // fast.
    SetChecked(Values().iterationMode ? kPerformanceFastRadio : kPerformanceNormalRadio, true);
    SetChecked(kPerformanceContinueCheck, Values().continueOnMismatch != 0);
    SetChecked(kPerformanceTrialMatchingCheck, Values().detailedTrialMatching != 0);
    return true;
}

// Takes its target as a parameter, to serve both the live values and the copies. Here a ticked box
// is 1.
void CSetupPerformancePage::ReadControls(TSetupPerformance& values) const
{
    values.iterationMode = IsChecked(kPerformanceFastRadio) ? 1 : 0;
    values.continueOnMismatch = IsChecked(kPerformanceContinueCheck) ? 1 : 0;
    values.detailedTrialMatching = IsChecked(kPerformanceTrialMatchingCheck) ? 1 : 0;
}

bool CSetupPerformancePage::TransferDataFromWindow()
{
    // Whatever the click handlers left in the values is replaced by what the controls show.
    ReadControls(Values());
    return Apply(gLeavePerformancePage(Values(), Host().PageSetup().performance.get()));
}

bool CSetupPerformancePage::CollectShownValues(TSetup& setup, TSetupPageValues& values)
{
    ReadControls(values.performance);
    // Not passed through Apply, so nothing is shown or marked in the window.
    return gLeavePerformancePage(values.performance, setup.performance.get()).isModified;
}
