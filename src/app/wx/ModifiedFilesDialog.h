// Two small dialogs of the window application: "Found modified files", the three-way
// question the queue asks before it runs (Save, Save All, Cancel), and "Invalid setup", a
// notice naming the options that would make a setup valid.
#pragma once

#include "strings/CStringU.h"

#include <wx/dialog.h>

class wxCheckBox;

class C3OptionDlg : public wxDialog
{
public:
    // What DoModal returns.
    enum TAnswer : int
    {
        kSave = 1,    // Save (also Enter as the dialog opens)
        kCancel = 2,  // Cancel, Escape or the close box
        kSaveAll = 4, // Save All
    };
    explicit C3OptionDlg(wxWindow* parent = nullptr);
    C3OptionDlg(const CStringU& firstText, const CStringU& secondText, wxWindow* parent);

    // The two texts, shown when the dialog runs; callers may set them before DoModal.
    CStringU firstText;
    CStringU secondText;

    // Runs the dialog modally and returns the answer.
    int DoModal();

private:
    void Build();

    class wxStaticText* m_first = nullptr;
    class wxStaticText* m_second = nullptr;
};

class CInvaliSetupDlg : public wxDialog
{
public:
    explicit CInvaliSetupDlg(wxWindow* parent);

    // The three check boxes: they only show which options the notice means, and keep their
    // states (the first two on, the third off) whatever is clicked.
    wxCheckBox* Box(int index) const { return m_boxes[index]; }

private:
    wxCheckBox* m_boxes[3] = {};
};
