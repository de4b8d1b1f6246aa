// The example comparisons that come with the program: setups (.vdb) over small netlists in
// the program's "examples" folder. The examples dialog copies them into a folder of the
// user's, from where a setup opens and runs at once: the setups name their netlists relative
// to their own folder, so a copy works wherever it is put.
#pragma once

#include "strings/CStringU.h"

#include <vector>

// The bundled examples: "examples" beside the program, else the installed
// share/zmc64/examples, else "examples" in the folder above the program's (a test program
// in the build tree). Empty when none exists.
CStringU gBundledExamplesFolder();
// The folder the dialog proposes: "zmc64-examples" in the user's home folder.
CStringU gDefaultExamplesTarget();

// The names of the regular files in the folder, sorted.
std::vector<CStringU> gExampleFiles(const CStringU& folder);
// The names of the files the copy would replace: present in the target with other contents.
std::vector<CStringU> gExampleConflicts(const CStringU& source, const CStringU& target);

// What a copy did.
struct TExampleCopy
{
    std::vector<CStringU> setups; // full paths of the copied setups (.vdb), sorted
    CStringU failedFile;          // the file that could not be copied, empty when all were
};
// Makes the target folder (and its parents) when missing and copies every file of the
// source into it, replacing files of the same name; stops at the first file that fails.
// False when the folder cannot be made or a file fails.
bool gCopyExamples(const CStringU& source, const CStringU& target, TExampleCopy& result);

// Whether the dialog shows when the splash closes (stored as "ShowExamplesAtStart" under
// "Software\Quenby EDA\ZMC\General"; shown when nothing is stored).
bool gIsExamplesDialogAtStart();
void gSetExamplesDialogAtStart(bool isShown);
