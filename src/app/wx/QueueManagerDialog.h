// The "Verification Queue" dialog: the queued setup files in a list, with Add, Remove, Up
// and Down beside it, Load... and Save... of queue list files, and Run, Cancel and OK. It
// is a view over the queue manager's rules (app/QueueManager.h): every button and key calls
// one operation of the model, and the list shows the model's rows and selection again.
//
// Remove, Up and Down act only when their rule allows (they are greyed out otherwise);
// Ctrl+O adds, Delete removes, and Up and Down arrows (keypad 8 and 2 too) move the selected
// entry when it can move, else they move the selection as in any list.
#pragma once

#include "app/QueueManager.h"

#include <wx/dialog.h>

class wxBitmapButton;
class wxButton;
class wxListCtrl;
class wxListEvent;

class Manager : public wxDialog
{
public:
    explicit Manager(wxWindow* parent);

    // The buttons' commands, as a click runs them.
    void OnAddFiles();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnSaveList();
    void OnLoadList();
    void OnOK();
    void OnRun();

    // True when the dialog was closed with Run: the queue run is to start.
    bool IsRunRequested() const { return m_isRunRequested; }

    wxListCtrl* List() const { return m_list; }
    const TQueueManager& Model() const { return m_model; }
    wxBitmapButton* Button(int id) const;

private:
    // Shows the model's rows, its selection and the buttons' states.
    void ShowRows();
    // Shows the buttons' states after the model's selection changed.
    void ShowButtonStates();
    // After a command that wrote the store: tells the user when the write failed.
    void ReportWrite(bool isWritten);
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnCharHook(class wxKeyEvent& event);

    TQueueManager m_model;
    wxListCtrl* m_list = nullptr;
    wxBitmapButton* m_add = nullptr;
    wxBitmapButton* m_remove = nullptr;
    wxBitmapButton* m_up = nullptr;
    wxBitmapButton* m_down = nullptr;
    bool m_isShowingRows = false;  // the list is being filled: its selection events are ours
    bool m_isRunRequested = false; // closed with Run
};

// The Verification Queue command: the dialog, modal, one at a time, never during a run.
void gShowQueueManager();
// True while the dialog is open.
bool gIsQueueManagerOpen();
