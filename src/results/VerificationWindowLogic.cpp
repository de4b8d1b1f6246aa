// The verification window's part of a run: each call changes the model and tells the view
// what to show, in constant time (amortised for list lines), and nothing after the close.
#include "results/VerificationWindowLogic.h"

#include <cassert>

void TVerificationWindowLogic::SetField(int controlId, const TUiText& text)
{
    if (m_isClosed)
        return;
    switch (m_model.SetField(controlId, text))
    {
    case kFieldRepaint:
        m_view.RepaintNow();
        m_view.RefreshControls();
        break;
    case kFieldRefresh:
        m_view.RefreshControls();
        break;
    case kFieldStored:
    case kFieldIgnored:
        break;
    default:
        assert(!"unknown field effect");
        break;
    }
}

void TVerificationWindowLogic::RefreshWindow()
{
    if (!m_isClosed)
        m_view.RefreshControls();
}

void TVerificationWindowLogic::SetOverallBar(int position)
{
    if (m_isClosed)
        return;
    m_model.SetOverallPosition(position);
    m_view.ShowOverallBar(m_model.GetOverallPosition());
}

void TVerificationWindowLogic::SetCurrentBar(int percent)
{
    if (m_isClosed)
        return;
    const int previous = m_model.GetCurrentPosition();
    m_model.SetCurrentPosition(percent);
    // NOTE: the engine sets the same percent many times over (once per new class in the
    // refinement); the control is only touched when the position moves.
    if (m_model.GetCurrentPosition() != previous)
        m_view.ShowCurrentBar(m_model.GetCurrentPosition());
}

int TVerificationWindowLogic::GetCurrentBar() const
{
    return m_model.GetCurrentPosition();
}

int TVerificationWindowLogic::AddListLine(const CStringW& text, TListItemPtr item)
{
    if (m_isClosed)
        return -1;
    const std::size_t index = m_model.AddRunLine(text, std::move(item));
    m_view.ShowAppendedLine(index);
    return static_cast<int>(index);
}

void TVerificationWindowLogic::StartRun(const TSetupFiles& files)
{
    if (m_isClosed)
        return;
    m_model.StartRun(&files);
    m_view.ShowListEmptied();
    m_view.ShowOverallBar(m_model.GetOverallPosition());
    m_view.ShowCurrentBar(m_model.GetCurrentPosition());
    m_view.RefreshControls();
}

void TVerificationWindowLogic::RefuseRun(const TUiText& reason)
{
    if (m_isClosed)
        return;
    m_model.RefuseRun(reason);
    if (!m_model.GetList().IsEmpty())
        m_view.ShowAppendedLine(m_model.GetList().GetCount() - 1);
    m_view.RefreshControls();
}

void TVerificationWindowLogic::EndRun(const TRunOutcome& outcome)
{
    if (m_isClosed)
        return;
    m_model.EndRun(outcome);
    m_view.RefreshControls();
}

void TVerificationWindowLogic::CloseWindow()
{
    m_isClosed = true;
    gCancelRun();
}
