// Conversions between CStringU and the toolkit's strings, and window texts.
#include "ui/wx/WxText.h"

#include "strings/Translate.h"
#include "strings/Utf8Bytes.h"
#include "ui/AppText.h"
#include "ui/wx/AppServices.h"

#include <wx/textctrl.h>
#include <wx/window.h>

// Converts text between the program's strings and the toolkit's one code point at a time, and
// reads and writes window texts through those conversions. CStringU goes by way of its wide form
// in both directions, so the per-character work and the replacement of unusable values sit in the
// two wide conversions alone.
wxString gToWx(const CStringW& text)
{
    wxString result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        int length = 0;
        // Sets length to the units read, which is the loop's only advance: D83D DE00 gives U+1F600
        // and moves i by 2.
        const char32_t point = gUtf16CodePointAt(text, i, length);
        i += static_cast<std::size_t>(length);
        result += wxUniChar(static_cast<wxUint32>(gIsSurrogate(point) ? kReplacementCharacter : point));
    }
    return result;
}

wxString gToWx(const CStringU& text)
{
    return gToWx(text.ToWide());
}

wxString gTrWx(const char16_t* text)
{
    return gToWx(gTranslate(text));
}

CStringW gWideFromWx(const wxString& text)
{
    CStringW wide;
    wide.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const char32_t point = static_cast<wxUint32>((*it).GetValue());
        // Two units hold the longest encoding, a surrogate pair; the returned count says how many
        // to append, 1 for 'A' and 2 for U+1F600.
        char16_t units[2];
        wide.append(units, static_cast<std::size_t>(gUtf16EncodeCodePoint(
                               point > kLastCodePoint ? kReplacementCharacter : point, units)));
    }
    return wide;
}

CStringU gFromWx(const wxString& text)
{
    return CStringU(gWideFromWx(text));
}

// A null window is ignored. ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so the control's
// change handlers do not run for text set here.
void gSetWindowText(wxWindow* window, const CStringU& text)
{
    if (!window)
        return;
    // NOTE: a text control's value is its text; SetLabel would not change what it shows.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
        edit->ChangeValue(gToWx(text));
    else
        window->SetLabel(gToWx(text));
}

CStringU gGetWindowText(const wxWindow* window)
{
    if (!window)
        return CStringU();
    if (const auto* edit = dynamic_cast<const wxTextCtrl*>(window))
        return gFromWx(edit->GetValue());
    return gFromWx(window->GetLabel());
}

CStringW gFitPathToControl(wxWindow* window, int& width, const CStringW& path)
{
    // FindWindow also matches the window itself, hence the second test below: only a descendant
    // counts as the field.
    wxWindow* field = window ? window->FindWindow(kPathFieldId) : nullptr;
    if (!field || field == window)
        return CStringW();
    // Without registered services the font width is passed as 0. The result is both the caller's
    // output and the limit for the shortening.
    width = gFieldWidthInChars(field->GetSize().x, gAppServices() ? gAppServices()->GuiFontWidth() : 0);
    return gShortenPathWithEllipsis(path, width);
}

void gSetWindowTextU(wxWindow* window, const CStringU& text)
{
    gSetWindowText(window, text);
}

CStringU gGetWindowTextU(const wxWindow* window)
{
    return gGetWindowText(window);
}
