// Conversions between CStringU and the toolkit's strings, and window texts.
#include "ui/wx/WxText.h"

#include "strings/Translate.h"
#include "ui/AppText.h"
#include "ui/wx/AppServices.h"

#include <wx/textctrl.h>
#include <wx/window.h>

namespace
{

constexpr char32_t kReplacementChar = 0xFFFD;

bool gIsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool gIsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

wxString gToWx(const CStringW& text)
{
    std::u32string points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char16_t unit = text[i];
        if (gIsHighSurrogate(unit) && i + 1 < text.size() && gIsLowSurrogate(text[i + 1]))
        {
            points.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        }
        else if (gIsHighSurrogate(unit) || gIsLowSurrogate(unit))
            points.push_back(kReplacementChar);
        else
            points.push_back(unit);
    }
    wxString result;
    result.reserve(points.size());
    for (char32_t point : points)
        result += wxUniChar(static_cast<wxUint32>(point));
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
        const wxUint32 point = static_cast<wxUint32>((*it).GetValue());
        if (point >= 0x10000 && point <= 0x10FFFF)
        {
            const wxUint32 v = point - 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
        else if (point > 0x10FFFF)
            wide.push_back(static_cast<char16_t>(kReplacementChar));
        else
            wide.push_back(static_cast<char16_t>(point));
    }
    return wide;
}

CStringU gFromWx(const wxString& text)
{
    return CStringU(gWideFromWx(text));
}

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
    wxWindow* field = window ? window->FindWindow(kPathFieldId) : nullptr;
    if (!field || field == window)
        return CStringW();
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
