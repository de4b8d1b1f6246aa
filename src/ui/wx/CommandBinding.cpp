// The window half of the command table.
#include "ui/wx/CommandBinding.h"

#include "ui/ToolbarSizes.h"
#include "ui/wx/WxText.h"

#include <wx/accel.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/mdi.h>
#include <wx/menu.h>

#include <algorithm>
#include <utility>
#include <vector>

// The table names the toolkit's standard commands by their values.
constexpr std::pair<int, int> kStandardIds[] = {
    {kCmdFileOpen, wxID_OPEN},     {kCmdFileClose, wxID_CLOSE},
    {kCmdFileNew, wxID_NEW},       {kCmdFileSave, wxID_SAVE},
    {kCmdFileSaveAs, wxID_SAVEAS}, {kCmdExit, wxID_EXIT},
    {kCmdUndo, wxID_UNDO},         {kCmdRedo, wxID_REDO},
    {kCmdPrint, wxID_PRINT},       {kCmdPrintPreview, wxID_PREVIEW},
    {kCmdAbout, wxID_ABOUT},       {kCmdCut, wxID_CUT},
    {kCmdCopy, wxID_COPY},         {kCmdPaste, wxID_PASTE},
    {kCmdClear, wxID_CLEAR},       {kCmdFind, wxID_FIND},
    {kCmdReplace, wxID_REPLACE},   {kCmdSelectAll, wxID_SELECTALL},
};
// The build stops here if a pair differs: the menus pass wxID_OPEN and the like to gAppendCommand,
// which looks up keys and prompt by that number, so a table row under another number would not be
// found.
static_assert(std::all_of(std::begin(kStandardIds), std::end(kStandardIds),
                          [](const std::pair<int, int>& ids) { return ids.first == ids.second; }));

namespace
{

// One part of a command's "prompt\ntool tip" text.
wxString gCommandTextPart(int commandId, bool toolTip)
{
    const TCommandRow* row = gCommandRow(commandId);
    if (!row || !row->texts)
        return wxString();
    const wxString text = gTrWx(row->texts);
    // The text is split after translation, so a translation has to keep the newline. "Open a
    // file\nOpen" gives the prompt "Open a file" and the tool tip "Open"; without a newline the
    // whole text is the prompt and the tool tip is empty.
    const int split = text.Find('\n');
    if (split == wxNOT_FOUND)
        return toolTip ? wxString() : text;
    return toolTip ? text.Mid(split + 1) : text.Left(split);
}

} // namespace

wxString gCommandLabel(int commandId, const char16_t* text)
{
    wxString label = gTrWx(text);
    // The keys are added untranslated, after the tab at which the toolkit splits label from
    // shortcut: "&Open..." with the keys "Ctrl+O" becomes "&Open...\tCtrl+O".
    if (const TCommandRow* row = gCommandRow(commandId); row && row->keys)
        label << '\t' << wxString(row->keys);
    return label;
}

void gAppendCommand(wxMenu* menu, int commandId, const char16_t* text, bool checkItem)
{
    menu->Append(commandId, gCommandLabel(commandId, text), gCommandPrompt(commandId),
                 checkItem ? wxITEM_CHECK : wxITEM_NORMAL);
}

void gInsertCommand(wxMenu* menu, std::size_t position, int commandId, const char16_t* text)
{
    menu->Insert(position, commandId, gCommandLabel(commandId, text), gCommandPrompt(commandId));
}

wxAcceleratorTable gCommandAccelerators()
{
    std::vector<wxAcceleratorEntry> entries;
    for (const TCommandRow& row : gCommandRows())
    {
        // Keys of a kOwner row still show in its menu label, but they get no entry here.
        if (!row.keys || row.rule == TCommandRule::kOwner)
            continue;
        wxAcceleratorEntry entry;
        // Keys the toolkit can't parse are left out without a message.
        if (entry.FromString(wxString(row.keys)))
        {
            // Parsing fills in only the modifiers and the key code; the command id has to be
            // added.
            entry.Set(entry.GetFlags(), entry.GetKeyCode(), row.id);
            entries.push_back(entry);
        }
    }
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

wxString gCommandPrompt(int commandId)
{
    return gCommandTextPart(commandId, false);
}

wxString gCommandToolTip(int commandId)
{
    return gCommandTextPart(commandId, true);
}

void gBindCommandRules(wxEvtHandler& window, TCommandStateSource state)
{
    for (const TCommandRow& row : gCommandRows())
    {
        if (row.rule == TCommandRule::kOwner)
            continue;
        // Each handler holds its own copy of the source, so whatever the source refers to must
        // live as long as the window's bindings.
        window.Bind(
            wxEVT_UPDATE_UI,
            [state](wxUpdateUIEvent& event)
            {
                // No answer from the rule means the event is skipped, which leaves the item to
                // other handlers.
                if (const std::optional<bool> enabled = gCommandEnabled(event.GetId(), state(event.GetId())))
                    event.Enable(*enabled);
                else
                    event.Skip();
            },
            row.id);
    }
}

void gAskParentForBarChecks(wxMDIChildFrame& frame)
{
    const auto askParent = [&frame](wxUpdateUIEvent& event)
    {
        // The event is not skipped, so handlers bound earlier for these ids, the rules among them,
        // don't see it.
        if (auto* source = dynamic_cast<IBarCheckSource*>(frame.GetMDIParent()))
            source->UpdateBarCheck(event);
    };
    frame.Bind(wxEVT_UPDATE_UI, askParent, kCmdToggleToolbar);
    frame.Bind(wxEVT_UPDATE_UI, askParent, kCmdToggleStatusBar);
    // The range includes its last id, hence the minus one: four sizes take the first id up to the
    // first plus 3.
    frame.Bind(wxEVT_UPDATE_UI, askParent, kCmdButtonSizeFirst,
               kCmdButtonSizeFirst + gToolbarSizeCount() - 1);
}
