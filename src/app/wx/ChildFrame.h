// The frame of one document inside the main window (a tab on GTK), with the menu bar of its
// document kind; its File menu shows the recent-file list while the frame lives.
#pragma once

#include "ui/DocumentKinds.h"

#include <wx/docmdi.h>

class CChildFrame : public wxDocMDIChildFrame
{
public:
    // Makes the frame of a view of the document, titled by the document, inside the main
    // frame, with the menu bar of the kind.
    static CChildFrame* Create(wxDocument* doc, wxView* view, TDocKind kind);
    ~CChildFrame() override;

    // Builds the menu bar of the frame's kind anew.
    void RebuildMenus();
    // The kind whose menu bar the frame has.
    TDocKind Kind() const { return m_kind; }

private:
    CChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, TDocKind kind);
    // The commands of the Window menu: New Window, and the list of open windows.
    void BindWindowMenu();

    TDocKind m_kind;                // the kind whose menu bar the frame has
    wxMenu* m_recentMenu = nullptr; // the recent-file submenu of this frame's menu bar
};
