// The verification window as the start of a run and the engine see it: the window that
// shows a run's fields, bars and messages. The engine writes into it as its run view
// (context/EngineUi.h), which the application registers while the window exists; the
// application starts runs through the rest of this interface. The verification window
// implements it, so neither includes the other.
#pragma once

#include "context/EngineUi.h"
#include "run/RunOutcome.h"
#include "setup/Setup.h"

// The verification window as run hosting and the engine see it. Every call comes from the UI
// thread.
class TVerificationWindow : public TRunView
{
public:
    // ---- what a run start does with it ----
    // Prepares the window for a run of the files section: the window shows this run only.
    virtual void StartRun(const TSetupFiles& files) = 0;
    // The run just prepared does not start: the reason (the text of the check that refused
    // it; empty when the user declined a question) becomes the run's error.
    virtual void RefuseRun(const TUiText& reason) = 0;
    // The run has ended with the outcome: one that ended without its verdict shows why.
    virtual void EndRun(const TRunOutcome& outcome) = 0;
    // Brings the window to the front and shows it.
    virtual void BringToFront() = 0;
    // Hides the window.
    virtual void Hide() = 0;
};
