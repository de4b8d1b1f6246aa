// The "Choose Target to Probe" dialog: when several instances of a sibling tool run, the
// user picks the one a probe goes to by its window title. The list shows the titles in the
// order given (the client sorts them); no line is selected at first, and OK without a
// selection chooses none, as Cancel does.
#pragma once

#include "results/ProbeClient.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

class CChooseTargetDlg : public wxDialog
{
public:
    CChooseTargetDlg(wxWindow* parent, const std::vector<TProbeCandidate>& candidates);

    // The chosen instance's socket name; empty when none was chosen.
    const std::string& GetChosenWindow() const { return m_chosenWindow; }
    wxListBox* List() const { return m_list; }

private:
    void OnOK(wxCommandEvent& event);

    std::vector<TProbeCandidate> m_candidates; // the lines of the list, in their order
    wxListBox* m_list = nullptr;
    std::string m_chosenWindow;
};

// Runs the dialog modally over the active window (through gRunModal, so that window tests
// script it) and returns the chosen instance; empty for none.
std::string gChooseProbeTarget(const std::vector<TProbeCandidate>& candidates);
