// The verification window as the start of a run and the engine see it: the window that
// shows a run's fields, bars and messages. The engine writes into it as its run view
// (context/EngineUi.h), which the application registers while the window exists; the
// application starts runs through the rest of this interface. The verification window
// implements it, so neither includes the other.
#pragma once

#include "context/EngineUi.h"
#include "setup/Setup.h"

// The verification window as run hosting and the engine see it. Every call comes from the UI
// thread.
class TVerificationWindow : public TRunView
{
public:
    // ---- what a run start does with it ----
    // True when the window follows a run as it goes (its automatic update is on).
    virtual bool IsAutoUpdate() const = 0;
    // Prepares the window for a run of the files section.
    virtual void StartRun(const TSetupFiles& files) = 0;
    // Brings the window to the front and shows it.
    virtual void BringToFront() = 0;
    // Hides the window.
    virtual void Hide() = 0;
};
