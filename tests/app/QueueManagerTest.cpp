// The queue manager's rules without the dialog: the enable rules of Remove, Up and Down,
// what each command leaves in the settings store, list files, and Cancel after Load.
#include "app/QueueManager.h"

#include "app/AppTestSupport.h"
#include "app/QueueListFile.h"
#include "support/ProgramRun.h"
#include "util/Registry.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// Drives a TQueueManager as a dialog would: fill the store, Open, Select a row, give a command,
// then compare the manager's rows and the stored queue. Moves, removals and added files reach the
// store at once, while LoadList changes the rows alone until Accept. The tests begin with a
// TSettingsScope, because their exact comparisons need a queue that holds nothing but what they
// stored. gTexts gives the row texts to compare.
std::vector<std::string> gTexts(const TQueueList& entries)
{
    std::vector<std::string> texts;
    for (const TQueueEntry& entry : entries)
        texts.push_back(gToUtf8(gQueueRowText(entry)));
    return texts;
}

// A failed ASSERT_TRUE returns from this helper only; the calling test goes on with a shorter
// queue.
void gStore(std::initializer_list<const char16_t*> paths)
{
    for (const char16_t* path : paths)
        ASSERT_TRUE(gAppendToQueue(path));
}

using TTexts = std::vector<std::string>;

} // namespace

TEST(QueueManager, EnableRulesFollowTheSelection)
{
    TSettingsScope settings;
    gStore({u"/a", u"/b", u"/c"});
    TQueueManager manager;
    manager.Open();
    struct TCase
    {
        int row;
        bool remove, up, down;
    };
    // With rows 0 to 2, Up needs a row above the selection and Down a row below it, so row 0 has
    // no Up and row 2 no Down. Selection -1 means no row and disables all three.
    for (const TCase& c : {TCase{0, true, false, true}, TCase{1, true, true, true},
                           TCase{2, true, true, false}, TCase{-1, false, false, false}})
    {
        SCOPED_TRACE(c.row);
        manager.Select(c.row);
        EXPECT_EQ(manager.IsRemoveEnabled(), c.remove);
        EXPECT_EQ(manager.IsUpEnabled(), c.up);
        EXPECT_EQ(manager.IsDownEnabled(), c.down);
    }
    // The loop ended with selection -1, so the Up key gives no command here, yet Add is still
    // offered because it needs no selected row.
    EXPECT_EQ(manager.OnKey(kQueueKeyUp, false), kQueueCommandNone);
    EXPECT_EQ(manager.OnKey(kQueueKeyO, true), kQueueCommandAdd);
    manager.Select(1);
    EXPECT_EQ(manager.OnKey(kQueueKeyUp, false), kQueueCommandUp);
    EXPECT_EQ(manager.OnKey(kQueueKeyDelete, false), kQueueCommandRemove);
    EXPECT_EQ(manager.OnKey(kQueueKeyO, false), kQueueCommandNone);
}

TEST(QueueManager, EmptyQueueOpensWithNothingEnabledAndOkWritesCountZero)
{
    TSettingsScope settings;
    TQueueManager manager;
    manager.Open();
    EXPECT_TRUE(manager.Rows().empty());
    EXPECT_EQ(manager.Selection(), -1);
    EXPECT_FALSE(manager.IsRemoveEnabled() || manager.IsUpEnabled() || manager.IsDownEnabled());
    // Without a selection Remove has nothing to do, and that counts as success.
    EXPECT_TRUE(manager.Remove());
    EXPECT_TRUE(manager.Accept());
    // Starts at 1 so that the 0 checked below must have come from the store.
    std::uint32_t count = 1;
    EXPECT_TRUE(gRegReadDword(TRegKey(kRegCurrentUser), kQueueKey, u"BatchCount", &count));
    EXPECT_EQ(count, 0u);
}

TEST(QueueManager, EditsPersistAtOnceAndKeepTheSelectionOnTheMovedRow)
{
    TSettingsScope settings;
    gStore({u"/a", u"/b", u"/c"});
    TQueueManager manager;
    manager.Open();

    manager.Select(1);
    ASSERT_TRUE(manager.MoveUp());
    EXPECT_EQ(gTexts(gReadQueue()), (TTexts{"/b", "/a", "/c"}));
    EXPECT_EQ(manager.Selection(), 0);

    // The row moved up to index 0 is still selected, so two moves carry /b past /a and then past
    // /c, to index 2.
    ASSERT_TRUE(manager.MoveDown());
    ASSERT_TRUE(manager.MoveDown());
    EXPECT_EQ(gTexts(gReadQueue()), (TTexts{"/a", "/c", "/b"}));
    EXPECT_EQ(manager.Selection(), 2);
    EXPECT_FALSE(manager.IsDownEnabled());

    // Removing row 0 of /a, /c, /b keeps index 0 selected, which is now /c. Removing the last row
    // afterwards has to pull the selection back from 1 to 0.
    manager.Select(0);
    ASSERT_TRUE(manager.Remove());
    EXPECT_EQ(gTexts(gReadQueue()), (TTexts{"/c", "/b"}));
    EXPECT_EQ(manager.Selection(), 0);
    manager.Select(1);
    ASSERT_TRUE(manager.Remove());
    EXPECT_EQ(gTexts(manager.Rows()), (TTexts{"/c"}));
    EXPECT_EQ(manager.Selection(), 0);
}

// The name chosen keeps an extension that is "vdb" in any letter case (the file system tells
// x.VDB from x.vdb); another extension is replaced. A file that cannot be read is named in
// the error.
TEST(QueueManager, AddTakesTheVdbFileOfTheChosenNameWhenItCanBeRead)
{
    TSettingsScope settings;
    TTempFolder folder;
    std::ofstream(folder.Path() / "x.vdb") << "setup";
    std::ofstream(folder.Path() / "u.VDB") << "setup";
    TQueueManager manager;
    manager.Open();

    // Starts as true so that the call itself must clear it. The return value is a separate matter:
    // AddFile returns true even when the file was not added, and the reason is in error.
    bool added = true;
    CStringU error;
    ASSERT_TRUE(manager.AddFile(CStringU((folder.Path() / "y.txt").string()), added, error));
    EXPECT_FALSE(added);
    EXPECT_EQ(error.GetRaw(), (folder.Path() / "y.vdb").string() + "\n\nNo such file or directory");
    ASSERT_TRUE(manager.AddFile(CStringU((folder.Path() / "x.VDB").string()), added, error));
    EXPECT_FALSE(added);
    EXPECT_EQ(error.GetRaw(), (folder.Path() / "x.VDB").string() + "\n\nNo such file or directory");
    EXPECT_TRUE(gReadQueue().empty());

    // The extension is replaced before the file is looked for: x.txt does not exist, but x.vdb
    // does, so that is the path stored.
    ASSERT_TRUE(manager.AddFile(CStringU((folder.Path() / "x.txt").string()), added, error));
    EXPECT_TRUE(added);
    ASSERT_TRUE(manager.AddFile(CStringU((folder.Path() / "u.VDB").string()), added, error));
    EXPECT_TRUE(added);
    EXPECT_EQ(gTexts(gReadQueue()),
              (TTexts{(folder.Path() / "x.vdb").string(), (folder.Path() / "u.VDB").string()}));
    EXPECT_EQ(manager.Selection(), 1);
}

TEST(QueueManager, LoadReplacesTheRowsOnlyAndCancelLeavesTheStoredList)
{
    TSettingsScope settings;
    TTempFolder folder;
    gStore({u"/stored"});
    std::ofstream(folder.Path() / "list.zmc_queue") << "/one\r\n\r\n/two\r\n";

    TQueueManager cancelled;
    cancelled.Open();
    CStringU error;
    ASSERT_TRUE(cancelled.LoadList(CStringU((folder.Path() / "list").string()), error));
    EXPECT_EQ(gTexts(cancelled.Rows()), (TTexts{"/one", "/two"}));
    // Cancel has no call of its own; a manager that is never told to Accept simply leaves the
    // loaded rows unwritten.
    EXPECT_EQ(gTexts(gReadQueue()), (TTexts{"/stored"}));

    TQueueManager accepted;
    accepted.Open();
    ASSERT_TRUE(accepted.LoadList(CStringU((folder.Path() / "list.zmc_queue").string()), error));
    ASSERT_TRUE(accepted.Accept());
    EXPECT_EQ(gTexts(gReadQueue()), (TTexts{"/one", "/two"}));

    int leftOut = 0;
    // The list extension is added on saving as well, which is why the file is read back as
    // again.zmc_queue.
    ASSERT_TRUE(accepted.SaveList(CStringU((folder.Path() / "again").string()), leftOut, error));
    std::vector<CStringW> reread;
    ASSERT_TRUE(gLoadQueueList(CStringU((folder.Path() / "again.zmc_queue").string()), reread, error));
    EXPECT_EQ(reread, (std::vector<CStringW>{u"/one", u"/two"}));

    EXPECT_FALSE(accepted.LoadList(CStringU((folder.Path() / "none.zmc_queue").string()), error));
    EXPECT_EQ(accepted.Rows().size(), 2u);
}

TEST(QueueManager, UnreadableEntryIsShownAndKeptThroughEdits)
{
    TSettingsScope settings;
    const TRegKey user(kRegCurrentUser);
    gRegWriteString(user, kQueueKey, u"BatchItem#0", u"/a");
    // A number where a path string belongs makes the entry unreadable. It is written directly
    // because gStore can store nothing but paths.
    gRegWriteDword(user, kQueueKey, u"BatchItem#1", 5u);
    gRegWriteString(user, kQueueKey, u"BatchItem#2", u"/c");
    gRegWriteDword(user, kQueueKey, u"BatchCount", 3u);

    TQueueManager manager;
    manager.Open();
    EXPECT_EQ(gTexts(manager.Rows()), (TTexts{"/a", "(this queue entry cannot be read)", "/c"}));
    manager.Select(2);
    // Moves /c from row 2 to row 1, which pushes the unreadable entry to index 2. Its number 5
    // must then be found under BatchItem#2 with its type unchanged, so the entry is carried as
    // stored and not as the text shown for it.
    ASSERT_TRUE(manager.MoveUp());
    ASSERT_TRUE(manager.Accept());
    EXPECT_EQ(gTexts(gReadQueue()), (TTexts{"/a", "/c", "(this queue entry cannot be read)"}));
    std::uint32_t value = 0;
    EXPECT_TRUE(gRegReadDword(user, kQueueKey, u"BatchItem#2", &value));
    EXPECT_EQ(value, 5u);
}

TEST(QueueManager, AnEntryAddedByAnotherInstanceSurvivesOk)
{
    TSettingsScope settings;
    gStore({u"/a", u"/b"});
    TQueueManager manager;
    manager.Open();
    manager.Select(1);
    ASSERT_TRUE(manager.MoveUp());
    // Appended after Open, so the manager's rows do not contain it. Accept must merge with the
    // store as it is now; writing the rows alone would lose this entry.
    gStore({u"/elsewhere"});
    ASSERT_TRUE(manager.Accept());
    EXPECT_EQ(gTexts(gReadQueue()), (TTexts{"/b", "/a", "/elsewhere"}));
}
