// The "Queue Status" window: the modeless window of a queue run that lists the queued setup
// files beside their results (app/QueueStatusText.h), with a bar that follows the overall
// progress of the comparison running and a Done button shown once the queue has run.
//
// One window serves every queue run of the program: the first run makes it, later runs
// reuse it (it comes back where it was first shown), and it goes with the main window.
// While a queue runs the main window's title says so; Done (or Escape, or the close box,
// once the queue has run) hides the window and gives the main window its title back. The
// window never asks anything: a queue run never waits on a modal box.
#pragma once

#include "app/QueueRun.h"
#include "app/QueueStatusText.h"

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxScrolledWindow;
class wxStaticText;

class CQueueStatusDlg : public wxDialog, public TQueueStatusView
{
public:
    explicit CQueueStatusDlg(wxWindow* parent);
    ~CQueueStatusDlg() override;

    // ---- TQueueStatusView ----
    void SetQueue(const TQueueItem& head) override;
    void ShowMessage(const CStringU& text) override;
    void ShowRunning() override;
    using wxDialog::Update;
    void Update(const TQueueItem& head) override;
    void ShowCompleted() override;

    // The bar: the overall progress of the comparison running (0 to kOverallProgressEnd).
    void SetBar(int position);
    // Done: hides the window and gives the main window its title back.
    void OnDone();

    // The texts shown now (tests read them).
    const TQueueStatusText& Texts() const { return m_text; }
    // True between ShowRunning and ShowCompleted.
    bool IsRunning() const { return m_isRunning; }
    wxButton* DoneButton() const { return m_done; }

    // Lays the window out at its size, but never below what its sizer needs: see the note in
    // the body.
    bool Layout() override;

private:
    // Shows the texts and sizes the two columns and the window to them.
    void Relayout();
    void OnClose(class wxCloseEvent& event);
    void OnCharHook(class wxKeyEvent& event);
    // The results and the main window's title in the new interface language.
    void OnLanguageChanged(class TLanguageChangedEvent& event);

    TQueueStatusText m_text;
    wxStaticText* m_names = nullptr;   // one "<number>: <path>" line per entry
    wxStaticText* m_results = nullptr; // one result line per entry
    wxScrolledWindow* m_lines = nullptr;
    wxGauge* m_bar = nullptr;
    wxButton* m_done = nullptr;
    wxString m_savedTitle;     // the main window's title before the run
    bool m_isRunning = false;  // a queue runs
    bool m_isTitleSet = false; // the main window shows the queue's title (saved one to restore)
    bool m_isPlaced = false;   // the window has been centred once; later runs keep its place
};

// The one status window; null before the first queue run and after the main window went.
CQueueStatusDlg* gQueueStatusDlg();
// The status window, made (hidden) when there is none.
CQueueStatusDlg& gMakeQueueStatusDlg();
// Moves the status window's bar when the window exists (the engine's overall progress in a
// queue run).
void gSetQueueStatusBar(int position);
