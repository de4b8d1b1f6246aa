// The Add to Queue command of a setup view without the toolkit: the setup shown is saved
// when it has no file yet or is modified, saved again under a name ending in ".vdb" when its
// name has another extension, and its path appended to the stored queue (app/QueueStore.h).
// The view supplies what the command needs of the page, the document and the user.
#pragma once

#include "strings/CStringU.h"

// The view, its document and the user, as Add to Queue sees them.
class TAddToQueueHost
{
public:
    virtual ~TAddToQueueHost() = default;
    // The active page gives up the focus and brings its values into the setup record;
    // false when it refuses.
    virtual bool LeaveActivePage() = 0;
    // The partial check of the setup's file names (it shows its own message); false when
    // the setup may not be queued.
    virtual bool ValidateSetup() = 0;
    // The document's path name (empty for a new document), its title and its modified flag.
    virtual CStringU PathName() = 0;
    virtual CStringU Title() = 0;
    virtual bool IsModified() = 0;
    // Saves the document under the name (empty: the document asks for one); false when the
    // save failed or was cancelled.
    virtual bool Save(const CStringU& name) = 0;
    // Questions: OK/Cancel (true for OK) and Yes/No (true for Yes).
    virtual bool AskOkCancel(const CStringU& text) = 0;
    virtual bool AskYesNo(const CStringU& text) = 0;
    // Tells the user of a failure (exclamation icon, OK).
    virtual void ShowError(const CStringU& text) = 0;
};

// How Add to Queue ended.
enum TAddToQueueResult : int
{
    kAddedToQueue = 0,     // the path was appended to the stored queue
    kNotAddedToQueue = 1,  // refused, cancelled or not saved: the queue is unchanged
    kQueueNotWritable = 2, // the settings store could not be written (the user was told)
};

// Runs Add to Queue on the host's document. The caller shows the wait cursor for at least
// 200 ms around the append.
TAddToQueueResult gAddToQueue(TAddToQueueHost& host);
