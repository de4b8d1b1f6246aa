// Finding the program's data folders.
#include "app/ProgramData.h"

#include "util/FileSystem.h"
#include "util/Path.h"

#include <string>

// Finds data folders relative to the executable, not the working directory: the first existing
// candidate wins, and gProgramDataFolder replaces an empty result with the path beside the
// program, which the search has just found missing.
CStringU gFindProgramDataFolder(const char* name)
{
    const CStringU program = gGetExecutableFolder();
    const std::string base(name);
    for (const std::string& relative : {base, "../share/zmc64/" + base, "../" + base})
    {
        const CStringU folder = gMakeAbsolutePath(program, CStringU(relative.c_str()));
        if (gFolderExists(folder))
            return folder;
    }
    return CStringU();
}

CStringU gProgramDataFolder(const char* name)
{
    const CStringU folder = gFindProgramDataFolder(name);
    return folder.IsEmpty() ? gMakeAbsolutePath(gGetExecutableFolder(), CStringU(name)) : folder;
}
