// The table of the application's commands and their update rules.
#include "ui/CommandTable.h"

#include <algorithm>

namespace
{

using enum TCommandRule;

// Keeps one constant row per listed command and derives both the enabled state and the refusal
// during a run from the rule in that row. A command id is looked up by gCommandRow, and the rule
// found there is then weighed against the caller's TCommandState. Shortcut and text may each be
// null, so code that walks the rows has to test both. In most texts a line feed divides a longer
// description from a short name, but some have no second part.
const TCommandRow kCommandRows[] = {
    // File
    {kCmdFileNew, "Ctrl+N", u"__$$Translatable$$_Create a new document\nNew", kOwner},
    {kCmdFileOpen, "Ctrl+O", u"__$$Translatable$$_Open an existing document\nOpen", kOwner},
    {kCmdFileClose, "Ctrl+F4", nullptr, kOwner},
    {kCmdFileSave, "Ctrl+S", u"__$$Translatable$$_Save the active document\nSave", kOwner},
    {kCmdFileSaveAs, nullptr, nullptr, kOwner},
    {kCmdExportBatch, "Ctrl+E", u"__$$Translatable$$_Export current setup to batch file.", kSetupView},
    {kCmdPrint, "Ctrl+P", u"__$$Translatable$$_Print the active document\nPrint", kOwner},
    {kCmdPrintPreview, nullptr, u"__$$Translatable$$_Display full pages\nPrint Preview", kOwner},
    {kCmdExit, "Alt+F4", nullptr, kOwner},
    // Edit
    {kCmdUndo, "Ctrl+Z", u"__$$Translatable$$_Undo the last action\nUndo", kOwner},
    {kCmdRedo, "Ctrl+Y", u"__$$Translatable$$_Redo the previously undone action\nRedo", kOwner},
    {kCmdCut, "Ctrl+X", u"__$$Translatable$$_Cut the selection and put it on the Clipboard\nCut", kOwner},
    {kCmdCopy, "Ctrl+C", u"__$$Translatable$$_Copy the selection and put it on the Clipboard\nCopy", kOwner},
    {kCmdPaste, "Ctrl+V", u"__$$Translatable$$_Insert Clipboard contents\nPaste", kOwner},
    {kCmdClear, "Del", nullptr, kOwner},
    {kCmdSelectAll, "Ctrl+A", nullptr, kOwner},
    {kCmdDeselectAll, "Alt+A", nullptr, kOwner},
    {kCmdFind, "Ctrl+F", u"__$$Translatable$$_Find the specified text\nFind", kOwner},
    {kCmdFindNext, "F3", nullptr, kOwner},
    {kCmdFindPrevious, "Shift+F3", nullptr, kOwner},
    {kCmdFindNextSelected, "Ctrl+F3", nullptr, kOwner},
    {kCmdFindPreviousSelected, "Ctrl+Shift+F3", nullptr, kOwner},
    {kCmdReplace, "Ctrl+H", nullptr, kOwner},
    {kCmdGoTo, "Ctrl+G", nullptr, kOwner},
    {kCmdToggleBookmark, "Ctrl+F2", nullptr, kOwner},
    {kCmdNextBookmark, "F2", nullptr, kOwner},
    {kCmdPreviousBookmark, "Shift+F2", nullptr, kOwner},
    {kCmdClearAllBookmarks, "Ctrl+Shift+F2", nullptr, kOwner},
    // View
    {kCmdToggleToolbar, nullptr, nullptr, kAlways},
    {kCmdToggleStatusBar, nullptr, nullptr, kAlways},
    {kCmdButtonSizeAuto, nullptr, nullptr, kAlways},
    {kCmdSetupApplication, nullptr, nullptr, kAlways},
    // Verification
    {kCmdRun, "F5", u"__$$Translatable$$_Start the Verification\nRun Verification", kRun},
    {kCmdStop, "F6", u"__$$Translatable$$_Abort the Verification\nStop Verification", kWhileRunning},
    {kCmdAddToQueue, "F7", u"__$$Translatable$$_Add Current Setup to Queue\nAdd to Queue", kAddToQueue},
    {kCmdQueueManager, "F8", u"__$$Translatable$$_Open Verification Queue Dialog\nOpen Queue Dialog",
     kQueueManager},
    {kCmdRunQueue, "F9", u"__$$Translatable$$_Run Queued Verifications\nRun Queue", kRunQueue},
    // Window
    {kCmdNewWindow, nullptr, nullptr, kEditorView},
    // Help
    {kCmdHelpManuals, nullptr, u"__$$Translatable$$_Display directory of documentation\nHelp and Manuals",
     kAlways},
    {kCmdUsersGuide, nullptr, u"__$$Translatable$$_Opens online ZMC Users Guide\nOnline Users Guide",
     kAlways},
    {kCmdReleaseHighlights, nullptr,
     u"__$$Translatable$$_Opens online Release Highlights\nOnline Release Highlights", kAlways},
    {kCmdReleaseNotes, nullptr, u"__$$Translatable$$_Opens online Release Notes\nOnline Release Notes",
     kAlways},
    {kCmdSetupExamples, nullptr, u"__$$Translatable$$_Install examples", kAlways},
    {kCmdAbout, nullptr, nullptr, kOwner},
};

} // namespace

// The span refers to the constant table itself, not to a copy, so it and pointers to its rows stay
// valid as long as the program runs. Rows come in table order.
std::span<const TCommandRow> gCommandRows()
{
    return kCommandRows;
}

// Searches from the top and returns the first row with this id, so a second row with the same id
// would never be found. The result is null for an id without a row, such as kCmdWindowFirst, and
// callers must test it.
const TCommandRow* gCommandRow(int commandId)
{
    const auto* row = std::find_if(std::begin(kCommandRows), std::end(kCommandRows),
                                   [commandId](const TCommandRow& r) { return r.id == commandId; });
    return row == std::end(kCommandRows) ? nullptr : row;
}

// Gives true or false only where the row's rule can be decided from the state. An empty optional
// means that no decision is made here, which is different from disabled; it comes back alike for
// an unlisted id and for a kOwner row, so callers can't tell the two apart.
std::optional<bool> gCommandEnabled(int commandId, const TCommandState& state)
{
    const TCommandRow* row = gCommandRow(commandId);
    if (!row)
        return std::nullopt;
    const bool idle = !state.runInProgress;
    switch (row->rule)
    {
    case kOwner:
        return std::nullopt;
    case kAlways:
        return true;
    case kWhileRunning:
        return state.runInProgress;
    case kRun:
        // Either source of a setup will do, but a run in progress overrides both: with
        // hasInvokingSetup alone set the command is enabled when idle and disabled while a
        // comparison runs.
        return idle && (state.hasSetupView || state.hasInvokingSetup);
    case kSetupView:
        return state.hasSetupView;
    case kAddToQueue:
        return idle && state.hasSetupView;
    case kQueueManager:
        // Doesn't look at queueHasItems, so with an empty queue and no run the queue dialog can be
        // opened while kRunQueue stays disabled.
        return idle;
    case kRunQueue:
        return idle && state.queueHasItems;
    case kEditorView:
        // NOTE: an editor's views share one text; a second set of setup pages would edit
        // the record beside the first one's uncommitted values.
        return state.hasEditorView;
    }
    // Reached only if a row holds a rule without a case above. A rule newly added to the
    // enumeration needs its own case, or its commands are answered like kOwner ones.
    return std::nullopt;
}

// Tells whether the command's rule needs an idle program; it doesn't look at whether a run is in
// progress, which the caller has to know. The four rules named here are the ones that test idle in
// gCommandEnabled, so a change to one function must be matched in the other. An id without a row
// gives false.
bool gIsRefusedDuringRun(int commandId)
{
    const TCommandRow* row = gCommandRow(commandId);
    return row && (row->rule == kRun || row->rule == kAddToQueue || row->rule == kQueueManager ||
                   row->rule == kRunQueue);
}
