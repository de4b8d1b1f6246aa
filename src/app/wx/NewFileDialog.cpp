// The New File dialog.
#include "app/wx/NewFileDialog.h"

#include "strings/Translate.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

// The kinds' names as the list shows them (their names in the templates), listed so that the
// catalogs carry them.
[[maybe_unused]] constexpr const char16_t* kKindNames[] = {
    u"__$$Translatable$$_ZMC Setup",
    u"__$$Translatable$$_SPICE Netlist",
    u"__$$Translatable$$_Text",
    u"__$$Translatable$$_Log File",
};

} // namespace

TNewFileDlg::TNewFileDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, gTrWx(u"__$$Translatable$$_New File"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "NewFile")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, gTrWx(u"__$$Translatable$$_&File type:")), 0,
               wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    m_list =
        new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(260, 110)), 0, nullptr, wxLB_SINGLE);
    for (int k = 0; k < kDocKindCount; ++k)
        m_list->Append(gToWx(gTranslate(gNewFileEntryName(static_cast<TDocKind>(k)).ToWide().c_str())));
    m_list->SetSelection(0);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(10));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
               FromDIP(10));
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &TNewFileDlg::OnOk, this, wxID_OK);
    // The keyboard belongs to the list from the start (Down, then Return, makes the second
    // kind); Return or a double click on a kind chooses it, as OK does.
    gMakeChoosingList(*this, m_list);
    CentreOnParent();
}

void TNewFileDlg::OnOk(wxCommandEvent& event)
{
    const int selection = m_list->GetSelection();
    m_chosenKind = selection == wxNOT_FOUND ? -1 : selection;
    event.Skip();
}
