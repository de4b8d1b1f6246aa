// The menu bars of the window application.
#include "ui/wx/Menus.h"

#include "ui/ToolbarSizes.h"
#include "ui/wx/CommandBinding.h"
#include "ui/wx/WxText.h"

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

namespace
{

wxMenu* gFileMenu(int kind, wxMenu** recentMenu)
{
    auto* menu = new wxMenu;
    gAppendCommand(menu, wxID_NEW, u"__$$Translatable$$_&New...");
    gAppendCommand(menu, wxID_OPEN, u"__$$Translatable$$_&Open...");
    if (kind != kMenuBarMain)
    {
        gAppendCommand(menu, wxID_CLOSE, u"__$$Translatable$$_&Close");
        gAppendCommand(menu, wxID_SAVE, u"__$$Translatable$$_&Save");
        gAppendCommand(menu, wxID_SAVEAS, u"__$$Translatable$$_Save &As...");
    }
    if (gIsEditorKind(kind))
    {
        menu->AppendSeparator();
        gAppendCommand(menu, wxID_PRINT, u"__$$Translatable$$_&Print...");
        gAppendCommand(menu, wxID_PREVIEW, u"__$$Translatable$$_Print Pre&view");
    }
    if (kind == kDocSetup)
    {
        menu->AppendSeparator();
        gAppendCommand(menu, kCmdExportBatch, u"__$$Translatable$$_&Export Batch File...");
    }
    menu->AppendSeparator();
    *recentMenu = new wxMenu;
    menu->AppendSubMenu(*recentMenu, gTrWx(u"__$$Translatable$$_Recent &Files"));
    menu->AppendSeparator();
    gAppendCommand(menu, wxID_EXIT, u"__$$Translatable$$_E&xit");
    return menu;
}

wxMenu* gEditMenu()
{
    auto* menu = new wxMenu;
    gAppendCommand(menu, wxID_UNDO, u"__$$Translatable$$_&Undo");
    gAppendCommand(menu, wxID_REDO, u"__$$Translatable$$_&Redo");
    menu->AppendSeparator();
    gAppendCommand(menu, wxID_CUT, u"__$$Translatable$$_Cu&t");
    gAppendCommand(menu, wxID_COPY, u"__$$Translatable$$_&Copy");
    gAppendCommand(menu, wxID_PASTE, u"__$$Translatable$$_&Paste");
    menu->AppendSeparator();
    gAppendCommand(menu, wxID_SELECTALL, u"__$$Translatable$$_Select &All");
    gAppendCommand(menu, kCmdDeselectAll, u"__$$Translatable$$_Deselect All");
    menu->AppendSeparator();
    gAppendCommand(menu, wxID_FIND, u"__$$Translatable$$_&Find...");
    gAppendCommand(menu, kCmdFindNext, u"__$$Translatable$$_Find Next");
    gAppendCommand(menu, kCmdFindPrevious, u"__$$Translatable$$_Find Pre&vious");
    gAppendCommand(menu, kCmdFindNextSelected, u"__$$Translatable$$_Find Next Selected");
    gAppendCommand(menu, kCmdFindPreviousSelected, u"__$$Translatable$$_Find Previous Selected");
    gAppendCommand(menu, wxID_REPLACE, u"__$$Translatable$$_R&eplace...");
    menu->AppendSeparator();
    gAppendCommand(menu, kCmdGoTo, u"__$$Translatable$$_&Go To...");
    menu->AppendSeparator();
    gAppendCommand(menu, kCmdToggleBookmark, u"__$$Translatable$$_Toggle &Bookmark");
    gAppendCommand(menu, kCmdNextBookmark, u"__$$Translatable$$_Go To Next Bookmark");
    gAppendCommand(menu, kCmdPreviousBookmark, u"__$$Translatable$$_Go To Previous Bookmark");
    gAppendCommand(menu, kCmdClearAllBookmarks, u"__$$Translatable$$_Clear All Bookmarks");
    return menu;
}

wxMenu* gViewMenu()
{
    auto* menu = new wxMenu;
    gAppendCommand(menu, kCmdToggleToolbar, u"__$$Translatable$$_&Toolbar", true);
    gAppendCommand(menu, kCmdToggleStatusBar, u"__$$Translatable$$_&Status Bar", true);
    auto* sizes = new wxMenu;
    gAppendCommand(sizes, kCmdButtonSizeAuto, u"__$$Translatable$$_Auto");
    for (int i = 0; i < gToolbarSizeCount(); ++i)
        sizes->AppendCheckItem(kCmdButtonSizeFirst + i, gToWx(gToolbarSizeLabel(i)));
    menu->AppendSubMenu(sizes, gTrWx(u"__$$Translatable$$_&Button Size"));
    menu->AppendSeparator();
    gAppendCommand(menu, kCmdSetupApplication, u"__$$Translatable$$_&Application...");
    return menu;
}

wxMenu* gVerificationMenu()
{
    auto* menu = new wxMenu;
    gAppendCommand(menu, kCmdRun, u"__$$Translatable$$_&Run");
    gAppendCommand(menu, kCmdStop, u"__$$Translatable$$_&Stop");
    gAppendCommand(menu, kCmdAddToQueue, u"__$$Translatable$$_&Add to Queue");
    menu->AppendSeparator();
    gAppendCommand(menu, kCmdQueueManager, u"__$$Translatable$$_&Verification Queue...");
    gAppendCommand(menu, kCmdRunQueue, u"__$$Translatable$$_Start Verification &Queue");
    return menu;
}

// The Window menu of a document's frame: New Window; the open-window list follows the
// separator and is filled as the menu opens. Arranging commands (Cascade, Tile, Arrange
// Icons) have no meaning for frames that are tabs.
wxMenu* gWindowMenu()
{
    auto* menu = new wxMenu;
    gAppendCommand(menu, kCmdNewWindow, u"__$$Translatable$$_&New Window");
    menu->AppendSeparator();
    return menu;
}

// The frames inside the main window, in the order they were opened.
std::vector<wxMDIChildFrame*> gChildFrames(wxMDIParentFrame* main)
{
    std::vector<wxMDIChildFrame*> frames;
    if (!main)
        return frames;
    // NOTE: where the frames are tabs they are children of the main window's client area.
    for (const wxWindow* parent :
         {static_cast<wxWindow*>(main), static_cast<wxWindow*>(main->GetClientWindow())})
        if (parent)
            for (wxWindow* child : parent->GetChildren())
                if (auto* frame = dynamic_cast<wxMDIChildFrame*>(child);
                    frame && !frame->IsBeingDeleted() &&
                    std::find(frames.begin(), frames.end(), frame) == frames.end())
                    frames.push_back(frame);
    return frames;
}

// One entry of the open-window list: its menu label and whether it is the active window.
struct TWindowEntry
{
    wxString label;
    bool isActive = false;
    bool operator==(const TWindowEntry&) const = default;
};

// The frames the open-window list names: those inside the main window whose tab is shown.
// NOTE: a hidden frame (the verification window a queue run put away) has no tab; chosen
// from the list it would become the active frame while another tab stays in view, and the
// commands would go to a window that cannot be seen. The frame's own shown state is asked:
// the toolkit's IsShown is false also for a tab that is merely not the current one.
std::vector<wxMDIChildFrame*> gListedFrames(wxMDIParentFrame* main)
{
    std::vector<wxMDIChildFrame*> frames = gChildFrames(main);
    std::erase_if(frames, [](const wxMDIChildFrame* frame) { return !frame->wxWindowBase::IsShown(); });
    return frames;
}

// The entries of the open-window list: the frames inside the main window with a tab, in the
// order they were opened, numbered and titled as their tabs.
std::vector<TWindowEntry> gWindowEntries(wxMDIParentFrame* main)
{
    const std::vector<wxMDIChildFrame*> frames = gListedFrames(main);
    const wxMDIChildFrame* active = main ? main->GetActiveChild() : nullptr;
    const std::size_t count = std::min<std::size_t>(frames.size(), kCmdWindowLast - kCmdWindowFirst + 1);
    std::vector<TWindowEntry> entries;
    for (std::size_t i = 0; i < count; ++i)
    {
        // NOTE: a title may hold '&', which a menu would take for a mnemonic.
        wxString title = frames[i]->GetTitle();
        title.Replace("&", "&&");
        entries.push_back(TWindowEntry{wxString::Format("&%zu %s", i + 1, title), frames[i] == active});
    }
    return entries;
}

wxMenu* gHelpMenu()
{
    auto* menu = new wxMenu;
    gAppendCommand(menu, kCmdHelpManuals, u"__$$Translatable$$_&Help and Manuals");
    gAppendCommand(menu, kCmdUsersGuide, u"__$$Translatable$$_Open &ZMC Users Guide");
    gAppendCommand(menu, kCmdReleaseHighlights, u"__$$Translatable$$_Open R&elease Highlights");
    gAppendCommand(menu, kCmdReleaseNotes, u"__$$Translatable$$_Open &Release Notes");
    menu->AppendSeparator();
    gAppendCommand(menu, kCmdSetupExamples, u"__$$Translatable$$_&Setup Examples...");
    gAppendCommand(menu, wxID_ABOUT, u"__$$Translatable$$_&About ZMC...");
    return menu;
}

} // namespace

wxMenuBar* gBuildMenuBar(int kind, wxMenu** recentMenu)
{
    auto* bar = new wxMenuBar;
    bar->Append(gFileMenu(kind, recentMenu), gTrWx(u"__$$Translatable$$_&File"));
    const bool isEditor = gIsEditorKind(kind);
    if (isEditor)
        bar->Append(gEditMenu(), gTrWx(u"__$$Translatable$$_&Edit"));
    bar->Append(gViewMenu(), gTrWx(u"__$$Translatable$$_&View"));
    // NOTE: the editors' menus have no Verification menu; F5 to F9 still reach the main
    // frame through its accelerators.
    if (!isEditor)
        bar->Append(gVerificationMenu(), gTrWx(u"__$$Translatable$$_&Verification"));
    if (kind != kMenuBarMain)
        bar->Append(gWindowMenu(), gTrWx(u"__$$Translatable$$_&Window"));
    bar->Append(gHelpMenu(), gTrWx(u"__$$Translatable$$_&Help"));
    return bar;
}

void gInstallMenuBar(wxFrame* frame, wxDocManager* manager, int kind, wxMenu*& recentMenu)
{
    frame->SetMenuBar(gBuildMenuBar(kind, &recentMenu));
    if (manager)
    {
        manager->FileHistoryUseMenu(recentMenu);
        manager->FileHistoryAddFilesToMenu(recentMenu);
    }
}

void gRebuildMenuBar(wxFrame* frame, wxDocManager* manager, int kind, wxMenu*& recentMenu)
{
    wxMenuBar* bar = frame->GetMenuBar();
    if (!bar)
        return;
    gReleaseRecentMenu(manager, recentMenu);
    gReplaceMenus(bar, gBuildMenuBar(kind, &recentMenu));
    if (manager)
    {
        manager->FileHistoryUseMenu(recentMenu);
        manager->FileHistoryAddFilesToMenu(recentMenu);
    }
}

void gReplaceMenus(wxMenuBar* bar, wxMenuBar* fresh)
{
    const size_t count = fresh->GetMenuCount();
    for (size_t i = 0; i < count; ++i)
    {
        const wxString title = fresh->GetMenuLabel(0);
        wxMenu* menu = fresh->Remove(0);
        if (i < bar->GetMenuCount())
            delete bar->Replace(i, menu, title);
        else
            bar->Append(menu, title);
    }
    while (bar->GetMenuCount() > count)
        delete bar->Remove(bar->GetMenuCount() - 1);
    delete fresh;
}

void gReleaseRecentMenu(wxDocManager* manager, wxMenu*& recentMenu)
{
    if (manager && recentMenu)
        manager->FileHistoryRemoveMenu(recentMenu);
    recentMenu = nullptr;
}

void gFillWindowList(wxMenu* menu, wxMDIParentFrame* main)
{
    if (!menu)
        return;
    for (int id = kCmdWindowFirst; id <= kCmdWindowLast; ++id)
        if (menu->FindItem(id))
            menu->Destroy(id);
    const std::vector<TWindowEntry> entries = gWindowEntries(main);
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const int id = kCmdWindowFirst + static_cast<int>(i);
        menu->AppendCheckItem(id, entries[i].label);
        menu->Check(id, entries[i].isActive);
    }
}

void gUpdateWindowLists(wxMDIParentFrame* main)
{
    if (!main || main->IsBeingDeleted())
        return;
    const std::vector<TWindowEntry> entries = gWindowEntries(main);
    const wxString title = gTrWx(u"__$$Translatable$$_&Window");
    for (wxMDIChildFrame* frame : gChildFrames(main))
    {
        wxMenuBar* bar = frame->GetMenuBar();
        const int index = bar ? bar->FindMenu(title) : wxNOT_FOUND;
        wxMenu* menu = index != wxNOT_FOUND ? bar->GetMenu(index) : nullptr;
        if (!menu)
            continue;
        // NOTE: the menu is compared with what it should list rather than with a record of
        // the last fill: a menu made anew (a change of language) may have the address of the
        // one it replaced.
        std::vector<TWindowEntry> listed;
        for (const wxMenuItem* item : menu->GetMenuItems())
            if (item->GetId() >= kCmdWindowFirst && item->GetId() <= kCmdWindowLast)
                listed.push_back(TWindowEntry{item->GetItemLabel(), item->IsChecked()});
        if (listed != entries)
            gFillWindowList(menu, main);
    }
}

wxMDIChildFrame* gWindowOfListCommand(wxMDIParentFrame* main, int commandId)
{
    if (commandId < kCmdWindowFirst || commandId > kCmdWindowLast)
        return nullptr;
    const std::vector<wxMDIChildFrame*> frames = gListedFrames(main);
    const auto index = static_cast<std::size_t>(commandId - kCmdWindowFirst);
    return index < frames.size() ? frames[index] : nullptr;
}

void gHoldPaintWhileTabsChange(wxMDIParentFrame* main)
{
    if (!main || main->IsBeingDeleted())
        return;
    main->Freeze();
    main->CallAfter([main] { main->Thaw(); });
}
