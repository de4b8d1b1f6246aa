// The verification queue in the settings store: the names and types of its values, the
// count's fallbacks, damaged entries kept as they are, and the locked updates that let
// several instances edit the queue without losing each other's changes.
#include "app/QueueStore.h"

#include "app/AppTestSupport.h"
#include "util/Registry.h"
#include "util/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Sets up queues in the settings store, partly through the queue functions and partly by writing
// raw values that those functions would not produce, then reads them back and compares them as
// text. Tests that use the store hold a TSettingsScope before their first write, and kUser is the
// key through which they reach it directly. The merge rule is checked on lists in memory, and the
// locking with real processes.
const TRegKey kUser(kRegCurrentUser);

// Keeps apart the two kinds of entry without a path: one with a stored value that is no path, and
// one that the count covers but that has no value. isStored matters only once isReadable is false.
std::vector<std::string> gPaths(const TQueueList& entries)
{
    std::vector<std::string> paths;
    for (const TQueueEntry& entry : entries)
        paths.push_back(entry.isReadable ? gToUtf8(entry.path)
                        : entry.isStored ? "<unreadable>"
                                         : "<missing>");
    return paths;
}

// Leaves BatchCount alone, so a test can make gaps, stale items or a queue without a count.
void gWriteItem(std::uint32_t index, const char16_t* path)
{
    gRegWriteString(kUser, kQueueKey, gQueueItemName(index).c_str(), path);
}

TQueueList gEntries(std::initializer_list<const char16_t*> paths)
{
    TQueueList entries;
    for (const char16_t* path : paths)
        entries.push_back(gMakeQueueEntry(path));
    return entries;
}

} // namespace

TEST(QueueStore, AppendWritesTheNextItemAndTheCountAsDword)
{
    TSettingsScope settings;
    ASSERT_TRUE(gAppendToQueue(u"/p/a.vdb"));
    // The same path again: a queue may hold duplicates, so this must become a second item,
    // BatchItem#1, and not be merged with the first.
    ASSERT_TRUE(gAppendToQueue(u"/p/a.vdb"));

    std::uint32_t count = 0;
    EXPECT_TRUE(gRegReadDword(kUser, kQueueKey, u"BatchCount", &count));
    EXPECT_EQ(count, 2u);
    CStringW second;
    EXPECT_TRUE(gRegReadString(kUser, kQueueKey, u"BatchItem#1", &second));
    EXPECT_EQ(gToUtf8(second), "/p/a.vdb");
    EXPECT_EQ(gPaths(gReadQueue()), (std::vector<std::string>{"/p/a.vdb", "/p/a.vdb"}));
}

TEST(QueueStore, QwordCountIsReadAndRewrittenAsDword)
{
    TSettingsScope settings;
    for (std::uint32_t i = 0; i < 3; ++i)
        gWriteItem(i, u"/x.vdb");
    gRegWriteQword(kUser, kQueueKey, u"BatchCount", std::uint64_t{3});
    EXPECT_EQ(gReadQueueCount(), 3u);

    // The append must take the QWORD 3 as the count, write the path as item 3 and store 4 as a
    // DWORD. Had it missed the count's type, the read below would fail.
    ASSERT_TRUE(gAppendToQueue(u"/y.vdb"));
    std::uint32_t count = 0;
    EXPECT_TRUE(gRegReadDword(kUser, kQueueKey, u"BatchCount", &count));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(gPaths(gReadQueue()).back(), "/y.vdb");
}

// What a damaged queue lists, and that an append never lands on a stored entry.
TEST(QueueStore, DamagedQueuesListEveryStoredEntryAndAppendAfterThem)
{
    struct TCase
    {
        const char* name;
        // Runs inside the loop, after that case's settings scope exists; building the table writes
        // nothing.
        std::function<void()> store;
        std::vector<std::string> listed;
    };
    const std::vector<TCase> cases = {
        {"entries beyond the count are ignored",
         []
         {
             // With a count of 1 the list ends after item 0. The append then takes index 1, so
             // /new replaces /stale there.
             gWriteItem(0, u"/a");
             gWriteItem(1, u"/stale");
             gRegWriteDword(kUser, kQueueKey, u"BatchCount", 1u);
         },
         {"/a"}},
        {"an entry of another type is unreadable, not dropped",
         []
         {
             gWriteItem(0, u"/a");
             gRegWriteDword(kUser, kQueueKey, u"BatchItem#1", 7u);
             gWriteItem(2, u"/c");
             gRegWriteDword(kUser, kQueueKey, u"BatchCount", 3u);
         },
         {"/a", "<unreadable>", "/c"}},
        {"a missing middle entry is listed as missing",
         []
         {
             gWriteItem(0, u"/a");
             gWriteItem(2, u"/c");
             gRegWriteDword(kUser, kQueueKey, u"BatchCount", 3u);
         },
         {"/a", "<missing>", "/c"}},
        {"missing entries at the end of the count are not listed",
         []
         {
             // The count is far beyond the one stored item. The list has to end at the last stored
             // entry, and /new must become item 1, not item 4000000000.
             gWriteItem(0, u"/a");
             gRegWriteDword(kUser, kQueueKey, u"BatchCount", 4000000000u);
         },
         {"/a"}},
        {"without a count the stored entries are the queue",
         []
         {
             gWriteItem(0, u"/a");
             gWriteItem(1, u"/b");
         },
         {"/a", "/b"}},
        {"a count of another type does not hide the entries",
         []
         {
             // The count is the string "1", not a number, so it is passed over and the stored
             // items decide the length.
             gWriteItem(0, u"/a");
             gRegWriteString(kUser, kQueueKey, u"BatchCount", u"1");
         },
         {"/a"}},
        {"a long path is read whole",
         [] { gWriteItem(0, std::u16string(3000, u'p').c_str()); },
         {std::string(3000, 'p')}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh scope for each case, made before store(), keeps the items of one case out of the
        // next.
        TSettingsScope settings;
        c.store();
        EXPECT_EQ(gPaths(gReadQueue()), c.listed);

        ASSERT_TRUE(gAppendToQueue(u"/new"));
        std::vector<std::string> appended = c.listed;
        appended.push_back("/new");
        EXPECT_EQ(gPaths(gReadQueue()), appended);
    }
}

TEST(QueueStore, RewritingKeepsAnUnreadableEntryAsStored)
{
    TSettingsScope settings;
    gWriteItem(0, u"/a");
    gRegWriteDword(kUser, kQueueKey, u"BatchItem#1", 7u);
    gRegWriteDword(kUser, kQueueKey, u"BatchCount", 2u);

    // Moved to the front: the entry keeps its type and value under its new index.
    TQueueList rows = gReadQueue();
    std::swap(rows[0], rows[1]);
    TQueueList written;
    ASSERT_TRUE(gReplaceQueue(gReadQueue(), rows, written));
    std::uint32_t value = 0;
    EXPECT_TRUE(gRegReadDword(kUser, kQueueKey, u"BatchItem#0", &value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(gPaths(written), (std::vector<std::string>{"<unreadable>", "/a"}));
    // The list handed back equals a fresh read of the store, so a caller can go on from it without
    // reading again.
    EXPECT_EQ(written, gReadQueue());
}

TEST(QueueStore, ReplaceRefusesAStoreFileThatCannotBeParsedAndLeavesItAlone)
{
    TSettingsScope settings;
    ASSERT_TRUE(gAppendToQueue(u"/a"));
    const std::string file = gStoreFilePath(TStoreRoot::kUser);
    {
        // The inner block closes the stream, so the bad line is on disk before the file is read
        // for comparison.
        std::ofstream damaged(file, std::ios::app);
        damaged << "not a line of the format\n";
    }
    std::ifstream before(file);
    const std::string text((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());

    TQueueList written;
    EXPECT_FALSE(gReplaceQueue({}, gEntries({u"/b"}), written));
    // Appending is refused too: a rewrite from a file that was only partly understood could lose
    // what it holds.
    EXPECT_FALSE(gAppendToQueue(u"/c"));
    std::ifstream after(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), text);
}

// The manager's list merged with what other instances did since it read the queue.
TEST(QueueStore, MergeKeepsOtherInstancesChanges)
{
    struct TCase
    {
        const char* name;
        // base is the queue as the manager first read it, rows is its edited list, and current is
        // what the store holds now. Comparing base with current shows what others added or
        // removed.
        TQueueList base, rows, current, merged;
    };
    // The order comes from rows. In the third case b is in base but not in current, so it was
    // removed elsewhere and c, b, a becomes c, a. In the last, one of two equal paths is gone, so
    // just one a is dropped from a, a, d: duplicates are counted, not treated as one.
    const std::vector<TCase> cases = {
        {"nothing changed elsewhere", gEntries({u"a", u"b"}), gEntries({u"b", u"a"}), gEntries({u"a", u"b"}),
         gEntries({u"b", u"a"})},
        {"an entry appended elsewhere is kept", gEntries({u"a", u"b"}), gEntries({u"b"}),
         gEntries({u"a", u"b", u"c"}), gEntries({u"b", u"c"})},
        {"an entry removed elsewhere stays removed", gEntries({u"a", u"b", u"c"}),
         gEntries({u"c", u"b", u"a"}), gEntries({u"a", u"c"}), gEntries({u"c", u"a"})},
        {"one of two equal paths removed elsewhere", gEntries({u"a", u"a"}), gEntries({u"a", u"a", u"d"}),
         gEntries({u"a"}), gEntries({u"a", u"d"})},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gMergeQueue(c.base, c.rows, c.current), c.merged);
    }
}

TEST(QueueStore, InstancesAppendingAtOnceLoseNothing)
{
    TSettingsScope settings;
    constexpr int kInstances = 4;
    constexpr int kAppends = 20;
    std::vector<pid_t> children;
    for (int instance = 0; instance < kInstances; ++instance)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit: returning would run the destructor of the settings
        // scope that the parent still uses, and the rest of the test program a second time.
        if (child == 0)
        {
            bool isOk = true;
            // The append stands left of &&, so it is still tried after an earlier failure. With 20
            // appends, instance * 100 + i gives 0 to 19, 100 to 119 and so on, so no two processes
            // write the same path.
            for (int i = 0; i < kAppends; ++i)
                isOk = gAppendToQueue(gToWide(CStringU(std::to_string(instance * 100 + i)))) && isOk;
            ::_exit(isOk ? 0 : 1);
        }
        children.push_back(child);
    }
    // Waiting for the children comes before the read, or the queue could still be growing.
    for (const pid_t child : children)
    {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> paths = gPaths(gReadQueue());
    // The processes interleave in no fixed order, and adjacent_find sees equal paths only when
    // they are neighbours. 80 entries without a repeat mean that no append was lost or
    // overwritten.
    std::sort(paths.begin(), paths.end());
    ASSERT_EQ(paths.size(), static_cast<std::size_t>(kInstances * kAppends));
    EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end());
}
