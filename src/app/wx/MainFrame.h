// The application's main window: the MDI frame whose documents are tabs, with its menu bar,
// the standard toolbar and the status bar (messages, line position, Caps Lock, Num Lock,
// Scroll Lock). It keeps its placement ("WindowPos") and the command bars' layout
// ("CommandBars") from one start to the next, owns the commands that belong to no document
// (Stop, toolbar size, help), stops a run on Stop, and asks before it closes during a run.
#pragma once

#include "app/WindowPlacement.h"
#include "ui/CommandRules.h"
#include "ui/wx/CommandBinding.h"

#include <wx/docmdi.h>
#include <wx/timer.h>

class wxToolBar;

class CMainFrame : public wxDocMDIParentFrame, public IBarCheckSource
{
public:
    // Creates the frame hidden; the application shows it after the splash.
    explicit CMainFrame(wxDocManager* manager);
    ~CMainFrame() override;

    // Builds the menu bar anew and translates the toolbar's tips and the "Ready" message
    // (outside a run) again.
    void RebuildMenus();
    // Writes a text into the status bar's line pane (the editors' caret position).
    void SetLinePane(const wxString& text);

    // The state the update rule of the command looks at, now.
    TCommandState CommandState(int commandId) const;
    // Refreshes the enabled states of the toolbar and menus now (also during a run, when
    // no idle time comes).
    void UpdateCommandStates();

    // The index of the toolbar's image size now.
    int IconIndex() const { return m_iconIndex; }
    // Chooses the toolbar image size of a Button Size command; a size equal to the current
    // one reloads nothing.
    void ChooseButtonSize(int commandId);
    // True when the toolbar is shown.
    bool IsToolbarShown() const;
    // The update of the commands this frame rules itself: the check marks of the bars and
    // of the button size, and the commands no open document serves.
    void OnUpdateCommand(wxUpdateUIEvent& event);
    // The document frames' menus ask for the check marks here.
    void UpdateBarCheck(wxUpdateUIEvent& event) override { OnUpdateCommand(event); }

    // The stored placement applied to the (hidden) frame; false when none is stored.
    bool ApplyStoredPlacement();
    // The frame's placement now.
    TWindowPlacement CurrentPlacement() const;
    // Stores the command bars' layout and the placement. Both are also stored as they change:
    // the bars at once, the placement once the window's moves have settled.
    void SaveLayout();

    // The rectangles of the monitors' work areas.
    static std::vector<TRect> MonitorWorkAreas();

protected:
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

private:
    void BuildToolbar();
    void LoadToolbarImages();
    void OnClose(class wxCloseEvent& event);
    void OnStop(class wxCommandEvent& event);
    void OnHelpDocument(class wxCommandEvent& event);
    void OnAbout(class wxCommandEvent& event);
    void OnIdleIndicators(class wxIdleEvent& event);
    // Stores the command bars' layout.
    void SaveCommandBars();
    // Stores the placement when it differs from the one stored.
    void SavePlacement();

    // How long the window stays unmoved before its placement is stored, in milliseconds.
    static constexpr int kPlacementSettleMs = 400;

    wxToolBar* m_toolbar = nullptr;
    wxMenu* m_recentMenu = nullptr; // the recent-file submenu of the frame's own menu bar
    int m_iconIndex = 0;            // the toolbar's image size (index)
    int m_storedIconIndex = -1;     // the size chosen by the user, -1 for "Auto"
    int m_showState = 1;            // how the frame is shown when the application shows it
    wxTimer m_placementTimer;       // runs from the window's last move until it is stored
};
