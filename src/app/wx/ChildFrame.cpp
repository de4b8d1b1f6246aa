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
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName())
{
    SetMenuBar(gBuildMenuBar(kind, &m_recentMenu));
    if (wxDocManager* manager = doc->GetDocumentManager())
    {
        manager->FileHistoryUseMenu(m_recentMenu);
        manager->FileHistoryAddFilesToMenu(m_recentMenu);
    }
}

CChildFrame::~CChildFrame()
{
    if (wxDocManager* manager = wxDocManager::GetDocumentManager(); manager && m_recentMenu)
        manager->FileHistoryRemoveMenu(m_recentMenu);
}
