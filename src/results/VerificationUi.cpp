// The verification window's part of the engine's services: each call changes the model and
// tells the view what to show, in constant time (amortised for list lines).
#include "results/VerificationUi.h"

#include <cassert>

void TVerificationEngineUi::AttachWindow(TVerificationModel& model, IVerificationView& view)
{
    m_model = &model;
    m_view = &view;
}

void TVerificationEngineUi::DetachWindow()
{
    m_model = nullptr;
    m_view = nullptr;
    gCancelRun();
}

void TVerificationEngineUi::SetField(int controlId, const CStringW& text)
{
    if (m_model == nullptr)
        return;
    switch (m_model->SetField(controlId, text))
    {
    case kFieldRepaint:
        m_view->RepaintNow();
        m_view->RefreshControls();
        break;
    case kFieldRefresh:
        m_view->RefreshControls();
        break;
    case kFieldStored:
    case kFieldIgnored:
        break;
    default:
        assert(!"unknown field effect");
        break;
    }
}

void TVerificationEngineUi::RefreshIfAutoUpdate()
{
    if (m_model != nullptr && m_model->isAutoUpdate)
        m_view->RefreshControls();
}

void TVerificationEngineUi::SetOverallBar(int position)
{
    if (m_model == nullptr)
        return;
    m_model->SetOverallPosition(position);
    m_view->ShowOverallBar(m_model->GetOverallPosition());
}

void TVerificationEngineUi::SetCurrentBar(int percent)
{
    if (m_model == nullptr)
        return;
    const int previous = m_model->GetCurrentPosition();
    m_model->SetCurrentPosition(percent);
    // NOTE: the engine sets the same percent many times over (once per item in some
    // loops); the control is only touched when the position moves.
    if (m_model->GetCurrentPosition() != previous)
        m_view->ShowCurrentBar(m_model->GetCurrentPosition());
}

int TVerificationEngineUi::GetCurrentBar() const
{
    return m_model != nullptr ? m_model->GetCurrentPosition() : 0;
}

int TVerificationEngineUi::AddListLine(const CStringW& text, TListItemPtr item)
{
    if (m_model == nullptr)
        return -1;
    const std::size_t index = m_model->GetList().AddItem(text, std::move(item));
    m_view->ShowAppendedLine(index);
    return static_cast<int>(index);
}
