// Printing an editor's text, and its print preview: the text as the editor shows it
// (font and colours on white paper), paged by the text control itself, with the document's
// name at the top of each page and "Page n of m" at its foot.
#pragma once

#include <wx/print.h>
#include <wx/stc/stc.h>
#include <wx/weakref.h>

#include <vector>

// The pages of an editor's text.
class TEditorPrintout : public wxPrintout
{
public:
    TEditorPrintout(wxStyledTextCtrl* text, const wxString& title);

    void OnPreparePrinting() override;
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    // Sets the DC's scale so that the text has its size on screen, and works out the page's
    // areas in that scale.
    void PrepareDc();

    // NOTE: a preview may outlive its editor; a closed editor leaves nothing to print.
    wxWeakRef<wxStyledTextCtrl> m_text;
    std::vector<int> m_pageStarts; // the text position of each page's first character
    wxRect m_pageRect;             // the whole page, in the scaled units
    wxRect m_textRect;             // the part of it the text is printed in
    int m_headerHeight = 0;        // the height of the title and the page footer lines
};

// Prints the editor's text after the print dialog, or shows its print preview.
void gPrintEditorText(wxStyledTextCtrl* text, const wxString& title, bool preview);
