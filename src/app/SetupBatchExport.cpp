// Export Batch File: target, question, and the batch or shell-script form. Costs: building
// the argument vector once and writing a few lines.
#include "app/SetupBatchExport.h"

#include "app/SetupDocument.h"
#include "context/EngineUi.h"
#include "setup/SetupValidation.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <sys/stat.h>

namespace
{

constexpr char16_t kBatchFilesText[] = u"__$$Translatable$$_Batch Files";
constexpr char16_t kShellScriptsText[] = u"__$$Translatable$$_Shell Scripts";
constexpr char16_t kExportTitle[] = u"__$$Translatable$$_Export Batch File as";
constexpr char16_t kExistsCaption[] = u"__$$Translatable$$_Batch File Already Exists";
constexpr char16_t kExistsText[] = u"__$$Translatable$$_File already exists:";
constexpr char16_t kWhatToDoText[] = u"__$$Translatable$$_What would you like to do?";
constexpr char16_t kOverwriteText[] = u"__$$Translatable$$_Overwrite";
constexpr char16_t kAppendText[] = u"__$$Translatable$$_Append To";
constexpr char16_t kCancelText[] = u"__$$Translatable$$_Cancel";
constexpr char16_t kCannotOpenText[] = u"__$$Translatable$$_Could not open file for writing:\n\n%s";
constexpr char16_t kCannotWriteText[] = u"__$$Translatable$$_Could not write file:\n\n%s";

// The buttons of the existing-file question, in order.
enum TExistingFileChoice : int
{
    kChoiceOverwrite = 0,
    kChoiceAppend = 1,
};

// Adds the execute permission wherever the file may be read.
void gMakeExecutable(const CStringU& path)
{
    const CStringA native = gGetUnixFileName(path);
    struct stat status;
    if (::stat(native.c_str(), &status) == 0)
        ::chmod(native.c_str(), (status.st_mode & 07777) | ((status.st_mode & 0444) >> 2));
}

// The line remark of a shell script: the path on one line.
CStringU gRemarkPath(const CStringU& path)
{
    CStringU text = path;
    text.Replace(u'\r', u' ');
    text.Replace(u'\n', u' ');
    return text;
}

} // namespace

std::vector<TFileFilter> gBatchExportFilters()
{
    return {gFileFilter(kShellScriptsText, "*.sh"), gFileFilter(kBatchFilesText, "*.bat")};
}

CStringU gProposedBatchName(const CStringU& pathName, const CStringU& title)
{
    return gSetFileExtension(pathName.IsEmpty() ? gUntitledSetupName(title) : pathName, CStringU("sh"));
}

TBatchTarget gBatchExportTarget(const CStringU& chosen, int filterIndex)
{
    const CStringU extension = gGetFileExtension(chosen);
    if (extension.CompareNoCase(CStringU("sh")) == 0)
        return {chosen, kShellScriptForm};
    if (extension.CompareNoCase(CStringU("bat")) == 0)
        return {chosen, kBatchFileForm};
    if (filterIndex == 2)
        return {gSetFileExtension(chosen, CStringU("bat")), kBatchFileForm};
    return {gSetFileExtension(chosen, CStringU("sh")), kShellScriptForm};
}

CStringU gShellArgument(const CStringW& entry)
{
    const bool isQuoted = entry.size() >= 2 && entry.front() == u'"' && entry.back() == u'"';
    const CStringW bare = isQuoted ? entry.substr(1, entry.size() - 2) : entry;
    CStringW quoted = u"'";
    for (char16_t c : bare)
    {
        if (c == u'\'')
            quoted += u"'\\''";
        else
            quoted += c;
    }
    quoted += u'\'';
    return CStringU(quoted);
}

CStringU gBatchProgramPath()
{
    const CStringU path = gGetProgramFileName();
    return path.IsEmpty() ? CStringU("zmc64") : path;
}

void gWriteShellScriptLines(const TSetup& setup, TTextFile& file, const CStringU& programPath)
{
    file.SetCrLfLineEnds(false);
    // NOTE: a script appended to one exported earlier stays one script: its interpreter
    // line belongs at the top of the file only.
    if (file.GetLength() == 0)
        file.WriteString(CStringU("#!/bin/sh\n"));
    if (!setup.path.IsEmpty())
        file.WriteString(CStringU("# ") + gRemarkPath(setup.path) + "\n");
    TArgumentVector args;
    if (!setup.BuildCommandArgs(args))
        return;
    // NOTE: a bare "zmc64" is found only when the program is installed on the PATH; the
    // window's own program is the one whose run the script repeats.
    args[0] = programPath.ToWide();
    CStringU line;
    for (const CStringW& arg : args)
    {
        if (!line.IsEmpty())
            line += " ";
        line += gShellArgument(arg);
    }
    file.WriteString(line + "\n");
}

TBatchExportResult gExportBatchFile(TSetup& setup, const CStringU& pathName, const CStringU& title,
                                    TSetupViewLink& view, const CStringU& programPath)
{
    view.LeaveActivePage();
    if (!setup.HasSections() || !setup.Validate(false))
        return kBatchExportInvalid;
    TFileDialogRequest request;
    request.title = gTranslateU(kExportTitle);
    request.filter = gFilterText(gBatchExportFilters());
    const CStringU proposed = gProposedBatchName(pathName, title);
    request.folder = gGetFileDirectory(proposed);
    request.fileName = gGetFileName(proposed);
    // NOTE: an existing file may be appended to, which the question below offers; the
    // dialog's own question could only replace it.
    request.askBeforeReplacing = false;
    CStringU chosen;
    if (!gFileChooser().ChooseSaveFile(request, chosen) || chosen.IsEmpty())
        return kBatchExportCancelled;
    const TBatchTarget target = gBatchExportTarget(chosen, request.filterIndex);
    // NOTE: a script runs in whatever folder its user is in; a relative name of a setup that
    // has no folder would name a file there, which the window never runs (its Run refuses the
    // setup with this message).
    if (target.form == kShellScriptForm)
    {
        if (const TSetupFinding finding = gCheckSetupFiles(setup, true); finding.code == kSetupUnresolvable)
        {
            gShowMessage(gSetupProblemText(finding));
            return kBatchExportInvalid;
        }
    }

    unsigned mode = TTextFile::modeCreate | TTextFile::modeWrite;
    if (gFileExists(target.path))
    {
        const CStringU question = gFormat(CStringU("%s\n%s\n\n%s"), gTranslateU(kExistsText), target.path,
                                          gTranslateU(kWhatToDoText));
        const int choice = gPrompts().ChooseButton(
            question, gTranslateU(kExistsCaption), kBoxIconWarning,
            {gTranslateU(kOverwriteText), gTranslateU(kAppendText), gTranslateU(kCancelText)});
        if (choice == kChoiceAppend)
            mode |= TTextFile::modeNoTruncate;
        else if (choice != kChoiceOverwrite)
            return kBatchExportCancelled;
    }

    TTextFile file;
    TFileException error;
    if (!file.Open(target.path, mode, &error))
    {
        gMessageBox(gFormat(gTranslateU(kCannotOpenText), error.GetErrorMessage()), kBoxOk);
        return kBatchExportFailed;
    }
    const TWaitCursorGuard waitCursor;
    // A file without a byte-order mark (new, or written by an earlier export) is written in
    // UTF-8; one that announces its encoding keeps it.
    if (file.GetEncoding() == kTextAnsi)
        file.SetEncoding(kTextUtf8);
    file.Seek(0, TTextFile::end);
    if (target.form == kShellScriptForm)
        gWriteShellScriptLines(setup, file, programPath);
    else
        setup.WriteBatchLines(file);
    file.Close();
    // NOTE: a write that failed (a full disk) is no export; the user is told rather than
    // left with a cut file and no word.
    if (!file.GetErrorText().IsEmpty())
    {
        gMessageBox(gFormat(gTranslateU(kCannotWriteText), file.GetErrorText()), kBoxOk);
        return kBatchExportFailed;
    }
    if (target.form == kShellScriptForm)
        gMakeExecutable(target.path);
    return kBatchExportWritten;
}
