// The window application's side of crash recovery (app/CrashRecovery.h): it keeps the
// copies of the modified setup documents that a crash would write current, and at start-up
// offers the setups a previous crash left.
#pragma once

#include <wx/timer.h>

class wxDocManager;

class TRecoveryStager
{
public:
    // Installs the crash handlers and starts staging the manager's modified setups every
    // few seconds.
    explicit TRecoveryStager(wxDocManager* manager);
    // Stops staging and removes the handlers and the staged copies (a normal exit).
    ~TRecoveryStager();
    TRecoveryStager(const TRecoveryStager&) = delete;
    TRecoveryStager& operator=(const TRecoveryStager&) = delete;

    // Stages the modified setup documents now; not during a run, whose record must not
    // change under it, nor from a nested event loop.
    void StageNow();

private:
    wxDocManager* m_manager;
    wxTimer m_timer;
};

// When a previous crash left a recovery folder with setups, asks whether to open them and
// opens each as a setup document on Yes. The list is not offered again either way.
void gOfferRecoveredSetups(wxDocManager* manager);
