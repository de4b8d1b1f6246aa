// The walk that relabels the windows, and the labels of the standard buttons.
#include "ui/wx/WindowTexts.h"

#include "strings/Translate.h"
#include "ui/wx/WxText.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>
#include <wx/tooltip.h>

#include <utility>
#include <vector>

wxDEFINE_EVENT(EVT_LANGUAGE_CHANGED, TLanguageChangedEvent);

namespace
{

// The labels of the toolkit's standard buttons, with and without their mnemonics, listed so
// that the catalogs carry them: the walk relabels the first, gLabelStockButtons sets the
// second.
[[maybe_unused]] constexpr const char16_t* kStockLabels[] = {
    u"__$$Translatable$$_&OK",     u"__$$Translatable$$_OK",     u"__$$Translatable$$_&Cancel",
    u"__$$Translatable$$_Cancel",  u"__$$Translatable$$_&Yes",   u"__$$Translatable$$_Yes",
    u"__$$Translatable$$_&No",     u"__$$Translatable$$_No",     u"__$$Translatable$$_&Close",
    u"__$$Translatable$$_Close",   u"__$$Translatable$$_&Apply", u"__$$Translatable$$_Apply",
    u"__$$Translatable$$_&Help",   u"__$$Translatable$$_Help",   u"__$$Translatable$$_&Find...",
    u"__$$Translatable$$_Find...",
};

// The window's label in the new language; a label that grew gets the room it needs when its
// least width was set to fit the old one.
void gRelabel(wxWindow* window, const TRetranslate& retranslate)
{
    const wxString label = window->GetLabel();
    if (label.empty())
        return;
    const wxString relabelled = retranslate(label);
    if (relabelled == label)
        return;
    window->SetLabel(relabelled);
    window->InvalidateBestSize();
    const wxSize least = window->GetMinSize();
    if (least.x > 0 && window->GetBestSize().x > least.x)
        window->SetMinSize(wxSize(window->GetBestSize().x, least.y));
}

// The entries of a list or a choice in the new language; the selection stays.
void gRelabelItems(wxItemContainer* items, const TRetranslate& retranslate)
{
    for (unsigned i = 0; i < items->GetCount(); ++i)
    {
        const wxString item = items->GetString(i);
        const wxString relabelled = retranslate(item);
        if (relabelled != item)
            items->SetString(i, relabelled);
    }
}

void gRelabelToolbar(wxToolBar* bar, const TRetranslate& retranslate)
{
    for (std::size_t i = 0; i < bar->GetToolsCount(); ++i)
    {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
        if (!tool || tool->IsSeparator())
            continue;
        const int id = tool->GetId();
        if (const wxString help = bar->GetToolShortHelp(id); !help.empty() && retranslate(help) != help)
            bar->SetToolShortHelp(id, retranslate(help));
        if (const wxString help = bar->GetToolLongHelp(id); !help.empty() && retranslate(help) != help)
            bar->SetToolLongHelp(id, retranslate(help));
    }
}

void gRelabelColumns(wxListCtrl* list, const TRetranslate& retranslate)
{
    if (!list->InReportView())
        return;
    for (int column = 0; column < list->GetColumnCount(); ++column)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        if (!list->GetColumn(column, item))
            continue;
        const wxString relabelled = retranslate(item.GetText());
        if (relabelled == item.GetText())
            continue;
        item.SetText(relabelled);
        list->SetColumn(column, item);
    }
}

// The texts of one window (not its children).
void gRelabelOne(wxWindow* window, const TRetranslate& retranslate)
{
    if (wxToolTip* tip = window->GetToolTip(); tip && retranslate(tip->GetTip()) != tip->GetTip())
        window->SetToolTip(retranslate(tip->GetTip()));
    // NOTE: what the user edits (a combo box's text among them) is the user's; a frame's
    // title names its document.
    if (dynamic_cast<wxComboBox*>(window) || dynamic_cast<wxTextEntry*>(window))
        return;
    if (auto* radios = dynamic_cast<wxRadioBox*>(window))
    {
        gRelabel(window, retranslate);
        for (unsigned i = 0; i < radios->GetCount(); ++i)
            if (const wxString item = radios->GetString(i); retranslate(item) != item)
                radios->SetString(i, retranslate(item));
    }
    else if (dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxButton*>(window) ||
             dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxRadioButton*>(window) ||
             dynamic_cast<wxStaticBox*>(window) || dynamic_cast<wxToggleButton*>(window))
        gRelabel(window, retranslate);
    else if (auto* choice = dynamic_cast<wxChoice*>(window))
        gRelabelItems(choice, retranslate);
    else if (auto* list = dynamic_cast<wxListBox*>(window))
        gRelabelItems(list, retranslate);
    else if (auto* book = dynamic_cast<wxBookCtrlBase*>(window))
    {
        for (std::size_t i = 0; i < book->GetPageCount(); ++i)
            if (const wxString text = book->GetPageText(i); retranslate(text) != text)
                book->SetPageText(i, retranslate(text));
    }
    else if (auto* columns = dynamic_cast<wxListCtrl*>(window))
        gRelabelColumns(columns, retranslate);
    else if (auto* bar = dynamic_cast<wxToolBar*>(window))
        gRelabelToolbar(bar, retranslate);
    else if (auto* status = dynamic_cast<wxStatusBar*>(window))
    {
        for (int pane = 0; pane < status->GetFieldsCount(); ++pane)
            if (const wxString text = status->GetStatusText(pane); retranslate(text) != text)
                status->SetStatusText(retranslate(text), pane);
    }
    else if (auto* dialog = dynamic_cast<wxDialog*>(window))
    {
        if (const wxString title = dialog->GetTitle(); retranslate(title) != title)
            dialog->SetTitle(retranslate(title));
    }
}

// The group boxes in the window and the sizes they ask for now.
void gCollectGroupBoxes(wxWindow* window, std::vector<std::pair<wxStaticBox*, wxSize>>& boxes)
{
    if (auto* box = dynamic_cast<wxStaticBox*>(window))
        boxes.emplace_back(box, box->GetBestSize());
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            gCollectGroupBoxes(child, boxes);
}

void gRelabelTree(wxWindow* window, const TRetranslate& retranslate)
{
    gRelabelOne(window, retranslate);
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            gRelabelTree(child, retranslate);
}

void gSendLanguageChanged(wxWindow* window, const TRetranslate& retranslate)
{
    TLanguageChangedEvent event(EVT_LANGUAGE_CHANGED, retranslate);
    event.SetEventObject(window);
    window->ProcessWindowEventLocally(event);
    // NOTE: a copy of the list: a window may make or remove children as it relabels itself
    // (a menu bar, a list refilled).
    const wxWindowList children = window->GetChildren();
    for (wxWindow* child : children)
        if (!child->IsTopLevel())
            gSendLanguageChanged(child, retranslate);
}

// Lays the window's sizers out again, outermost first, so that a longer label gets its room;
// a dialog grows when it no longer holds its controls.
void gLayoutTree(wxWindow* window)
{
    if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->GetSizer())
    {
        const wxSize fitting = dialog->GetSizer()->ComputeFittingWindowSize(dialog);
        const wxSize now = dialog->GetSize();
        if (fitting.x > now.x || fitting.y > now.y)
            dialog->SetSize(wxSize(std::max(fitting.x, now.x), std::max(fitting.y, now.y)));
    }
    if (window->GetSizer())
    {
        window->Layout();
        if (dynamic_cast<wxScrollHelper*>(window))
            window->FitInside();
    }
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel())
            gLayoutTree(child);
}

} // namespace

void gLabelStockButtons(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        if (child->IsTopLevel())
            continue;
        if (auto* button = dynamic_cast<wxButton*>(child);
            button && wxIsStockID(button->GetId()) && button->GetLabel() == wxGetStockLabel(button->GetId()))
        {
            const wxString label =
                gToWx(gTranslate(gWideFromWx(wxGetStockLabel(button->GetId(), wxSTOCK_NOFLAGS)).c_str()));
            if (label != wxGetStockLabel(button->GetId(), wxSTOCK_NOFLAGS))
                button->SetLabel(label);
        }
        gLabelStockButtons(child);
    }
}

void gRelabelAllWindows(const TRetranslate& retranslate)
{
    // NOTE: copies of the list: an event handler may open or close a window.
    const wxWindowList windows = wxTopLevelWindows;
    std::vector<std::pair<wxStaticBox*, wxSize>> boxes;
    for (wxWindow* window : windows)
        gCollectGroupBoxes(window, boxes);
    for (wxWindow* window : windows)
        gRelabelTree(window, retranslate);
    // NOTE: a group box keeps the size it asked for when it was made: the toolkit would take
    // the whole width of a new title, however long, as its least width once its controls
    // relabelled, where the box made with that title is as wide as its controls ask.
    for (const auto& [box, best] : boxes)
        box->CacheBestSize(best);
    for (wxWindow* window : windows)
        gLabelStockButtons(window);
    for (wxWindow* window : windows)
        if (wxTopLevelWindows.Find(window))
            gSendLanguageChanged(window, retranslate);
    for (wxWindow* window : windows)
        if (wxTopLevelWindows.Find(window))
            gLayoutTree(window);
}
