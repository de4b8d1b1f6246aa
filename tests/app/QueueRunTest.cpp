// The queue run without windows: a fake loader and runner stand in for the setup database
// and the run start. Statuses as each entry runs, the run mode, cancel, unreadable entries
// and setups, modified setups saved first, and the status window's texts.
#include "app/QueueRun.h"

#include "app/AppTestSupport.h"
#include "app/QueueStatusText.h"
#include "app/QueueStore.h"
#include "context/RunState.h"
#include "support/RecordingOutput.h"
#include "support/RecordingUi.h"
#include "util/Registry.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// Loads every path but those in missing; the setup's path says which outcome its run has.
class TFakeLoader : public TQueueSetupLoader
{
public:
    // Reads nothing from disk. The path copied into the setup is the key by which TFakeRunner
    // finds the scripted outcome, so a setup without it could not be run.
    bool LoadSetup(const CStringW& path, TSetup& setup) override
    {
        if (missing.count(gToUtf8(path)))
            return false;
        setup.path = CStringU(path);
        return true;
    }
    std::set<std::string> missing;
};

// Gives the run of the setup's path the outcome of the status scripted for it; a canceled
// status is also a run whose outcome says it was canceled. The run-state globals hold none
// of it: an ended run passes everything on in its outcome.
class TFakeRunner : public TQueueSetupRunner
{
public:
    // Path and mode are noted before the outcome is looked up, so a refused setup also appears in
    // ran. The lookup uses at(), which throws for a path the test did not script instead of
    // inventing status 0. A negative status returns false and leaves runOutcome untouched.
    bool RunSetup(TSetup& setup, TRunOutcome& runOutcome) override
    {
        ran.push_back(setup.path.GetRaw());
        modes.push_back(gRunMode);
        const int status = outcome.at(setup.path.GetRaw());
        if (status < 0)
            return false;
        runOutcome.status = status;
        runOutcome.isCanceled = status == kStatusCanceled;
        // Put back to pending so that a queue run which took its result from this global, and not
        // from the outcome, would show the wrong status.
        gRunStatus = kStatusPending;
        return true;
    }
    void RefuseEntry(const TUiText& reason) override { refused.push_back(reason.Render().GetRaw()); }
    std::map<std::string, int> outcome; // -1: the run start refuses the setup
    std::vector<std::string> ran;
    std::vector<std::string> refused; // the reasons of the entries not run
    // Filled together with ran, so the same index in both belongs to the same run.
    std::vector<int> modes;
};

// Records the calls of the queue run and passes the queue on to a real TQueueStatusText, so the
// tests check the actual window texts as well as the statuses.
class TFakeView : public TQueueStatusView
{
public:
    void SetQueue(const TQueueItem& head) override { text.SetQueue(head); }
    void ShowMessage(const CStringU& message) override { messages.push_back(message.GetRaw()); }
    void ShowRunning() override { isRunning = true; }
    // Copies the statuses at each call, because the queue changes as the run goes on and its head
    // is empty by the time the test looks.
    void Update(const TQueueItem& head) override
    {
        std::vector<int> statuses;
        for (std::uint32_t i = 0; i < head.count; ++i)
            statuses.push_back(gQueueItemStatus(head, i));
        updates.push_back(statuses);
        text.Update(head);
    }
    void ShowCompleted() override { isCompleted = true; }

    TQueueStatusText text;
    std::vector<std::string> messages;
    std::vector<std::vector<int>> updates;
    bool isRunning = false;
    bool isCompleted = false;
};

// A queue run in a settings store of its own, the run-state globals restored at the end.
class QueueRun : public testing::Test
{
protected:
    // Runs after a failed assertion too, so a changed run mode or status does not reach the next
    // test. gRunInProgress is not among the values restored.
    ~QueueRun() override
    {
        gRunMode = m_mode;
        gRunStatus = m_status;
    }
    void Queue(std::initializer_list<const char16_t*> paths)
    {
        for (const char16_t* path : paths)
            ASSERT_TRUE(gAppendToQueue(path));
    }
    TQueueRunResult Run() { return gRunQueue(head, TQueueRunParts{&loader, &runner, &view, nullptr}); }
    std::string Results() const { return view.text.Results().GetRaw(); }

    // Members are destroyed in reverse order, so the settings scope, declared first, outlasts the
    // recorders and fakes below it.
    TSettingsScope settings;
    TRecordingUiScope ui;
    TRecordingOutputScope output;
    TFakeLoader loader;
    TFakeRunner runner;
    TFakeView view;
    TQueueItem head;

private:
    // Both values are read while the fixture is constructed, before the test body can change the
    // globals.
    int m_mode = gRunMode;
    int m_status = gRunStatus;
};

} // namespace

TEST_F(QueueRun, EntriesRunInOrderInQueueModeAndAnUnloadableSetupIsUnreadable)
{
    Queue({u"/equal.vdb", u"/missing.vdb", u"/unequal.vdb"});
    loader.missing = {"/missing.vdb"};
    runner.outcome = {{"/equal.vdb", kStatusEqual}, {"/unequal.vdb", kStatusNotEqual}};
    // Set to a mode other than the queue's, so that both the switch during the runs and the return
    // afterwards can be seen.
    gRunMode = kRunModeInteractive;

    EXPECT_EQ(Run(), kQueueRunCompleted);
    EXPECT_EQ(runner.ran, (std::vector<std::string>{"/equal.vdb", "/unequal.vdb"}));
    // Entries are numbered from 1 in the message, so the missing setup at index 1 is entry 2.
    EXPECT_EQ(runner.refused,
              (std::vector<std::string>{"Entry 2 of the verification queue names no setup file "
                                        "that can be read; it is skipped."}));
    EXPECT_EQ(runner.modes, (std::vector<int>{kRunModeQueue, kRunModeQueue}));
    EXPECT_EQ(view.updates.front(), (std::vector<int>{2, 1, 1}));
    // The final statuses match the three result lines below: 3 is equal, 7 could not be read and 6
    // is not equal. In the first update the later entries still have 1, which is pending.
    EXPECT_EQ(view.updates.back(), (std::vector<int>{3, 7, 6}));
    EXPECT_EQ(Results(), "Circuits are equal.\nCould not read VDB file.\nCircuits are not equal.\n");
    EXPECT_TRUE(view.isRunning && view.isCompleted);
    EXPECT_EQ(gRunMode, kRunModeInteractive);
    // The run empties the list in memory, but the stored queue keeps its three entries.
    EXPECT_EQ(head.count, 0u);
    EXPECT_EQ(gReadQueue().size(), 3u);
}

TEST_F(QueueRun, CancelEndsTheQueueAndLeavesTheRestPending)
{
    Queue({u"/a.vdb", u"/b.vdb", u"/c.vdb"});
    // The later entries have outcomes too, so a queue that wrongly went on would show them as
    // equal and not as pending.
    runner.outcome = {{"/a.vdb", kStatusCanceled}, {"/b.vdb", kStatusEqual}, {"/c.vdb", kStatusEqual}};

    EXPECT_EQ(Run(), kQueueRunCompleted);
    EXPECT_EQ(runner.ran.size(), 1u);
    EXPECT_EQ(view.updates.back(), (std::vector<int>{8, 1, 1}));
    EXPECT_EQ(Results(), "Process canceled by user.\nPending...\nPending...\n");
}

TEST_F(QueueRun, RefusedRunIsFatalAndTheQueueGoesOn)
{
    Queue({u"/refused.vdb", u"/b.vdb"});
    // The -1 makes RunSetup return false. Unlike a canceled run, that ends the one entry with a
    // fatal error and lets the next start.
    runner.outcome = {{"/refused.vdb", -1}, {"/b.vdb", kStatusTopologicallyEqual}};
    Run();
    EXPECT_EQ(view.updates.back(), (std::vector<int>{kStatusFatalError, kStatusTopologicallyEqual}));
}

TEST_F(QueueRun, UnreadableStoredEntryIsReportedInTheRunOutputAndSkipped)
{
    const TRegKey user(kRegCurrentUser);
    // A number under an item name cannot be read as a path. The count is written by hand as well,
    // since Queue can append nothing but strings.
    gRegWriteDword(user, kQueueKey, u"BatchItem#0", 3u);
    gRegWriteString(user, kQueueKey, u"BatchItem#1", u"/b.vdb");
    gRegWriteDword(user, kQueueKey, u"BatchCount", 2u);
    runner.outcome = {{"/b.vdb", kStatusEqual}};

    Run();
    EXPECT_EQ(view.updates.back(), (std::vector<int>{kStatusSetupUnreadable, kStatusEqual}));
    EXPECT_TRUE(ui.messages.empty());
    const std::vector<std::string> lines = output.Texts(TDelivery::kOutput);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Entry 1 of the verification queue"), std::string::npos);
    // The runner is given the very text that went to the run output, and no message box appears.
    EXPECT_EQ(runner.refused, std::vector<std::string>{lines[0]});
}

TEST_F(QueueRun, EmptyQueueIsToldAndNothingRuns)
{
    EXPECT_EQ(Run(), kQueueRunEmpty);
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Internal Error: The Queue is empty..."}));
    // The empty queue is noticed before the view is told that a run has begun.
    EXPECT_FALSE(view.isRunning);
}

TEST_F(QueueRun, NothingStartsWhileARunIsInProgress)
{
    Queue({u"/a.vdb"});
    gRunInProgress = true;
    // EXPECT and not ASSERT, so that the flag is cleared below even when the check fails; the
    // fixture would not do it.
    EXPECT_EQ(Run(), kQueueRunBusy);
    gRunInProgress = false;
    EXPECT_TRUE(runner.ran.empty());
}

// Open setup documents: each modified queued one is asked about; Cancel or a failed save
// runs nothing; Save All saves every later modified document too.
TEST(QueueRunDocuments, ModifiedQueuedSetupsAreSavedFirst)
{
    class TFakeDocuments : public TQueueDocuments
    {
    public:
        int Count() override { return static_cast<int>(paths.size()); }
        CStringW PathName(int document) override { return paths[document]; }
        bool IsModified(int document) override { return modified[document]; }
        void BringToFront(int document) override { asked.push_back(document); }
        int AskSave(const CStringU&, const CStringW&) override { return answer; }
        bool Save(int document) override
        {
            saved.push_back(document);
            // A failed save leaves the document modified, as a successful one clears the mark.
            modified[document] = !saveWorks;
            return saveWorks;
        }
        // Against the queue of /a.vdb and /b.vdb, documents 1 and 3 match. Document 0 differs in
        // letter case alone and must not count as queued; document 2 is not queued at all.
        std::vector<CStringW> paths = {u"/A.vdb", u"/a.vdb", u"/other.vdb", u"/b.vdb"};
        std::vector<bool> modified = {true, true, true, true};
        int answer = kSave;
        bool saveWorks = true;
        std::vector<int> asked, saved;
    };
    TQueueItem head;
    head.Append(u"/a.vdb");
    head.Append(u"/b.vdb");
    struct TCase
    {
        int answer;
        bool saveWorks;
        bool mayRun;
        std::vector<int> asked, saved;
    };
    // Save asks about 1 and 3 and saves both. Cancel, or a save that fails, stops at document 1.
    // Save All asks once, at 1, then saves 1, 2 and 3: document 2 goes along though it is not
    // queued, while 0 comes before the question and stays unsaved.
    for (const TCase& c : {TCase{TQueueDocuments::kSave, true, true, {1, 3}, {1, 3}},
                           TCase{TQueueDocuments::kCancel, true, false, {1}, {}},
                           TCase{TQueueDocuments::kSave, false, false, {1}, {1}},
                           TCase{TQueueDocuments::kSaveAll, true, true, {1}, {1, 2, 3}}})
    {
        SCOPED_TRACE(c.answer);
        // Made anew for each case, because saving changes the modified marks.
        TFakeDocuments documents;
        documents.answer = c.answer;
        documents.saveWorks = c.saveWorks;
        EXPECT_EQ(gSaveModifiedQueuedSetups(head, documents), c.mayRun);
        EXPECT_EQ(documents.asked, c.asked);
        EXPECT_EQ(documents.saved, c.saved);
    }
}

TEST(QueueStatusText, ColumnsGrowToTheirWidestLineAndStartAgainAtTwenty)
{
    TQueueItem head;
    // The path has 60 characters; with the prefix "1: " the line has 63, the name width expected
    // below. The result width of 21 comes from the parse error, as "Circuits are equal." has just
    // 19.
    head.Append(u"/" + CStringW(59, u'p'));
    head.Append(u"/b.vdb");
    head.SetStatus(0, kStatusParseError);
    head.SetStatus(1, kStatusEqual);
    TQueueStatusText text;
    text.SetQueue(head);
    // SetQueue shows both entries as pending although their statuses are already set; the statuses
    // count from Update on.
    EXPECT_EQ(text.Results().GetRaw(), "Pending\nPending\n");
    text.Update(head);
    EXPECT_EQ(text.NameColumns(), 63);
    EXPECT_EQ(text.ResultColumns(), 21);
    EXPECT_EQ(text.Lines(), 2);
    EXPECT_EQ(text.Names().GetRaw(), "1: /" + std::string(59, 'p') + "\n2: /b.vdb\n");

    TQueueItem shorter;
    shorter.Append(u"/c.vdb");
    // A new queue drops the widths of the last one. The line "1: /c.vdb" has 9 characters, so the
    // width falls back to the minimum of 20 and not to 63.
    text.SetQueue(shorter);
    text.Update(shorter);
    EXPECT_EQ(text.NameColumns(), 20);
    EXPECT_EQ(text.ResultColumns(), 20);

    // Status 12 yields no text, not even a line end.
    shorter.SetStatus(0, 12);
    text.Update(shorter);
    EXPECT_EQ(text.Results().GetRaw(), "");
}
