// The interface language as the windows show it: every window that is open when the language
// changes shows its texts in the new language.
//
// A window's fixed texts (labels, buttons, check boxes, group boxes, tabs, list and choice
// entries, column titles, tool tips, dialog titles, status bar panes) are relabelled by
// walking the windows: each text is given in the new language when it is one of the
// program's translatable texts in the old one; anything else (a name, a path, a number, what
// the user typed) stays as it is. Text the user edits is never touched. A label that grew is
// given the room it needs. Then every window gets a TLanguageChangedEvent, so that one that
// shows texts it composed (a title with a file name, a status, a menu bar) makes them anew.
// The walk visits each window once; a language change is rare and costs a few milliseconds.
#pragma once

#include <wx/event.h>

#include <functional>

class wxWindow;

// A text shown in the old language, given in the new one (itself when it is no program text).
using TRetranslate = std::function<wxString(const wxString& shown)>;

// Sent to every window, innermost last, once the fixed texts of all windows are relabelled.
class TLanguageChangedEvent : public wxEvent
{
public:
    TLanguageChangedEvent(wxEventType type, TRetranslate retranslate)
        : wxEvent(wxID_ANY, type), m_retranslate(std::move(retranslate))
    {
    }
    wxEvent* Clone() const override { return new TLanguageChangedEvent(*this); }

    // A text the window kept from before the change, in the new language.
    wxString Retranslate(const wxString& shown) const { return m_retranslate(shown); }

private:
    TRetranslate m_retranslate;
};

wxDECLARE_EVENT(EVT_LANGUAGE_CHANGED, TLanguageChangedEvent);

// Gives the toolkit's standard buttons in the window (OK, Cancel, Yes, No...) that still show
// the toolkit's own label their label in the interface language. NOTE: a button with the
// toolkit's own label is drawn as the desktop's stock button, whose text is in the desktop's
// language whatever the interface language; a translated label is the program's own.
void gLabelStockButtons(wxWindow* window);

// Relabels every top-level window of the application and all in them, sends each window the
// event and lays the windows out again.
void gRelabelAllWindows(const TRetranslate& retranslate);
