// The examples dialog (Help > Setup Examples..., and once when the splash closes): copies the
// bundled example comparisons into a folder the user chooses and opens the first setup, so
// that a new user has a comparison to run in two clicks (Install and Open, then Run).
#pragma once

#include "app/ExampleSetups.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

class TExamplesDlg : public wxDialog
{
public:
    explicit TExamplesDlg(wxWindow* parent);

    wxTextCtrl* Folder() const { return m_folder; }
    wxCheckBox* NotAtStart() const { return m_notAtStart; }
    // The setups copied by Install and Open (full paths); empty until then.
    const std::vector<CStringU>& CopiedSetups() const { return m_copied.setups; }

private:
    void OnInstall(class wxCommandEvent& event);
    void OnBrowse(class wxCommandEvent& event);

    wxTextCtrl* m_folder = nullptr;
    wxCheckBox* m_notAtStart = nullptr;
    TExampleCopy m_copied;
};

// Shows the examples dialog: always from the menu (isFromMenu), at start only when the user
// has not switched it off. Opens the first copied setup after Install and Open; the choice
// of "not at start" is stored whichever way the dialog closes.
void gSetupExamplesDialog(bool isFromMenu);
