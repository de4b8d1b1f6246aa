// The run-file checks over the file system, the editor documents and the prompts, and the
// real file system behind them. The checks walk the setup's files once, in the order of
// TSetupFileKind, and stop at the first failure; the file system is asked a few questions
// per file and nothing is written.
#include "app/RunFileChecks.h"

#include "context/RunFiles.h"
#include "context/RunState.h"
#include "netlist/NetlistLoader.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/AppText.h"
#include "ui/Prompts.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr char16_t kExistsText[] = u"__$$Translatable$$_This file already exists.";
constexpr char16_t kOverwriteText[] = u"__$$Translatable$$_Overwrite file: %s?";
constexpr char16_t kExistsOverwriteText[] =
    u"__$$Translatable$$_This file already exists.\nOverwrite file: %s?";
constexpr char16_t kSameFileText[] =
    u"__$$Translatable$$_The output file\n\n%s\n\nis the same file as\n\n%s\n\nThe run does not start, so "
    u"that neither file is overwritten.";
// Shown untranslated.
constexpr char kCannotWriteText[] = "Could not open file for writing:\n\n%s";
constexpr char kEditorOpenText[] = "File: \"%s\" is opened in text editor";
constexpr char kEditorModifiedText[] = "\nand has been modified";
constexpr char kEditorCloseText[] = ".\nDo you want to close the file";
constexpr char kEditorLoseText[] = " and lose the changes";

// A file checked so far: its identity and its path, for the same-file test of outputs.
struct TCheckedFile
{
    TFileIdentity identity; // the file as gIsSameFile compares it
    CStringU path;          // absolute path
    bool isOutput;          // an output of the setup
};

// What one check run knows: the run mode's rules and the files checked so far.
struct TCheckRun
{
    IRunFileAccess& files;
    IEditorDocuments& documents;
    bool isInteractive;                // run mode 0: messages and the overwrite question
    bool overwrite;                    // existing outputs are overwritten without a question
    std::vector<TCheckedFile> checked; // the setup file and the used files of the kinds before
    TUiText reason;                    // why the run does not start

    // Shows the message in an interactive run only; it is the reason in every mode.
    void Tell(const TUiText& text)
    {
        reason = text;
        if (isInteractive)
            gMessageBox(text.Render(), kBoxOk | kBoxIconWarning);
    }
};

CStringU gErrnoText(int error)
{
    const CStringU text = gGetSystemErrorText(static_cast<std::uint32_t>(error));
    return text.IsEmpty() ? gFileExceptionText(1) : text;
}

bool gCheckInput(TCheckRun& run, const CStringU& path)
{
    CStringU reason;
    if (!run.files.CanRead(path, reason))
    {
        run.Tell(TUiText::Verbatim(path + "\n\n" + reason));
        return false;
    }
    run.checked.push_back({gFileIdentity(path), path, false});
    return true;
}

// The overwrite question of an existing output; the flattened netlists ask it in one text.
CStringU gOverwriteQuestion(int kind, const CStringU& path)
{
    if (kind == kSetupFileFlatLayout || kind == kSetupFileFlatSchematic)
        return gFormat(gTranslateU(kExistsOverwriteText), path) + "\n";
    return gTranslateU(kExistsText) + "\n" + gFormat(gTranslateU(kOverwriteText), path) + "\n";
}

CStringU gEditorQuestion(const CStringU& path, bool isModified)
{
    CStringU text = gFormat(CStringU(kEditorOpenText), path);
    if (isModified)
        text += kEditorModifiedText;
    text += kEditorCloseText;
    if (isModified)
        text += kEditorLoseText;
    return text + "?";
}

bool gCheckOutput(TCheckRun& run, int kind, const CStringU& path)
{
    const TFileIdentity identity = gFileIdentity(path);
    // NOTE: a device or a pipe may take any number of outputs; no input may be an output.
    const bool isShared = identity.exists && !identity.isRegular;
    for (const TCheckedFile& other : run.checked)
    {
        if ((!other.isOutput || !isShared) && gIsSameFile(identity, other.identity))
        {
            run.Tell(TUiText([path, other = other.path]
                             { return gFormat(gTranslateU(kSameFileText), path, other); }));
            return false;
        }
    }
    run.checked.push_back({identity, path, true});

    if (!run.overwrite && run.files.Exists(path) &&
        gMessageBox(gOverwriteQuestion(kind, path), kBoxOkCancel | kBoxIconWarning) != kAnswerOk)
        return false;

    CStringU reason;
    if (run.files.CanWrite(path, reason))
        return true;
    bool isModified = false;
    if (run.documents.FindOpenDocument(path, isModified))
    {
        // NOTE: asked in every run mode: only the user can let go of the editor's changes.
        if (!gAskYesNoBox(gEditorQuestion(path, isModified)))
            return false;
        run.documents.CloseDocument(path);
        return true;
    }
    run.Tell(TUiText::Verbatim(gFormat(CStringU(kCannotWriteText), path) + "\n\n" + reason));
    return false;
}

} // namespace

bool gIsSetupFileKindUsed(int kind, const TSetupFiles& files)
{
    switch (kind)
    {
    case kSetupFileLayout:
    case kSetupFileSchematic:
        return true;
    case kSetupFilePrematch:
        return files.prematchEnable != 0;
    case kSetupFileElementDesc:
        return files.elementDescEnable != 0;
    case kSetupFileOutput:
        return files.outputEnable != 0;
    case kSetupFileNodeList:
        return files.nodeElementListEnable != 0;
    case kSetupFileFlatLayout:
        return files.flatLayoutEnable != 0;
    case kSetupFileFlatSchematic:
        return files.flatSchematicEnable != 0;
    default:
        return false;
    }
}

bool gCheckRunFiles(const TSetup* setup, IRunFileAccess& files, IEditorDocuments& documents, TUiText* reason)
{
    if (setup == nullptr || !setup->files)
        return false;
    const TSetupFiles& section = *setup->files;
    const bool isInteractive = gRunMode == kRunModeInteractive;
    TCheckRun run{files, documents, isInteractive, !isInteractive || section.overwrite != 0, {}, {}};
    const CStringU folder(section.setupFolder);
    // NOTE: the setup file is no input of the run, but an output in its place would replace
    // the setup by the run's log.
    if (!setup->path.IsEmpty())
    {
        const CStringU setupPath = gMakeAbsolutePath(folder, setup->path);
        run.checked.push_back({gFileIdentity(setupPath), setupPath, false});
    }
    for (int kind = 0; kind < kSetupFileKindCount; ++kind)
    {
        if (!gIsSetupFileKindUsed(kind, section))
            continue;
        // NOTE: a netlist is checked where the run will read it, as the loader resolves it.
        const CStringU path = kind == kSetupFileLayout || kind == kSetupFileSchematic
                                  ? gNetlistFullPath(folder, gSetupFilePath(kind, section).GetRaw())
                                  : gMakeAbsolutePath(folder, gSetupFilePath(kind, section));
        const bool isPassed =
            kind < kSetupFileOutput ? gCheckInput(run, path) : gCheckOutput(run, kind, path);
        if (!isPassed)
        {
            if (reason)
                *reason = run.reason;
            return false;
        }
    }
    return true;
}

// ---- the file system ----

bool TRunFileAccess::CanRead(const CStringU& path, CStringU& errorText)
{
    // NOTE: a pipe or a device passes here; the run refuses it with its own message.
    const TFileToRead file = gOpenFileToRead(gGetUnixFileName(path));
    if (file.IsOpen() || file.state == TOpenToRead::kNotRegular)
        return true;
    errorText = gErrnoText(file.error);
    return false;
}

bool TRunFileAccess::Exists(const CStringU& path)
{
    const TEntryKind kind = gEntryKind(gGetUnixFileName(path));
    return kind != TEntryKind::kMissing && kind != TEntryKind::kFolder;
}

bool TRunFileAccess::CanWrite(const CStringU& path, CStringU& errorText)
{
    const CStringA native = gGetUnixFileName(path);
    // NOTE: a second pass only when the file appeared between the two tests of the first.
    for (int pass = 0; pass < 2; ++pass)
    {
        struct stat status;
        if (::stat(native.c_str(), &status) == 0)
        {
            if (S_ISDIR(status.st_mode))
            {
                errorText = gErrnoText(EISDIR);
                return false;
            }
            // NOTE: a device or a pipe is not opened for the test (a pipe would wait for a
            // reader); its permission decides.
            if (!S_ISREG(status.st_mode))
            {
                if (::access(native.c_str(), W_OK) == 0)
                    return true;
                errorText = gErrnoText(errno);
                return false;
            }
            const int fd = ::open(native.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
            {
                errorText = gErrnoText(errno);
                return false;
            }
            ::close(fd);
            return true;
        }
        if (errno != ENOENT)
        {
            errorText = gErrnoText(errno);
            return false;
        }
        const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close(fd);
            ::unlink(native.c_str());
            return true;
        }
        // Someone created the file in between: test it as an existing one.
        if (errno != EEXIST)
            break;
    }
    errorText = gErrnoText(errno);
    return false;
}
