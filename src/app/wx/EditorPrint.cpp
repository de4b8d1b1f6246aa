// Printing and previewing an editor's text.
#include "app/wx/EditorPrint.h"

#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/dc.h>
#include <wx/printdlg.h>

namespace
{

// The printer settings of this session, kept from one print to the next.
wxPrintData& gPrintData()
{
    // Created at the first print or preview; gPrintEditorText copies it into the dialog data and
    // writes it back after a successful print.
    static wxPrintData data;
    return data;
}

} // namespace

TEditorPrintout::TEditorPrintout(wxStyledTextCtrl* text, const wxString& title)
    : wxPrintout(title), m_text(text)
{
}

// Runs for the paging and again for each printed page, because scale and font belong to the DC and
// a preview may supply another one for each page. The same steps in both places keep the measured
// pages and the drawn ones alike.
void TEditorPrintout::PrepareDc()
{
    wxDC* dc = GetDC();
    // The text is printed in the size it has on screen.
    MapScreenSizeToPage();
    // Must follow the scaling, as the rectangle is given in the DC's current logical units.
    m_pageRect = GetLogicalPageRect();
    int ppiX = 0;
    int ppiY = 0;
    GetPPIScreen(&ppiX, &ppiY);
    if (ppiX <= 0 || ppiY <= 0)
        ppiX = ppiY = 96;
    // Margins of 15 mm on every side; the title above the text and the page number below it.
    const int marginX = ppiX * 15 / 25;
    const int marginY = ppiY * 15 / 25;
    dc->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS)));
    // Two lines of the title font, which therefore has to be set first.
    m_headerHeight = dc->GetCharHeight() * 2;
    m_textRect = m_pageRect;
    m_textRect.Deflate(marginX, marginY);
    m_textRect.y += m_headerHeight;
    // Takes off two bands, one for the title and one for the footer: with a band of 30, a height
    // of 900 becomes 840 and the area starts 30 lower.
    m_textRect.height -= 2 * m_headerHeight;
}

void TEditorPrintout::OnPreparePrinting()
{
    // The printing framework calls this before it asks for page numbers. Without a DC or an editor
    // the list stays empty and HasPage refuses each page.
    m_pageStarts.clear();
    if (!GetDC() || !m_text)
        return;
    PrepareDc();
    m_text->SetPrintColourMode(wxSTC_PRINT_COLOURONWHITE);
    m_text->SetPrintMagnification(0);
    const int length = m_text->GetLength();
    int position = 0;
    do
    {
        m_pageStarts.push_back(position);
        // With false the control only measures; it returns the position of the first character
        // that no longer fits. An empty text still gets one page, as the loop tests at its end.
        const int next =
            m_text->FormatRange(false, position, length, GetDC(), GetDC(), m_textRect, m_pageRect);
        // NOTE: a page that takes nothing (a text rectangle too small for one line) ends the
        // paging instead of repeating forever.
        if (next <= position)
            break;
        position = next;
    } while (position < length);
}

bool TEditorPrintout::HasPage(int page)
{
    return page >= 1 && page <= static_cast<int>(m_pageStarts.size());
}

// Reports at least page 1 even when no page was found, to keep the range valid; HasPage still says
// no to it.
void TEditorPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = std::max<int>(1, static_cast<int>(m_pageStarts.size()));
    *pageFrom = 1;
    *pageTo = *maxPage;
}

bool TEditorPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    // The weak reference is null once the editor is closed. Returning false cancels the print job.
    if (!dc || !m_text || !HasPage(page))
        return false;
    PrepareDc();
    dc->SetTextForeground(*wxBLACK);
    dc->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS)));
    dc->DrawText(GetTitle(), m_textRect.x, m_textRect.y - m_headerHeight);
    const wxString footer = gToWx(gFormat(gTranslateU(u"__$$Translatable$$_Page %d of %d"), page,
                                          static_cast<int>(m_pageStarts.size())));
    const wxSize footerSize = dc->GetTextExtent(footer);
    // Right-aligned, and one text line below the text area, which is the second half of the
    // two-line band kept free there.
    dc->DrawText(footer, m_textRect.GetRight() - footerSize.x, m_textRect.GetBottom() + m_headerHeight / 2);
    const int start = m_pageStarts[page - 1];
    // A page ends where the next one starts, the last at the text's end: with starts 0, 2000 and
    // 4100, page 2 draws 2000 to 4100.
    const int end =
        static_cast<std::size_t>(page) < m_pageStarts.size() ? m_pageStarts[page] : m_text->GetLength();
    m_text->FormatRange(true, start, end, dc, dc, m_textRect, m_pageRect);
    return true;
}

void gPrintEditorText(wxStyledTextCtrl* text, const wxString& title, bool preview)
{
    wxPrintDialogData dialogData(gPrintData());
    if (!preview)
    {
        wxPrinter printer(&dialogData);
        TEditorPrintout printout(text, title);
        if (printer.Print(gDialogParent(), &printout, true))
            gPrintData() = printer.GetPrintDialogData().GetPrintData();
        else if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
            gMessageBox(gTranslateU(u"__$$Translatable$$_The document could not be printed."),
                        kBoxOk | kBoxIconError);
        return;
    }
    // The preview owns both printouts: the first is drawn on screen, the second is used when
    // printing from the preview window.
    auto* printPreview =
        new wxPrintPreview(new TEditorPrintout(text, title), new TEditorPrintout(text, title), &dialogData);
    if (!printPreview->IsOk())
    {
        // Also deletes the two printouts. On success the frame takes over the preview and deletes
        // it when it closes.
        delete printPreview;
        gMessageBox(gTranslateU(u"__$$Translatable$$_The print preview could not be shown."),
                    kBoxOk | kBoxIconError);
        return;
    }
    auto* frame = new wxPreviewFrame(
        printPreview, gApp().MainFrame(),
        gToWx(gFormat(gTranslateU(u"__$$Translatable$$_Print Preview - %s"), gFromWx(title))),
        wxDefaultPosition, wxSize(900, 1000));
    // Builds the canvas and the control bar, so it has to come before Show.
    frame->Initialize();
    frame->Centre();
    frame->Show();
}
