// The Device Parameters page's layout and behaviour.
#include "setupui/wx/DeviceParamsPage.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// A group box of check boxes and the column it stands in.
struct TParameterGroup
{
    const char16_t* label;
    int column;
    // The list does not own its elements. The arrays behind the braces in kGroups live as long as
    // that table; a group filled later from a temporary list would be left pointing at nothing.
    std::initializer_list<std::pair<int, const char16_t*>> boxes;
};

// Groups are added in this order, so it is also their order from top to bottom within a column.
// Column 0 takes three groups; column 1 takes two, with the deviations box added below them by the
// constructor.
const TParameterGroup kGroups[] = {
    {u"__$$Translatable$$_R, C and L Elements",
     0,
     {{kParamsElementValuesCheck, u"__$$Translatable$$_&Resistance, capacitance and inductance values"}}},
    {u"__$$Translatable$$_MOSFET Elements",
     0,
     {{kParamsLengthWidthCheck, u"__$$Translatable$$_&Lengths and widths"},
      {kParamsAreaPerimeterCheck, u"__$$Translatable$$_Area and &perimeter of source and drain"},
      {kParamsSquaresCheck, u"__$$Translatable$$_Diffusion &squares of gate, bulk, source and drain"}}},
    {u"__$$Translatable$$_B, D, J, Q and Z Elements",
     0,
     {{kParamsDeviceAreasCheck, u"__$$Translatable$$_&Areas"}}},
    {u"__$$Translatable$$_T Elements",
     1,
     {{kParamsLineImpedanceCheck, u"__$$Translatable$$_&Transmission line impedance"},
      {kParamsLineDelayCheck,
       u"__$$Translatable$$_Transmission &delay, line frequency and number of wavelengths"}}},
    {u"__$$Translatable$$_X Elements (Unflattened subcircuits)",
     1,
     {{kParamsSubcircuitCheck, u"__$$Translatable$$_&Parameters"}}},
};

constexpr TToleranceGroup kToleranceGroups[] = {kValueTolerance, kGeometricTolerance};

} // namespace

// Creates and places the controls without binding any events. The derived page's constructor runs
// after this one and can therefore find each control by its id.
TDeviceParamsPageLayout::TDeviceParamsPageLayout(wxWindow* parent, TSetupPageHost& host)
    : TSetupPage(parent, host)
{
    const int gap = Gap();
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(AddLabel(this, u"__$$Translatable$$_Device parameters to match:"), 0, wxLEFT | wxRIGHT | wxTOP,
              GroupGap());
    // Each column as wide as it needs, the room left shared between them.
    auto* columns = new wxFlexGridSizer(2, 0, GroupGap());
    // Indexed by TParameterGroup::column, so a group's column must be 0 or 1.
    wxBoxSizer* column[2] = {new wxBoxSizer(wxVERTICAL), new wxBoxSizer(wxVERTICAL)};
    for (const TParameterGroup& group : kGroups)
    {
        wxStaticBoxSizer* sizer = AddGroup(group.label, wxVERTICAL);
        for (const auto& [id, label] : group.boxes)
            sizer->Add(AddCheckBox(sizer->GetStaticBox(), id, label), 0, wxLEFT | wxRIGHT | wxTOP, gap);
        // The check boxes carry a margin above but none below, so the last one needs this space
        // before the frame.
        sizer->AddSpacer(gap);
        column[group.column]->Add(sizer, 0, wxEXPAND | wxBOTTOM, GroupGap());
    }

    wxStaticBoxSizer* deviations = AddGroup(u"__$$Translatable$$_Deviations (in %)", wxVERTICAL);
    wxWindow* box = deviations->GetStaticBox();
    auto* rows = new wxFlexGridSizer(2, gap, gap);
    const std::pair<const char16_t*, int> tolerances[] = {
        {u"__$$Translatable$$_&Maximum element-value tolerance", kParamsValueToleranceEdit},
        {u"__$$Translatable$$_Maximum &geometric-value tolerance", kParamsGeometricToleranceEdit},
    };
    for (const auto& [label, id] : tolerances)
    {
        rows->Add(AddLabel(box, label), 0, wxALIGN_CENTER_VERTICAL);
        wxTextCtrl* edit = AddEdit(box, id);
        // Room for "100.000" and a little more.
        edit->SetInitialSize(wxSize(edit->GetTextExtent("0000000000").x + 2 * FromDIP(12), -1));
        rows->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    }
    deviations->Add(rows, 0, wxALL, gap);
    column[1]->Add(deviations, 0, wxEXPAND | wxBOTTOM, GroupGap());

    columns->Add(column[0], 0, wxEXPAND);
    columns->Add(column[1], 0, wxEXPAND);
    // Equal proportions share the spare width: with 100 pixels left over, each column grows by 50.
    columns->AddGrowableCol(0, 1);
    columns->AddGrowableCol(1, 1);
    page->Add(columns, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, GroupGap());
    SetPageSizer(page);
}

CSetupAdvParamPage::CSetupAdvParamPage(wxWindow* parent, TSetupPageHost& host)
    : TDeviceParamsPageLayout(parent, host)
{
    // The handlers outlive the loop, so each takes its own copy of the table row. When the event
    // arrives the box already shows its new state: a box just checked stores 0 first, and the rule
    // turns that into 1.
    for (const TParameterBox& box : kParameterBoxes)
        Control(box.checkBox)
            ->Bind(wxEVT_CHECKBOX,
                   [this, box](wxCommandEvent&)
                   {
                       // The value before the click, which the rule flips.
                       Values().*box.flag = IsChecked(box.checkBox) ? 0 : 1;
                       const int edit = gToleranceEdit(box.group);
                       const TPageOutcome outcome =
                           gOnParameterBoxClicked(Values(), box.checkBox, Text(edit));
                       // Asked after the rule has run, because the answer depends on the flag it
                       // has just flipped. A tolerance stays enabled as long as some box of its
                       // group uses it.
                       EnableControl(edit, gIsToleranceInUse(Values(), box.group));
                       Apply(outcome, edit);
                   });
    for (TToleranceGroup group : kToleranceGroups)
    {
        const int edit = gToleranceEdit(group);
        // The group and the id are captured by value, since both loop variables are gone when the
        // focus event comes.
        OnFocusLost(edit,
                    [this, group, edit] { Apply(gOnToleranceFocusLost(Values(), group, Text(edit)), edit); });
    }
}

// The page's own copy, kept by the host. Clicks and edits change this copy, and the setup's
// section follows when the page is left.
TSetupDeviceParams& CSetupAdvParamPage::Values()
{
    return Host().PageValues().deviceParams;
}

// Enables and fills the edit from the page's values, so those must be up to date before the call.
void CSetupAdvParamPage::ShowTolerance(TToleranceGroup group)
{
    const int edit = gToleranceEdit(group);
    EnableControl(edit, gIsToleranceInUse(Values(), group));
    SetText(edit, gToleranceText(Values(), group));
}

bool CSetupAdvParamPage::TransferDataToWindow()
{
    // Boxes and tolerances are both shown from the page's copy, not from the section, so changes
    // not yet stored there stay visible.
    for (const TParameterBox& box : kParameterBoxes)
        SetChecked(box.checkBox, Values().*box.flag != 0);
    for (TToleranceGroup group : kToleranceGroups)
        ShowTolerance(group);
    return true;
}

bool CSetupAdvParamPage::TransferDataFromWindow()
{
    // The boxes are not read again, as their click handler keeps the flags in Values() current.
    // The two tolerances are read from the edits as they stand now.
    return Apply(gLeaveDeviceParamsPage(Values(), Host().PageSetup().deviceParams.get(),
                                        Text(kParamsValueToleranceEdit),
                                        Text(kParamsGeometricToleranceEdit)));
}

bool CSetupAdvParamPage::CollectShownValues(TSetup& setup, TSetupPageValues& values)
{
    // Local texts, so that the attempt works on copies and the edits on screen keep what the user
    // typed.
    CStringU valueText = Text(kParamsValueToleranceEdit);
    CStringU geometricText = Text(kParamsGeometricToleranceEdit);
    // The rule gets the caller's setup and values rather than Host().PageSetup() and Values(), so
    // the open document is not touched. The lambda captures the texts by reference and so sees
    // whatever they hold at each call.
    return LeaveQuietly(
        {{kParamsValueToleranceEdit, &valueText}, {kParamsGeometricToleranceEdit, &geometricText}},
        [&] {
            return gLeaveDeviceParamsPage(values.deviceParams, setup.deviceParams.get(), valueText,
                                          geometricText);
        });
}
