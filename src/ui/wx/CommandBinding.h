// The window half of the command table: menu labels with their keys, the accelerators of
// the application's commands, the prompts and tool tips, and the update rules bound to a
// window.
#pragma once

#include "ui/CommandTable.h"

#include <functional>

class wxAcceleratorTable;
class wxEvtHandler;
class wxMDIChildFrame;
class wxMenu;
class wxString;
class wxUpdateUIEvent;

// The menu label of a command: the translated text, then the command's keys after a tab.
wxString gCommandLabel(int commandId, const char16_t* text);
// Appends (or inserts at a position) a menu item of a command, labelled with its keys and
// with its prompt as help text.
void gAppendCommand(wxMenu* menu, int commandId, const char16_t* text, bool checkItem = false);
void gInsertCommand(wxMenu* menu, std::size_t position, int commandId, const char16_t* text);

// The keys of the application's own commands (those whose rule the table decides), for a
// frame's accelerator table: they reach the application from any frame, also from one whose
// menus do not show the command.
wxAcceleratorTable gCommandAccelerators();

// The status-bar prompt and the tool tip of a command (empty when it has none).
wxString gCommandPrompt(int commandId);
wxString gCommandToolTip(int commandId);

// The state of the application the rules look at, for a command.
using TCommandStateSource = std::function<TCommandState(int commandId)>;

// Binds to the window the update rule of every command whose rule the table decides: its
// menu items and tools are enabled as the rule says for the state the source gives.
void gBindCommandRules(wxEvtHandler& window, TCommandStateSource state);

// The frame that owns the bars: it gives an update of View > Toolbar, Status Bar and Button
// Size its check mark.
class IBarCheckSource
{
public:
    virtual void UpdateBarCheck(wxUpdateUIEvent& event) = 0;

protected:
    ~IBarCheckSource() = default;
};

// The check marks of the bars are the main window's: a frame with a menu bar of its own
// inside the main window asks its parent for them (directly, since the parent hands its
// update events to the active frame first). Bind it after the rules, so that it runs before
// them (the rules, enabling those items, would hide the marks).
void gAskParentForBarChecks(wxMDIChildFrame& frame);
