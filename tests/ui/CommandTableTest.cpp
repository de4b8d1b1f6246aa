// The table of the application's commands and their update rules.
#include "ui/CommandTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

TEST(CommandTable, EnabledByRunStateAndTheActiveView)
{
    TCommandState idle;
    idle.hasSetupView = true;
    TCommandState running = idle;
    running.runInProgress = true;
    TCommandState idleWithItems = idle;
    idleWithItems.queueHasItems = true;
    TCommandState runningWithItems = running;
    runningWithItems.queueHasItems = true;

    const struct
    {
        int command;
        bool idle, running, idleWithItems, runningWithItems;
    } cases[] = {
        {kCmdStop, false, true, false, true},         {kCmdRun, true, false, true, false},
        {kCmdQueueManager, true, false, true, false}, {kCmdRunQueue, false, false, true, false},
        {kCmdAddToQueue, true, false, true, false},   {kCmdUsersGuide, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(gCommandEnabled(c.command, idle), c.idle) << c.command;
        EXPECT_EQ(gCommandEnabled(c.command, running), c.running) << c.command;
        EXPECT_EQ(gCommandEnabled(c.command, idleWithItems), c.idleWithItems) << c.command;
        EXPECT_EQ(gCommandEnabled(c.command, runningWithItems), c.runningWithItems) << c.command;
    }
    // Without a setup view its commands stay disabled, and an empty queue cannot run.
    const TCommandState bare;
    for (int command : {kCmdRun, kCmdExportBatch, kCmdAddToQueue, kCmdRunQueue})
        EXPECT_EQ(gCommandEnabled(command, bare), false) << command;
    for (int command : {kCmdQueueManager, kCmdSetupApplication})
        EXPECT_EQ(gCommandEnabled(command, bare), true) << command;
    // Commands the rules do not decide.
    EXPECT_FALSE(gCommandEnabled(5000, bare).has_value());
}

// Run from the main window, a setup view and the verification window: one rule. The
// verification window runs the setup that started its last run while that is still open.
TEST(CommandTable, RunFromEveryWindow)
{
    const struct
    {
        const char* where;
        bool hasSetupView, hasInvokingSetup, runInProgress, enabled;
    } cases[] = {
        {"main window, no document", false, false, false, false},
        {"setup view", true, false, false, true},
        {"setup view during a run", true, false, true, false},
        {"verification window, its setup open", false, true, false, true},
        {"verification window, its setup closed", false, false, false, false},
        {"verification window during a run", false, true, true, false},
    };
    for (const auto& c : cases)
    {
        TCommandState state;
        state.hasSetupView = c.hasSetupView;
        state.hasInvokingSetup = c.hasInvokingSetup;
        state.runInProgress = c.runInProgress;
        EXPECT_EQ(gCommandEnabled(kCmdRun, state), c.enabled) << c.where;
    }
    for (int command : {kCmdRun, kCmdAddToQueue, kCmdQueueManager, kCmdRunQueue})
        EXPECT_TRUE(gIsRefusedDuringRun(command)) << command;
    // New Window only for an editor's text, which its views share.
    TCommandState editor;
    editor.hasEditorView = true;
    TCommandState setup;
    setup.hasSetupView = true;
    EXPECT_EQ(gCommandEnabled(kCmdNewWindow, editor), true);
    EXPECT_EQ(gCommandEnabled(kCmdNewWindow, setup), false);
    for (int command : {kCmdStop, kCmdExportBatch, kCmdUsersGuide})
        EXPECT_FALSE(gIsRefusedDuringRun(command)) << command;
}

} // namespace

// The table names each command once, and no two commands share keys: a key that reached two
// commands would run whichever the toolkit met first.
TEST(CommandTable, EachCommandAndEachKeyOnce)
{
    std::set<int> ids;
    std::set<std::string> keys;
    for (const TCommandRow& row : gCommandRows())
    {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        if (row.keys)
        {
            EXPECT_TRUE(keys.insert(row.keys).second) << row.id;
        }
        EXPECT_EQ(gCommandRow(row.id), &row);
    }
    EXPECT_EQ(gCommandRow(1), nullptr);
    // The verification commands' keys, as the menus show them.
    const std::pair<int, std::string> verification[] = {{kCmdRun, "F5"},
                                                        {kCmdStop, "F6"},
                                                        {kCmdAddToQueue, "F7"},
                                                        {kCmdQueueManager, "F8"},
                                                        {kCmdRunQueue, "F9"}};
    for (const auto& [id, key] : verification)
        EXPECT_EQ(std::string(gCommandRow(id)->keys), key) << id;
}
