// The Export Batch File command of a setup view: the setup's engine command line written into
// a file from which it runs later without the window.
//
// What is offered is a POSIX shell script, the form this system runs: a name ending in ".sh"
// (or any name with the shell-script filter, which comes first) receives a "#!/bin/sh"
// line (unless it is appended to a file that has lines already), the setup's path as a
// comment (none for a setup never saved), and the engine command line with every argument
// quoted for sh, with LF line ends, and the file is made executable. The command line
// calls the program by the path of the program that runs the window, so that it runs the
// same program from wherever it is started, and names every file by its absolute path: a
// setup never saved whose files are named relative to no folder is not exported as a
// script, as it is not run (the setup's "Unable to resolve path" message). For a setup that runs
// on Windows, a name ending in ".bat" (or any name with the batch-file filter) receives the
// batch lines with CR LF line ends instead: the "REM" line with the setup's path, the
// "chcp" line and the "start /w" command line. An existing file may be overwritten or
// appended to, or the export cancelled.
//
// Both forms are written in UTF-8 (the batch file's "chcp" line says 65001), so that no
// character of a path is lost; appending to a file that announces another encoding by its
// byte-order mark keeps that encoding.
#pragma once

#include "app/SetupViewLink.h"
#include "setup/Setup.h"
#include "setupui/PageFileNames.h"
#include "util/TextFile.h"

#include <vector>

// The form of an exported file.
enum TBatchForm : int
{
    kBatchFileForm = 0,   // Windows batch file
    kShellScriptForm = 1, // POSIX shell script
};

// The file an export writes and its form.
struct TBatchTarget
{
    CStringU path;
    TBatchForm form = kBatchFileForm;
};

// How an export ended.
enum TBatchExportResult : int
{
    kBatchExportWritten = 0,   // the file was written
    kBatchExportCancelled = 1, // the user cancelled: nothing written
    kBatchExportInvalid = 2,   // the setup's file names are not valid: nothing written
    kBatchExportFailed = 3,    // the file could not be opened or written (the user was told)
};

// The filters of the export dialog: shell scripts, then batch files.
std::vector<TFileFilter> gBatchExportFilters();
// The name the export dialog proposes: the setup's path, or for an untitled setup its cut
// title, with the extension "sh".
CStringU gProposedBatchName(const CStringU& pathName, const CStringU& title);
// The file written for the name chosen with the filter (from 1): a name ending in "sh" is a
// shell script and one ending in "bat" a batch file, whatever the filter; any other name
// takes the extension of the filter's form (the first filter, or none chosen: a shell
// script).
TBatchTarget gBatchExportTarget(const CStringU& chosen, int filterIndex);

// An argument as the shell reads it back unchanged: between single quotes, each single quote
// of it written as '\''. The pair of double quotes that encloses a path or cell in the
// argument vector is dropped first, as a command prompt drops it from a batch line.
CStringU gShellArgument(const CStringW& entry);

// The program an exported command line calls: the running executable (its absolute path,
// the installed program's when that is what runs); "zmc64" when it cannot be found.
CStringU gBatchProgramPath();

// Writes the shell-script form of the setup with LF line ends at the file's position:
// "#!/bin/sh" when the file is empty, "# " and the setup's path (line breaks turned into
// blanks) when it has one, and the engine command line with programPath in place of its
// program name. Without a complete record the command line is left out.
void gWriteShellScriptLines(const TSetup& setup, TTextFile& file, const CStringU& programPath);

// The whole command: the active page's leave (its result is not used), the partial
// validation (for a shell script also: no relative name without a setup folder), the
// dialog, the question for an existing file, and the writing; a script calls programPath.
// The dialog and the boxes go through the prompt and file-chooser services.
TBatchExportResult gExportBatchFile(TSetup& setup, const CStringU& pathName, const CStringU& title,
                                    TSetupViewLink& view, const CStringU& programPath = gBatchProgramPath());
