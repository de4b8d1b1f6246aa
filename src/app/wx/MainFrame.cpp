// The main frame: bars, placement, the frame's own commands, closing.
#include "app/wx/MainFrame.h"

#include "app/HelpDocuments.h"
#include "app/RunHosting.h"
#include "app/wx/ApplicationCommands.h"
#include "app/wx/ChildFrame.h"
#include "app/wx/DocManager.h"
#include "app/wx/QueueCommands.h"
#include "app/wx/ToolbarImages.h"
#include "app/wx/ZmcApp.h"
#include "context/RunState.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "ui/ToolbarSizes.h"
#include "ui/wx/CommandBinding.h"
#include "ui/wx/Menus.h"
#include "ui/wx/WxText.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/SystemInfo.h"

#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace
{

const char16_t* const kTextReady = u"__$$Translatable$$_Ready";
const char16_t* const kTextLinePane = u"__$$Translatable$$_Ln 99999, Col 999";
const char16_t* const kTextCaps = u"__$$Translatable$$_CAP";
const char16_t* const kTextNum = u"__$$Translatable$$_NUM";
const char16_t* const kTextScroll = u"__$$Translatable$$_SCRL";
const char16_t* const kTextAbout = u"__$$Translatable$$_ZMC netlist comparison\nVersion %s";

// Status bar panes.
enum TStatusPane : int
{
    kPaneMessage = 0,
    kPaneLine = 1,
    kPaneCaps = 2,
    kPaneNum = 3,
    kPaneScroll = 4,
    kPaneCount = 5,
};

// The Help commands, each showing its document (app/HelpDocuments.h).
const int kHelpCommands[] = {kCmdUsersGuide, kCmdReleaseNotes, kCmdReleaseHighlights, kCmdHelpManuals};

// Files dropped on the main window open as the templates place them.
class TFileDropTarget : public wxFileDropTarget
{
public:
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        for (const wxString& file : files)
            if (TZmcDocManager* manager = gApp().DocManager())
                manager->OpenByMatching(gFromWx(file));
        return true;
    }
};

// The status bar. NOTE: the toolkit's own repaints the whole window at once whenever a
// text changes; texts change as frames are activated, added and closed, and a repaint
// then draws the tabs before they have been given their places. The pane is repainted with
// the next paint instead, a moment later.
class TStatusBar : public wxStatusBar
{
public:
    TStatusBar(wxWindow* parent, int number, long style, wxWindowID id, const wxString& name)
        : wxStatusBar(parent, id, style, name)
    {
        SetFieldsCount(number);
    }

protected:
    void DoUpdateStatusText(int number) override
    {
        wxRect rect;
        if (GetFieldRect(number, rect))
            RefreshRect(rect);
    }
};

// The screen scale in percent (100 at 96 dots per inch).
int gScreenScalePercent(const wxWindow* window)
{
    return window->FromDIP(100);
}

} // namespace

CMainFrame::CMainFrame(wxDocManager* manager)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "ZMC", wxDefaultPosition, wxSize(1024, 720))
{
    gInstallMenuBar(this, manager, kMenuBarMain, m_recentMenu);

    wxStatusBar* status = CreateStatusBar(kPaneCount);
    const int lineWidth = status->GetTextExtent(gTrWx(kTextLinePane)).x + FromDIP(12);
    const int flagWidth = status->GetTextExtent("SCRL").x + FromDIP(12);
    const int widths[kPaneCount] = {-1, lineWidth, flagWidth, flagWidth, flagWidth};
    status->SetStatusWidths(kPaneCount, widths);
    SetStatusText(gTrWx(kTextReady), kPaneMessage);

    const TCommandBarsState bars = gLoadCommandBars();
    m_storedIconIndex = bars.iconIndex;
    m_iconIndex = bars.iconIndex >= 0
                      ? bars.iconIndex
                      : gToolbarIndexForCommand(kCmdButtonSizeAuto, gScreenScalePercent(this));
    BuildToolbar();
    m_toolbar->Show(bars.toolbarVisible);
    status->Show(bars.statusBarVisible);

    SetAcceleratorTable(gCommandAccelerators());
    SetDropTarget(new TFileDropTarget);

    // NOTE: bound after the base class's own close handler, so this one runs first and
    // can stop the close before the documents are closed.
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_MENU, &CMainFrame::OnStop, this, kCmdStop);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            m_toolbar->Show(!m_toolbar->IsShown());
            Layout();
            SendSizeEvent();
            SaveCommandBars();
        },
        kCmdToggleToolbar);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            GetStatusBar()->Show(!GetStatusBar()->IsShown());
            SendSizeEvent();
            SaveCommandBars();
        },
        kCmdToggleStatusBar);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { ChooseButtonSize(event.GetId()); }, kCmdButtonSizeAuto,
        kCmdButtonSizeFirst + gToolbarSizeCount() - 1);
    for (int command : kHelpCommands)
        Bind(wxEVT_MENU, &CMainFrame::OnHelpDocument, this, command);
    Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, wxID_ABOUT);
    gInstallQueueCommands(*this);
    gBindApplicationSettingsCommands(this);
    gBindCommandRules(*this, [this](int id) { return CommandState(id); });
    // NOTE: bound after the rules, so that these run first: the bars' check marks, and the
    // commands no open document serves.
    for (int id : {int(kCmdToggleToolbar), int(kCmdToggleStatusBar), int(wxID_SAVE), int(wxID_PRINT),
                   int(wxID_PREVIEW), int(wxID_CUT), int(wxID_COPY), int(wxID_PASTE), int(wxID_UNDO),
                   int(wxID_REDO), int(wxID_FIND)})
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, id);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this, kCmdButtonSizeFirst,
         kCmdButtonSizeFirst + gToolbarSizeCount() - 1);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdleIndicators, this);
    Bind(wxEVT_IDLE,
         [this](wxIdleEvent& event)
         {
             event.Skip();
             gUpdateWindowLists(this);
         });
    // The placement is stored once the window's moves and resizes have settled, so that a
    // crash does not lose it; a drag stores it once, not at every step.
    const auto settle = [this](wxEvent& event)
    {
        event.Skip();
        if (IsShown())
            m_placementTimer.StartOnce(kPlacementSettleMs);
    };
    Bind(wxEVT_MOVE, settle);
    Bind(wxEVT_SIZE, settle);
    Bind(wxEVT_MAXIMIZE, settle);
    Bind(wxEVT_ICONIZE, settle);
    m_placementTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SavePlacement(); });
}

CMainFrame::~CMainFrame()
{
    gReleaseRecentMenu(GetDocumentManager(), m_recentMenu);
    gApp().OnMainFrameDestroyed();
}

void CMainFrame::RebuildMenus()
{
    gRebuildMenuBar(this, GetDocumentManager(), kMenuBarMain, m_recentMenu);
    // NOTE: during a run the message pane shows the run's progress, which stays.
    if (GetStatusBar() && !gRunInProgress)
        SetStatusText(gTrWx(kTextReady), kPaneMessage);
    for (const TToolbarButton& button : gStandardToolbarButtons())
        if (button.commandId != 0)
        {
            m_toolbar->SetToolShortHelp(button.commandId, gCommandToolTip(button.commandId));
            m_toolbar->SetToolLongHelp(button.commandId, gCommandPrompt(button.commandId));
        }
}

void CMainFrame::BuildToolbar()
{
    m_toolbar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER);
    const int size = gToolbarSizeOf(m_iconIndex, 0);
    m_toolbar->SetToolBitmapSize(wxSize(size, size));
    for (const TToolbarButton& button : gStandardToolbarButtons())
    {
        if (button.commandId == 0)
        {
            m_toolbar->AddSeparator();
            continue;
        }
        const wxBitmap image = gToolbarImage(button.commandId, size);
        m_toolbar->AddTool(button.commandId, wxString(), image, gToolbarDisabledImage(image), wxITEM_NORMAL,
                           gCommandToolTip(button.commandId));
        m_toolbar->SetToolLongHelp(button.commandId, gCommandPrompt(button.commandId));
    }
    m_toolbar->Realize();
}

void CMainFrame::LoadToolbarImages()
{
    const int size = gToolbarSizeOf(m_iconIndex, 0);
    m_toolbar->SetToolBitmapSize(wxSize(size, size));
    for (const TToolbarButton& button : gStandardToolbarButtons())
        if (button.commandId != 0)
        {
            const wxBitmap image = gToolbarImage(button.commandId, size);
            m_toolbar->SetToolNormalBitmap(button.commandId, image);
            m_toolbar->SetToolDisabledBitmap(button.commandId, gToolbarDisabledImage(image));
        }
    m_toolbar->Realize();
    Layout();
    SendSizeEvent();
}

void CMainFrame::ChooseButtonSize(int commandId)
{
    const int index = gToolbarIndexForCommand(commandId, gScreenScalePercent(this));
    if (index < 0)
        return;
    const int chosen = commandId == kCmdButtonSizeAuto ? -1 : index;
    if (chosen != m_storedIconIndex)
    {
        m_storedIconIndex = chosen;
        SaveCommandBars();
    }
    if (index == m_iconIndex)
        return;
    m_iconIndex = index;
    LoadToolbarImages();
}

bool CMainFrame::IsToolbarShown() const
{
    return m_toolbar && m_toolbar->IsShown();
}

void CMainFrame::SetLinePane(const wxString& text)
{
    if (GetStatusBar() && GetStatusBar()->GetStatusText(kPaneLine) != text)
        SetStatusText(text, kPaneLine);
}

wxStatusBar* CMainFrame::OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name)
{
    return new TStatusBar(this, number, style, id, name);
}

TCommandState CMainFrame::CommandState(int commandId) const
{
    TCommandState state;
    state.runInProgress = gRunInProgress;
    // The active frame: a document's (a setup's or an editor's), or the verification
    // window, which runs the setup that started its last run.
    if (const wxMDIChildFrame* active = GetActiveChild())
    {
        if (const auto* frame = dynamic_cast<const CChildFrame*>(active))
        {
            state.hasSetupView = frame->Kind() == kDocSetup;
            state.hasEditorView = gIsEditorKind(frame->Kind());
        }
        else
            state.hasInvokingSetup = gApp().HasInvokingSetup();
    }
    // NOTE: the stored queue is a file read and parsed whole; only the command that needs
    // it reads it, and not while a run is in progress (the command is disabled then), when
    // the run's pumps update the commands several times a second.
    state.queueHasItems = commandId == kCmdRunQueue && !gRunInProgress && gQueueHasItems();
    return state;
}

void CMainFrame::UpdateCommandStates()
{
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    if (m_toolbar)
        m_toolbar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Update();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    if (id == kCmdToggleToolbar)
    {
        event.Check(IsToolbarShown());
        return;
    }
    if (id == kCmdToggleStatusBar)
    {
        event.Check(GetStatusBar() && GetStatusBar()->IsShown());
        return;
    }
    if (id >= kCmdButtonSizeFirst && id < kCmdButtonSizeFirst + gToolbarSizeCount())
    {
        event.Check(id - kCmdButtonSizeFirst == m_iconIndex && m_storedIconIndex >= 0);
        return;
    }
    if (id == wxID_PRINT || id == wxID_PREVIEW || id == wxID_FIND)
    {
        // Printing and searching belong to the editors, whose views take these commands
        // first; without an active editor there is nothing to print or search.
        event.Enable(false);
        return;
    }
    // The documents' commands reach this frame only when no open document or window took
    // them: with none open, they have nothing to act on.
    if (!GetActiveChild())
    {
        event.Enable(false);
        return;
    }
    event.Skip();
}

void CMainFrame::OnStop(wxCommandEvent&)
{
    gApp().StopRun();
}

void CMainFrame::OnHelpDocument(wxCommandEvent& event)
{
    const CStringU path = gHelpDocumentPath(event.GetId(), gHelpDocumentsFolder());
    // NOTE: a viewer that fails does so after this handler returned, on the thread that
    // waited for it; its message is shown from the event loop.
    gOpenHelpDocument(path,
                      [path](int status)
                      {
                          if (status == 0 || !wxTheApp)
                              return;
                          wxTheApp->CallAfter(
                              [path, status]
                              { gMessageBox(gViewerFailedText(path, status), kBoxOk | kBoxIconError); });
                      });
}

void CMainFrame::OnAbout(wxCommandEvent&)
{
    gMessageBox(gFormat(gTranslateU(kTextAbout), CStringU(gGetVersionString())),
                kBoxOk | kBoxIconInformation);
}

void CMainFrame::OnIdleIndicators(wxIdleEvent& event)
{
    event.Skip();
    wxStatusBar* status = GetStatusBar();
    if (!status || !status->IsShown())
        return;
    const auto show = [&](TStatusPane pane, wxKeyCode key, const char16_t* text)
    {
        const wxString wanted = wxGetKeyState(key) ? gTrWx(text) : wxString();
        if (status->GetStatusText(pane) != wanted)
            status->SetStatusText(wanted, pane);
    };
    show(kPaneCaps, WXK_CAPITAL, kTextCaps);
    show(kPaneNum, WXK_NUMLOCK, kTextNum);
    show(kPaneScroll, WXK_SCROLL, kTextScroll);
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
    switch (gDecideCloseDuringRun(gRunInProgress, gRunCanceled))
    {
    case kCloseAsk:
        // NOTE: the frame cannot go while the engine runs inside one of its handlers:
        // a Yes stops the run and the close follows when the run has ended.
        event.Veto();
        if (gAskYesNoBox(gCloseDuringRunQuestion()))
        {
            gApp().StopRun();
            gApp().RequestCloseAfterRun();
        }
        return;
    case kCloseAfterRun:
        event.Veto();
        gApp().RequestCloseAfterRun();
        return;
    default:
        break;
    }
    if (event.CanVeto() && !gApp().SaveAllModified())
    {
        event.Veto();
        return;
    }
    // NOTE: the documents are closed here rather than by the base class, which would also
    // delete the document templates along with the frame.
    wxDocManager* manager = GetDocumentManager();
    if (manager && !manager->CloseDocuments(!event.CanVeto()) && event.CanVeto())
    {
        event.Veto();
        return;
    }
    SaveLayout();
    Destroy();
}

bool CMainFrame::ApplyStoredPlacement()
{
    TWindowPlacement placement;
    if (!gReadWindowPlacement(placement, kMainWindowPlacementName))
        return false;
    const std::vector<TRect> areas = MonitorWorkAreas();
    const TRect rect = gClipOrCenterRectToMonitor(placement.normal, areas, kPlaceClip);
    SetSize(rect.left, rect.top, rect.Width(), rect.Height());
    m_showState = placement.showState == kShowMaximized ? kShowMaximized : kShowNormal;
    if (m_showState == kShowMaximized)
        Maximize(true);
    return true;
}

TWindowPlacement CMainFrame::CurrentPlacement() const
{
    TWindowPlacement placement;
    placement.showState = IsMaximized() ? kShowMaximized : IsIconized() ? kShowMinimized : kShowNormal;
    const wxRect rect = GetRect();
    placement.normal = TRect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    return placement;
}

void CMainFrame::SaveLayout()
{
    m_placementTimer.Stop();
    SaveCommandBars();
    SavePlacement();
}

void CMainFrame::SaveCommandBars()
{
    TCommandBarsState bars;
    bars.toolbarVisible = IsToolbarShown();
    bars.statusBarVisible = GetStatusBar() && GetStatusBar()->IsShown();
    bars.iconIndex = m_storedIconIndex;
    gSaveCommandBars(bars);
}

void CMainFrame::SavePlacement()
{
    // NOTE: a maximised window keeps the normal rectangle it had before; the toolkit shows
    // only the maximised one, so that one is not stored over the normal one.
    TWindowPlacement placement = CurrentPlacement();
    TWindowPlacement stored;
    const bool isStored = gReadWindowPlacement(stored, kMainWindowPlacementName);
    if (placement.showState != kShowNormal && isStored)
        placement.normal = stored.normal;
    if (!placement.normal.IsEmpty() && !(isStored && placement == stored))
        gWriteWindowPlacement(placement, kMainWindowPlacementName);
}

std::vector<TRect> CMainFrame::MonitorWorkAreas()
{
    std::vector<TRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxRect area = wxDisplay(i).GetClientArea();
        areas.push_back(TRect{area.x, area.y, area.x + area.width, area.y + area.height});
    }
    return areas;
}
