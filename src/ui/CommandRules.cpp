// The update rules of the application's commands.
#include "ui/CommandRules.h"

std::optional<bool> gCommandEnabled(int commandId, const TCommandState& state)
{
    switch (commandId)
    {
    case kCmdStop:
        return state.runInProgress;
    case kCmdRun:
        return !state.runInProgress && (state.hasSetupView || state.hasInvokingSetup);
    case kCmdExportBatch:
        return state.hasSetupView;
    case kCmdAddToQueue:
        return !state.runInProgress && state.hasSetupView && state.hasQueue;
    case kCmdQueueManager:
        return !state.runInProgress && state.hasQueue;
    case kCmdRunQueue:
        return !state.runInProgress && state.hasQueue && state.queueHasItems;
    case kCmdNewWindow:
        // NOTE: an editor's views share one text; a second set of setup pages would edit
        // the record beside the first one's uncommitted values.
        return state.hasEditorView;
    case kCmdSetupApplication:
        return state.hasSettingsDialog;
    case kCmdUsersGuide:
    case kCmdHelpManuals:
    case kCmdReleaseNotes:
    case kCmdReleaseHighlights:
    case kCmdToggleToolbar:
    case kCmdToggleStatusBar:
    case kCmdButtonSizeAuto:
        return true;
    default:
        return std::nullopt;
    }
}

bool gIsRefusedDuringRun(int commandId)
{
    return commandId == kCmdRun || commandId == kCmdAddToQueue || commandId == kCmdQueueManager ||
           commandId == kCmdRunQueue;
}
