// The folders of data the program comes with (translation catalogs, examples), found the
// same way in the build tree and in an installation.
#pragma once

#include "strings/CStringU.h"

// The folder of the name beside the program, else the installed share/zmc64/<name>, else
// <name> in the folder above the program's (a test program in the build tree). Empty when
// none exists.
CStringU gFindProgramDataFolder(const char* name);
// gFindProgramDataFolder, else <name> beside the program: where the data is looked for, and
// named when it is missing.
CStringU gProgramDataFolder(const char* name);
