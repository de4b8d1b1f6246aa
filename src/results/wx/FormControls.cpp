// The self-drawn text field and progress bar of the verification window.
#include "results/wx/FormControls.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

TFieldText::TFieldText(wxWindow* parent, wxWindowID id, int width, wxEllipsizeMode mode)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_mode(mode)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // NOTE: the toolkit took the focus rule of a plain window while the base was made.
    SetCanFocus(false);
    const wxSize size(width, GetCharHeight() + FromDIP(2));
    SetMinSize(size);
    SetSize(size);
    Bind(wxEVT_PAINT, &TFieldText::OnPaint, this);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             event.Skip();
             UpdateToolTip();
         });
}

void TFieldText::SetText(const wxString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    UpdateToolTip();
    Refresh();
}

void TFieldText::UpdateToolTip()
{
    // A text the field shortens is shown whole in its tooltip: a long error or path is read
    // there without opening the log.
    if (!m_text.empty() && GetTextExtent(m_text).x > GetClientSize().x)
    {
        if (GetToolTipText() != m_text)
            SetToolTip(m_text);
    }
    else if (GetToolTip() != nullptr)
    {
        UnsetToolTip();
    }
}

void TFieldText::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    const wxString shown = wxControl::Ellipsize(m_text, dc, m_mode, size.x);
    dc.DrawText(shown, 0, (size.y - dc.GetCharHeight()) / 2);
}

TProgressBar::TProgressBar(wxWindow* parent, wxWindowID id, int range, int height)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_range(std::max(1, range))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCanFocus(false);
    SetMinSize(wxSize(-1, height));
    Bind(wxEVT_PAINT, &TProgressBar::OnPaint, this);
}

void TProgressBar::SetValue(int value)
{
    value = std::clamp(value, 0, m_range);
    if (value == m_value)
        return;
    m_value = value;
    Refresh();
}

void TProgressBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxRendererNative::Get().DrawGauge(this, dc, wxRect(GetClientSize()), m_value, m_range);
}
