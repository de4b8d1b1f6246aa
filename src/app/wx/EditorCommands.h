// The editing commands of the editor views beyond the clipboard ones: Find and Replace (one
// modeless dialog for all editors), Find Next and Previous with the last search, Find Next
// and Previous Selected (search for the selection or the word at the caret), Deselect All,
// bookmarks (toggle, next, previous, clear all), Go To a line, and printing with its preview.
//
// The search text and its options are shared by all editors, so F3 in another editor goes
// on with the same search. Searching wraps around the end (or the start) of the text; what
// is not found is said in the status bar.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxSpinCtrl;
class wxStyledTextCtrl;
class wxView;

// Binds the commands to the view, acting on its text control.
void gBindEditorCommands(wxView* view, wxStyledTextCtrl* text);

// Finds the text from the selection on, forwards or backwards, wrapping around; selects the
// match and shows it. flags are the find dialog's (whole word, match case). False, with the
// selection unchanged, when the text does not occur.
bool gFindInEditor(wxStyledTextCtrl* text, const wxString& what, int flags, bool forward);

// Moves the caret to the start of the line (from 1; beyond the text: the last line) and
// shows it.
void gGoToEditorLine(wxStyledTextCtrl* text, int line);

// The small dialog of Go To: a line number between 1 and the text's line count.
class TGoToLineDialog : public wxDialog
{
public:
    TGoToLineDialog(wxWindow* parent, int currentLine, int lineCount);
    // The line chosen (from 1).
    int Line() const;
    wxSpinCtrl* LineControl() const { return m_line; }

private:
    wxSpinCtrl* m_line = nullptr;
};
