// What the setup pages share as windows: the host that shows them (the setup view, which
// owns the document), the page base with its entering and leaving, the way a page applies the
// outcome of one of its rules, and the small control helpers of the layouts.
//
// A page is a layout class (the controls, their ids and sizers) and a behaviour class derived
// from it. The behaviour shows its values in TransferDataToWindow when the page is entered
// and reads, checks and stores them in TransferDataFromWindow when it is left; its handlers
// read the controls, call one rule of the page (setupui/*PageRules.h) and apply the outcome:
// the document marked modified, a message box, the text of a control, the focus. Numbers are
// shown and read by the rules' own printer and scanner, never through the process locale.
#pragma once

#include "setupui/InputPageRules.h"
#include "setupui/PageCommon.h"
#include "setupui/SetupPageValues.h"

#include <wx/scrolwin.h>

#include <functional>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxSizer;
class wxStaticBoxSizer;
class wxTextCtrl;

// The window that shows the pages of one setup document.
class TSetupPageHost
{
public:
    virtual ~TSetupPageHost() = default;

    // The document's setup record.
    virtual TSetup& PageSetup() = 0;
    // The document's setup file; empty while it is untitled.
    virtual CStringU PageDocumentPath() const = 0;
    // Marks the document modified.
    virtual void MarkPageModified() = 0;
    // The members of the pages.
    virtual TSetupPageValues& PageValues() = 0;
    // Opens the file (an absolute path) in one of the program's editors.
    virtual void OpenPageFile(const CStringU& path, TPageEditorKind kind) = 0;
};

// A page scrolls when the window is too small to show it whole.
class TSetupPage : public wxScrolledWindow
{
public:
    TSetupPage(wxWindow* parent, TSetupPageHost& host);

    // The page is entered: it shows its values. False when it cannot be shown.
    bool OnSetActive() { return TransferDataToWindow(); }
    // The page is left: its values are read, checked and stored. False keeps the page; the
    // user has been told why and the focus is on the control at fault.
    bool OnKillActive() { return TransferDataFromWindow(); }
    // What leaving the page now would store, read into copies of the record and of the view's
    // values: nothing is shown, no focus moves and the document is not marked; a value the
    // page would refuse stays as it was last stored. True when leaving would mark the
    // document modified. Crash recovery saves what the user sees this way.
    virtual bool CollectShownValues(TSetup& setup, TSetupPageValues& values) = 0;

    // The host is gone (the view goes before its frame and pages): nothing the page still
    // receives reaches it.
    void DetachHost() { m_host = nullptr; }

protected:
    // False once the view is gone; a focus that moves while the frame is taken down must
    // then do nothing.
    bool IsHosted() const { return m_host != nullptr; }
    TSetupPageHost& Host() { return *m_host; }

    // Runs a leave rule on the texts shown in edits (each the text of its control id) until
    // it accepts: each text it refuses is replaced by the one it would put back, the last
    // accepted value. True when a run of the rule would mark the document modified.
    static bool LeaveQuietly(const std::vector<std::pair<int, CStringU*>>& texts,
                             const std::function<TPageOutcome()>& leave);

    // Applies a rule's outcome: the document marked modified, the text put into a control
    // (textControl, or the control to focus when it is 0), the message shown with its icon,
    // then the focus moved. Returns whether the rule accepted.
    bool Apply(const TPageOutcome& outcome, int textControl = 0);

    // The page's controls by id.
    wxWindow* Control(int id) const;
    CStringU Text(int id) const;
    // Sets a text control's text without the change notification of typing.
    void SetText(int id, const CStringU& text);
    bool IsChecked(int id) const;
    void SetChecked(int id, bool isChecked);
    int Selection(int id) const;
    void SetSelection(int id, int index);
    void EnableControl(int id, bool isEnabled);
    // Puts the caret at the end of a text control's text.
    void CaretToEnd(int id);

    // Runs the handler when the text control has lost the focus to another control of the
    // same window, once the focus has moved (a message box shown while the focus moves
    // would fight the toolkit for it). A focus that leaves the window checks nothing: the
    // page's leave reads the text anyway.
    void OnFocusLost(int id, std::function<void()> handler);

    // ---- layout helpers: controls made as children of parent (the page or a group box) ----
    // The standard spacing between related controls and between groups.
    int Gap() const;
    int GroupGap() const;
    static wxTextCtrl* AddEdit(wxWindow* parent, int id);
    static wxCheckBox* AddCheckBox(wxWindow* parent, int id, const char16_t* label);
    static wxChoice* AddChoice(wxWindow* parent, int id, const std::vector<CStringU>& items);
    static class wxButton* AddButton(wxWindow* parent, int id, const char16_t* label);
    static class wxStaticText* AddLabel(wxWindow* parent, const char16_t* label);
    // Gives the windows the width of the widest of them, so that columns of different
    // groups line up.
    static void AlignWidths(const std::vector<wxWindow*>& windows);
    // The page's sizer; the page scrolls over what it holds.
    void SetPageSizer(wxSizer* sizer);
    // A group box on the page around a sizer of the given orientation; its controls are made
    // with the group's box (GetStaticBox()) as their parent.
    wxStaticBoxSizer* AddGroup(const char16_t* label, int orientation);

private:
    TSetupPageHost* m_host; // the view showing the page; null once it is gone
};
