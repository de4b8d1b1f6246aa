// The Merge Devices page's layout and behaviour.
#include "setupui/wx/MergePage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{

// The rows in each of the two columns of the merge group.
constexpr int kRowsPerColumn = 5;

} // namespace

// Builds only controls and sizers and binds no handler. As the base constructor it runs before the
// body of CSetupMergeDevicesPage's constructor, which looks the controls up by id and so needs
// them to exist already.
TMergePageLayout::TMergePageLayout(wxWindow* parent, TSetupPageHost& host) : TSetupPage(parent, host)
{
    const int gap = Gap();
    auto* page = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* merge =
        AddGroup(u"__$$Translatable$$_Merge series and parallel R, L, C; parallel B, D, J, Q, Z ; parallel "
                 "M, and stacked M which share gates",
                 wxHORIZONTAL);
    wxWindow* box = merge->GetStaticBox();
    // The number of columns follows from the class count. With ten classes, column 0 takes rows 0
    // to 4 and column 1 rows 5 to 9; column 2 would start at 10, which is not below 10, so the
    // loop ends.
    for (int column = 0; column * kRowsPerColumn < kMergeClassCount; ++column)
    {
        auto* rows = new wxFlexGridSizer(3, gap, gap);
        // The smaller bound lets the last column be short: seven classes would give it rows 5 and
        // 6 only. The cast gives std::min two arguments of the same type.
        for (int i = column * kRowsPerColumn;
             i < std::min((column + 1) * kRowsPerColumn, int(kMergeClassCount)); ++i)
        {
            const TMergeRow& row = kMergeRows[static_cast<std::size_t>(i)];
            // The class letters are no words to translate.
            rows->Add(new wxStaticText(box, wxID_ANY, wxString::FromUTF8(row.label)), 0,
                      wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
            rows->Add(AddChoice(box, row.combo, gMergeModeNames()), 0, wxALIGN_CENTER_VERTICAL);
            rows->Add(AddEdit(box, row.edit), 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        }
        // Column 2 holds the model list, so it takes the spare width while the class letters and
        // the mode choice keep their own.
        rows->AddGrowableCol(2);
        merge->Add(rows, 1, wxEXPAND | wxALL, gap);
    }
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(AddButton(box, kMergeSetAllButton, u"__$$Translatable$$_Set All"), 0, wxEXPAND | wxBOTTOM,
                 gap);
    buttons->Add(AddButton(box, kMergeSetNoneButton, u"__$$Translatable$$_Set None"), 0, wxEXPAND);
    merge->Add(buttons, 0, wxALL, gap);
    page->Add(merge, 0, wxEXPAND | wxALL, GroupGap());

    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    wxStaticBoxSizer* series = AddGroup(
        u"__$$Translatable$$_Series MOSFET optimization (treat series MOSFETS as logically equivalent)",
        wxVERTICAL);
    // The controls of a group are children of its static box, so box has to be switched before the
    // first control of the next group is created.
    box = series->GetStaticBox();
    auto* seriesRow = new wxBoxSizer(wxHORIZONTAL);
    seriesRow->Add(AddLabel(box, u"__$$Translatable$$_Series MOSFETs"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   gap);
    seriesRow->Add(AddChoice(box, kMergeSeriesCombo, gMergeModeNames()), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   gap);
    seriesRow->Add(AddEdit(box, kMergeSeriesEdit), 1, wxALIGN_CENTER_VERTICAL);
    series->Add(seriesRow, 0, wxEXPAND | wxALL, gap);
    series->Add(
        AddCheckBox(box, kMergeFindDifferingCheck,
                    u"__$$Translatable$$_Find series MOSFETs that differ in order or parameter values"),
        0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    series->Add(
        AddCheckBox(box, kMergeSplitGateCheck, u"__$$Translatable$$_Merge split-&gate series MOSFETs"), 0,
        wxLEFT | wxRIGHT | wxBOTTOM, gap);
    lower->Add(series, 1, wxEXPAND | wxRIGHT, GroupGap());

    wxStaticBoxSizer* remove = AddGroup(u"__$$Translatable$$_Remove devices", wxVERTICAL);
    box = remove->GetStaticBox();
    remove->Add(AddCheckBox(box, kMergeRemoveShortedCheck, u"__$$Translatable$$_Remove &shorted devices"), 0,
                wxALL, gap);
    remove->Add(
        AddCheckBox(box, kMergeRemoveDisconnectedCheck, u"__$$Translatable$$_Remove &disconnected devices"),
        0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    lower->Add(remove, 0, wxEXPAND);
    page->Add(lower, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, GroupGap());
    SetPageSizer(page);
}

// Connects the controls to the rule functions. Most handlers follow one pattern: a rule works on
// the section or the page values, the controls are brought in line, and Apply gets the outcome.
CSetupMergeDevicesPage::CSetupMergeDevicesPage(wxWindow* parent, TSetupPageHost& host)
    : TMergePageLayout(parent, host)
{
    for (const TMergeRow& row : kMergeRows)
    {
        // The lambda captures a reference to the table element itself, not to a copy local to the
        // loop, so it still refers to a valid row when the event arrives after the constructor has
        // ended.
        Control(row.combo)->Bind(wxEVT_CHOICE, [this, &row](wxCommandEvent&) { OnModeChosen(row); });
        Control(row.edit)->Bind(wxEVT_SET_FOCUS,
                                [this, &row](wxFocusEvent& event)
                                {
                                    // Skipping passes the event on, so that the native text
                                    // control still does its own focus handling, such as showing
                                    // the caret.
                                    event.Skip();
                                    // Section() goes through the host, so the list is fetched only
                                    // while the page has one.
                                    if (IsHosted())
                                        SetText(row.edit, gMergeListOnFocus(Section(), row.mergeClass));
                                });
        // Typed text reaches the section here, when the edit loses the focus, and not at each
        // keystroke. Leaving the page reads the edits again in ReadControls.
        OnFocusLost(row.edit, [this, &row]
                    { Apply(gOnMergeListFocusLost(Section(), row.mergeClass, Text(row.edit))); });
    }
    Control(kMergeSeriesCombo)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSeriesModeChosen(); });
    Control(kMergeSeriesEdit)
        ->Bind(wxEVT_SET_FOCUS,
               [this](wxFocusEvent& event)
               {
                   event.Skip();
                   if (IsHosted())
                       SetText(kMergeSeriesEdit, gSeriesListOnFocus(Section()));
               });
    OnFocusLost(kMergeSeriesEdit,
                [this] { Apply(gOnSeriesListFocusLost(Section(), Text(kMergeSeriesEdit))); });

    // Each box's value before the click, then the rule flips it (and may clear the other
    // series option).
    const auto bindCheck = [this](int id, int TMergePageValues::*flag,
                                  TPageOutcome (*rule)(TSetupMergeDevices&, TMergePageValues&))
    {
        Control(id)->Bind(wxEVT_CHECKBOX,
                          [this, id, flag, rule](wxCommandEvent&)
                          {
                              // The box has already toggled when this event arrives, so the
                              // inverse of its state is the value before the click. A click on a
                              // cleared box finds it checked and stores 0; the rule then turns
                              // that into 1. Storing the new state here would make the rule flip
                              // it back.
                              Values().*flag = IsChecked(id) ? 0 : 1;
                              const TPageOutcome outcome = rule(Section(), Values());
                              // Both series boxes are rewritten whichever box was clicked, because
                              // the rule for one may have changed the flag of the other.
                              SetChecked(kMergeFindDifferingCheck, Values().findDiffering != 0);
                              SetChecked(kMergeSplitGateCheck, Values().splitGate != 0);
                              Apply(outcome);
                          });
    };
    bindCheck(kMergeFindDifferingCheck, &TMergePageValues::findDiffering, gOnFindDifferingClicked);
    bindCheck(kMergeSplitGateCheck, &TMergePageValues::splitGate, gOnSplitGateClicked);
    bindCheck(kMergeRemoveShortedCheck, &TMergePageValues::removeShorted, gOnRemoveShortedClicked);
    bindCheck(kMergeRemoveDisconnectedCheck, &TMergePageValues::removeDisconnected,
              gOnRemoveDisconnectedClicked);
    Control(kMergeSetAllButton)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetAll(kMergeAll); });
    Control(kMergeSetNoneButton)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetAll(kMergeNone); });
}

// The section is reached through a pointer that is dereferenced directly, so the host's setup must
// hold a merge-devices section whenever a handler or transfer calls this.
TSetupMergeDevices& CSetupMergeDevicesPage::Section()
{
    return *Host().PageSetup().mergeDevices;
}

TMergePageValues& CSetupMergeDevicesPage::Values()
{
    return Host().PageValues().merge;
}

// Writes to the values it is given rather than to Values(), so that one function serves both the
// real leave and the crash-recovery copy. Modes and lists are indexed by the row's class, not by
// its place in the table, so the order of rows on the page can differ from the order of classes.
void CSetupMergeDevicesPage::ReadControls(TMergePageValues& values) const
{
    for (const TMergeRow& row : kMergeRows)
    {
        values.mode[row.mergeClass] = Selection(row.combo);
        values.list[row.mergeClass] = Text(row.edit);
    }
    values.seriesMode = Selection(kMergeSeriesCombo);
    values.seriesList = Text(kMergeSeriesEdit);
    values.findDiffering = IsChecked(kMergeFindDifferingCheck) ? 1 : 0;
    values.splitGate = IsChecked(kMergeSplitGateCheck) ? 1 : 0;
    values.removeShorted = IsChecked(kMergeRemoveShortedCheck) ? 1 : 0;
    values.removeDisconnected = IsChecked(kMergeRemoveDisconnectedCheck) ? 1 : 0;
}

// Works from the stored page values and not from the controls, so a caller must have brought
// Values() up to date first.
void CSetupMergeDevicesPage::UpdateEnables()
{
    const TMergeEnables enables = gMergePageEnables(Values());
    for (const TMergeRow& row : kMergeRows)
        EnableControl(row.edit, enables.edit[row.mergeClass]);
    EnableControl(kMergeSeriesEdit, enables.seriesEdit);
    EnableControl(kMergeFindDifferingCheck, enables.seriesBoxes);
    EnableControl(kMergeSplitGateCheck, enables.seriesBoxes);
}

bool CSetupMergeDevicesPage::TransferDataToWindow()
{
    // Fills the page values from the section; all the controls below, and the enabled states at
    // the end, are then set from those values.
    gLoadMergePage(Section(), Values());
    const TMergePageValues& values = Values();
    for (const TMergeRow& row : kMergeRows)
    {
        SetSelection(row.combo, values.mode[row.mergeClass]);
        SetText(row.edit, values.list[row.mergeClass]);
    }
    SetSelection(kMergeSeriesCombo, values.seriesMode);
    SetText(kMergeSeriesEdit, values.seriesList);
    SetChecked(kMergeFindDifferingCheck, values.findDiffering != 0);
    SetChecked(kMergeSplitGateCheck, values.splitGate != 0);
    SetChecked(kMergeRemoveShortedCheck, values.removeShorted != 0);
    SetChecked(kMergeRemoveDisconnectedCheck, values.removeDisconnected != 0);
    UpdateEnables();
    return true;
}

// The controls are read first because the rule compares and stores page values, not controls.
bool CSetupMergeDevicesPage::TransferDataFromWindow()
{
    ReadControls(Values());
    return Apply(gLeaveMergePage(Section(), Values()));
}

// Touches only the setup and values passed in. It does not call Apply, so the outcome is reduced
// to whether leaving the page would change the section.
bool CSetupMergeDevicesPage::CollectShownValues(TSetup& setup, TSetupPageValues& values)
{
    ReadControls(values.merge);
    return gLeaveMergePage(*setup.mergeDevices, values.merge).isModified;
}

// The selection index is used directly as the mode, so the names from gMergeModeNames must stand
// in the order of the mode constants. Only this row's edit can change state, hence no
// UpdateEnables. Going from listed to another mode empties and disables the edit; going to listed
// enables it and keeps its text.
void CSetupMergeDevicesPage::OnModeChosen(const TMergeRow& row)
{
    const int mode = Selection(row.combo);
    const TPageOutcome outcome = gOnMergeModeChosen(Section(), Values(), row.mergeClass, mode);
    EnableControl(row.edit, mode == kMergeListed);
    if (mode != kMergeListed)
        SetText(row.edit, CStringU());
    Apply(outcome);
}

void CSetupMergeDevicesPage::OnSeriesModeChosen()
{
    const int mode = Selection(kMergeSeriesCombo);
    const TPageOutcome outcome = gOnSeriesModeChosen(Section(), Values(), mode);
    // The series mode also governs the two check boxes below it, so all enabled states are worked
    // out again. This has to follow the rule, which is given the page values that UpdateEnables
    // reads.
    UpdateEnables();
    if (mode != kMergeListed)
        SetText(kMergeSeriesEdit, CStringU());
    Apply(outcome);
}

// Sets the class rows alike and leaves the series row as it is. The lists are emptied and disabled
// whatever the mode, which fits the two modes the buttons pass but would not fit kMergeListed.
void CSetupMergeDevicesPage::OnSetAll(int mode)
{
    const TPageOutcome outcome = gOnSetAllMergeModes(Section(), Values(), mode);
    for (const TMergeRow& row : kMergeRows)
    {
        SetSelection(row.combo, mode);
        SetText(row.edit, CStringU());
        EnableControl(row.edit, false);
    }
    Apply(outcome);
}
