// The Options page's layout and behaviour.
#include "setupui/wx/OptionsPage.h"

#include "ui/wx/WxText.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace
{

// A check box and the page value it shows.
struct TOptionsCheck
{
    int id;
    // A pointer to member lets the same table drive loading, reading and click handling, with the
    // TSetupOptions object chosen at each use.
    int TSetupOptions::*flag;
};

// A box must be listed here to be loaded, stored and bound. Six of the seven also appear in
// kLists, which creates them; the bulk box has no list and is created on its own in the layout.
constexpr TOptionsCheck kChecks[] = {
    {kOptionsConsiderBulkCheck, &TSetupOptions::considerBulk},
    {kOptionsFetSwappableCheck, &TSetupOptions::fetSwappable},
    {kOptionsBjtSwappableCheck, &TSetupOptions::bjtSwappable},
    {kOptionsResistorsCheck, &TSetupOptions::resistorsPolarized},
    {kOptionsCapacitorsCheck, &TSetupOptions::capacitorsPolarized},
    {kOptionsInductorsCheck, &TSetupOptions::inductorsPolarized},
    {kOptionsSoftConnectionsCheck, &TSetupOptions::findSoftConnections},
};

// A model-list edit, the page value it shows, and the check box beside it.
struct TOptionsList
{
    int edit;
    CStringW TSetupOptions::*list;
    // Also has to be the id of an entry in kChecks, since this table gives the box its place and
    // label but not its flag.
    int check;
    const char16_t* label;
};

// The order matters: the layout puts the last entry into the soft connections group and all the
// others into the device terminals group. A new exception list therefore belongs before the last
// entry.
constexpr TOptionsList kLists[] = {
    {kOptionsFetExceptionsEdit, &TSetupOptions::fetExceptions, kOptionsFetSwappableCheck,
     u"__$$Translatable$$_FET S and D are swappable, except:"},
    {kOptionsBjtExceptionsEdit, &TSetupOptions::bjtExceptions, kOptionsBjtSwappableCheck,
     u"__$$Translatable$$_BJT C and E are swappable, except:"},
    {kOptionsResistorExceptionsEdit, &TSetupOptions::resistorExceptions, kOptionsResistorsCheck,
     u"__$$Translatable$$_&Resistors are polarized, except:"},
    {kOptionsCapacitorExceptionsEdit, &TSetupOptions::capacitorExceptions, kOptionsCapacitorsCheck,
     u"__$$Translatable$$_&Capacitors are polarized, except:"},
    {kOptionsInductorExceptionsEdit, &TSetupOptions::inductorExceptions, kOptionsInductorsCheck,
     u"__$$Translatable$$_I&nductors are polarized, except:"},
    {kOptionsSoftConnectionsEdit, &TSetupOptions::softConnectionModels, kOptionsSoftConnectionsCheck,
     u"__$$Translatable$$_Find soft connections with models:"},
};

} // namespace

TOptionsPageLayout::TOptionsPageLayout(wxWindow* parent, TSetupPageHost& host) : TSetupPage(parent, host)
{
    const int gap = Gap();
    auto* page = new wxBoxSizer(wxVERTICAL);
    // Adds the half-open range from first up to but not including last, one check box and one edit
    // to a row.
    const auto addRows = [&](wxStaticBoxSizer* group, const TOptionsList* first, const TOptionsList* last)
    {
        wxWindow* box = group->GetStaticBox();
        auto* rows = new wxFlexGridSizer(2, gap, gap);
        for (const TOptionsList* row = first; row != last; ++row)
        {
            rows->Add(AddCheckBox(box, row->check, row->label), 0, wxALIGN_CENTER_VERTICAL);
            rows->Add(AddEdit(box, row->edit), 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        }
        rows->AddGrowableCol(1);
        group->Add(rows, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    };

    wxStaticBoxSizer* terminals = AddGroup(u"__$$Translatable$$_Device Terminals", wxVERTICAL);
    terminals->Add(
        AddCheckBox(terminals->GetStaticBox(), kOptionsConsiderBulkCheck,
                    u"__$$Translatable$$_Consider M &bulk terminals and B, J, Q, Z substrate terminals"),
        0, wxALL, gap);
    // Of the six entries, 0 to 4 go here and entry 5 goes to the soft connections group below.
    addRows(terminals, std::begin(kLists), std::end(kLists) - 1);
    page->Add(terminals, 0, wxEXPAND | wxALL, GroupGap());

    wxStaticBoxSizer* soft = AddGroup(u"__$$Translatable$$_Soft Connections ", wxVERTICAL);
    soft->AddSpacer(gap);
    addRows(soft, std::end(kLists) - 1, std::end(kLists));
    page->Add(soft, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, GroupGap());
    std::vector<wxWindow*> boxes;
    // Each group has its own grid, and each grid sizes its first column by itself. The boxes of
    // both are collected so that they can be given a common width and the edits start at one line.
    // The lookup by id needs the rows to have been added already.
    for (const TOptionsList& row : kLists)
        boxes.push_back(FindWindow(row.check));
    AlignWidths(boxes);
    SetPageSizer(page);
}

CSetupOptionsPage::CSetupOptionsPage(wxWindow* parent, TSetupPageHost& host)
    : TOptionsPageLayout(parent, host)
{
    for (const TOptionsCheck& check : kChecks)
        Control(check.id)->Bind(wxEVT_CHECKBOX,
                                [this, check](wxCommandEvent&)
                                {
                                    // The state after the click is stored as it is, with no rule
                                    // to flip it: checking a box stores 1. The value must be set
                                    // before the enabling below, which reads it back.
                                    Values().*check.flag = IsChecked(check.id) ? 1 : 0;
                                    Host().MarkPageModified();
                                    // Runs for a click on any box, though only the soft
                                    // connections flag decides it; for the others it sets the
                                    // state the edit already has.
                                    EnableControl(kOptionsSoftConnectionsEdit,
                                                  Values().findSoftConnections != 0);
                                    UpdateToolTips();
                                });
    for (const TOptionsList& list : kLists)
        OnFocusLost(list.edit,
                    [this, list] { Apply(gOnOptionsListFocusLost(Values().*list.list, Text(list.edit))); });
}

// These are the host's page values, not the options section, so clicks and edits stay in the copy
// until the page is left.
TSetupOptions& CSetupOptionsPage::Values()
{
    return Host().PageValues().options;
}

// The lists are stored as wide strings while the edits give CStringU, hence the conversion.
void CSetupOptionsPage::ReadControls(TSetupOptions& values) const
{
    for (const TOptionsCheck& check : kChecks)
        values.*check.flag = IsChecked(check.id) ? 1 : 0;
    for (const TOptionsList& list : kLists)
        values.*list.list = Text(list.edit).ToWide();
}

void CSetupOptionsPage::UpdateToolTips()
{
    for (const TOptionsList& list : kLists)
    {
        // The rules name the check box belonging to an edit, and its state on screen selects the
        // text. The boxes must therefore be set before this runs. An empty result leaves the tool
        // tip that is there.
        const CStringU tip = gOptionsToolTip(list.edit, IsChecked(gOptionsToolTipCheckBox(list.edit)));
        if (!tip.IsEmpty())
            Control(list.edit)->SetToolTip(gToWx(tip));
    }
}

// Boxes come first, as the tool tips at the end are chosen from their shown state.
bool CSetupOptionsPage::TransferDataToWindow()
{
    for (const TOptionsCheck& check : kChecks)
        SetChecked(check.id, Values().*check.flag != 0);
    for (const TOptionsList& list : kLists)
        SetText(list.edit, CStringU(Values().*list.list));
    EnableControl(kOptionsSoftConnectionsEdit, Values().findSoftConnections != 0);
    UpdateToolTips();
    return true;
}

bool CSetupOptionsPage::TransferDataFromWindow()
{
    ReadControls(Values());
    // The values just read are handed over together with the section they are to be stored in; the
    // setup keeps ownership of that section.
    return Apply(gLeaveOptionsPage(Values(), Host().PageSetup().options.get()));
}

// Uses the same leave rule on the copies passed in, without Apply, and reports only whether the
// section would change.
bool CSetupOptionsPage::CollectShownValues(TSetup& setup, TSetupPageValues& values)
{
    ReadControls(values.options);
    return gLeaveOptionsPage(values.options, setup.options.get()).isModified;
}
