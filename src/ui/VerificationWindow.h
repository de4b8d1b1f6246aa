// The verification window as the start of a run and the engine's window services see it:
// the window that shows a run's fields, bars and messages. The application starts runs and
// forwards the engine's output through this interface; the verification window implements
// it, so neither includes the other.
#pragma once

#include "context/ListItem.h"
#include "setup/Setup.h"
#include "strings/CStringU.h"

// The verification window as run hosting and the engine see it. Every call comes from the UI
// thread.
class TVerificationWindow
{
public:
    virtual ~TVerificationWindow() = default;

    // ---- what the engine writes (context/EngineUi.h, TEngineUi) ----
    virtual void SetField(int controlId, const CStringW& text) = 0;
    virtual void RefreshIfAutoUpdate() = 0;
    virtual void SetOverallBar(int position) = 0;
    virtual void SetCurrentBar(int percent) = 0;
    virtual int GetCurrentBar() const = 0;
    virtual int AddListLine(const CStringW& text, TListItemPtr item) = 0;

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
