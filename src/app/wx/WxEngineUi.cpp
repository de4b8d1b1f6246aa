// The engine's window services in the window application.
#include "app/wx/WxEngineUi.h"

#include "app/RunHosting.h"
#include "app/wx/QueueStatusDialog.h"
#include "ui/Prompts.h"

#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

void TWxEngineUi::Yield(long eventMask)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop || m_isPumping)
        return;
    // NOTE: the engine reports progress far more often than a screen can show it; a yield
    // costs the toolkit a full pass over its event sources, so yields closer together than
    // the interval are skipped. A paint-only yield never holds back a full one: it leaves
    // commands such as Stop waiting, so a run whose paint yields came first each time would
    // end before its Stop was seen. A Stop waits at most one interval.
    const bool isFull = eventMask == wxEVT_CATEGORY_ALL;
    const auto now = std::chrono::steady_clock::now();
    if (now - (isFull ? m_lastFullYield : m_lastYield) < kYieldInterval)
        return;
    m_lastYield = now;
    if (isFull)
        m_lastFullYield = now;
    m_isPumping = true;
    // NOTE: the flag is reset on every exit; an exception cannot come through the yield
    // (handlers never throw), but a guard costs nothing.
    struct TReset
    {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{m_isPumping};
    loop->YieldFor(eventMask);
}

void TWxEngineUi::SetQueueBar(int position)
{
    gSetQueueStatusBar(position);
    // NOTE: without a verification window the overall progress pumps nothing, yet the queue
    // status window must repaint and Stop must reach the run.
    if (!gRunView())
        PumpMessages();
}

bool TWxEngineUi::PumpMessages()
{
    Yield(wxEVT_CATEGORY_ALL);
    return true;
}

void TWxEngineUi::DispatchPaintMessages()
{
    Yield(wxEVT_CATEGORY_UI);
}

bool TWxEngineUi::AskYesNo(const CStringW& text)
{
    return gAskYesNoBox(CStringU(text));
}

void TWxEngineUi::ShowMessage(const CStringW& text)
{
    gMessageBox(CStringU(text), kBoxOk | kBoxIconInformation);
}

void TWxEngineUi::OnIdle(int idleCount)
{
    m_host.OnEngineIdle(idleCount);
}

void TWxEngineUi::ShowWaitCursor(bool isShown)
{
    if (isShown)
        wxBeginBusyCursor();
    else if (wxIsBusy())
        wxEndBusyCursor();
}
