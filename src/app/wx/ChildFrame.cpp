// Document frames inside the main window.
#include "app/wx/ChildFrame.h"

#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/Menus.h"
#include "app/wx/ZmcApp.h"

#include <wx/menu.h>

CChildFrame* CChildFrame::Create(wxDocument* doc, wxView* view, TDocKind kind)
{
    return new CChildFrame(doc, view, gApp().MainFrame(), kind);
}

CChildFrame::CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, TDocKind kind)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName()), m_kind(kind)
{
    gInstallMenuBar(this, doc->GetDocumentManager(), kind, m_recentMenu);
}

void CChildFrame::RebuildMenus()
{
    gRebuildMenuBar(this, wxDocManager::GetDocumentManager(), m_kind, m_recentMenu);
}

CChildFrame::~CChildFrame()
{
    gReleaseRecentMenu(wxDocManager::GetDocumentManager(), m_recentMenu);
}
