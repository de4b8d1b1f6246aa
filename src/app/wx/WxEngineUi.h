// The engine's window services (context/EngineUi.h) in the window application: the fields,
// bars and message list go to the verification window when one exists; the pumps yield to
// the toolkit's event loop (YieldFor) so that the windows stay alive and a Stop command can
// arrive; questions and messages go through the prompt service.
//
// Yields are at least 100 ms apart: the engine reports progress far more often than that,
// and each yield repaints what changed and runs the idle processing of every window.
// Pumps never nest: an event handler that runs inside a pump and reaches the engine's pump
// again (a modal box asking during a run, say) returns at once instead of yielding inside
// the yield. A pump only dispatches events; the cancel it may bring is thrown by the
// engine after the pump has returned.
#pragma once

#include "context/EngineUi.h"

#include <chrono>

class TVerificationWindow;

// The application's side of the services.
class TEngineUiHost
{
public:
    virtual ~TEngineUiHost() = default;
    // The application's idle processing (start-up timing, command states).
    virtual void OnEngineIdle(int idleCount) = 0;
};

class TWxEngineUi : public TEngineUi
{
public:
    // The least time between two yields.
    static constexpr std::chrono::milliseconds kYieldInterval{100};

    explicit TWxEngineUi(TEngineUiHost& host) : m_host(host) {}

    bool HasWindow() const override;
    void SetField(int controlId, const CStringW& text) override;
    void RefreshIfAutoUpdate() override;
    void SetOverallBar(int position) override;
    void SetQueueBar(int position) override;
    void SetCurrentBar(int percent) override;
    int GetCurrentBar() const override;
    bool PumpMessages() override;
    void DispatchPaintMessages() override;
    int AddListLine(const CStringW& text, TListItemPtr item) override;
    bool AskYesNo(const CStringW& text) override;
    void ShowMessage(const CStringW& text) override;
    void OnIdle(int idleCount) override;
    void ShowWaitCursor(bool isShown) override;

    // True while a pump dispatches events.
    bool IsPumping() const { return m_isPumping; }
    // The verification window the services write into, null while none exists. The
    // application registers it as it makes and forgets it.
    void SetWindow(TVerificationWindow* window) { m_window = window; }

private:
    // Yields to the active event loop for the events of the mask, unless a yield runs.
    void Yield(long eventMask);

    TEngineUiHost& m_host;
    // NOTE: held here rather than asked of the application: the engine's fine progress steps
    // ask for it millions of times a run.
    TVerificationWindow* m_window = nullptr;           // the verification window, or null
    bool m_isPumping = false;                          // a pump is dispatching events
    std::chrono::steady_clock::time_point m_lastYield; // when the last yield began
};
