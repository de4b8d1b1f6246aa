// The "Found modified files" and "Invalid setup" dialogs.
#include "app/wx/ModifiedFilesDialog.h"

#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{

// The Save All button's id; it ends the dialog with C3OptionDlg::kSaveAll.
constexpr int kIdSaveAll = wxID_HIGHEST + 3;

} // namespace

// Builds the window with empty labels; the texts are read only when DoModal runs, so a caller may
// set firstText and secondText at any time before that.
C3OptionDlg::C3OptionDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, gTrWx(u"__$$Translatable$$_Found modified files"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "FoundModifiedFiles")
{
    Build();
}

// Delegates to the other constructor, so the controls exist before the texts are stored. Nothing
// is copied to the labels here; DoModal does that.
C3OptionDlg::C3OptionDlg(const CStringU& first, const CStringU& second, wxWindow* parent)
    : C3OptionDlg(parent)
{
    firstText = first;
    secondText = second;
}

void C3OptionDlg::Build()
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
             0, wxALL, FromDIP(12));
    auto* texts = new wxBoxSizer(wxVERTICAL);
    m_first = new wxStaticText(this, wxID_ANY, wxString());
    m_second = new wxStaticText(this, wxID_ANY, wxString());
    texts->Add(m_first, 0, wxBOTTOM, FromDIP(6));
    texts->Add(m_second, 0);
    top->Add(texts, 1, wxTOP | wxRIGHT | wxBOTTOM, FromDIP(12));

    // The standard ids let wxDialog close the dialog by itself: wxID_OK and wxID_CANCEL become the
    // modal result, and having a wxID_CANCEL button is also what makes Escape work.
    auto* save = new wxButton(this, wxID_OK, gTrWx(u"__$$Translatable$$_Save"));
    auto* saveAll = new wxButton(this, kIdSaveAll, gTrWx(u"__$$Translatable$$_Save All"));
    auto* cancel = new wxButton(this, wxID_CANCEL, gTrWx(u"__$$Translatable$$_Cancel"));
    save->SetDefault();
    // wxDialog does not close on a custom id, so this button ends the dialog itself. The result is
    // kSaveAll (4), not the button's id, and DoModal tests for that value.
    saveAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kSaveAll); });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    for (wxButton* button : {save, saveAll, cancel})
        row->Add(button, 0, wxLEFT, FromDIP(6));

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 1, wxEXPAND);
    all->Add(row, 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizer(all);
    save->SetFocus();
}

int C3OptionDlg::DoModal()
{
    // The labels are set afresh on each run and before Wrap, because Wrap puts line breaks into
    // the label's current text.
    m_first->SetLabel(gToWx(firstText));
    m_second->SetLabel(gToWx(secondText));
    m_first->Wrap(FromDIP(420));
    m_second->Wrap(FromDIP(420));
    // The size fitted to the content is known only now that the texts are wrapped, so fitting and
    // then centring must follow the lines above.
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
    // The modal result mixes wx ids and answers: wxID_OK turns into kSave (1), while kSaveAll (4)
    // passes through unchanged.
    switch (gRunModal(*this))
    {
    case wxID_OK:
        return kSave;
    case kSaveAll:
        return kSaveAll;
    // wxID_CANCEL and every other result count as Cancel, so nothing is saved without a clear
    // answer.
    default:
        return kCancel;
    }
}

CInvaliSetupDlg::CInvaliSetupDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, gTrWx(u"__$$Translatable$$_Invalid setup"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "InvalidSetup")
{
    // Captions and states are matched by index, and Box(index) uses the same order: 0 and 1 are
    // the options to enable, 2 is the one to disable.
    const char16_t* const captions[3] = {u"__$$Translatable$$_&Resistance, capacitance and inductance values",
                                         u"__$$Translatable$$_&Lengths and widths",
                                         u"__$$Translatable$$_Include &devices with no parameters"};
    const bool states[3] = {true, true, false};
    for (int i = 0; i < 3; ++i)
    {
        m_boxes[i] = new wxCheckBox(this, wxID_ANY, gTrWx(captions[i]));
        m_boxes[i]->SetValue(states[i]);
        // By the time this event arrives the click has already toggled the box, so the handler
        // puts the fixed state back; SetValue sends no event, so it does not call itself. Box and
        // state are captured by value because the arrays end with the constructor.
        m_boxes[i]->Bind(wxEVT_CHECKBOX,
                         [box = m_boxes[i], state = states[i]](wxCommandEvent&) { box->SetValue(state); });
    }
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY,
                                gTrWx(u"__$$Translatable$$_The current setup selection is not valid.")),
               0, wxBOTTOM, FromDIP(8));
    texts->Add(
        new wxStaticText(this, wxID_ANY,
                         gTrWx(u"__$$Translatable$$_You must either enable one of the following options "
                               u"located on the 'Advanced Parameters' page:")),
        0, wxBOTTOM, FromDIP(4));
    // Boxes 0 and 1 stand under the "enable" sentence and box 2 under the "disable" one, so the
    // layout carries the meaning of each box.
    texts->Add(m_boxes[0], 0, wxLEFT | wxBOTTOM, FromDIP(12));
    texts->Add(m_boxes[1], 0, wxLEFT | wxBOTTOM, FromDIP(12));
    texts->Add(
        new wxStaticText(
            this, wxID_ANY,
            gTrWx(u"__$$Translatable$$_Or you must disable this option located on the 'Options' page:")),
        0, wxBOTTOM, FromDIP(4));
    texts->Add(m_boxes[2], 0, wxLEFT, FromDIP(12));
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)),
             0, wxALL, FromDIP(12));
    top->Add(texts, 1, wxTOP | wxRIGHT, FromDIP(12));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 1, wxEXPAND);
    // OK is the only button, so wxDialog lets Escape close the notice as OK does.
    all->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(all);
    CentreOnParent();
}
