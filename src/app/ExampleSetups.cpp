// Finding and copying the bundled example setups.
#include "app/ExampleSetups.h"

#include "app/ProgramData.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/Registry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// Lists, compares and copies the files of one folder into another, and keeps the switch that shows
// the dialog at start. The conflict check and the copy both walk the list from gExampleFiles, so
// they agree on what counts as an example. The copy does not run the conflict check itself: a
// caller that wants to ask before files are replaced calls gExampleConflicts first.
const char16_t* const kGeneralKey = u"Software\\Quenby EDA\\ZMC\\General";
const char16_t* const kAtStartValue = u"ShowExamplesAtStart";
// No example is this large; a bigger file in the folder is not copied whole into memory.
constexpr std::int64_t kExampleSizeLimit = 64 * 1024 * 1024;

fs::path gPathOf(const CStringU& path)
{
    return fs::path(std::string(path.GetUtf8()));
}

// A file that cannot be read, or is refused for its size, counts as different, so it is reported
// as a conflict rather than passed over.
bool gSameContents(const fs::path& a, const fs::path& b)
{
    std::string left;
    std::string right;
    return gReadWholeFile(a.string(), left, kExampleSizeLimit) == TReadResult::kRead &&
           gReadWholeFile(b.string(), right, kExampleSizeLimit) == TReadResult::kRead && left == right;
}

} // namespace

CStringU gBundledExamplesFolder()
{
    return gFindProgramDataFolder("examples");
}

CStringU gDefaultExamplesTarget()
{
    // An unset and an empty HOME both lead to /tmp.
    const char* home = std::getenv("HOME");
    return gMakeAbsolutePath(CStringU(home && *home ? home : "/tmp"), CStringU("zmc64-examples"));
}

// Subfolders are left out and not entered. A folder that cannot be opened gives an empty list. The
// sort is needed because a directory is walked in no set order.
std::vector<CStringU> gExampleFiles(const CStringU& folder)
{
    std::vector<CStringU> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(gPathOf(folder), error))
        if (entry.is_regular_file(error))
            files.push_back(CStringU(entry.path().filename().string().c_str()));
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<CStringU> gExampleConflicts(const CStringU& source, const CStringU& target)
{
    std::vector<CStringU> conflicts;
    std::error_code error;
    for (const CStringU& name : gExampleFiles(source))
    {
        const fs::path existing = gPathOf(target) / name.GetUtf8();
        if (fs::exists(existing, error) && !gSameContents(gPathOf(source) / name.GetUtf8(), existing))
            conflicts.push_back(name);
    }
    return conflicts;
}

bool gCopyExamples(const CStringU& source, const CStringU& target, TExampleCopy& result)
{
    result = TExampleCopy();
    std::error_code error;
    const fs::path folder = gPathOf(target);
    fs::create_directories(folder, error);
    // create_directories also returns false when the folder already exists, so the error code and
    // the folder itself are checked instead of its result.
    if (error || !fs::is_directory(folder, error))
    {
        result.failedFile = target;
        return false;
    }
    for (const CStringU& name : gExampleFiles(source))
    {
        const fs::path to = folder / name.GetUtf8();
        // NOTE: the copy goes to a temporary name first and replaces the old file by a
        // rename, so a copy that fails half-way never leaves a cut-off example behind.
        const fs::path temporary = folder / (std::string(".") + name.GetUtf8() + ".part");
        // For "a.vdb" the copy is written to ".a.vdb.part" in the target folder itself, which
        // keeps the rename within one folder.
        fs::copy_file(gPathOf(source) / name.GetUtf8(), temporary, fs::copy_options::overwrite_existing,
                      error);
        if (!error)
            fs::rename(temporary, to, error);
        if (error)
        {
            // This call overwrites the error code, which is harmless as the failure is already
            // decided. Files copied in earlier rounds stay in place.
            fs::remove(temporary, error);
            result.failedFile = CStringU(to.string().c_str());
            return false;
        }
        // The extension is compared without its dot and in any letter case, so "Demo.VDB" is
        // listed too.
        if (gGetFileExtension(name).CompareNoCaseW(u"vdb") == 0)
            result.setups.push_back(CStringU(to.string().c_str()));
    }
    return true;
}

bool gIsExamplesDialogAtStart()
{
    // The preset 1 is the answer when nothing is stored; any stored number but 0 also means shown.
    std::uint32_t value = 1;
    gRegReadDwordOrQword(kRegCurrentUser, kGeneralKey, kAtStartValue, value);
    return value != 0;
}

void gSetExamplesDialogAtStart(bool isShown)
{
    gRegWriteDword(kRegCurrentUser, kGeneralKey, kAtStartValue, std::uint32_t(isShown ? 1 : 0));
}
