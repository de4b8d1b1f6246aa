// The dialog that chooses among running instances of a sibling tool.
#include "results/wx/ProbeChooser.h"

#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

CChooseTargetDlg::CChooseTargetDlg(wxWindow* parent, const std::vector<TProbeCandidate>& candidates)
    : wxDialog(parent, wxID_ANY, gTrWx(u"__$$Translatable$$_Choose Target to Probe"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "ChooseTarget")
{
    // NOTE: instances without a title are not offered: their line would say nothing.
    for (const TProbeCandidate& candidate : candidates)
        if (!candidate.title.IsEmpty())
            m_candidates.push_back(candidate);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The list is 308 by 72 dialog units, the whole dialog 320 wide.
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, ConvertDialogToPixels(wxSize(308, 72)), 0,
                           nullptr, wxLB_SINGLE | wxLB_NEEDED_SB);
    for (const TProbeCandidate& candidate : m_candidates)
        m_list->Append(gToWx(candidate.title));
    m_list->SetSelection(wxNOT_FOUND);
    const int gap = ConvertDialogToPixels(wxSize(7, 7)).x;
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, gTrWx(u"__$$Translatable$$_OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, gTrWx(u"__$$Translatable$$_Cancel")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, gap);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CChooseTargetDlg::OnOK, this, wxID_OK);
    // The list has the keyboard; a double click on a title chooses it, as OK does.
    gMakeChoosingList(*this, m_list);
    CentreOnParent();
}

void CChooseTargetDlg::OnOK(wxCommandEvent& event)
{
    const int selection = m_list->GetSelection();
    if (selection != wxNOT_FOUND && static_cast<std::size_t>(selection) < m_candidates.size())
        m_chosenWindow = m_candidates[static_cast<std::size_t>(selection)].window;
    event.Skip();
}

std::string gChooseProbeTarget(const std::vector<TProbeCandidate>& candidates)
{
    // NOTE: a list that took the mouse for a drag would keep it while the dialog shows and
    // take the dialog's clicks; the drag ends here.
    if (wxWindow* captured = wxWindow::GetCapture())
        captured->ReleaseMouse();
    CChooseTargetDlg dialog(gDialogParent(), candidates);
    return gRunModal(dialog) == wxID_OK ? dialog.GetChosenWindow() : std::string();
}
