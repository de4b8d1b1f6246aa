// The verification window: its form, its frame and menus, the commands on the message list,
// and what the logic asks it to show.
#include "results/wx/VerificationWnd.h"

#include "context/RunState.h"
#include "results/JumpTo.h"
#include "results/ResultListClipboard.h"
#include "results/ResultListSave.h"
#include "results/VerificationModel.h"
#include "results/wx/FormControls.h"
#include "results/wx/ListWindow.h"
#include "results/wx/ProbeService.h"
#include "results/wx/WxClipboard.h"
#include "strings/Translate.h"
#include "ui/AppText.h"
#include "ui/Prompts.h"
#include "ui/wx/AppServices.h"
#include "ui/wx/CommandBinding.h"
#include "ui/wx/KeyboardTraversal.h"
#include "ui/wx/Menus.h"
#include "ui/wx/WindowTexts.h"
#include "ui/wx/WxText.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

const char16_t* const kTextTitle = u"__$$Translatable$$_Verification";
const char16_t* const kTextCurrentProcess = u"__$$Translatable$$_Current process";
const char16_t* const kTextOverallProcess = u"__$$Translatable$$_Overall process";
const char16_t* const kTextResult = u"__$$Translatable$$_Result:";
const char16_t* const kTextNote = u"__$$Translatable$$_Note:";
const char16_t* const kTextActivateSetup = u"__$$Translatable$$_Please activate a setup";
const char16_t* const kTextInvokerModified =
    u"__$$Translatable$$_The Invoking setup has been modified\n\nDo you wish to perform the iteration?";
const char16_t* const kTextInvokerClosed = u"__$$Translatable$$_The invoking setup has been closed";

// The field controls, in the order of the model's fields and of CVerificationWnd::m_fields.
constexpr int kFieldControlIds[] = {
    kFieldLayoutRow,
    kFieldSchematicRow,
    kFieldPrematchRow,
    kFieldElementDefsRow,
    kFieldOutputRow,
    kFieldMatchingResultsRow,
    kFieldLayoutStatus,
    kFieldSchematicStatus,
    kFieldElementDefsStatus,
    kFieldPrematchStatus,
    kFieldOutputStatus,
    kFieldMatchingResultsStatus,
    kFieldResult,
    kFieldNote,
};

// One row of the files frame: its label, its path field and its status field.
struct TFileRow
{
    const char16_t* label;
    int pathId;
    int statusId;
};

const TFileRow kFileRows[] = {
    {u"__$$Translatable$$_Layout netlist:", kFieldLayoutRow, kFieldLayoutStatus},
    {u"__$$Translatable$$_Schematic netlist:", kFieldSchematicRow, kFieldSchematicStatus},
    {u"__$$Translatable$$_Prematch file:", kFieldPrematchRow, kFieldPrematchStatus},
    {u"__$$Translatable$$_Element description file:", kFieldElementDefsRow, kFieldElementDefsStatus},
    {u"__$$Translatable$$_Output file:", kFieldOutputRow, kFieldOutputStatus},
    {u"__$$Translatable$$_Node and element list:", kFieldMatchingResultsRow, kFieldMatchingResultsStatus},
};

// Control ids of the bars and the list.
constexpr int kOverallBarId = 1014;
constexpr int kCurrentBarId = 1015;
constexpr int kListId = 1160;
// The context menu's jump entry.
constexpr int kJumpCommandId = 101;
// How often the line indicator follows the caret during a run, in milliseconds: the
// status bar paints itself at once whenever its text changes.
constexpr int kIndicatorIntervalMs = 1000;

std::size_t gFieldSlot(int controlId)
{
    return static_cast<std::size_t>(
        std::find(std::begin(kFieldControlIds), std::end(kFieldControlIds), controlId) -
        std::begin(kFieldControlIds));
}

// The last file name the list was saved to, for the whole process.
TResultListSaver& gListSaver()
{
    static TResultListSaver saver;
    return saver;
}

// Shows or hides the frame of a tab with its tab. NOTE: a tab's frame is no window of the
// desktop's own: the frames' show and hide would move a window that is not there.
void gShowTab(wxMDIChildFrame* frame, bool isShown)
{
    gHoldPaintWhileTabsChange(frame->GetMDIParent());
    frame->wxWindow::Show(isShown);
}

// The frame of the verification window: a tab of the main window with the main window's
// menus, an Edit menu for the list and Close and Save in its File menu. The commands go to
// the form; the documents' own commands (Undo, Save As, printing) are disabled while it is
// the active frame, so that none reaches a document that is not shown.
class CVerificationFrame : public wxMDIChildFrame
{
public:
    explicit CVerificationFrame(wxMDIParentFrame* parent)
        : wxMDIChildFrame(parent, wxID_ANY, gTrWx(kTextTitle))
    {
        gKeepFocusOffFrame(this);
        SetMenuBar(MakeMenuBar());
        UseRecentMenu();
        m_view = new CVerificationWnd(this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_view, 1, wxEXPAND);
        SetSizer(sizer);
        BindCommands();
    }
    ~CVerificationFrame() override
    {
        gHoldPaintWhileTabsChange(GetMDIParent());
        gReleaseRecentMenu(wxDocManager::GetDocumentManager(), m_recentMenu);
    }

    CVerificationWnd* View() const { return m_view; }

private:
    // The main window's menus with Close and Save in File and an Edit menu for the list.
    wxMenuBar* MakeMenuBar()
    {
        wxMenuBar* bar = gBuildMenuBar(kMenuBarMain, &m_recentMenu);
        wxMenu* file = bar->GetMenu(0);
        gInsertCommand(file, 2, wxID_CLOSE, u"__$$Translatable$$_&Close");
        gInsertCommand(file, 3, wxID_SAVE, u"__$$Translatable$$_&Save...");
        auto* edit = new wxMenu;
        gAppendCommand(edit, wxID_CUT, u"__$$Translatable$$_Cu&t");
        gAppendCommand(edit, wxID_COPY, u"__$$Translatable$$_&Copy");
        gAppendCommand(edit, wxID_PASTE, u"__$$Translatable$$_&Paste");
        gAppendCommand(edit, wxID_CLEAR, u"__$$Translatable$$_Cle&ar");
        edit->AppendSeparator();
        gAppendCommand(edit, wxID_SELECTALL, u"__$$Translatable$$_Select &All");
        bar->Insert(1, edit, gTrWx(u"__$$Translatable$$_&Edit"));
        return bar;
    }

    // The recent-file submenu shows the document manager's list.
    void UseRecentMenu()
    {
        if (wxDocManager* manager = wxDocManager::GetDocumentManager())
        {
            manager->FileHistoryUseMenu(m_recentMenu);
            manager->FileHistoryAddFilesToMenu(m_recentMenu);
        }
    }

    // The title and the menus in the interface language; the toolkit gives a frame of a tab
    // one menu bar for its life, whose menus are replaced.
    void OnLanguageChanged(TLanguageChangedEvent& event)
    {
        event.Skip();
        SetTitle(gTrWx(kTextTitle));
        if (wxMenuBar* bar = GetMenuBar())
        {
            gReleaseRecentMenu(wxDocManager::GetDocumentManager(), m_recentMenu);
            gReplaceMenus(bar, MakeMenuBar());
            UseRecentMenu();
        }
    }

    void BindCommands()
    {
        Bind(EVT_LANGUAGE_CHANGED, &CVerificationFrame::OnLanguageChanged, this);
        Bind(wxEVT_CLOSE_WINDOW,
             [this](wxCloseEvent&)
             {
                 m_view->OnFrameClosing();
                 // NOTE: the toolkit would delete a frame of a tab at once, inside the
                 // handler that closes it (a command, or a pump of the run in progress
                 // further up the stack): it goes when the events have been handled.
                 gShowTab(this, false);
                 if (!wxTheApp->IsScheduledForDestruction(this))
                     wxTheApp->ScheduleForDestruction(this);
             });
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_view->OnFileSave(); }, wxID_SAVE);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_view->OnEditCopy(); }, wxID_COPY);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_view->OnEditCut(); }, wxID_CUT);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_view->OnEditPaste(); }, wxID_PASTE);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_view->OnEditClear(); }, wxID_CLEAR);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_view->OnEditSelectAll(); }, wxID_SELECTALL);
        // Run, from this window: the setup that started the last run runs again.
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { m_view->OnRerun(); }, kCmdRun);
        gBindCommandRules(*this,
                          [](int id)
                          {
                              IAppServices* app = gAppServices();
                              TCommandState state;
                              state.runInProgress = gRunInProgress;
                              return app ? app->CommandState(id) : state;
                          });
        gAskParentForBarChecks(*this);
        for (const int id : {wxID_COPY, wxID_CUT, wxID_CLEAR})
            Bind(
                wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(HasSelection()); }, id);
        Bind(
            wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(m_view->List()->GetCount() > 0); },
            wxID_SELECTALL);
        for (const int id : {wxID_SAVE, wxID_PASTE, wxID_CLOSE})
            Bind(
                wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
        for (const int id :
             {wxID_UNDO, wxID_REDO, wxID_SAVEAS, wxID_REVERT, wxID_PRINT, wxID_PREVIEW, wxID_FIND})
        {
            Bind(
                wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
            Bind(
                wxEVT_MENU, [](wxCommandEvent&) {}, id);
        }
        Bind(wxEVT_ACTIVATE,
             [this](wxActivateEvent& event)
             {
                 event.Skip();
                 IAppServices* app = gAppServices();
                 if (!app)
                     return;
                 // NOTE: the line pane belongs to the active frame: the frame that comes
                 // next shows its own line, or none.
                 if (!event.GetActive())
                     app->SetLinePane(wxString());
                 else if (const std::optional<std::size_t> caret = m_view->List()->GetCaret())
                     app->SetLinePane(gToWx(gLineIndicatorText(*caret)));
                 else
                     app->SetLinePane(wxString());
             });
    }

    bool HasSelection() const { return m_view->List()->GetSelectedCount() > 0; }

    CVerificationWnd* m_view = nullptr;
    wxMenu* m_recentMenu = nullptr; // the recent-file submenu of this frame's menu bar
};

} // namespace

CVerificationWnd::CVerificationWnd(wxMDIChildFrame* frame)
    : wxScrolledWindow(frame, wxID_ANY, wxDefaultPosition, frame->FromDIP(wxSize(800, 600))),
      TVerificationWindowLogic(static_cast<IVerificationView&>(*this)), m_frame(frame)
{
    // NOTE: the form is given the face colour of dialogs, which its group boxes and
    // self-drawn fields take from it: left to itself, the toolkit paints it in the colour of
    // text views once the windows were relabelled while it was hidden (a language chosen
    // with another tab in front), and the fields would stand out as grey bars.
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    BuildForm();
    GetModel().GetList().Reserve(5000);
    m_indicatorTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SetLineIndicator(); });
    Bind(EVT_LANGUAGE_CHANGED, &CVerificationWnd::OnLanguageChanged, this);
    RefreshControls();
}

void CVerificationWnd::OnLanguageChanged(TLanguageChangedEvent& event)
{
    event.Skip();
    // The fields and the window's own lines are made again from what made them; the lines
    // of the run stay as the run wrote them.
    GetModel().RenderAgain();
    m_list->Refresh();
    RefreshControls();
    SetLineIndicator();
}

CVerificationWnd::~CVerificationWnd()
{
    // NOTE: the window may go without its frame's close (the main window closing): a run in
    // progress is still canceled and nothing reaches the window any more.
    Forget();
}

void CVerificationWnd::BuildForm()
{
    const auto dialogUnits = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    const int border = dialogUnits(6, 6).x;
    const int gap = dialogUnits(4, 4).y;
    auto* form = new wxBoxSizer(wxVERTICAL);

    // The files frame: label, path and status of each file of the run.
    auto* filesBox = new wxStaticBoxSizer(wxVERTICAL, this);
    wxStaticBox* files = filesBox->GetStaticBox();
    auto* rows = new wxFlexGridSizer(3, gap / 2, 2 * gap);
    rows->AddGrowableCol(1, 1);
    for (const TFileRow& row : kFileRows)
    {
        auto* label = new wxStaticText(files, wxID_ANY, gTrWx(row.label));
        auto* path = new TFieldText(files, row.pathId, dialogUnits(190, 8).x, wxELLIPSIZE_START);
        auto* status = new TFieldText(files, row.statusId, dialogUnits(83, 8).x, wxELLIPSIZE_END);
        m_fields[gFieldSlot(row.pathId)] = path;
        m_fields[gFieldSlot(row.statusId)] = status;
        rows->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(path, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        rows->Add(status, 0, wxALIGN_CENTER_VERTICAL);
    }
    filesBox->Add(rows, 0, wxEXPAND | wxALL, gap);
    form->Add(filesBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);

    // A bar under its caption.
    const auto addBar = [&](const char16_t* caption, int id, int range)
    {
        form->Add(new wxStaticText(this, wxID_ANY, gTrWx(caption)), 0, wxLEFT | wxRIGHT | wxTOP, border);
        auto* bar = new TProgressBar(this, id, range, dialogUnits(9, 9).y);
        // Under its caption, as wide as the frames above and below it.
        form->AddSpacer(border / 2);
        form->Add(bar, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
        return bar;
    };
    m_currentBar = addBar(kTextCurrentProcess, kCurrentBarId, kCurrentProgressEnd);

    // Result and Note.
    auto* verdictBox = new wxStaticBoxSizer(wxHORIZONTAL, this);
    wxStaticBox* verdict = verdictBox->GetStaticBox();
    auto* result = new TFieldText(verdict, kFieldResult, dialogUnits(119, 8).x, wxELLIPSIZE_END);
    auto* note = new TFieldText(verdict, kFieldNote, dialogUnits(191, 8).x, wxELLIPSIZE_END);
    m_fields[gFieldSlot(kFieldResult)] = result;
    m_fields[gFieldSlot(kFieldNote)] = note;
    verdictBox->Add(new wxStaticText(verdict, wxID_ANY, gTrWx(kTextResult)), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, gap);
    verdictBox->Add(result, 2, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, gap);
    verdictBox->Add(new wxStaticText(verdict, wxID_ANY, gTrWx(kTextNote)), 0,
                    wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 2 * gap);
    verdictBox->Add(note, 3, wxALIGN_CENTER_VERTICAL | wxALL, gap);
    form->Add(verdictBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);

    m_overallBar = addBar(kTextOverallProcess, kOverallBarId, kOverallProgressEnd);

    // The message list takes what the form leaves of the window's height; its least height
    // (a few lines) lets the whole form show in a window of 1024 by 720 pixels.
    // NOTE: made at its least size: the toolkit would give a window without a size one too
    // small for its scroll bars until the form is laid out.
    m_list = new CListWindow(this, kListId, GetModel().GetList(), dialogUnits(380, 48));
    m_list->SetMinSize(dialogUnits(380, 48));
    m_list->onCaretMoved = [this](std::size_t) { ShowLineIndicator(); };
    m_list->onActivate = [this](std::size_t index) { JumpFromLine(index); };
    m_list->onContextMenu = [this](std::size_t index, const wxPoint& point)
    { ShowContextMenu(index, point); };
    form->Add(m_list, 1, wxEXPAND | wxALL, border);

    SetSizer(form);
    SetScrollRate(border, border);
    FitInside();
    // NOTE: the path fields are fitted to their width when the controls are refreshed; a
    // new width fits them again.
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             event.Skip();
             CallAfter([this] { RefreshControls(); });
         });
}

// ---- what the logic asks to show ----

void CVerificationWnd::RefreshControls()
{
    const TVerificationModel& model = GetModel();
    // Paths are shortened in front to the width of the layout row, in characters.
    int width = 0;
    const CStringW layout = gFitPathToControl(this, width, model.GetField(kFieldLayoutRow));
    for (std::size_t slot = 0; slot < kFieldControlCount; ++slot)
    {
        const int id = kFieldControlIds[slot];
        const CStringW& text = model.GetField(id);
        const bool isPath = id >= kFieldLayoutRow && id <= kFieldMatchingResultsRow;
        if (id == kFieldLayoutRow)
            m_fields[slot]->SetText(gToWx(layout));
        else if (isPath)
            m_fields[slot]->SetText(gToWx(gShortenPathWithEllipsis(text, width)));
        else
            m_fields[slot]->SetText(gToWx(text));
    }
}

void CVerificationWnd::RepaintNow()
{
    // NOTE: the new text is set first, so that the repaint shows it while the engine goes on
    // reading; only what the new texts changed is painted.
    RefreshControls();
    Update();
}

void CVerificationWnd::ShowOverallBar(int position)
{
    m_overallBar->SetValue(position);
}

void CVerificationWnd::ShowCurrentBar(int percent)
{
    m_currentBar->SetValue(percent);
}

void CVerificationWnd::ShowAppendedLine(std::size_t index)
{
    m_list->NoteAppended(index);
}

void CVerificationWnd::ShowListEmptied()
{
    m_list->NoteReset();
}

TFieldText* CVerificationWnd::FieldControl(int controlId) const
{
    for (std::size_t slot = 0; slot < kFieldControlCount; ++slot)
        if (kFieldControlIds[slot] == controlId)
            return m_fields[slot];
    return nullptr;
}

wxString CVerificationWnd::GetShownText(int controlId) const
{
    const std::size_t slot = gFieldSlot(controlId);
    return slot < kFieldControlCount ? m_fields[slot]->GetText() : wxString();
}

int CVerificationWnd::GetShownOverallBar() const
{
    return m_overallBar->GetValue();
}

int CVerificationWnd::GetShownCurrentBar() const
{
    return m_currentBar->GetValue();
}

// ---- commands ----

void CVerificationWnd::OnFileSave()
{
    m_list->SyncLines();
    gListSaver().SaveAs(GetModel().GetList(), GetModel().GetProposedSaveName());
    m_list->SetFocus();
}

void CVerificationWnd::CopyLines(bool cut)
{
    m_list->SyncLines();
    const std::vector<std::size_t> selected = m_list->GetSelectedLines();
    TWxClipboard system;
    IClipboard* clipboard = m_clipboard ? m_clipboard : &system;
    if (gCopyListLines(GetModel().GetList(), selected, cut, clipboard) && cut)
        m_list->NoteDeleted(selected);
    m_list->SetFocus();
}

void CVerificationWnd::OnEditPaste()
{
    m_list->SyncLines();
    TWxClipboard system;
    IClipboard* clipboard = m_clipboard ? m_clipboard : &system;
    if (const std::optional<TPastedLines> pasted =
            gPasteListLines(GetModel().GetList(), m_list->GetCaret(), clipboard))
    {
        m_list->DeselectAll();
        m_list->NoteInserted(pasted->first, pasted->count);
        m_list->SelectLines(pasted->first, pasted->count, true);
        m_list->EnsureVisible(pasted->first + pasted->count, false);
    }
    m_list->SetFocus();
}

void CVerificationWnd::OnEditClear()
{
    m_list->SyncLines();
    const std::vector<std::size_t> selected = m_list->GetSelectedLines();
    if (selected.empty())
        return;
    const std::optional<std::size_t> next = GetModel().GetList().ClearLines(selected);
    m_list->NoteDeleted(selected);
    if (next)
    {
        m_list->SelectLines(*next, 1, true);
        m_list->EnsureVisible(*next, true);
    }
}

void CVerificationWnd::OnEditSelectAll()
{
    m_list->SyncLines();
    m_list->SelectAll();
}

void CVerificationWnd::JumpFromLine(std::size_t index)
{
    // NOTE: a copy: the jump may open a document, and nothing of the list is held across it.
    const CVerifListItemData* item = GetModel().GetList().GetItem(index);
    if (!item)
        return;
    if (item->probe.target != ProbeTargetFile)
    {
        JumpToTool(index);
        return;
    }
    const std::optional<TFileJump> jump = gFileJumpOf(CVerifListItemData(*item));
    if (IAppServices* app = gAppServices(); jump && app)
        app->OpenFileInEditor(jump->path, jump->editorKind, jump->line);
}

void CVerificationWnd::JumpToTool(std::size_t index)
{
    TProbeService* service = gProbeService();
    const CVerifListItemData* item = GetModel().GetList().GetItem(index);
    if (!service || !item)
        return;
    // NOTE: the jump may show a dialog or start a tool and wait for it, so it works on a
    // copy; the line keeps what the jump changed (its split name, the context, the script)
    // only when it still carries the same item afterwards, so a later jump from it sends
    // the same.
    CVerifListItemData copy(*item);
    service->JumpToTool(copy, GetModel().GetLayoutNetlistPath());
    if (CVerifListItemData* line = GetModel().GetList().GetItem(index); line == item)
        line->probe = copy.probe;
}

std::unique_ptr<wxMenu> CVerificationWnd::ContextMenuOf(std::size_t line)
{
    const CVerifListItemData* item = GetModel().GetList().GetItem(line);
    const std::optional<CStringW> label = gJumpMenuLabel(item);
    if (!label)
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    wxMenuItem* entry = menu->Append(kJumpCommandId, gToWx(*label));
    // A jump to the layout or schematic tool is offered only where it can reach one: a tool
    // runs, or is installed to be started. (A double click still says when none could be.)
    if (item->probe.target != ProbeTargetFile)
    {
        TProbeService* service = gProbeService();
        entry->Enable(service && service->CanReach(item->probe.target));
    }
    return menu;
}

void CVerificationWnd::ShowContextMenu(std::size_t line, const wxPoint& point)
{
    const CVerifListItemData* item = GetModel().GetList().GetItem(line);
    const std::unique_ptr<wxMenu> menu = ContextMenuOf(line);
    if (!menu || m_list->GetPopupMenuSelectionFromUser(*menu, point) != kJumpCommandId)
        return;
    // The list may have changed while the menu was open: the jump is made only when the
    // line still carries the same item.
    if (GetModel().GetList().GetItem(line) == item)
        JumpFromLine(line);
}

void CVerificationWnd::SetListFont(const CStringU& faceName, int pointSize)
{
    m_list->SetListFont(wxFont(wxFontInfo(pointSize).FaceName(gToWx(faceName))));
}

void CVerificationWnd::SetClipboard(IClipboard* clipboard)
{
    m_clipboard = clipboard;
}

void CVerificationWnd::ShowLineIndicator()
{
    // NOTE: during a run the caret follows every new line; the indicator follows it once a
    // second, the last time after the run's last line.
    if (gRunInProgress)
    {
        if (!m_indicatorTimer.IsRunning())
            m_indicatorTimer.StartOnce(kIndicatorIntervalMs);
        return;
    }
    SetLineIndicator();
}

void CVerificationWnd::SetLineIndicator()
{
    IAppServices* app = gAppServices();
    wxMDIParentFrame* main = app ? app->MainWindow() : nullptr;
    const std::optional<std::size_t> caret = m_list->GetCaret();
    if (main && caret && main->GetActiveChild() == m_frame)
        app->SetLinePane(gToWx(gLineIndicatorText(*caret)));
}

// ---- the re-run ----

void CVerificationWnd::OnRerun()
{
    if (gRunInProgress)
        return;
    IAppServices* app = gAppServices();
    if (!app || !app->HasInvokingSetup())
    {
        gMessageBox(gTranslateU(m_hadInvokingView ? kTextInvokerClosed : kTextActivateSetup));
        return;
    }
    if (app->IsInvokingSetupModified() && !gAskYesNoBox(gTranslateU(kTextInvokerModified)))
        return;
    app->RunInvokingSetup();
}

void CVerificationWnd::StartRun(const TSetupFiles& files)
{
    if (IAppServices* app = gAppServices(); app && app->HasInvokingSetup())
        m_hadInvokingView = true;
    TVerificationWindowLogic::StartRun(files);
}

// ---- the window's life ----

void CVerificationWnd::BringToFront()
{
    if (IsClosed())
        return;
    gShowTab(m_frame, true);
    m_frame->Activate();
    // NOTE: a run repaints the window at once as it goes (RepaintNow), which would draw a
    // new tab before it has its place; the toolkit lays it out first.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && !loop->IsYielding())
        loop->YieldFor(wxEVT_CATEGORY_UI);
    m_list->SetFocus();
}

void CVerificationWnd::Hide()
{
    if (!IsClosed())
        gShowTab(m_frame, false);
}

void CVerificationWnd::OnFrameClosing()
{
    Forget();
}

void CVerificationWnd::Forget()
{
    if (!IsClosed())
        CloseWindow();
    if (IAppServices* app = gAppServices())
        app->ForgetVerificationWindow(this);
}

TVerificationWindow* gCreateVerificationWindow()
{
    IAppServices* app = gAppServices();
    wxMDIParentFrame* main = app ? app->MainWindow() : nullptr;
    if (!main)
        return nullptr;
    gHoldPaintWhileTabsChange(main);
    auto* frame = new CVerificationFrame(main);
    frame->Show();
    return frame->View();
}
