// The table of the application's commands: for each, its keys, its status-bar prompt and
// tool tip, and its update rule (when it is enabled, given the state of the application).
// The menus, the toolbar and the accelerators of the main frame, the setup view and the
// verification window all read it, and the application refuses a command whose rule says it
// is disabled, so that a command reaching a window during a run (an accelerator, a posted
// event) can never disturb the run it does not belong to.
#pragma once

#include "ui/CommandRules.h"

#include <optional>
#include <span>

// When a command is enabled.
enum class TCommandRule : unsigned char
{
    kOwner,        // the document, view or window that handles it decides
    kAlways,       // always
    kWhileRunning, // while a comparison runs (Stop)
    kRun,          // a setup to run (the active setup view's, or the verification
                   // window's invoking one) and no run in progress
    kSetupView,    // the active view is a setup view
    kAddToQueue,   // a setup view and no run in progress
    kQueueManager, // no run in progress
    kRunQueue,     // a queue that holds items and no run in progress
    kEditorView,   // the active view is an editor's
};

struct TCommandRow
{
    int id;
    const char* keys;      // the accelerator as menus show it ("Ctrl+N", "F5"), or null
    const char16_t* texts; // translatable "prompt\ntool tip" (either may be empty), or null
    TCommandRule rule;
};

// Every row of the table, each command once.
std::span<const TCommandRow> gCommandRows();
// The row of a command, or null.
const TCommandRow* gCommandRow(int commandId);

// The rule of a command: enabled or not. No value for commands whose state the rules do not
// decide (documents and views decide theirs).
std::optional<bool> gCommandEnabled(int commandId, const TCommandState& state);

// True for the commands that a run in progress refuses whoever sends them: those that
// would start a second run or change the queue under the run.
bool gIsRefusedDuringRun(int commandId);
