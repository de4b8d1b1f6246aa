// The verification window: the form that shows one run (the run's files and their status,
// the current-process and overall-process bars, Result and Note, and the coloured message
// list), in a frame of its own inside the main window titled "Verification". The
// application makes it on the first run from a setup (gCreateVerificationWindow, registered
// as the application's verification-window factory) and keeps it until the user closes it.
//
// CVerificationWnd is the toolkit half of TVerificationWindowLogic: the logic changes the
// model (results/VerificationModel.h) and tells this class, through IVerificationView, what
// to show; this class draws the fields from the model and owns the list control, which
// reads its lines from the model by index (results/wx/ListWindow.h).
//
// Commands of the window, from its menus, the toolbar and their keys: Save (the list into a
// file, with the run's output file proposed), Copy, Cut, Paste, Clear and Select All on the
// list's lines, and Close. A double click on a line (or Enter, the list having the keyboard)
// that points to a file line opens the file there, and one on a layout or schematic element
// or node sends it to that tool (results/wx/ProbeService.h); the context menu offers the same
// jump.
//
// Closing the window during a run cancels the run (it ends with status 8 at the engine's
// next pump) and from then on nothing reaches the window: the application forgets it at
// once, before the toolkit destroys it.
#pragma once

#include "results/VerificationWindowLogic.h"
#include "ui/VerificationWindow.h"

#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <array>
#include <memory>

class CListWindow;
class IClipboard;
class TFieldText;
class TProgressBar;
class wxMDIChildFrame;
class wxMenu;

class CVerificationWnd : public wxScrolledWindow, private IVerificationView, public TVerificationWindowLogic
{
public:
    explicit CVerificationWnd(wxMDIChildFrame* frame);
    ~CVerificationWnd() override;

    wxMDIChildFrame* Frame() const { return m_frame; }
    CListWindow* List() const { return m_list; }
    // The text a field control shows now (by the control id of the field).
    wxString GetShownText(int controlId) const;
    // The control that shows a field (by the control id of the field); null for none.
    TFieldText* FieldControl(int controlId) const;
    int GetShownOverallBar() const;
    int GetShownCurrentBar() const;

    // ---- commands ----
    void OnFileSave();
    void OnEditCopy() { CopyLines(false); }
    void OnEditCut() { CopyLines(true); }
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    // Run, from this window: the setup view whose Run started the last run runs it again,
    // after a question when its setup has changed; a message when there is no such view.
    void OnRerun();
    // The jump of the line's item, when it has one.
    void JumpFromLine(std::size_t index);
    // The jump of a layout or schematic line: a probe to its tool.
    void JumpToTool(std::size_t index);
    // The context menu of a line: its jump entry, disabled for a layout or schematic line
    // whose tool neither runs nor is installed; null for a line that jumps nowhere.
    std::unique_ptr<wxMenu> ContextMenuOf(std::size_t line);
    // Draws the list in the face at the size in points.
    void SetListFont(const CStringU& faceName, int pointSize);
    // The clipboard the edit commands use: the system's unless a test gives its own (null:
    // the system's again).
    void SetClipboard(IClipboard* clipboard);

    // The frame closes: the run in progress is canceled and the application forgets this
    // window.
    void OnFrameClosing();

    // ---- TVerificationWindow ----
    void StartRun(const TSetupFiles& files) override;
    void BringToFront() override;
    void Hide() override;

protected:
    // The form never scrolls to bring a focused control into view: the list, focused after
    // every run, would push the file rows out of sight above it.
    bool ShouldScrollToChildOnFocus(wxWindow*) override { return false; }

private:
    // ---- IVerificationView ----
    void RefreshControls() override;
    void RepaintNow() override;
    void ShowOverallBar(int position) override;
    void ShowCurrentBar(int percent) override;
    void ShowAppendedLine(std::size_t index) override;
    void ShowListEmptied() override;

    void BuildForm();
    // The texts the window composed or a run wrote, in the new interface language.
    void OnLanguageChanged(class TLanguageChangedEvent& event);
    void CopyLines(bool cut);
    void ShowContextMenu(std::size_t line, const wxPoint& point);
    // The status bar's line indicator of the caret line, when this window is the active
    // one: at once, or during a run once a second.
    void ShowLineIndicator();
    void SetLineIndicator();
    void Forget();

    // One field control per model field, in the order of kFieldControlIds.
    static constexpr std::size_t kFieldControlCount = 14;

    wxMDIChildFrame* m_frame;                               // the frame around the form
    std::array<TFieldText*, kFieldControlCount> m_fields{}; // the field controls
    TProgressBar* m_currentBar = nullptr;                   // current process
    TProgressBar* m_overallBar = nullptr;                   // overall process
    CListWindow* m_list = nullptr;                          // the message list
    IClipboard* m_clipboard = nullptr;                      // a test's clipboard, else null
    wxTimer m_indicatorTimer;                               // shows the line indicator during a run
    bool m_hadInvokingView = false;                         // a run of this window came from a setup view
};

// Makes the verification window in a new frame inside the main window and shows it; null
// when there is no main window. The application's verification-window factory.
TVerificationWindow* gCreateVerificationWindow();
