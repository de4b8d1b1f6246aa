// The setup view: the notebook of pages, page changes, the pages' host, the command rules.
#include "app/wx/SetupView.h"

#include "app/RunHosting.h"
#include "app/SetupBatchExport.h"
#include "app/wx/ChildFrame.h"
#include "app/wx/DocManager.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/ZmcApp.h"
#include "setupui/wx/DeviceParamsPage.h"
#include "setupui/wx/InputPage.h"
#include "setupui/wx/MergePage.h"
#include "setupui/wx/OptionsPage.h"
#include "setupui/wx/OutputPage.h"
#include "setupui/wx/ParasiticsPage.h"
#include "setupui/wx/PerformancePage.h"
#include "ui/CommandRules.h"
#include "ui/DocumentKinds.h"
#include "ui/Prompts.h"
#include "ui/wx/KeyboardTraversal.h"
#include "ui/wx/WxText.h"

#include <wx/notebook.h>

#include <iterator>

wxIMPLEMENT_DYNAMIC_CLASS(CZMCView, wxView);

namespace
{

CZMCView::TAddToQueue& gAddToQueue()
{
    static CZMCView::TAddToQueue handler;
    return handler;
}

// The tab captions, as the pages are named (blanks included), one for each tab.
constexpr const char16_t* kTabCaptions[] = {
    u"__$$Translatable$$_ Input",
    u"__$$Translatable$$_Output",
    u"__$$Translatable$$_Device Parameters ",
    u"__$$Translatable$$_Merge Devices",
    u"__$$Translatable$$_Parasitics",
    u"__$$Translatable$$_Options",
    u"__$$Translatable$$_Performance",
};
static_assert(std::size(kTabCaptions) == kSetupTabCount);

} // namespace

CZMCView::~CZMCView()
{
    // The frame, and the notebook with it, is destroyed after the view.
    if (m_sheet)
    {
        m_sheet->Unbind(wxEVT_DESTROY, &CZMCView::OnSheetDestroyed, this);
        m_sheet->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CZMCView::OnPageChanging, this);
        m_sheet->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CZMCView::OnPageChanged, this);
        m_sheet->Unbind(wxEVT_CHAR_HOOK, &CZMCView::OnSheetKey, this);
        for (TSetupPage* page : m_pages)
            page->DetachHost();
    }
    if (InvokingSlot() == this)
        InvokingSlot() = nullptr;
}

bool CZMCView::OnCreate(wxDocument* doc, long)
{
    CChildFrame* frame = CChildFrame::Create(doc, this, kDocSetup);
    // NOTE: made at a size that holds its tabs; the toolkit complains when it lays out a
    // strip of tabs in no room before the frame has fitted the notebook to itself.
    m_sheet = new wxNotebook(frame, wxID_ANY, wxDefaultPosition, frame->FromDIP(wxSize(800, 500)));
    m_pages[kTabInput] = new CSetupInputFilePage(m_sheet, *this);
    m_pages[kTabOutput] = new CSetupOutputFilesPage(m_sheet, *this);
    m_pages[kTabDeviceParams] = new CSetupAdvParamPage(m_sheet, *this);
    m_pages[kTabMergeDevices] = new CSetupMergeDevicesPage(m_sheet, *this);
    m_pages[kTabParasitics] = new CSetupParasiticsPage(m_sheet, *this);
    m_pages[kTabOptions] = new CSetupOptionsPage(m_sheet, *this);
    m_pages[kTabPerformance] = new CSetupPerformancePage(m_sheet, *this);
    for (int tab = 0; tab < kSetupTabCount; ++tab)
        m_sheet->AddPage(m_pages[tab], gTrWx(kTabCaptions[tab]), tab == kTabInput);
    // NOTE: the frame may go before the view (a main window destroyed with documents still
    // open); the view then has no pages to commit or show.
    m_sheet->Bind(wxEVT_DESTROY, &CZMCView::OnSheetDestroyed, this);
    m_sheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CZMCView::OnPageChanging, this);
    m_sheet->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CZMCView::OnPageChanged, this);
    m_sheet->Bind(wxEVT_CHAR_HOOK, &CZMCView::OnSheetKey, this);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RunVerification(); }, kCmdRun);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ExportBatchFile(); }, kCmdExportBatch);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            if (gAddToQueue() && SetupDocument())
                gAddToQueue()(*SetupDocument());
        },
        kCmdAddToQueue);
    // Save is the setup's at any time, modified or not (its pages may hold values not yet
    // committed to the document).
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, wxID_SAVE);

    frame->Show();
    // A new setup shows the pages' own values; an opened one shows the record once it is
    // loaded.
    m_pages[kTabInput]->OnSetActive();
    return true;
}

bool CZMCView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    return true;
}

CZMCDoc* CZMCView::SetupDocument() const
{
    return dynamic_cast<CZMCDoc*>(GetDocument());
}

TSetupTab CZMCView::ActiveTab() const
{
    const int selection = m_sheet ? m_sheet->GetSelection() : wxNOT_FOUND;
    return selection >= 0 && selection < kSetupTabCount ? static_cast<TSetupTab>(selection) : kTabInput;
}

void CZMCView::OnSheetDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_sheet)
        return;
    m_sheet = nullptr;
    m_pages.fill(nullptr);
}

void CZMCView::OnPageChanging(wxBookCtrlEvent& event)
{
    if (event.GetEventObject() != m_sheet)
        return;
    const int old = event.GetOldSelection();
    if (old < 0 || old >= kSetupTabCount || m_pages[old]->OnKillActive())
        return;
    event.Veto();
    // NOTE: the click on the tab moves the focus to the tab strip after this handler; the
    // control the page put the focus on gets it back once the click is over.
    if (wxWindow* focus = wxWindow::FindFocus(); focus && m_pages[old]->IsDescendant(focus))
        m_sheet->CallAfter(
            [focusId = focus->GetId(), page = m_pages[old]]
            {
                if (wxWindow* control = page->FindWindow(focusId))
                    control->SetFocus();
            });
}

void CZMCView::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_sheet)
        return;
    const int selection = event.GetSelection();
    if (selection >= 0 && selection < kSetupTabCount)
        m_pages[selection]->OnSetActive();
}

void CZMCView::OnSheetKey(wxKeyEvent& event)
{
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    const int key = event.GetKeyCode();
    const bool isTab = key == WXK_TAB || key == WXK_NUMPAD_TAB;
    const bool isPageKey =
        key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN || key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
    if (!m_sheet || !control || event.AltDown() ||
        !(isTab || (isPageKey && event.GetModifiers() == wxMOD_CONTROL)))
    {
        event.Skip();
        return;
    }
    if (event.ControlDown())
        ChangePageByKey(control,
                        isTab ? !event.ShiftDown() : key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN);
    else
        MoveFocusByKey(control, !event.ShiftDown());
}

void CZMCView::MoveFocusByKey(wxWindow* control, bool forward)
{
    // The cycle: the strip of tabs, then the controls of the page shown in reading order,
    // then the strip again.
    TSetupPage* page = m_pages[ActiveTab()];
    wxWindow* next = m_sheet;
    if (control == m_sheet)
        next = gNextTabStop(page, nullptr, forward);
    else if (control == page || page->IsDescendant(control))
        next = gNextTabStop(page, control, forward);
    (next ? next : m_sheet)->SetFocus();
}

void CZMCView::ChangePageByKey(wxWindow* control, bool forward)
{
    const int before = m_sheet->GetSelection();
    // NOTE: the change asks the page shown whether it may be left, as a click on a tab does;
    // a page that refuses keeps the tab and the focus on the control at fault.
    m_sheet->AdvanceSelection(forward);
    if (m_sheet->GetSelection() == before)
        return;
    wxWindow* first = control == m_sheet ? nullptr : gNextTabStop(m_pages[ActiveTab()], nullptr, true);
    (first ? first : m_sheet)->SetFocus();
}

bool CZMCView::LeaveActivePage()
{
    return !m_sheet || m_pages[ActiveTab()]->OnKillActive();
}

void CZMCView::ShowActivePage()
{
    if (m_sheet)
        m_pages[ActiveTab()]->OnSetActive();
}

TSetup& CZMCView::PageSetup()
{
    return SetupDocument()->Setup();
}

CStringU CZMCView::PageDocumentPath() const
{
    CZMCDoc* doc = SetupDocument();
    return doc ? doc->PathName() : CStringU();
}

void CZMCView::MarkPageModified()
{
    if (CZMCDoc* doc = SetupDocument())
        doc->Modify(true);
}

void CZMCView::OpenPageFile(const CStringU& path, TPageEditorKind kind)
{
    // NOTE: an output that the last run naming it did not write holds an earlier run's
    // results; it is opened only once the user knows that.
    if (gIsEarlierRunOutput(path) && !gAskYesNoBox(gEarlierRunOutputQuestion(path)))
        return;
    switch (kind)
    {
    case kPageEditorByExtension:
        gApp().OpenFileByType(path);
        break;
    case kPageEditorLog:
        gApp().DocManager()->OpenWithTemplate(kDocLog, path);
        break;
    case kPageEditorSpice:
        gApp().DocManager()->OpenWithTemplate(kDocSpice, path);
        break;
    default:
        gApp().DocManager()->OpenWithTemplate(kDocText, path);
        break;
    }
}

void CZMCView::ExportBatchFile()
{
    CZMCDoc* doc = SetupDocument();
    if (!doc || !m_sheet)
        return;
    gExportBatchFile(doc->Setup(), doc->PathName(), gFromWx(doc->GetTitle()), *this);
}

CZMCView*& CZMCView::InvokingSlot()
{
    static CZMCView* view = nullptr;
    return view;
}

CZMCView* CZMCView::InvokingView()
{
    return InvokingSlot();
}

void CZMCView::SetAddToQueueHandler(TAddToQueue handler)
{
    gAddToQueue() = std::move(handler);
}
