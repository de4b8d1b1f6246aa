// Document frames inside the main window.
#include "app/wx/ChildFrame.h"

#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "ui/wx/CommandBinding.h"
#include "ui/wx/KeyboardTraversal.h"
#include "ui/wx/Menus.h"
#include "ui/wx/WxText.h"

#include <wx/menu.h>

CChildFrame* CChildFrame::Create(wxDocument* doc, wxView* view, TDocKind kind)
{
    gHoldPaintWhileTabsChange(gApp().MainFrame());
    return new CChildFrame(doc, view, gApp().MainFrame(), kind);
}

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, TDocKind kind)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName()), m_kind(kind)
{
    gKeepFocusOffFrame(this);
    gInstallMenuBar(this, doc->GetDocumentManager(), kind, m_recentMenu);
    gBindCommandRules(*this, [](int id) { return gApp().CommandState(id); });
    gAskParentForBarChecks(*this);
    BindWindowMenu();
}

void CChildFrame::BindWindowMenu()
{
    // New Window: another view of this frame's document in a frame of its own.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            wxDocument* doc = GetDocument();
            if (doc && doc->GetDocumentTemplate() &&
                gCommandEnabled(kCmdNewWindow, gApp().CommandState(kCmdNewWindow)).value_or(false))
                doc->GetDocumentTemplate()->CreateView(doc, wxDOC_NEW);
        },
        kCmdNewWindow);
    // The open-window list is kept as the frames are (the main window does it when idle);
    // a choice brings its frame forward.
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent& event)
        {
            if (wxMDIChildFrame* frame = gWindowOfListCommand(gApp().MainFrame(), event.GetId()))
                frame->Activate();
        },
        kCmdWindowFirst, kCmdWindowLast);
}

void CChildFrame::RebuildMenus()
{
    gRebuildMenuBar(this, wxDocManager::GetDocumentManager(), m_kind, m_recentMenu);
}

CChildFrame::~CChildFrame()
{
    gHoldPaintWhileTabsChange(GetMDIParent());
    gReleaseRecentMenu(wxDocManager::GetDocumentManager(), m_recentMenu);
}
