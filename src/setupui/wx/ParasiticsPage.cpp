// The Parasitics page's layout and behaviour.
#include "setupui/wx/ParasiticsPage.h"

#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// Shows the parasitics section as rows of a box and an edit, and checks what is typed before it is
// stored. Two tables drive it all: the layout, the bindings, and the loading and reading of
// controls loop over them, and the edit ids come from the rules. Activating the page copies the
// section into the host's page values; clicks and focus losses change that copy, and leaving the
// page passes it with the shown texts to one rule that fills the section. CollectShownValues takes
// the same path on copies, without messages.
struct TThresholdControls
{
    // Gives the edit's id through gThresholdEdit and the place of its text in TParasiticsTexts.
    TParasiticThreshold row;
    int check;
    int TSetupParasitics::*enable;
    const char16_t* label;
    // Shown between the box and the edit; the page itself compares nothing.
    const char16_t* comparison;
};

// Top to bottom.
constexpr TThresholdControls kThresholdRows[] = {
    {kThresholdRmin, kParasiticsRminCheck, &TSetupParasitics::rminEnable,
     u"__$$Translatable$$_Short out resistors", u"<="},
    {kThresholdRmax, kParasiticsRmaxCheck, &TSetupParasitics::rmaxEnable,
     u"__$$Translatable$$_Remove resistors", u">="},
    {kThresholdCmin, kParasiticsCminCheck, &TSetupParasitics::cminEnable,
     u"__$$Translatable$$_Remove capacitors", u"<="},
    {kThresholdCmax, kParasiticsCmaxCheck, &TSetupParasitics::cmaxEnable,
     u"__$$Translatable$$_Short out capacitors", u">="},
};

// A row without a comparison sign, whose edit takes a list of names instead of a number.
struct TListControls
{
    TParasiticList row;
    int check;
    int TSetupParasitics::*enable;
    const char16_t* label;
};

// Shown below the thresholds, in this order. The texts are stored by row, not by position here.
constexpr TListControls kListRows[] = {
    {kRemoveModelsList, kParasiticsRemoveModelsCheck, &TSetupParasitics::removeModelsEnable,
     u"__$$Translatable$$_Remove device models named:"},
    {kShortModelsList, kParasiticsShortModelsCheck, &TSetupParasitics::shortModelsEnable,
     u"__$$Translatable$$_Short out device models named:"},
};

} // namespace

TParasiticsPageLayout::TParasiticsPageLayout(wxWindow* parent, TSetupPageHost& host)
    : TSetupPage(parent, host)
{
    const int gap = Gap();
    auto* page = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = AddGroup(u"", wxVERTICAL);
    wxWindow* box = group->GetStaticBox();
    auto* grid = new wxGridBagSizer(gap, gap);
    int line = 0;
    for (const TThresholdControls& c : kThresholdRows)
    {
        grid->Add(AddCheckBox(box, c.check, c.label), {line, 0}, {1, 1}, wxALIGN_CENTER_VERTICAL);
        grid->Add(AddLabel(box, c.comparison), {line, 1}, {1, 1}, wxALIGN_CENTER);
        wxTextCtrl* edit = AddEdit(box, gThresholdEdit(c.row));
        // Wide enough for the longest threshold the page shows, "1.00000e-15" and the like.
        edit->SetInitialSize(wxSize(edit->GetTextExtent("0.000000000e+000").x + 2 * FromDIP(12), -1));
        grid->Add(edit, {line, 2}, {1, 1}, wxALIGN_CENTER_VERTICAL);
        ++line;
    }
    for (const TListControls& c : kListRows)
    {
        grid->Add(AddCheckBox(box, c.check, c.label), {line, 0}, {1, 1}, wxALIGN_CENTER_VERTICAL);
        // Column 1 stays empty here. The list stretches with column 2, while the threshold edits,
        // added without wxEXPAND, keep their fixed width.
        grid->Add(AddEdit(box, gParasiticListEdit(c.row)), {line, 2}, {1, 1},
                  wxEXPAND | wxALIGN_CENTER_VERTICAL);
        ++line;
    }
    grid->AddGrowableCol(2);
    group->Add(grid, 0, wxEXPAND | wxALL, gap);
    page->Add(group, 0, wxEXPAND | wxALL, GroupGap());
    SetPageSizer(page);
}

// Binds a click and a focus loss for each row. The click rules are not told the state of the box:
// the handlers read the enable back from the page's values once the rule has run.
CSetupParasiticsPage::CSetupParasiticsPage(wxWindow* parent, TSetupPageHost& host)
    : TParasiticsPageLayout(parent, host)
{
    for (const TThresholdControls& c : kThresholdRows)
    {
        const TParasiticThreshold row = c.row;
        const int edit = gThresholdEdit(row);
        Control(c.check)->Bind(wxEVT_CHECKBOX,
                               [this, row, edit, enable = c.enable](wxCommandEvent&)
                               {
                                   const TPageOutcome outcome =
                                       gOnThresholdClicked(Values(), row, Text(edit));
                                   // Enabled before Apply, which may put the focus into this edit;
                                   // a disabled control would not take it.
                                   EnableControl(edit, Values().*enable != 0);
                                   Apply(outcome, edit);
                               });
        // The edit is passed as the text target, so a text the outcome carries lands here even if
        // it names no control to focus.
        OnFocusLost(edit,
                    [this, row, edit] { Apply(gOnThresholdFocusLost(Values(), row, Text(edit)), edit); });
    }
    for (const TListControls& c : kListRows)
    {
        const TParasiticList row = c.row;
        const int edit = gParasiticListEdit(row);
        Control(c.check)->Bind(wxEVT_CHECKBOX,
                               [this, row, edit, enable = c.enable](wxCommandEvent&)
                               {
                                   // The list typed last is the page's before the box shows
                                   // it again, whether or not its focus loss came through.
                                   Apply(gOnParasiticListFocusLost(Values(), row, Text(edit)));
                                   const TPageOutcome outcome = gOnParasiticListClicked(Values(), row);
                                   EnableControl(edit, Values().*enable != 0);
                                   Apply(outcome, edit);
                               });
        OnFocusLost(edit, [this, row, edit] { Apply(gOnParasiticListFocusLost(Values(), row, Text(edit))); });
    }
}

// The host's working copy, not the setup's section; the two are equal right after
// TransferDataToWindow.
TSetupParasitics& CSetupParasiticsPage::Values()
{
    return Host().PageValues().parasitics;
}

bool CSetupParasiticsPage::TransferDataToWindow()
{
    // The whole section is copied first, as the rows below are shown from the copy. Changes left
    // in the copy from an earlier visit are overwritten.
    Values() = *Host().PageSetup().parasitics;
    for (const TThresholdControls& c : kThresholdRows)
    {
        const bool isOn = Values().*c.enable != 0;
        SetChecked(c.check, isOn);
        EnableControl(gThresholdEdit(c.row), isOn);
        SetText(gThresholdEdit(c.row), gThresholdText(Values(), c.row));
    }
    for (const TListControls& c : kListRows)
    {
        const bool isOn = Values().*c.enable != 0;
        SetChecked(c.check, isOn);
        EnableControl(gParasiticListEdit(c.row), isOn);
        SetText(gParasiticListEdit(c.row), gParasiticListText(Values(), c.row));
    }
    return true;
}

// Reads the edits as they stand, enabled or not, and leaves the judging of them to the rule.
TParasiticsTexts CSetupParasiticsPage::ShownTexts() const
{
    TParasiticsTexts texts;
    for (const TThresholdControls& c : kThresholdRows)
        texts.thresholds[c.row] = Text(gThresholdEdit(c.row));
    for (const TListControls& c : kListRows)
        texts.lists[c.row] = Text(gParasiticListEdit(c.row));
    return texts;
}

// No text target is given, so a text that the rule puts back goes to the control it names for the
// focus.
bool CSetupParasiticsPage::TransferDataFromWindow()
{
    return Apply(gLeaveParasiticsPage(Values(), Host().PageSetup().parasitics.get(), ShownTexts()));
}

bool CSetupParasiticsPage::CollectShownValues(TSetup& setup, TSetupPageValues& values)
{
    TParasiticsTexts texts = ShownTexts();
    // Pairs the thresholds' edit ids with pointers into texts. LeaveQuietly writes a replacement
    // through the pointer, and the lambda, which holds texts by reference, passes it to the rule
    // on the next round. The lists are not offered for replacement.
    std::vector<std::pair<int, CStringU*>> edits;
    for (const TThresholdControls& c : kThresholdRows)
        edits.emplace_back(gThresholdEdit(c.row), &texts.thresholds[c.row]);
    return LeaveQuietly(edits, [&]
                        { return gLeaveParasiticsPage(values.parasitics, setup.parasitics.get(), texts); });
}
