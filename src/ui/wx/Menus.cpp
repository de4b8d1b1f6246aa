// The menu bars, command prompts and tool tips of the window application.
#include "ui/wx/Menus.h"

#include "ui/CommandRules.h"
#include "ui/ToolbarSizes.h"
#include "ui/wx/WxText.h"

#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

namespace
{

// A command's status-bar prompt and tool tip, as "prompt\ntool tip".
struct TCommandText
{
    int id;
    const char16_t* text;
};

const TCommandText kCommandTexts[] = {
    {kCmdRun, u"__$$Translatable$$_Start the Verification\nRun Verification"},
    {kCmdStop, u"__$$Translatable$$_Abort the Verification\nStop Verification"},
    {kCmdExportBatch, u"__$$Translatable$$_Export current setup to batch file."},
    {kCmdQueueManager, u"__$$Translatable$$_Open Verification Queue Dialog\nOpen Queue Dialog"},
    {kCmdRunQueue, u"__$$Translatable$$_Run Queued Verifications\nRun Queue"},
    {kCmdAddToQueue, u"__$$Translatable$$_Add Current Setup to Queue\nAdd to Queue"},
    {kCmdUsersGuide, u"__$$Translatable$$_Opens online ZMC Users Guide\nOnline Users Guide"},
    {kCmdHelpManuals, u"__$$Translatable$$_Display directory of documentation\nHelp and Manuals"},
    {kCmdReleaseNotes, u"__$$Translatable$$_Opens online Release Notes\nOnline Release Notes"},
    {kCmdReleaseHighlights, u"__$$Translatable$$_Opens online Release Highlights\nOnline Release Highlights"},
    {kCmdSetupExamples, u"__$$Translatable$$_Install examples"},
    {wxID_NEW, u"__$$Translatable$$_Create a new document\nNew"},
    {wxID_OPEN, u"__$$Translatable$$_Open an existing document\nOpen"},
    {wxID_SAVE, u"__$$Translatable$$_Save the active document\nSave"},
    {wxID_PRINT, u"__$$Translatable$$_Print the active document\nPrint"},
    {wxID_PREVIEW, u"__$$Translatable$$_Display full pages\nPrint Preview"},
    {wxID_CUT, u"__$$Translatable$$_Cut the selection and put it on the Clipboard\nCut"},
    {wxID_COPY, u"__$$Translatable$$_Copy the selection and put it on the Clipboard\nCopy"},
    {wxID_PASTE, u"__$$Translatable$$_Insert Clipboard contents\nPaste"},
    {wxID_UNDO, u"__$$Translatable$$_Undo the last action\nUndo"},
    {wxID_REDO, u"__$$Translatable$$_Redo the previously undone action\nRedo"},
    {wxID_FIND, u"__$$Translatable$$_Find the specified text\nFind"},
};

// One part of a command's "prompt\ntool tip" text.
wxString gCommandTextPart(int commandId, bool toolTip)
{
    for (const TCommandText& entry : kCommandTexts)
        if (entry.id == commandId)
        {
            const wxString text = gTrWx(entry.text);
            const int split = text.Find('\n');
            if (split == wxNOT_FOUND)
                return toolTip ? wxString() : text;
            return toolTip ? text.Mid(split + 1) : text.Left(split);
        }
    return wxString();
}

void gAppend(wxMenu* menu, int id, const char16_t* text, wxItemKind kind = wxITEM_NORMAL)
{
    menu->Append(id, gTrWx(text), gCommandPrompt(id), kind);
}

wxMenu* gFileMenu(int kind, wxMenu** recentMenu)
{
    auto* menu = new wxMenu;
    gAppend(menu, wxID_NEW, u"__$$Translatable$$_&New...\tCtrl+N");
    gAppend(menu, wxID_OPEN, u"__$$Translatable$$_&Open...\tCtrl+O");
    if (kind != kMenuBarMain)
    {
        gAppend(menu, wxID_CLOSE, u"__$$Translatable$$_&Close\tCtrl+F4");
        gAppend(menu, wxID_SAVE, u"__$$Translatable$$_&Save\tCtrl+S");
        gAppend(menu, wxID_SAVEAS, u"__$$Translatable$$_Save &As...");
    }
    if (kind == kDocSetup)
    {
        menu->AppendSeparator();
        gAppend(menu, kCmdExportBatch, u"__$$Translatable$$_&Export Batch File...\tCtrl+E");
    }
    menu->AppendSeparator();
    *recentMenu = new wxMenu;
    menu->AppendSubMenu(*recentMenu, gTrWx(u"__$$Translatable$$_Recent &Files"));
    menu->AppendSeparator();
    gAppend(menu, wxID_EXIT, u"__$$Translatable$$_E&xit\tAlt+F4");
    return menu;
}

wxMenu* gEditMenu()
{
    auto* menu = new wxMenu;
    gAppend(menu, wxID_UNDO, u"__$$Translatable$$_&Undo\tCtrl+Z");
    gAppend(menu, wxID_REDO, u"__$$Translatable$$_&Redo\tCtrl+Y");
    menu->AppendSeparator();
    gAppend(menu, wxID_CUT, u"__$$Translatable$$_Cu&t\tCtrl+X");
    gAppend(menu, wxID_COPY, u"__$$Translatable$$_&Copy\tCtrl+C");
    gAppend(menu, wxID_PASTE, u"__$$Translatable$$_&Paste\tCtrl+V");
    menu->AppendSeparator();
    gAppend(menu, wxID_SELECTALL, u"__$$Translatable$$_Select &All\tCtrl+A");
    return menu;
}

wxMenu* gViewMenu()
{
    auto* menu = new wxMenu;
    gAppend(menu, kCmdToggleToolbar, u"__$$Translatable$$_&Toolbar", wxITEM_CHECK);
    gAppend(menu, kCmdToggleStatusBar, u"__$$Translatable$$_&Status Bar", wxITEM_CHECK);
    auto* sizes = new wxMenu;
    gAppend(sizes, kCmdButtonSizeAuto, u"__$$Translatable$$_Auto");
    for (int i = 0; i < gToolbarSizeCount(); ++i)
        sizes->AppendCheckItem(kCmdButtonSizeFirst + i, gToWx(gToolbarSizeLabel(i)));
    menu->AppendSubMenu(sizes, gTrWx(u"__$$Translatable$$_&Button Size"));
    menu->AppendSeparator();
    gAppend(menu, kCmdSetupApplication, u"__$$Translatable$$_&Application...");
    return menu;
}

wxMenu* gVerificationMenu()
{
    auto* menu = new wxMenu;
    gAppend(menu, kCmdRun, u"__$$Translatable$$_&Run\tF5");
    gAppend(menu, kCmdStop, u"__$$Translatable$$_&Stop\tF6");
    gAppend(menu, kCmdAddToQueue, u"__$$Translatable$$_&Add to Queue\tF7");
    menu->AppendSeparator();
    gAppend(menu, kCmdQueueManager, u"__$$Translatable$$_&Verification Queue...\tF8");
    gAppend(menu, kCmdRunQueue, u"__$$Translatable$$_Start Verification &Queue\tF9");
    return menu;
}

// The Window menu of a document's frame: New Window; the open-window list follows the
// separator and is filled as the menu opens. Arranging commands (Cascade, Tile, Arrange
// Icons) have no meaning for frames that are tabs.
wxMenu* gWindowMenu()
{
    auto* menu = new wxMenu;
    gAppend(menu, kCmdNewWindow, u"__$$Translatable$$_&New Window");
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

wxMenu* gHelpMenu()
{
    auto* menu = new wxMenu;
    gAppend(menu, kCmdHelpManuals, u"__$$Translatable$$_&Help and Manuals");
    gAppend(menu, kCmdUsersGuide, u"__$$Translatable$$_Open &ZMC Users Guide");
    gAppend(menu, kCmdReleaseHighlights, u"__$$Translatable$$_Open R&elease Highlights");
    gAppend(menu, kCmdReleaseNotes, u"__$$Translatable$$_Open &Release Notes");
    menu->AppendSeparator();
    gAppend(menu, kCmdSetupExamples, u"__$$Translatable$$_&Setup Examples...");
    gAppend(menu, wxID_ABOUT, u"__$$Translatable$$_&About ZMC...");
    return menu;
}

} // namespace

wxString gCommandPrompt(int commandId)
{
    return gCommandTextPart(commandId, false);
}

wxString gCommandToolTip(int commandId)
{
    return gCommandTextPart(commandId, true);
}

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
    wxMenuBar* fresh = gBuildMenuBar(kind, &recentMenu);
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
    if (manager)
    {
        manager->FileHistoryUseMenu(recentMenu);
        manager->FileHistoryAddFilesToMenu(recentMenu);
    }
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
    const std::vector<wxMDIChildFrame*> frames = gChildFrames(main);
    const wxMDIChildFrame* active = main ? main->GetActiveChild() : nullptr;
    const std::size_t count = std::min<std::size_t>(frames.size(), kCmdWindowLast - kCmdWindowFirst + 1);
    for (std::size_t i = 0; i < count; ++i)
    {
        const int id = kCmdWindowFirst + static_cast<int>(i);
        // NOTE: a title may hold '&', which a menu would take for a mnemonic.
        wxString title = frames[i]->GetTitle();
        title.Replace("&", "&&");
        menu->AppendCheckItem(id, wxString::Format("&%zu %s", i + 1, title));
        menu->Check(id, frames[i] == active);
    }
}

wxMDIChildFrame* gWindowOfListCommand(wxMDIParentFrame* main, int commandId)
{
    if (commandId < kCmdWindowFirst || commandId > kCmdWindowLast)
        return nullptr;
    const std::vector<wxMDIChildFrame*> frames = gChildFrames(main);
    const auto index = static_cast<std::size_t>(commandId - kCmdWindowFirst);
    return index < frames.size() ? frames[index] : nullptr;
}
