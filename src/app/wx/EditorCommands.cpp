// The editor views' editing, search, bookmark, go-to and print commands.
#include "app/wx/EditorCommands.h"

#include "app/wx/EditorPrint.h"
#include "app/wx/EditorStyles.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/CommandRules.h"
#include "ui/wx/WindowTexts.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/weakref.h>

namespace
{

// Turns menu commands and find dialog events into actions on a styled text control.
// gBindEditorCommands hooks handlers onto a view that act on the control given at binding, whereas
// events of the modeless search dialog look up the active editor when they arrive. Both routes
// meet in gFindAndSay, which takes the search text from gSearch and lets gFindInEditor search,
// wrap and select. The selection links one step to the next: a search starts at its edge, and
// Replace changes it when it is a match. Bookmarks live as markers in the control, so no list of
// them is kept here.
const char16_t* const kTextNotFound = u"__$$Translatable$$_Cannot find \"%s\".";
const char16_t* const kTextReplaced = u"__$$Translatable$$_%d occurrences replaced.";

// The search that Find, Replace, F3 and Ctrl+F3 share across all editors.
wxFindReplaceData& gSearch()
{
    // Static, because the open dialog keeps a pointer to this data and the text must outlast the
    // dialog for Find Next. The first search runs downwards.
    static wxFindReplaceData data(wxFR_DOWN);
    return data;
}

// The one Find or Replace dialog, while it is open (null once it is destroyed, also with
// the main window).
wxWeakRef<wxFindReplaceDialog> gSearchDialog;

// Translates the find dialog's flags to the control's. wxFR_DOWN is dropped, as the direction is
// given by the order of the target's two ends.
int gStcFlags(int flags)
{
    int stc = 0;
    if (flags & wxFR_WHOLEWORD)
        stc |= wxSTC_FIND_WHOLEWORD;
    if (flags & wxFR_MATCHCASE)
        stc |= wxSTC_FIND_MATCHCASE;
    return stc;
}

void gShowMessage(const wxString& text)
{
    // Without a main frame the message is dropped.
    if (CMainFrame* frame = gApp().MainFrame())
        frame->SetStatusText(text, 0);
}

// The text control of the editor view that is active, or null.
wxStyledTextCtrl* gActiveEditor()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    wxView* view = manager ? manager->GetCurrentView() : nullptr;
    if (!view || !view->GetFrame())
        return nullptr;
    // Looks at the frame's direct children, so a text control nested in a panel or splitter would
    // not be found.
    for (wxWindow* child : view->GetFrame()->GetChildren())
        if (auto* text = dynamic_cast<wxStyledTextCtrl*>(child))
            return text;
    return nullptr;
}

// The direction comes from the caller, while the whole word and match case options come from the
// shared flags. An empty search text does nothing, not even a beep.
void gFindAndSay(wxStyledTextCtrl* text, bool forward)
{
    const wxString what = gSearch().GetFindString();
    if (what.empty())
        return;
    if (!gFindInEditor(text, what, gSearch().GetFlags(), forward))
    {
        wxBell();
        gShowMessage(gToWx(gFormat(gTranslateU(kTextNotFound), gFromWx(what))));
    }
}

// True when the selection is the search text, as the search's flags compare it.
bool gSelectionMatches(wxStyledTextCtrl* text, const wxString& what, int flags)
{
    const int start = text->GetSelectionStart();
    const int end = text->GetSelectionEnd();
    if (start == end)
        return false;
    // The search is confined to the selection and must cover it from end to end: with "netlist"
    // selected, a search for "net" matches at the start but ends too early, so Replace leaves the
    // selection alone.
    text->SetTargetRange(start, end);
    text->SetSearchFlags(gStcFlags(flags));
    return text->SearchInTarget(what) == start && text->GetTargetEnd() == end;
}

void gReplaceAll(wxStyledTextCtrl* text, const wxString& what, const wxString& with, int flags)
{
    int count = 0;
    // Groups the replacements, so that a single undo takes them all back.
    text->BeginUndoAction();
    text->SetSearchFlags(gStcFlags(flags));
    int from = 0;
    for (;;)
    {
        // Sets the end anew on each round, since replacements change the text's length. The range
        // starts at 0 and ignores the selection and the direction.
        text->SetTargetRange(from, text->GetLength());
        if (text->SearchInTarget(what) < 0)
            break;
        const int replaced = text->ReplaceTarget(with);
        // Goes on behind the inserted text, so that a replacement holding the search text is not
        // searched again: "a" replaced by "aa" at 0 continues at 2.
        from = text->GetTargetStart() + replaced;
        ++count;
        // NOTE: an empty match (a pattern of nothing) would repeat forever.
        if (text->GetTargetEnd() == text->GetTargetStart() && replaced == 0)
            ++from;
    }
    text->EndUndoAction();
    gShowMessage(gToWx(gFormat(gTranslateU(kTextReplaced), count)));
}

void gOnSearchDialogEvent(wxFindDialogEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_FIND_CLOSE)
    {
        // A modeless dialog is not destroyed by being closed. Destroying it also clears
        // gSearchDialog, so the next Find builds a new one.
        event.GetDialog()->Destroy();
        return;
    }
    // The dialog serves whichever editor is active now, not the one it was opened from. With
    // another kind of view active the event is ignored.
    wxStyledTextCtrl* text = gActiveEditor();
    if (!text)
        return;
    const wxString what = event.GetFindString();
    const int flags = event.GetFlags();
    if (type == wxEVT_FIND_REPLACE_ALL)
    {
        gReplaceAll(text, what, event.GetReplaceString(), flags);
        return;
    }
    // The first Replace usually just finds: the selection is replaced once it is a match, and then
    // the search moves on to the next one. gFindAndSay can read gSearch here because the dialog
    // stores its fields there before it sends the event.
    if (type == wxEVT_FIND_REPLACE && gSelectionMatches(text, what, flags))
        text->ReplaceSelection(event.GetReplaceString());
    gFindAndSay(text, (flags & wxFR_DOWN) != 0);
}

void gOpenSearchDialog(wxStyledTextCtrl* text, bool replace)
{
    // The selection, when it is a part of one line, is what to search for.
    const wxString selected = text->GetSelectedText();
    if (!selected.empty() && selected.find_first_of("\r\n") == wxString::npos)
        gSearch().SetFindString(selected);
    if (gSearchDialog)
    {
        // Find and Replace differ in a style set at creation, so an open dialog is raised when it
        // is of the wanted sort and otherwise replaced by a new one.
        const bool isReplace = (gSearchDialog->GetWindowStyle() & wxFR_REPLACEDIALOG) != 0;
        if (isReplace == replace)
        {
            gSearchDialog->Raise();
            return;
        }
        gSearchDialog->Destroy();
        gSearchDialog = nullptr;
    }
    gSearchDialog = new wxFindReplaceDialog(gApp().MainFrame(), &gSearch(),
                                            replace ? gTrWx(u"__$$Translatable$$_Replace")
                                                    : gTrWx(u"__$$Translatable$$_Find"),
                                            replace ? wxFR_REPLACEDIALOG : 0);
    gLabelStockButtons(gSearchDialog.get());
    // The five events share one handler, which tells them apart by their type.
    gSearchDialog->Bind(wxEVT_FIND, &gOnSearchDialogEvent);
    gSearchDialog->Bind(wxEVT_FIND_NEXT, &gOnSearchDialogEvent);
    gSearchDialog->Bind(wxEVT_FIND_REPLACE, &gOnSearchDialogEvent);
    gSearchDialog->Bind(wxEVT_FIND_REPLACE_ALL, &gOnSearchDialogEvent);
    gSearchDialog->Bind(wxEVT_FIND_CLOSE, &gOnSearchDialogEvent);
    gSearchDialog->Show();
}

// Searches for the selection (one line of it) or the word at the caret, which becomes the
// shared search text.
void gFindSelected(wxStyledTextCtrl* text, bool forward)
{
    wxString what = text->GetSelectedText();
    if (what.empty() || what.find_first_of("\r\n") != wxString::npos)
    {
        // With no selection, or one across lines, the word around the caret is taken. Between
        // words start and end are equal, the text is empty and the shared search stays as it was.
        const int caret = text->GetCurrentPos();
        const int start = text->WordStartPosition(caret, true);
        const int end = text->WordEndPosition(caret, true);
        what = text->GetTextRange(start, end);
        if (what.empty())
            return;
        // NOTE: the word is selected first, so that the search starts beyond it: with the
        // caret at the word's start it would find the word itself.
        text->SetSelection(start, end);
    }
    if (what.empty())
        return;
    gSearch().SetFindString(what);
    gFindAndSay(text, forward);
}

bool gHasBookmark(wxStyledTextCtrl* text)
{
    // Markers are searched by a bit mask, one bit for each marker number; MarkerNext gives -1 when
    // no line from 0 on has the marker.
    return text->MarkerNext(0, 1 << kBookmarkMarker) >= 0;
}

void gGoToBookmark(wxStyledTextCtrl* text, bool forward)
{
    const int mask = 1 << kBookmarkMarker;
    const int current = text->GetCurrentLine();
    int line = forward ? text->MarkerNext(current + 1, mask) : text->MarkerPrevious(current - 1, mask);
    // Past the last bookmark the search starts again at the other end.
    if (line < 0)
        line = forward ? text->MarkerNext(0, mask) : text->MarkerPrevious(text->GetLineCount() - 1, mask);
    if (line >= 0)
        gGoToEditorLine(text, line + 1);
}

void gToggleBookmark(wxStyledTextCtrl* text)
{
    const int line = text->GetCurrentLine();
    // MarkerGet returns the line's markers as bits, so other markers on the line do not affect the
    // test.
    if (text->MarkerGet(line) & (1 << kBookmarkMarker))
        text->MarkerDelete(line, kBookmarkMarker);
    else
        text->MarkerAdd(line, kBookmarkMarker);
}

void gAskGoTo(wxStyledTextCtrl* text)
{
    // The control counts lines from 0, the dialog and gGoToEditorLine from 1.
    TGoToLineDialog dialog(gDialogParent(), text->GetCurrentLine() + 1, text->GetLineCount());
    if (gRunModal(dialog) == wxID_OK)
        gGoToEditorLine(text, dialog.Line());
    // Returns the keyboard to the text after Cancel as well as after OK.
    text->SetFocus();
}

} // namespace

bool gFindInEditor(wxStyledTextCtrl* text, const wxString& what, int flags, bool forward)
{
    if (what.empty())
        return false;
    text->SetSearchFlags(gStcFlags(flags));
    const int length = text->GetLength();
    // Starting at the selection's far edge in the search direction keeps a repeated search from
    // finding the selected match again before the others.
    const int from = forward ? text->GetSelectionEnd() : text->GetSelectionStart();
    // NOTE: a target whose end lies before its start is searched backwards.
    text->SetTargetRange(from, forward ? length : 0);
    int found = text->SearchInTarget(what);
    if (found < 0)
    {
        // The second pass covers the part from the other end up to the starting edge. That part
        // includes the selection, so a sole match that is already selected is found again and
        // counts as success.
        text->SetTargetRange(forward ? 0 : length, from);
        found = text->SearchInTarget(what);
    }
    if (found < 0)
        return false;
    // A successful search shrinks the target to the match, so its end is read before anything else
    // can set a new target.
    const int end = text->GetTargetEnd();
    text->EnsureVisibleEnforcePolicy(text->LineFromPosition(found));
    text->SetSelection(found, end);
    text->EnsureCaretVisible();
    return true;
}

void gGoToEditorLine(wxStyledTextCtrl* text, int line)
{
    // Clamps first and then turns to counting from 0: in a text of 20 lines, 0 gives index 0 and
    // 50 gives index 19.
    const int index = std::clamp(line, 1, text->GetLineCount()) - 1;
    text->EnsureVisibleEnforcePolicy(index);
    text->GotoLine(index);
    // NOTE: the line is shown a few lines below the top, not at the window's edge.
    const int firstVisible = text->GetFirstVisibleLine();
    const int visible = text->LinesOnScreen();
    if (index < firstVisible || index >= firstVisible + visible)
        text->SetFirstVisibleLine(std::max(0, index - visible / 3));
}

TGoToLineDialog::TGoToLineDialog(wxWindow* parent, int currentLine, int lineCount)
    : wxDialog(parent, wxID_ANY, gTrWx(u"__$$Translatable$$_Go To Line"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString label =
        gToWx(gFormat(gTranslateU(u"__$$Translatable$$_&Line number (1 - %d):"), lineCount));
    sizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    // wxTE_PROCESS_ENTER is needed for the Enter event bound below. The upper limit is at least 1,
    // so that the range is never reversed.
    m_line = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 1, std::max(1, lineCount), currentLine);
    m_line->SetMinSize(wxSize(FromDIP(180), -1));
    sizer->Add(m_line, 0, wxEXPAND | wxALL, FromDIP(12));
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
               FromDIP(12));
    SetSizerAndFit(sizer);
    m_line->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    m_line->SetFocus();
    // Selects the whole number, so that typing replaces it.
    m_line->SetSelection(-1, -1);
    CentreOnParent();
}

int TGoToLineDialog::Line() const
{
    return m_line->GetValue();
}

void gBindEditorCommands(wxView* view, wxStyledTextCtrl* text)
{
    // The handler is copied into the binding, but the view and text pointers it captured are bare:
    // the text control must live as long as commands can reach the view.
    const auto bind = [view](int id, auto&& handler)
    {
        view->Bind(
            wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, id);
    };
    const auto enable = [view](int id, auto&& rule)
    {
        // The rule is asked at each update event, so the items follow the selection, the bookmarks
        // and the shared search text without being told of changes.
        view->Bind(
            wxEVT_UPDATE_UI, [rule](wxUpdateUIEvent& event) { event.Enable(rule()); }, id);
    };

    bind(wxID_FIND, [text] { gOpenSearchDialog(text, false); });
    bind(wxID_REPLACE, [text] { gOpenSearchDialog(text, true); });
    bind(kCmdFindNext, [text] { gFindAndSay(text, true); });
    bind(kCmdFindPrevious, [text] { gFindAndSay(text, false); });
    bind(kCmdFindNextSelected, [text] { gFindSelected(text, true); });
    bind(kCmdFindPreviousSelected, [text] { gFindSelected(text, false); });
    bind(kCmdDeselectAll, [text] { text->SetEmptySelection(text->GetCurrentPos()); });
    bind(kCmdToggleBookmark, [text] { gToggleBookmark(text); });
    bind(kCmdClearAllBookmarks, [text] { text->MarkerDeleteAll(kBookmarkMarker); });
    bind(kCmdNextBookmark, [text] { gGoToBookmark(text, true); });
    bind(kCmdPreviousBookmark, [text] { gGoToBookmark(text, false); });
    bind(kCmdGoTo, [text] { gAskGoTo(text); });
    // The document's name is read when the command runs, so a renamed document prints under its
    // new name.
    bind(wxID_PRINT,
         [view, text] { gPrintEditorText(text, view->GetDocument()->GetUserReadableName(), false); });
    bind(wxID_PREVIEW,
         [view, text] { gPrintEditorText(text, view->GetDocument()->GetUserReadableName(), true); });

    const auto hasSearch = [] { return !gSearch().GetFindString().empty(); };
    const auto hasBookmark = [text] { return gHasBookmark(text); };
    const auto always = [] { return true; };
    enable(kCmdFindNext, hasSearch);
    enable(kCmdFindPrevious, hasSearch);
    enable(kCmdDeselectAll, [text] { return text->GetSelectionStart() != text->GetSelectionEnd(); });
    enable(kCmdClearAllBookmarks, hasBookmark);
    enable(kCmdNextBookmark, hasBookmark);
    enable(kCmdPreviousBookmark, hasBookmark);
    const int alwaysEnabled[] = {
        wxID_FIND,          wxID_REPLACE, kCmdFindNextSelected, kCmdFindPreviousSelected,
        kCmdToggleBookmark, kCmdGoTo,     wxID_PRINT,           wxID_PREVIEW};
    for (int id : alwaysEnabled)
        enable(id, always);
}
