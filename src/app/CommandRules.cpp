// The update rules of the main frame's commands.
#include "app/CommandRules.h"

#include "util/Registry.h"

std::optional<bool> gCommandEnabled(int commandId, const TCommandState& state)
{
    switch (commandId)
    {
    case kCmdStop:
        return state.runInProgress;
    case kCmdRun:
        return !state.runInProgress && state.hasSetupView;
    case kCmdExportBatch:
    case kCmdAddToQueue:
        return state.hasSetupView;
    case kCmdQueueManager:
        return !state.runInProgress && state.hasQueue;
    case kCmdRunQueue:
        return !state.runInProgress && state.hasQueue && state.queueHasItems;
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

bool gStoredQueueHasItems()
{
    // NOTE: read whole: the low half of a 64-bit count could be 0 while the count is not.
    std::uint64_t count = 0;
    return gRegReadQwordOrDword(kRegCurrentUser, u"Software\\Quenby EDA\\ZMC\\Batch", u"BatchCount", count) &&
           count != 0;
}
