// The "Verification Queue" dialog over the queue manager's rules.
#include "app/wx/QueueManagerDialog.h"

#include "app/QueueListFile.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "context/RunState.h"
#include "strings/Translate.h"
#include "ui/CommandRules.h"
#include "ui/Prompts.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

// The dialog's controls.
enum TManagerControl : int
{
    // These are the window ids of the controls. The Bind calls in the constructor and the lookup
    // in Button() depend on them, so each must stay distinct.
    kManagerAdd = 5,
    kManagerRun = 9,
    kManagerRemove = 10,
    kManagerUp = 13,
    kManagerDown = 14,
    kManagerList = 1000,
    kManagerSave = 1225,
    kManagerLoad = 1226,
};

// These are the untranslated keys; each goes through gTrWx or gTranslateU at the point where it is
// used.
constexpr char16_t kTextCaption[] = u"__$$Translatable$$_Verification Queue";
constexpr char16_t kTextSetupNames[] = u"__$$Translatable$$_Setup names:";
constexpr char16_t kTextFileColumn[] = u"__$$Translatable$$_Verification file";
constexpr char16_t kTextRun[] = u"__$$Translatable$$_&Run";
constexpr char16_t kTextLoad[] = u"__$$Translatable$$_Load...";
constexpr char16_t kTextSave[] = u"__$$Translatable$$_Save...";
constexpr char16_t kTextAddTip[] = u"__$$Translatable$$_Add a setup file (Ctrl+O)";
constexpr char16_t kTextRemoveTip[] = u"__$$Translatable$$_Remove the selected entry (Delete)";
constexpr char16_t kTextUpTip[] = u"__$$Translatable$$_Move the selected entry up";
constexpr char16_t kTextDownTip[] = u"__$$Translatable$$_Move the selected entry down";
constexpr char16_t kTextVdbFiles[] = u"__$$Translatable$$_Verification Database Files";
constexpr char16_t kTextListFiles[] = u"__$$Translatable$$_Queue List Files";
constexpr char16_t kTextAllFiles[] = u"__$$Translatable$$_All Files";
constexpr char16_t kTextAddTitle[] = u"__$$Translatable$$_Add Setup File to Queue";
constexpr char16_t kTextSaveTitle[] = u"__$$Translatable$$_Save Queue List";
constexpr char16_t kTextLoadTitle[] = u"__$$Translatable$$_Load Queue List";

// Holds the open dialog, or null. It returns a reference to the static pointer so that
// gShowQueueManager can set and clear it through the call.
Manager*& gOpenManager()
{
    static Manager* dialog = nullptr;
    return dialog;
}

// The open and save dialogs of queue list files.
TFileDialogRequest gListFileRequest(const char16_t* title)
{
    TFileDialogRequest request;
    request.title = gTranslateU(title);
    // The filter is made of "description|pattern" pairs. Only the descriptions are translated; the
    // patterns and bars stay outside the translated text so that a catalog cannot break the pairs.
    request.filter =
        gTranslateU(kTextListFiles) + " (*.zmc_queue)|*.zmc_queue|" + gTranslateU(kTextAllFiles) + " (*)|*|";
    request.defaultExtension = CStringU(kQueueListExtension);
    return request;
}

// A failure the user is told of with the system's text (the exclamation icon).
void gShowFileError(const CStringU& text)
{
    gMessageBox(text, kBoxOk | kBoxIconWarning);
}

} // namespace

// Creates the controls, binds the events, and only then opens the model and shows its rows, since
// ShowRows needs the list and the buttons to exist.
Manager::Manager(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, gTrWx(kTextCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "VerificationQueue")
{
    const int gap = FromDIP(8);
    // Single selection matches the model, which keeps one selected index.
    m_list = new wxListCtrl(this, kManagerList, wxDefaultPosition, FromDIP(wxSize(560, 260)),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER | wxBORDER_THEME);
    m_list->AppendColumn("#", wxLIST_FORMAT_CENTRE, FromDIP(32));
    // This width is only a start value (520 before scaling); the size handler below replaces it.
    m_list->AppendColumn(gTrWx(kTextFileColumn), wxLIST_FORMAT_LEFT, FromDIP(560 - 40));

    const auto makeButton = [this](int id, const wxArtID& art, const char16_t* tip)
    {
        // The button shows only a picture, so the tooltip is its sole text.
        auto* button = new wxBitmapButton(this, id, wxArtProvider::GetBitmapBundle(art, wxART_BUTTON));
        button->SetToolTip(gTrWx(tip));
        return button;
    };
    m_add = makeButton(kManagerAdd, wxART_PLUS, kTextAddTip);
    m_remove = makeButton(kManagerRemove, wxART_DELETE, kTextRemoveTip);
    m_up = makeButton(kManagerUp, wxART_GO_UP, kTextUpTip);
    m_down = makeButton(kManagerDown, wxART_GO_DOWN, kTextDownTip);
    auto* side = new wxBoxSizer(wxVERTICAL);
    for (wxBitmapButton* button : {m_add, m_remove, m_up, m_down})
        side->Add(button, 0, wxBOTTOM, gap / 2);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(m_list, 1, wxEXPAND | wxRIGHT, gap);
    middle->Add(side, 0);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxButton(this, kManagerLoad, gTrWx(kTextLoad)), 0, wxRIGHT, gap);
    bottom->Add(new wxButton(this, kManagerSave, gTrWx(kTextSave)), 0);
    bottom->AddStretchSpacer();
    bottom->Add(new wxButton(this, kManagerRun, gTrWx(kTextRun)), 0, wxRIGHT, gap * 2);
    bottom->Add(new wxButton(this, wxID_CANCEL), 0, wxRIGHT, gap);
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    bottom->Add(ok, 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, gTrWx(kTextSetupNames)), 0, wxLEFT | wxRIGHT | wxTOP, gap * 2);
    top->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap * 2);
    top->Add(bottom, 0, wxEXPAND | wxALL, gap * 2);
    SetSizerAndFit(top);

    // The buttons call the same methods as the keys in OnCharHook, so a click and its key cannot
    // drift apart.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddFiles(); }, kManagerAdd);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kManagerRemove);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveUp(); }, kManagerUp);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMoveDown(); }, kManagerDown);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveList(); }, kManagerSave);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadList(); }, kManagerLoad);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRun(); }, kManagerRun);
    // OK is bound here so that the model accepts the list before the dialog closes. Cancel has no
    // handler: wxDialog closes the dialog for it and Accept is not called.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &Manager::OnItemSelected, this);
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &Manager::OnItemDeselected, this);
    // The hook sits on the dialog and so sees a key before the focused control does, which lets it
    // take Enter and the arrows ahead of the list.
    Bind(wxEVT_CHAR_HOOK, &Manager::OnCharHook, this);
    // The path column takes the list's width beside the number column, also when the
    // dialog is resized.
    m_list->Bind(wxEVT_SIZE,
                 [this](wxSizeEvent& event)
                 {
                     // Skip lets the list do its own layout for the new size as well.
                     event.Skip();
                     // With a client width of 600 and a number column of 32, the path column gets
                     // 568. A list narrower than the number column gives no positive width, and
                     // the column is left alone.
                     const int width = m_list->GetClientSize().x - m_list->GetColumnWidth(0);
                     if (width > 0)
                         m_list->SetColumnWidth(1, width);
                 });

    // The model must be opened before ShowRows, which reads its rows and selection.
    m_model.Open();
    ShowRows();
    m_list->SetFocus();
    CentreOnParent();
}

wxBitmapButton* Manager::Button(int id) const
{
    // Only the four picture buttons are kept as members; Load, Save, Run and any unknown id give
    // null.
    switch (id)
    {
    case kManagerAdd:
        return m_add;
    case kManagerRemove:
        return m_remove;
    case kManagerUp:
        return m_up;
    case kManagerDown:
        return m_down;
    default:
        return nullptr;
    }
}

// Rebuilds the whole list from the model after a command. The model is the source of rows and
// selection; the control only mirrors them.
void Manager::ShowRows()
{
    // Deleting rows and setting the selection below send selection events. While this flag is set
    // the handlers ignore them, otherwise they would write half-built selections back into the
    // model.
    m_isShowingRows = true;
    m_list->Freeze();
    m_list->DeleteAllItems();
    const TQueueList& rows = m_model.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // Row indexes count from 0 and the shown numbers from 1: the row at index 0 reads "1".
        const long item = m_list->InsertItem(static_cast<long>(i), wxString::Format("%zu", i + 1));
        m_list->SetItem(item, 1, gToWx(gQueueRowText(rows[i])));
        // An entry that cannot be read stands out.
        if (!rows[i].isReadable)
            m_list->SetItemTextColour(item, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    }
    // A negative selection means none, and then no row is marked.
    const int selection = m_model.Selection();
    if (selection >= 0)
    {
        m_list->SetItemState(selection, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        m_list->EnsureVisible(selection);
    }
    m_list->Thaw();
    m_isShowingRows = false;
    // The handlers were silent during the fill, so the buttons are brought up to date here.
    ShowButtonStates();
}

void Manager::ShowButtonStates()
{
    // NOTE: a button whose rule says no is greyed out; its key then does what the list does
    // with it (OnCharHook), so the arrows still move the selection.
    m_remove->Enable(m_model.IsRemoveEnabled());
    m_up->Enable(m_model.IsUpEnabled());
    m_down->Enable(m_model.IsDownEnabled());
}

// Callers redraw the rows first, so the list already shows the change when this message appears; a
// failed write does not take the row change back.
void Manager::ReportWrite(bool isWritten)
{
    if (!isWritten)
        gMessageBox(gQueueNotStoredText(), kBoxOk | kBoxIconError);
}

// A selection made by the user flows from the list to the model, and the button rules are then
// asked again.
void Manager::OnItemSelected(wxListEvent& event)
{
    if (m_isShowingRows)
        return;
    m_model.Select(static_cast<int>(event.GetIndex()));
    ShowButtonStates();
}

void Manager::OnItemDeselected(wxListEvent&)
{
    if (m_isShowingRows)
        return;
    // Asks the list what is still selected instead of trusting the event. GetNextItem gives -1
    // when nothing is, and the model takes that as no selection.
    m_model.Select(static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)));
    ShowButtonStates();
}

void Manager::OnAddFiles()
{
    TFileDialogRequest request;
    request.title = gTranslateU(kTextAddTitle);
    request.filter = gTranslateU(kTextVdbFiles) + " (*.vdb)|*.vdb|";
    CStringU chosen;
    // After a cancelled chooser the path is made empty and AddFile is still called; it is the
    // tests below that keep a cancel silent.
    if (!gFileChooser().ChooseOpenFile(request, chosen))
        chosen = CStringU();
    bool added = false;
    CStringU errorText;
    const bool isWritten = m_model.AddFile(chosen, added, errorText);
    // A file was chosen but not added: the model's reason is shown and the list stays as it is.
    // This differs from isWritten, which tells whether the changed queue reached the store.
    if (!chosen.IsEmpty() && !added)
    {
        gShowFileError(errorText);
        return;
    }
    if (!added)
        return;
    ShowRows();
    m_list->SetFocus();
    ReportWrite(isWritten);
}

void Manager::OnRemove()
{
    // The method is public and can be reached without the button, so the rule that greys the
    // button out is asked again.
    if (!m_model.IsRemoveEnabled())
        return;
    const bool isWritten = m_model.Remove();
    ShowRows();
    ReportWrite(isWritten);
}

// The rule is not asked here: the button is greyed out when the move is not allowed, and
// OnCharHook comes here only when the model answered with the Up command.
void Manager::OnMoveUp()
{
    const bool isWritten = m_model.MoveUp();
    ShowRows();
    ReportWrite(isWritten);
}

void Manager::OnMoveDown()
{
    const bool isWritten = m_model.MoveDown();
    ShowRows();
    ReportWrite(isWritten);
}

void Manager::OnSaveList()
{
    TFileDialogRequest request = gListFileRequest(kTextSaveTitle);
    CStringU path;
    if (!gFileChooser().ChooseSaveFile(request, path))
        return;
    int leftOut = 0;
    CStringU errorText;
    // A failed save shows only the error. After a successful one, a count other than 0 is
    // reported, so the user learns that the file holds fewer entries than the list.
    if (!m_model.SaveList(path, leftOut, errorText))
        gShowFileError(errorText);
    else if (leftOut != 0)
        gMessageBox(gQueueListLeftOutText(leftOut), kBoxOk | kBoxIconWarning);
}

void Manager::OnLoadList()
{
    TFileDialogRequest request = gListFileRequest(kTextLoadTitle);
    CStringU path;
    if (!gFileChooser().ChooseOpenFile(request, path))
        return;
    CStringU errorText;
    // When loading fails the rows are not redrawn; only the error is shown.
    if (!m_model.LoadList(path, errorText))
    {
        gShowFileError(errorText);
        return;
    }
    ShowRows();
}

void Manager::OnOK()
{
    // Accept runs before the dialog ends. A failed write is reported, but the dialog closes all
    // the same.
    ReportWrite(m_model.Accept());
    EndModal(wxID_OK);
}

void Manager::OnRun()
{
    // The run does not start here. The flag outlives the modal loop, and gShowQueueManager reads
    // it after the dialog has closed.
    m_isRunRequested = true;
    ReportWrite(m_model.Accept());
    EndModal(wxID_OK);
}

// Turns a key press into one of the model's keys, lets the model decide which command it means,
// and runs the method that the matching button runs.
void Manager::OnCharHook(wxKeyEvent& event)
{
    // NOTE: the list takes Enter for itself; in this dialog Enter means OK, as in any other.
    const int code = event.GetKeyCode();
    // This holds only while the list has the focus. With the focus on a button, Enter goes on as
    // an unclaimed key and reaches that button.
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && wxWindow::FindFocus() == m_list)
    {
        OnOK();
        return;
    }
    TQueueManagerKey key = kQueueKeyOther;
    switch (code)
    {
    case 'O':
        key = kQueueKeyO;
        break;
    // With Num Lock on, the keypad arrows arrive as the digits 8 and 2, so both forms are mapped.
    case WXK_UP:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD8:
        key = kQueueKeyUp;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD2:
        key = kQueueKeyDown;
        break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        key = kQueueKeyDelete;
        break;
    default:
        break;
    }
    // Compares the whole set of modifiers, so Ctrl+O counts as Ctrl but Ctrl+Shift+O does not.
    const bool isCtrlDown = event.GetModifiers() == wxMOD_CONTROL;
    // The model weighs the key against its own state. An Up arrow may give the Up command, which
    // moves the entry, or None, which leaves the key to the list.
    switch (m_model.OnKey(key, isCtrlDown))
    {
    case kQueueCommandAdd:
        OnAddFiles();
        return;
    case kQueueCommandUp:
        OnMoveUp();
        return;
    case kQueueCommandDown:
        OnMoveDown();
        return;
    case kQueueCommandRemove:
        OnRemove();
        return;
    case kQueueCommandNone:
    default:
        // Skip passes the key on to the focused control. Without it, Tab, Escape and plain arrow
        // movement would stop working in this dialog.
        event.Skip();
        return;
    }
}

void gShowQueueManager()
{
    // Refused during a comparison, between two comparisons of a queue run, and while the dialog is
    // already open.
    if (gRunInProgress || gRunMode == kRunModeQueue || gOpenManager())
        return;
    Manager dialog(gApp().MainFrame());
    // The pointer refers to a local object, so it is set only around the modal loop and cleared
    // before the function returns. Events handled inside that loop can see that the dialog is
    // open; gRunQueueCommand, for one, then refuses to start.
    gOpenManager() = &dialog;
    gRunModal(dialog);
    gOpenManager() = nullptr;
    // The main frame is fetched again after the modal loop; without one there is nothing to update
    // and nowhere to post the run.
    CMainFrame* frame = gApp().MainFrame();
    if (!frame)
        return;
    // The commands' states follow the list as stored now.
    frame->UpdateCommandStates();
    // NOTE: posted once the dialog has closed, so the queue runs from the main window's
    // event loop and reads the list written here.
    if (dialog.IsRunRequested())
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, kCmdRunQueue));
}

bool gIsQueueManagerOpen()
{
    return gOpenManager() != nullptr;
}
