// The Run command's steps and its lock. Costs: the validation's and the run's.
#include "app/SetupRunCommand.h"

#include "app/RunHosting.h"
#include "context/EngineUi.h"
#include "context/RunState.h"
#include "setup/SetupValidation.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Path.h"

#include <algorithm>
#include <optional>

namespace
{

// Carries a setup through one run in a fixed order, leaving early when a page, the validation or
// the user says no. The path lists handed to the host come from the setup's file names, resolved
// against its folder. The outputs closed before the run and those refreshed after it share one
// table, so they differ only by the enable flags and by what the run really wrote. Message texts
// are translated when asked for, so they follow the language in force at that moment.
constexpr char16_t kFailedToLockText[] = u"__$$Translatable$$_failed to lock the file :";
constexpr char16_t kDoNotModifyText[] =
    u"__$$Translatable$$_Make sure this file is not modified\n while %s iteration process is running.";
constexpr char kShortProgramName[] = "ZMC";
constexpr char16_t kClosingText[] = u"__$$Translatable$$_Output file(s) will be closed.";
constexpr char16_t kModifiedCaption[] = u"__$$Translatable$$_Text Files Modified";
constexpr char16_t kModifiedNote[] =
    u"__$$Translatable$$_Changes to unchecked document will not be used in ZMC.";
constexpr char16_t kNotSavedText[] = u"__$$Translatable$$_File: %s cannot be saved.";

struct TOutputFile
{
    // Pointers to members, so that one constant table serves whichever TSetupFiles object is
    // passed in.
    int TSetupFiles::*enable;
    CStringU TSetupFiles::*path;
};

constexpr TOutputFile kOutputFiles[] = {
    {&TSetupFiles::outputEnable, &TSetupFiles::outputFile},
    {&TSetupFiles::flatLayoutEnable, &TSetupFiles::flatLayoutNetlist},
    {&TSetupFiles::flatSchematicEnable, &TSetupFiles::flatSchematicNetlist},
    {&TSetupFiles::nodeElementListEnable, &TSetupFiles::nodeElementList},
};

// An unnamed file stays empty instead of being resolved against the folder; gOutputFiles relies on
// this to leave it out.
CStringU gResolved(const TSetupFiles& files, const CStringU& stored)
{
    return stored.IsEmpty() ? CStringU() : gResolvePath(CStringU(files.setupFolder), stored);
}

// The output files resolved, each path once with the enable of its first mention.
std::vector<std::pair<CStringU, bool>> gOutputFiles(const TSetupFiles& files)
{
    std::vector<std::pair<CStringU, bool>> out;
    for (const TOutputFile& file : kOutputFiles)
    {
        const CStringU path = gResolved(files, files.*file.path);
        // Compared after resolving, and the first entry wins: if outputFile (enable 0) and
        // nodeElementList (enable 1) resolve to the same path, the list holds it once, as not
        // enabled.
        const bool isKnown =
            std::any_of(out.begin(), out.end(), [&path](const auto& entry) { return entry.first == path; });
        if (!path.IsEmpty() && !isKnown)
            out.emplace_back(path, files.*file.enable != 0);
    }
    return out;
}

} // namespace

CStringU gSetupLockFailedText(const CStringU& path)
{
    // The translated sentence becomes part of the format, so a translation must keep its single
    // %s. The four arguments fill, in order, the program name, the failure text, the path and the
    // %s of that sentence: "ZMC failed to lock the file :", the path, then "... while ZMC
    // iteration process is running."
    return gFormat(CStringU("%s %s\n%s\n\n") + gTranslateU(kDoNotModifyText), kShortProgramName,
                   gTranslateU(kFailedToLockText), path, kShortProgramName);
}

CStringU gOutputFilesClosingText()
{
    return gTranslateU(kClosingText);
}

CStringU gModifiedTextsCaption()
{
    return gTranslateU(kModifiedCaption);
}

CStringU gModifiedTextsNote()
{
    return gTranslateU(kModifiedNote);
}

CStringU gTextNotSavedText(const CStringU& path)
{
    return gFormat(gTranslateU(kNotSavedText), path);
}

TSetupFileLock::TSetupFileLock(const CStringU& path, TRunCommandHost& host)
{
    if (path.IsEmpty())
        return;
    // Opening is tried in every run mode; only the message depends on an interactive run. After a
    // failure the object still exists, with IsLocked() false.
    if (!m_file.Open(path, TTextFile::modeRead | TTextFile::shareDenyWrite) &&
        gRunMode == kRunModeInteractive)
        host.ShowMessage(gSetupLockFailedText(path));
}

std::vector<CStringU> gRunOutputPaths(const TSetupFiles& files)
{
    std::vector<CStringU> paths;
    for (const auto& [path, isEnabled] : gOutputFiles(files))
        paths.push_back(path);
    return paths;
}

std::vector<CStringU> gEnabledRunOutputPaths(const TSetupFiles& files)
{
    std::vector<CStringU> paths;
    for (const auto& [path, isEnabled] : gOutputFiles(files))
    {
        if (isEnabled)
            paths.push_back(path);
    }
    return paths;
}

std::vector<CStringU> gRunInputPaths(const TSetupFiles& files)
{
    std::vector<CStringU> paths;
    // Unlike the outputs, a path named twice is listed twice here.
    for (const CStringU* stored : {&files.layoutNetlist, &files.schematicNetlist, &files.prematchFile})
    {
        if (!stored->IsEmpty())
            paths.push_back(gResolved(files, *stored));
    }
    return paths;
}

TRunCommandResult gRunSetupCommand(TSetup& setup, const CStringU& setupPath, TRunCommandHost& host)
{
    // The sections are checked first because the steps below dereference setup.files.
    if (!setup.HasSections() || !host.CheckPagesBeforeRun(setup))
        return kRunCommandRefused;
    if (!setup.Validate(true))
    {
        // Validate gives only a yes or no, so the finding is fetched by a second check. The lambda
        // keeps its own copy, which stays valid after this block is left.
        const TSetupFinding finding = gCheckSetupFiles(setup, true);
        host.ShowRefusedRun(setup, TUiText([finding] { return gSetupProblemText(finding); }));
        return kRunCommandRefused;
    }
    host.ShowStartingRun(setup);
    // Optional, so that the lock can be dropped before the function ends; the early return below
    // releases it through the destructor.
    std::optional<TSetupFileLock> lock;
    lock.emplace(setupPath, host);
    // Done before the modified texts are handled, so that edits in an output's editor are already
    // dropped by then.
    host.CloseOutputFiles(gRunOutputPaths(*setup.files));
    if (!host.SaveModifiedTexts(gRunInputPaths(*setup.files)))
    {
        host.ShowRefusedRun(setup, TUiText());
        return kRunCommandStopped;
    }
    // Starts only after the questions above are answered, and lasts until the function returns.
    const TWaitCursorGuard waitCursor;
    host.ShowVerificationWindow();
    host.StartVerification(setup);
    lock.reset();
    // NOTE: an editor of an output the run did not write still shows an earlier run's file,
    // and is not brought forward as this run's.
    std::vector<CStringU> written = gEnabledRunOutputPaths(*setup.files);
    // Asked after the run, since only then can an enabled output be told from one left by an
    // earlier run.
    std::erase_if(written, [](const CStringU& path) { return gIsEarlierRunOutput(path); });
    host.RefreshOutputEditors(written);
    return kRunCommandRan;
}
