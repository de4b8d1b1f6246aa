// Text between the program's CStringU (UTF-8, UTF-16 at the edges) and the toolkit's
// strings, and the window-text functions built on it.
//
// The conversion goes through UTF-16 so that every character survives: a character beyond
// the Basic Multilingual Plane is a surrogate pair in CStringU's UTF-16 and one character
// in the toolkit's string; a lone surrogate becomes U+FFFD on the way to the toolkit.
#pragma once

#include "strings/CStringU.h"

#include <wx/string.h>

class wxWindow;
class wxMenuBar;
class wxMenu;

wxString gToWx(const CStringU& text);
wxString gToWx(const CStringW& text);
// A translatable literal ("__$$Translatable$$_...") translated, as a toolkit string.
wxString gTrWx(const char16_t* text);
CStringU gFromWx(const wxString& text);
CStringW gWideFromWx(const wxString& text);

// The text of a window (its label or title; the value of a text control) from and into a
// CStringU.
void gSetWindowText(wxWindow* window, const CStringU& text);
CStringU gGetWindowText(const wxWindow* window);
// The path shortened to the width of the window's child control 1006 (its width in
// pixels over the interface font's average character width), "..." in front; width gets
// that width in characters. Without such a control: the empty text, width untouched.
CStringW gFitPathToControl(wxWindow* window, int& width, const CStringW& path);
// The id of the control that gFitPathToControl fits paths to.
inline constexpr int kPathFieldId = 1006;

// The same under the names the setup pages use.
void gSetWindowTextU(wxWindow* window, const CStringU& text);
CStringU gGetWindowTextU(const wxWindow* window);
