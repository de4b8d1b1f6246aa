// The queue run without the toolkit: Run Queue compares every setup of the stored queue
// (app/QueueStore.h) one after another in the queue run mode, where no run ever waits on a
// modal box (every question has its fixed answer and every message becomes a line of the
// run output), and records each entry's run status in the application's queue list for the
// "Queue Status" window.
//
// Statuses: every entry is 1 (pending) until its turn, 2 while it runs, then the status of
// the run's outcome (3 to 6 its verdict, 8 when it was canceled, 0 or 9 to 11 the error that
// stopped it), or 0 when the run was refused before it started. An entry that cannot be read from the store,
// or whose setup file cannot be loaded, gets 7 (setup file unreadable) and the queue goes on
// with the next entry. A canceled run ends the queue after it; the entries not run stay 1.
//
// What the run needs of the application is behind small interfaces, so that the rules are
// tested without windows: the setup loader (the setup database), the runner (the
// application's run start, which also locks the setup file for the run), the status
// window, and the open setup documents (modified ones are saved first).
#pragma once

#include "app/QueueItem.h"
#include "run/RunOutcome.h"
#include "setup/Setup.h"
#include "strings/CStringU.h"
#include "strings/UiText.h"

// Loads a queued setup file into a fresh record.
class TQueueSetupLoader
{
public:
    virtual ~TQueueSetupLoader() = default;
    // Fills setup from the file at path, with its path and setup folder set; false when the
    // file cannot be loaded (the reason is written to the run output).
    virtual bool LoadSetup(const CStringW& path, TSetup& setup) = 0;
};

// The loader of the setup database: the .vdb file read as the setup document reads it, in
// the run mode in force (the queue's: messages become lines of the run output).
class TVdbQueueLoader : public TQueueSetupLoader
{
public:
    bool LoadSetup(const CStringW& path, TSetup& setup) override;
};

// Runs one comparison of a loaded setup.
class TQueueSetupRunner
{
public:
    virtual ~TQueueSetupRunner() = default;
    // Runs the setup and gives the run's outcome, whose status the entry records; false when
    // the run was refused before it started (its files cannot be read or written).
    virtual bool RunSetup(TSetup& setup, TRunOutcome& outcome) = 0;
    // An entry that is not run because its setup cannot be read: the verification window
    // shows it as a run that did not start, for the reason.
    virtual void RefuseEntry(const TUiText& reason) {}
};

// The "Queue Status" window and what a queue run shows around it.
class TQueueStatusView
{
public:
    virtual ~TQueueStatusView() = default;
    // The queue to show (the window is made the first time; it stays hidden here).
    virtual void SetQueue(const TQueueItem& head) = 0;
    // Shows a message in a box (the queue is empty); called before the queue run mode starts.
    virtual void ShowMessage(const CStringU& text) = 0;
    // The run starts: the window is shown, the main window's title gQueueRunningTitle, the
    // verification window (when it exists) follows runs.
    virtual void ShowRunning() = 0;
    // An entry's status changed: the window shows the statuses as they are now.
    virtual void Update(const TQueueItem& head) = 0;
    // The run has ended: the verification window is hidden, Done is shown and enabled, the
    // title is gQueueCompletedTitle and the status window is activated.
    virtual void ShowCompleted() = 0;
};

// The open setup documents, in the order of their template.
class TQueueDocuments
{
public:
    // The answers of the modified-setup question.
    enum TAnswer : int
    {
        kSave = 1,
        kCancel = 2,
        kSaveAll = 4,
    };

    virtual ~TQueueDocuments() = default;
    virtual int Count() = 0;
    virtual CStringW PathName(int document) = 0;
    virtual bool IsModified(int document) = 0;
    // Brings the document's frame to the front.
    virtual void BringToFront(int document) = 0;
    // Asks about the modified setup (the "Found modified files" dialog) with the text and
    // the path; a TAnswer (any other value counts as kSave).
    virtual int AskSave(const CStringU& text, const CStringW& path) = 0;
    // Saves the document; false when the save failed.
    virtual bool Save(int document) = 0;
};

// The parts of the application a queue run uses; documents may be null (none open).
struct TQueueRunParts
{
    TQueueSetupLoader* loader = nullptr;
    TQueueSetupRunner* runner = nullptr;
    TQueueStatusView* view = nullptr;
    TQueueDocuments* documents = nullptr;
};

// How a queue run ended.
enum TQueueRunResult : int
{
    kQueueRunCompleted = 0, // every entry ran, or the queue ended after a canceled run
    kQueueRunBusy = 1,      // a comparison was in progress: nothing happened
    kQueueRunEmpty = 2,     // the stored queue is empty (the user was told)
    kQueueRunNotSaved = 3,  // a modified queued setup was not saved: nothing ran
};

// The text of the message shown when Run Queue finds the queue empty.
CStringU gQueueEmptyText();

// Run Queue: fills head (the application's queue list) from the store, checks the open
// modified setups, runs every entry in the queue run mode and empties head again. gRunMode
// is 1 from the first run to the end and set back on every way out; the wait cursor
// (context/EngineUi.h) shows for as long.
TQueueRunResult gRunQueue(TQueueItem& head, const TQueueRunParts& parts);

// The check of modified setups before a queue runs: for each entry in order and each open
// document whose path is the entry's (compared exactly), a modified one is brought to the
// front and asked about; Cancel or a failed save answers false; Save All saves it and every
// later modified document and ends the check. True when the queue may run.
bool gSaveModifiedQueuedSetups(const TQueueItem& head, TQueueDocuments& documents);
