// Two small controls of the verification window that draw themselves: a one-line text field
// and a progress bar. A run changes them many times a second; the toolkit's own label and
// bar lay the whole window out again at each change and so repaint all of it, while these
// repaint their own rectangle only.
#pragma once

#include <wx/window.h>

// A line of text in the window's colours, shortened with "..." where it does not fit.
class TFieldText : public wxWindow
{
public:
    // width: the field's width in pixels (its height follows the font); mode: where an over-
    // long text is shortened.
    TFieldText(wxWindow* parent, wxWindowID id, int width, wxEllipsizeMode mode);

    // Shows the text; repaints only when it changed. A text too long for the field is shown
    // shortened, and whole in the field's tooltip.
    void SetText(const wxString& text);
    const wxString& GetText() const { return m_text; }
    // Shows text only: the keyboard passes it by.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(class wxPaintEvent& event);
    void UpdateToolTip();

    wxString m_text;        // the whole text
    wxEllipsizeMode m_mode; // where a long text is shortened
};

// A progress bar drawn as the desktop draws one, at the height it is given.
class TProgressBar : public wxWindow
{
public:
    TProgressBar(wxWindow* parent, wxWindowID id, int range, int height);

    // Moves the bar (clamped to 0..range); repaints only when it moved.
    void SetValue(int value);
    int GetValue() const { return m_value; }
    int GetRange() const { return m_range; }
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(class wxPaintEvent& event);

    int m_range; // the value of a full bar
    int m_value = 0;
};
