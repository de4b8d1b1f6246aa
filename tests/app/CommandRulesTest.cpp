// The update rules of the main frame's commands.
#include "app/CommandRules.h"

#include "app/AppTestSupport.h"
#include "util/Registry.h"

#include <gtest/gtest.h>

namespace
{

TEST(CommandRules, EnabledByRunStateAndWhatThisBuildHas)
{
    TCommandState idle;
    idle.hasQueue = true;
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
        {kCmdAddToQueue, true, true, true, true},     {kCmdUsersGuide, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(gCommandEnabled(c.command, idle), c.idle) << c.command;
        EXPECT_EQ(gCommandEnabled(c.command, running), c.running) << c.command;
        EXPECT_EQ(gCommandEnabled(c.command, idleWithItems), c.idleWithItems) << c.command;
        EXPECT_EQ(gCommandEnabled(c.command, runningWithItems), c.runningWithItems) << c.command;
    }
    // Without a setup view or a queue in this build, their commands stay disabled.
    const TCommandState bare;
    for (int command :
         {kCmdRun, kCmdExportBatch, kCmdAddToQueue, kCmdQueueManager, kCmdRunQueue, kCmdSetupApplication})
        EXPECT_EQ(gCommandEnabled(command, bare), false) << command;
    // Commands the frame does not rule.
    EXPECT_FALSE(gCommandEnabled(5000, bare).has_value());
}

// The stored queue counts when its count is not 0, whichever width it was stored with.
TEST(CommandRules, StoredQueueCountOfEitherWidth)
{
    TSettingsScope settings;
    const char16_t* key = u"Software\\Quenby EDA\\ZMC\\Batch";
    EXPECT_FALSE(gStoredQueueHasItems());
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, key, u"BatchCount", std::uint32_t{0}));
    EXPECT_FALSE(gStoredQueueHasItems());
    ASSERT_TRUE(gRegWriteDword(kRegCurrentUser, key, u"BatchCount", std::uint32_t{3}));
    EXPECT_TRUE(gStoredQueueHasItems());
    // A 64-bit count whose low half is 0 still holds items.
    ASSERT_TRUE(gRegWriteQword(kRegCurrentUser, key, u"BatchCount", std::uint64_t{1} << 32));
    EXPECT_TRUE(gStoredQueueHasItems());
}

} // namespace
