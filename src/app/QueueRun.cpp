// The queue run: the controller of Run Queue, the check of modified setups before it, and
// the setup database's loader. One store read, then per entry one setup load and one run.
#include "app/QueueRun.h"

#include "app/QueueStore.h"
#include "context/EngineUi.h"
#include "context/RunState.h"
#include "setup/VdbDatabase.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Path.h"

namespace
{

constexpr char16_t kTextQueueEmpty[] = u"__$$Translatable$$_Internal Error: The Queue is empty...";
constexpr char16_t kTextSaveBeforeQueue[] =
    u"__$$Translatable$$_The following setup file must be saved before running the Queue.\n\n";
constexpr char16_t kTextUnreadableEntry[] =
    u"__$$Translatable$$_Entry %d of the verification queue names no setup file that can be read; "
    u"it is skipped.";

// Holds the queue run mode for its lifetime and empties the queue list on every exit.
class TQueueRunScope
{
public:
    // Remembers the mode but does not switch it: gRunQueue does that later, once its checks have
    // passed. The head is held by reference and must outlive the scope.
    explicit TQueueRunScope(TQueueItem& head) : m_head(head), m_previousMode(gRunMode) {}
    ~TQueueRunScope()
    {
        gRunMode = m_previousMode;
        m_head.Clear();
    }
    // A copy would restore the mode and clear the list a second time.
    TQueueRunScope(const TQueueRunScope&) = delete;
    TQueueRunScope& operator=(const TQueueRunScope&) = delete;

private:
    TQueueItem& m_head;
    int m_previousMode;
};

// Runs entry i (status 2 already shown) and returns the status it ends with; canceled is
// set when the run was canceled.
int gRunQueueEntry(const TQueueItem& entry, std::uint32_t i, const TQueueRunParts& parts, bool& canceled)
{
    // The number is captured by value, so rendering the text later, perhaps in another language,
    // does not depend on the caller's counter. Entry 0 is reported as entry 1.
    const TUiText unreadable([i] { return gFormat(gTranslateU(kTextUnreadableEntry), i + 1); });
    if (!entry.isEntryReadable || entry.path.empty())
    {
        gShowMessage(unreadable.Render());
        parts.runner->RefuseEntry(unreadable);
        return kStatusSetupUnreadable;
    }
    // A new record per entry keeps values of one setup from reaching the next.
    TSetup setup;
    if (!parts.loader->LoadSetup(entry.path, setup))
    {
        // No message is shown here, because the loader has already written its reason to the run
        // output.
        parts.runner->RefuseEntry(unreadable);
        return kStatusSetupUnreadable;
    }
    TRunOutcome outcome;
    // A refused run leaves canceled as the caller set it, false, so the queue goes on with the
    // next entry.
    if (!parts.runner->RunSetup(setup, outcome))
        return kStatusFatalError;
    canceled = outcome.isCanceled;
    return outcome.status;
}

} // namespace

bool TVdbQueueLoader::LoadSetup(const CStringW& path, TSetup& setup)
{
    const CStringU file(path);
    if (!gVdbTransfer(file, &setup, false, kVdbProgramVersion))
        return false;
    setup.path = file;
    setup.files->setupFolder = gGetFileDirectory(file).ToWide();
    return true;
}

CStringU gQueueEmptyText()
{
    return gTranslateU(kTextQueueEmpty);
}

bool gSaveModifiedQueuedSetups(const TQueueItem& head, TQueueDocuments& documents)
{
    // The head is no entry itself; the entries start at its next.
    for (const TQueueItem* entry = head.next.get(); entry; entry = entry->next.get())
    {
        for (int document = 0; document < documents.Count(); ++document)
        {
            if (documents.PathName(document) != entry->path || !documents.IsModified(document))
                continue;
            documents.BringToFront(document);
            const int answer = documents.AskSave(gTranslateU(kTextSaveBeforeQueue), entry->path);
            // Cancel is tested first, so Save is not called after it.
            if (answer == TQueueDocuments::kCancel || !documents.Save(document))
                return false;
            if (answer != TQueueDocuments::kSaveAll)
                continue;
            // With 5 documents and Save All answered at document 2, that one is already saved and
            // the loop takes 3 and 4 if modified, whether or not they are queued.
            for (int later = document + 1; later < documents.Count(); ++later)
            {
                if (documents.IsModified(later) && !documents.Save(later))
                    return false;
            }
            return true;
        }
    }
    return true;
}

TQueueRunResult gRunQueue(TQueueItem& head, const TQueueRunParts& parts)
{
    // This test must precede the scope, whose destructor would otherwise empty the list that the
    // run in progress may be using.
    if (gRunInProgress)
        return kQueueRunBusy;
    TQueueRunScope scope(head);
    // Unreadable entries are appended too, so the number in their message matches their place in
    // the stored queue.
    for (const TQueueEntry& stored : gReadQueue())
        head.Append(stored.path, stored.isReadable);
    parts.view->SetQueue(head);
    if (head.count == 0)
    {
        parts.view->ShowMessage(gQueueEmptyText());
        return kQueueRunEmpty;
    }
    // The question has to come before the switch to the queue run mode, in which questions get
    // fixed answers instead of reaching the user.
    if (parts.documents && !gSaveModifiedQueuedSetups(head, *parts.documents))
        return kQueueRunNotSaved;

    TWaitCursorGuard waitCursor;
    gRunMode = kRunModeQueue;
    parts.view->ShowRunning();
    // All entries are reset before the first run, so those behind a canceled one still read as
    // pending.
    for (TQueueItem* entry = head.next.get(); entry; entry = entry->next.get())
        entry->status = kStatusPending;
    std::uint32_t i = 0;
    for (TQueueItem* entry = head.next.get(); entry; entry = entry->next.get(), ++i)
    {
        entry->status = kStatusRunning;
        // The view is updated before the run to show the entry as running, and again afterwards to
        // show its final status.
        parts.view->Update(head);
        bool canceled = false;
        entry->status = gRunQueueEntry(*entry, i, parts, canceled);
        parts.view->Update(head);
        if (canceled)
            break;
    }
    // Reached after a canceled run as well. The scope is still alive here, so the list keeps its
    // entries until the function returns.
    parts.view->ShowCompleted();
    return kQueueRunCompleted;
}
