// Add to Queue: the save and extension checks before the append. One store write.
#include "app/QueueAdd.h"

#include "app/QueueStore.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

namespace
{

// Takes a setup through its checks and up to two saves, then appends its path to the stored queue.
// The host supplies the document and the answers, and a refusal returns before the store is
// touched. A save already made is not undone by a later refusal.
constexpr char16_t kTextMustSave[] =
    u"__$$Translatable$$_The following setup file must be saved before adding it to the Queue.\n\n";
constexpr char16_t kTextSaveNow[] = u"__$$Translatable$$_Save now?";
constexpr char16_t kTextOnlyVdb[] =
    u"__$$Translatable$$_The Queue only accepts file names with the \".vdb\" extension.\n\nSave now as?\n\n";
constexpr char16_t kTextOverwrite[] = u"__$$Translatable$$_\n\nFile already exists. Overwrite?";

} // namespace

TAddToQueueResult gAddToQueue(TAddToQueueHost& host)
{
    if (!host.LeaveActivePage() || !host.ValidateSetup())
        return kNotAddedToQueue;

    const CStringU name = host.PathName();
    if (name.IsEmpty() || host.IsModified())
    {
        const CStringU shown = name.IsEmpty() ? host.Title() : name;
        if (!host.AskOkCancel(gTranslateU(kTextMustSave) + shown + "\n\n" + gTranslateU(kTextSaveNow)) ||
            !host.Save(name))
            return kNotAddedToQueue;
    }

    // Read again because Save may have given the document a name, as it does for a new one saved
    // with an empty name.
    const CStringU saved = host.PathName();
    // Case is ignored, so "A.VDB" passes without a second save.
    if (gGetFileExtension(saved).CompareNoCase(CStringU("vdb")) != 0)
    {
        const CStringU renamed = gEnsureFileExtension(saved, CStringU("vdb"));
        if (!host.AskOkCancel(gTranslateU(kTextOnlyVdb) + renamed))
            return kNotAddedToQueue;
        if (gFileExists(renamed) && !host.AskYesNo(renamed + gTranslateU(kTextOverwrite)))
            return kNotAddedToQueue;
        if (!host.Save(renamed))
            return kNotAddedToQueue;
    }

    // The path is asked for once more since the save under the new extension may have changed it.
    if (!gAppendToQueue(host.PathName().ToWide()))
    {
        host.ShowError(gQueueNotStoredText());
        return kQueueNotWritable;
    }
    return kAddedToQueue;
}
