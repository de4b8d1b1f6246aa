// The "Queue Status" window: two columns of text in a scrolled area, the bar and Done.
#include "app/wx/QueueStatusDialog.h"

#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "context/EngineUi.h"
#include "ui/Prompts.h"
#include "ui/VerificationWindow.h"
#include "ui/wx/WindowTexts.h"
#include "ui/wx/WxText.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

constexpr char16_t kTextCaption[] = u"__$$Translatable$$_Queue Status";
constexpr char16_t kTextFileName[] = u"__$$Translatable$$_File Name:";
constexpr char16_t kTextResults[] = u"__$$Translatable$$_Results:";
constexpr char16_t kTextDone[] = u"__$$Translatable$$_Done";

CQueueStatusDlg*& gStatusSlot()
{
    static CQueueStatusDlg* dialog = nullptr;
    return dialog;
}

// The lines of a column as the label shows them: without the last line end, which would
// add an empty line below the last entry.
wxString gColumnLabel(const CStringU& text)
{
    wxString label = gToWx(text);
    if (label.EndsWith("\n"))
        label.RemoveLast();
    return label;
}

} // namespace

CQueueStatusDlg::CQueueStatusDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, gTrWx(kTextCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "QueueStatus")
{
    const int gap = FromDIP(8);
    m_lines = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL);
    auto* columns = new wxFlexGridSizer(2, 0, gap * 2);
    columns->Add(new wxStaticText(m_lines, wxID_ANY, gTrWx(kTextFileName)));
    columns->Add(new wxStaticText(m_lines, wxID_ANY, gTrWx(kTextResults)));
    // NOTE: the paths are set with SetLabelText, so that an '&' in a folder name is shown
    // and not taken for a mnemonic.
    m_names = new wxStaticText(m_lines, wxID_ANY, wxString());
    m_results = new wxStaticText(m_lines, wxID_ANY, wxString());
    columns->Add(m_names, 0, wxTOP, gap / 2);
    columns->Add(m_results, 0, wxTOP, gap / 2);
    m_lines->SetSizer(columns);
    m_lines->SetScrollRate(GetCharWidth(), GetCharHeight());

    m_bar = new wxGauge(this, wxID_ANY, kOverallProgressEnd, wxDefaultPosition, wxDefaultSize,
                        wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_done = new wxButton(this, wxID_OK, gTrWx(kTextDone));
    m_done->Hide();
    m_done->Disable();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_lines, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap * 2);
    top->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap * 2);
    top->Add(m_done, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, gap * 2);
    top->AddSpacer(gap);
    SetSizer(top);
    SetEscapeId(wxID_NONE);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDone(); }, wxID_OK);
    Bind(wxEVT_CLOSE_WINDOW, &CQueueStatusDlg::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CQueueStatusDlg::OnCharHook, this);
    Bind(EVT_LANGUAGE_CHANGED, &CQueueStatusDlg::OnLanguageChanged, this);
    gStatusSlot() = this;
}

CQueueStatusDlg::~CQueueStatusDlg()
{
    if (gStatusSlot() == this)
        gStatusSlot() = nullptr;
}

void CQueueStatusDlg::SetQueue(const TQueueItem& head)
{
    m_text.SetQueue(head);
    m_done->Hide();
    m_done->Disable();
    m_bar->SetValue(0);
}

void CQueueStatusDlg::ShowMessage(const CStringU& text)
{
    gMessageBox(text, kBoxOk | kBoxIconWarning);
}

void CQueueStatusDlg::ShowRunning()
{
    m_isRunning = true;
    if (CMainFrame* frame = gApp().MainFrame())
    {
        if (!m_isTitleSet)
            m_savedTitle = frame->GetTitle();
        m_isTitleSet = true;
        frame->SetTitle(gToWx(gQueueRunningTitle()));
    }
    m_bar->SetRange(kOverallProgressEnd);
    m_bar->SetValue(0);
    Relayout();
    if (!m_isPlaced)
    {
        CentreOnParent();
        m_isPlaced = true;
    }
    Show();
    Raise();
}

void CQueueStatusDlg::Update(const TQueueItem& head)
{
    m_text.Update(head);
    Relayout();
    // NOTE: the queue runs in this thread; the window is repainted here, between two
    // comparisons, without dispatching any other event.
    wxDialog::Update();
}

void CQueueStatusDlg::ShowCompleted()
{
    m_isRunning = false;
    if (TVerificationWindow* window = gApp().VerificationWindow())
        window->Hide();
    m_bar->SetValue(0);
    m_done->Show();
    m_done->Enable();
    Relayout();
    if (CMainFrame* frame = gApp().MainFrame(); frame && m_isTitleSet)
        frame->SetTitle(gToWx(gQueueCompletedTitle()));
    Show();
    Raise();
    m_done->SetFocus();
}

void CQueueStatusDlg::SetBar(int position)
{
    m_bar->SetValue(std::clamp(position, 0, kOverallProgressEnd));
}

void CQueueStatusDlg::OnDone()
{
    Hide();
    if (CMainFrame* frame = gApp().MainFrame(); frame && m_isTitleSet)
        frame->SetTitle(m_savedTitle);
    m_isTitleSet = false;
}

void CQueueStatusDlg::OnLanguageChanged(TLanguageChangedEvent& event)
{
    event.Skip();
    m_text.RenderResultsAgain();
    Relayout();
    if (CMainFrame* frame = gApp().MainFrame(); frame && m_isTitleSet)
        frame->SetTitle(gToWx(m_isRunning ? gQueueRunningTitle() : gQueueCompletedTitle()));
}

void CQueueStatusDlg::Relayout()
{
    m_names->SetLabelText(gColumnLabel(m_text.Names()));
    m_results->SetLabelText(gColumnLabel(m_text.Results()));
    const int charWidth = GetCharWidth();
    m_names->SetMinSize(wxSize(std::max(m_names->GetBestSize().x, m_text.NameColumns() * charWidth), -1));
    m_results->SetMinSize(
        wxSize(std::max(m_results->GetBestSize().x, m_text.ResultColumns() * charWidth), -1));
    m_lines->GetSizer()->Layout();

    // The area shows every line up to most of the screen, and scrolls beyond.
    const wxSize content = m_lines->GetSizer()->GetMinSize();
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
    const wxSize shown(std::min(content.x, area.width * 9 / 10), std::min(content.y, area.height * 6 / 10));
    const int scrollbar = FromDIP(20);
    m_lines->SetMinSize(wxSize(shown.x + (shown.y < content.y ? scrollbar : 0),
                               shown.y + (shown.x < content.x ? scrollbar : 0)));
    m_lines->FitInside();
    // NOTE: Fit keeps the window's top left corner, so the window stays where it was placed.
    Fit();
    Layout();
}

bool CQueueStatusDlg::Layout()
{
    // NOTE: the X server applies a resize later than Fit asks for it, so the window system can
    // still report the size the window had before the last Fit (the one without the Done
    // button, say). Laid out at that size, the lines would be squeezed below the height their
    // scroll bar needs; the window is laid out at least at its sizer's minimum instead, and
    // the size the server confirms next lays it out again.
    wxSizer* sizer = GetSizer();
    if (!sizer)
        return wxDialog::Layout();
    wxSize size = GetClientSize();
    size.IncTo(sizer->GetMinSize());
    sizer->SetDimension(GetClientAreaOrigin(), size);
    return true;
}

void CQueueStatusDlg::OnClose(wxCloseEvent& event)
{
    // NOTE: the window is kept for the next queue run; while a queue runs it is only hidden,
    // and shows again with the results.
    if (m_isRunning && event.CanVeto())
    {
        event.Veto();
        Hide();
        return;
    }
    if (event.CanVeto())
    {
        event.Veto();
        OnDone();
        return;
    }
    event.Skip();
}

void CQueueStatusDlg::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_ESCAPE:
        Close();
        return;
    case WXK_F6:
        // Stop, as in the main window, so that the run can be stopped from here.
        gApp().StopRun();
        return;
    default:
        event.Skip();
        return;
    }
}

CQueueStatusDlg* gQueueStatusDlg()
{
    return gStatusSlot();
}

CQueueStatusDlg& gMakeQueueStatusDlg()
{
    if (!gStatusSlot())
        new CQueueStatusDlg(gApp().MainFrame());
    return *gStatusSlot();
}

void gSetQueueStatusBar(int position)
{
    if (CQueueStatusDlg* dialog = gStatusSlot())
        dialog->SetBar(position);
}
