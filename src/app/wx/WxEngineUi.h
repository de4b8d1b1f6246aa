// The engine's window services (context/EngineUi.h) in the window application: the pumps
// yield to the toolkit's event loop (YieldFor) so that the windows stay alive and a Stop
// command can arrive; questions and messages go through the prompt service. The fields,
// bars and message list are the verification window's own (its run view).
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

    void SetQueueBar(int position) override;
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
    bool m_isPumping = false;                              // a pump is dispatching events
    std::chrono::steady_clock::time_point m_lastYield;     // when the last yield began
    std::chrono::steady_clock::time_point m_lastFullYield; // when the last full yield began
};
