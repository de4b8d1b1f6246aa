// The menu bars of the window application: the main window's without a document, the setup
// document's, and the text editors'. Every text is translated; the status-bar prompt of a
// command is its menu item's help text.
#pragma once

#include "ui/DocumentKinds.h"
#include "ui/wx/CommandBinding.h"

class wxDocManager;
class wxFrame;
class wxMenuBar;
class wxMenu;
class wxMDIChildFrame;
class wxMDIParentFrame;
class wxString;

// Which menu bar: the main window's (no document) or a document kind's.
enum TMenuBarKind : int
{
    kMenuBarMain = -1,
};

// Builds the menu bar of a document kind, or of the main window for kMenuBarMain. The
// recent-file submenu of its File menu is returned through recentMenu.
wxMenuBar* gBuildMenuBar(int kind, wxMenu** recentMenu);

// Gives the frame the menu bar of the kind; its recent-file submenu (returned in
// recentMenu) shows the document manager's recent-file list.
void gInstallMenuBar(wxFrame* frame, wxDocManager* manager, int kind, wxMenu*& recentMenu);
// Builds the frame's menu bar anew in place (the toolkit gives a document frame one menu
// bar for its life): each menu is replaced by its new build, the recent files included.
void gRebuildMenuBar(wxFrame* frame, wxDocManager* manager, int kind, wxMenu*& recentMenu);
// Moves the menus of fresh into bar in place of bar's own (which are deleted) and deletes
// fresh.
void gReplaceMenus(wxMenuBar* bar, wxMenuBar* fresh);
// Takes the recent-file submenu off the recent-file list (when its frame goes).
void gReleaseRecentMenu(wxDocManager* manager, wxMenu*& recentMenu);

// Fills the open-window list of a Window menu anew: one check item per frame inside the main
// window whose tab is shown, in the order they were opened, titled as their tabs and checked
// for the active one (commands kCmdWindowFirst upwards). The menu's other items stay.
void gFillWindowList(wxMenu* menu, wxMDIParentFrame* main);
// Keeps the open-window list of the Window menu of every frame inside the main window as the
// frames are: refills a menu whose list differs from them (a frame came or went, a title
// changed, another frame became the active one, the menu was made anew) and leaves the
// others alone. The main window calls it when idle (which a run's pump also reaches), so that a
// menu holds its items before it is shown: the toolkit sizes a menu's window as the menu
// opens, and items added then would not fit.
void gUpdateWindowLists(wxMDIParentFrame* main);
// The frame a command of the open-window list names, or null.
wxMDIChildFrame* gWindowOfListCommand(wxMDIParentFrame* main, int commandId);

// Holds the main window's painting until the event loop's next turn. A tab added, removed,
// shown or hidden gets its place in the tab strip at the toolkit's next layout; a paint
// already pending (a dialog just closed over the window) would draw the strip before that,
// with a tab that has no size yet. Call it before the change.
void gHoldPaintWhileTabsChange(wxMDIParentFrame* main);
