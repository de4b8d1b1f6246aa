// The engine's window services (context/EngineUi.h) in the window application: the fields,
// bars and message list go to the verification window attached to them
// (results/VerificationUi.h: the window attaches its model and view while it exists); the
// pumps yield to
// the toolkit's event loop (YieldFor) so that the windows stay alive and a Stop command can
// arrive; questions and messages go through the prompt service.
//
// Yields are at least 20 ms apart: the engine reports progress far more often than that.
// Pumps never nest: an event handler that runs inside a pump and reaches the engine's pump
// again (a modal box asking during a run, say) returns at once instead of yielding inside
// the yield. A pump only dispatches events; the cancel it may bring is thrown by the
// engine after the pump has returned.
#pragma once

#include "results/VerificationUi.h"

#include <chrono>

// The application's side of the services.
class TEngineUiHost
{
public:
    virtual ~TEngineUiHost() = default;
    // The application's idle processing (start-up timing, command states).
    virtual void OnEngineIdle(int idleCount) = 0;
};

class TWxEngineUi : public TVerificationEngineUi
{
public:
    explicit TWxEngineUi(TEngineUiHost& host) : m_host(host) {}

    void SetQueueBar(int position) override {}
    bool PumpMessages() override;
    void DispatchPaintMessages() override;
    bool AskYesNo(const CStringW& text) override;
    void ShowMessage(const CStringW& text) override;
    void OnIdle(int idleCount) override;
    void ShowWaitCursor(bool isShown) override;

    // True while a pump dispatches events.
    bool IsPumping() const { return m_isPumping; }

private:
    // Yields to the active event loop for the events of the mask, unless a yield runs.
    void Yield(long eventMask);

    TEngineUiHost& m_host;
    bool m_isPumping = false;                          // a pump is dispatching events
    std::chrono::steady_clock::time_point m_lastYield; // when the last yield began
};
