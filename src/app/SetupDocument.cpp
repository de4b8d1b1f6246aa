// The setup document's load, save, Save As choice and close question. Costs: those of the
// setup database; the Save As checks ask the file system about the chosen file only.
#include "app/SetupDocument.h"

#include "context/EngineUi.h"
#include "setup/SetupValidation.h"
#include "setup/VdbDatabase.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/TextFile.h"

#include <unistd.h>

namespace
{

constexpr char16_t kOpenFailedText[] = u"__$$Translatable$$_Failed to open document.";
constexpr char16_t kSetupFilesText[] = u"__$$Translatable$$_Verification Database Files";
constexpr char16_t kAllFilesText[] = u"__$$Translatable$$_All Files";
constexpr char16_t kSaveAsTitle[] = u"__$$Translatable$$_Save As";
constexpr char16_t kInvalidCharText[] = u"__$$Translatable$$_Invalid character found in filename.\n\n";
constexpr char16_t kAvoidCharsText[] = u"__$$Translatable$$_Please avoid using the following characters:";
constexpr char kCharListText[] = "\n\n\t  ' # % ; / '";
constexpr char16_t kExistsText[] = u"__$$Translatable$$_\n\nFile already exists. Overwrite?";
constexpr char16_t kAccessDeniedText[] = u"__$$Translatable$$_Access to file %s denied.";
constexpr char16_t kAnotherNameText[] = u"__$$Translatable$$_Save with another name?";
constexpr char16_t kRunningText[] = u"__$$Translatable$$_The iteration process is running. Results will be "
                                    u"lost\n\nDo you really want to quit?";

// The characters before which an untitled setup's title is cut.
constexpr char16_t kTitleStops[] = u" #%;/\\";

// A document path as the document keeps it: absolute, so that the setup folder is known.
CStringU gDocumentPath(const CStringU& path)
{
    return gIsAbsolutePath(path) ? path : gMakeAbsolutePath(gGetCurrentFolder(true), path);
}

// True when the existing file may be written by this process.
bool gMayWrite(const CStringU& path)
{
    return ::access(gGetUnixFileName(path).c_str(), W_OK) == 0;
}

} // namespace

bool gCheckSetupFileOpens(const CStringU& path)
{
    const CStringU fullPath = gDocumentPath(path);
    TTextFile probe;
    TFileException error;
    if (probe.Open(fullPath, TTextFile::modeRead | TTextFile::shareDenyNone, &error))
        return true;
    gMessageBox(gTranslateU(kOpenFailedText) + "\n\n" + fullPath + "\n" + error.GetErrorMessage(),
                kBoxOk | kBoxIconWarning);
    return false;
}

void TSetupDocument::New(TSetupViewLink* view)
{
    m_isModified = false;
    if (view)
        gLoadPagesFromSetup(m_setup, view->PageValues());
}

bool TSetupDocument::Open(const CStringU& path, TSetupViewLink* view)
{
    const CStringU fullPath = gDocumentPath(path);
    if (!gCheckSetupFileOpens(fullPath))
        return false;
    if (!view)
        return false;
    // NOTE: a setup that could not be read is not the user's edit: the document that failed
    // to load is closed without a question, and nothing is written over its file.
    if (!gVdbTransfer(fullPath, &m_setup, false, kVdbProgramVersion))
        return false;
    m_isModified = false;
    m_pathName = fullPath;
    m_setup.path = fullPath;
    m_setup.files->setupFolder = gGetFileDirectory(fullPath).ToWide();
    gLoadPagesFromSetup(m_setup, view->PageValues());
    return true;
}

bool TSetupDocument::OpenRecovered(const CStringU& file, const CStringU& originalPath, TSetupViewLink* view)
{
    if (!view)
        return false;
    m_isModified = true;
    if (!gVdbTransfer(file, &m_setup, false, kVdbProgramVersion))
        return false;
    // NOTE: the recovered file holds the names relative to its recovery folder; the
    // document's own folder is what the pages and the next save resolve them against.
    m_setup.files->setupFolder = gGetFileDirectory(file).ToWide();
    const CStringU fullPath = originalPath.IsEmpty() ? originalPath : gDocumentPath(originalPath);
    *m_setup.files =
        gRebasedFiles(*m_setup.files, fullPath.IsEmpty() ? fullPath : gGetFileDirectory(fullPath));
    m_pathName = fullPath;
    m_setup.path = fullPath;
    gLoadPagesFromSetup(m_setup, view->PageValues());
    return true;
}

bool TSetupDocument::Save(const CStringU& path, double version, TSetupViewLink* view)
{
    if (!view)
        return false;
    const CStringU fullPath = gDocumentPath(path);
    // NOTE: the record keeps its old setup folder until the database has written the file:
    // the database resolves the stored names against it and re-bases them on the new
    // folder, and only a completed save puts the new names and folder into the record.
    if (!gCheckPagesBeforeRun(*view, m_setup))
        return false;
    if (!gVdbTransfer(fullPath, &m_setup, true, version))
        return false;
    m_pathName = fullPath;
    m_setup.path = fullPath;
    m_isModified = false;
    // The file pages held the names in their old form; they take the re-based ones, or the
    // next copy into the record would write the old forms back against the new folder.
    gLoadFilePagesFromSetup(*m_setup.files, view->PageValues());
    view->ShowActivePage();
    return true;
}

bool TSetupDocument::CommitBeforeClose(TSetupViewLink* view)
{
    if (!m_isModified && view)
        view->LeaveActivePage();
    return m_isModified;
}

bool TSetupDocument::MayClose()
{
    if (!m_setup.runInProgress)
        return true;
    if (gMessageBox(gTranslateU(kRunningText), kBoxYesNo) == kAnswerYes)
        gCancelRun();
    return false;
}

CStringU gUntitledSetupName(const CStringU& title)
{
    const CStringW wide = title.ToWide();
    return CStringU(wide.substr(0, wide.find_first_of(kTitleStops)));
}

std::vector<TFileFilter> gSetupSaveFilters()
{
    const CStringU setupFiles = gTranslateU(kSetupFilesText);
    return {
        {setupFiles + " (*.vdb)", CStringU("*.vdb")},
        {setupFiles + " 10.x (*.vdb)", CStringU("*.vdb")},
        {setupFiles + " 9.x (*.vdb)", CStringU("*.vdb")},
        {gTranslateU(kAllFilesText) + " (*.*)", CStringU("*.*")},
    };
}

double gVersionOfSaveFilter(int filterIndex)
{
    switch (filterIndex)
    {
    case 2:
        return kVdbVersion10;
    case 3:
        return kVdbVersion9;
    default:
        return kVdbProgramVersion;
    }
}

namespace
{

// What the questions before a chosen file is written decided.
enum class TReplaceAnswer
{
    kWrite,         // the file does not exist, or may be replaced
    kChooseAnother, // show the Save As dialog again
    kGiveUp,        // save nothing
};

// The questions Save As asks about a chosen file that exists: replace it, and, when it may
// not be written, whether to choose another name.
TReplaceAnswer gAskBeforeReplacing(const CStringU& path)
{
    if (!gFileExists(path))
        return TReplaceAnswer::kWrite;
    if (gMessageBox(path + gTranslateU(kExistsText), kBoxYesNo) != kAnswerYes)
        return TReplaceAnswer::kChooseAnother;
    if (gMayWrite(path))
        return TReplaceAnswer::kWrite;
    const CStringU denied = gFormat(gTranslateU(kAccessDeniedText), path);
    if (gMessageBox(gFormat(CStringU("%s\n%s"), denied, gTranslateU(kAnotherNameText)),
                    kBoxYesNo | kBoxIconError) != kAnswerYes)
        return TReplaceAnswer::kGiveUp;
    return TReplaceAnswer::kChooseAnother;
}

} // namespace

std::optional<TSaveAsTarget> gChooseSaveAsTarget(const CStringU& proposed)
{
    TFileDialogRequest request;
    request.title = gTranslateU(kSaveAsTitle);
    request.filter = gFilterText(gSetupSaveFilters());
    // NOTE: the file dialog does not ask about an existing file: the question below does,
    // after the name has its extension.
    request.askBeforeReplacing = false;
    CStringU shown = proposed;
    for (;;)
    {
        request.folder = gGetFileDirectory(shown);
        request.fileName = gGetFileName(shown);
        CStringU chosen;
        if (!gFileChooser().ChooseSaveFile(request, chosen) || chosen.IsEmpty())
            return std::nullopt;
        // NOTE: '/' separates folders here; only the characters that break a command line or
        // a batch file, and those no file name may hold, are refused.
        if (gHasInvalidNameChar(chosen))
        {
            gMessageBox(gTranslateU(kInvalidCharText) + gTranslateU(kAvoidCharsText) + kCharListText, kBoxOk);
            return std::nullopt;
        }
        const CStringU path = gEnsureFileExtension(chosen, CStringU("vdb"));
        shown = path;
        switch (gAskBeforeReplacing(path))
        {
        case TReplaceAnswer::kWrite:
            return TSaveAsTarget{path, gVersionOfSaveFilter(request.filterIndex)};
        case TReplaceAnswer::kChooseAnother:
            continue;
        default:
            return std::nullopt;
        }
    }
}

std::optional<TSaveAsTarget> gChooseRecoveredSaveTarget(const CStringU& path)
{
    switch (gAskBeforeReplacing(path))
    {
    case TReplaceAnswer::kWrite:
        return TSaveAsTarget{path, kVdbProgramVersion};
    case TReplaceAnswer::kChooseAnother:
        return gChooseSaveAsTarget(path);
    default:
        return std::nullopt;
    }
}
