// The "New File" dialog: which of the four document kinds File New creates. The list shows
// the setup, SPICE, text and log kinds in that order with the first selected; OK takes the
// selected kind, Cancel none. Double-clicking an entry only selects it.
#pragma once

#include "ui/DocumentKinds.h"

#include <wx/dialog.h>

class wxListBox;

class TNewFileDlg : public wxDialog
{
public:
    explicit TNewFileDlg(wxWindow* parent);

    // The kind chosen with OK; -1 when none (Cancel, or no entry selected).
    int ChosenKind() const { return m_chosenKind; }
    wxListBox* List() const { return m_list; }

private:
    void OnOk(class wxCommandEvent& event);

    wxListBox* m_list = nullptr;
    int m_chosenKind = -1;
};
