// The stored recent-file list.
#include "app/RecentFiles.h"

#include "strings/Format.h"
#include "util/Registry.h"

namespace
{

// Value names count from 1, while the vectors count from 0: files[0] is stored as "File1".
CStringW gEntryName(int n)
{
    return gFormatWide(CStringU("File%d"), n);
}

} // namespace

std::vector<CStringU> gReadRecentFiles()
{
    std::vector<CStringU> files;
    for (int n = 1; n <= kRecentFileCount; ++n)
    {
        CStringW path;
        // The first gap ends the list: with File1 and File3 stored but no File2, only File1 is
        // returned.
        if (!gRegReadString(kRegCurrentUser, kRecentFileKey, gEntryName(n).c_str(), &path) || path.empty())
            break;
        files.emplace_back(path);
    }
    return files;
}

bool gWriteRecentFiles(const std::vector<CStringU>& files)
{
    bool ok = true;
    for (int n = 1; n <= kRecentFileCount; ++n)
    {
        const CStringW name = gEntryName(n);
        // Three paths fill File1 to File3, then File4 to File8 are deleted where present. Each
        // call stands before "&& ok", so an earlier failure never skips the remaining entries.
        if (n <= static_cast<int>(files.size()))
            ok = gRegWriteString(kRegCurrentUser, kRecentFileKey, name.c_str(),
                                 files[n - 1].ToWide().c_str()) &&
                 ok;
        else if (gRegValueExists(kRegCurrentUser, kRecentFileKey, name.c_str()))
            ok = gRegDeleteValue(kRegCurrentUser, kRecentFileKey, name.c_str()) && ok;
    }
    return ok;
}
