// Loading the window application's library. See WindowLibrary.h.
#include "app/WindowLibrary.h"

#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

// The installed library's folder relative to the installed program's, from the build's
// install layout.
#if !defined(ZMC_WINDOW_LIBRARY_FOLDER)
#define ZMC_WINDOW_LIBRARY_FOLDER "../lib/zmc64"
#endif

namespace
{

const char16_t* const kTextLibraryMissing =
    u"__$$Translatable$$_zmc64: the window application cannot start: its library is missing "
    u"(neither %s nor %s exists). Install zmc64 again.\nTo compare without a window, give an engine command "
    u"line:\n"
    u"  zmc64 <layout_netlist> <schematic_netlist> [options]";
const char16_t* const kTextLibraryNotLoaded =
    u"__$$Translatable$$_zmc64: the window application cannot start: its library could not be loaded: %s\n"
    u"To compare without a window, give an engine command line:\n"
    u"  zmc64 <layout_netlist> <schematic_netlist> [options]";

// The paths where the library is looked for, in order: beside the program (the build
// folder), then the installation's library folder.
std::vector<std::string> gWindowLibraryCandidates()
{
    const std::string folder = gGetExecutableFolder().GetRaw();
    if (folder.empty())
        return {};
    const std::string base = folder.back() == '/' ? folder : folder + '/';
    return {base + kWindowLibraryFileName, base + ZMC_WINDOW_LIBRARY_FOLDER + '/' + kWindowLibraryFileName};
}

int gSayNotStarted(const CStringU& line)
{
    std::fprintf(stderr, "%s\n", line.GetUtf8());
    return 2;
}

// The entry of the library in the file; null when the file cannot be loaded or holds no entry,
// dlerror() then saying why.
TWindowEntry gLoadWindowEntry(const std::string& path)
{
    // NOTE: every reference is bound now, so that a library of another build fails here, with
    // the reference named, and never halfway through a window's life. Its symbols stay its
    // own: nothing else is ever bound to them.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    return reinterpret_cast<TWindowEntry>(::dlsym(library, kWindowEntryName));
}

} // namespace

int gRunWindowApplicationFromLibrary(int argc, char** argv, const TWindowStartPlan& plan)
{
    const std::vector<std::string> candidates = gWindowLibraryCandidates();
    const auto found =
        std::find_if(candidates.begin(), candidates.end(),
                     [](const std::string& candidate) { return ::access(candidate.c_str(), F_OK) == 0; });
    if (found == candidates.end())
    {
        const CStringU beside =
            candidates.empty() ? CStringU(kWindowLibraryFileName) : CStringU::FromRaw(candidates.front());
        const CStringU installed =
            candidates.empty() ? CStringU(ZMC_WINDOW_LIBRARY_FOLDER) : CStringU::FromRaw(candidates.back());
        return gSayNotStarted(gFormat(gTranslateU(kTextLibraryMissing), beside, installed));
    }
    const TWindowEntry entry = gLoadWindowEntry(*found);
    if (entry == nullptr)
        return gSayNotStarted(gFormat(gTranslateU(kTextLibraryNotLoaded), ::dlerror()));
    // NOTE: the library stays loaded to the end of the process: the window application's
    // objects and handlers live until exit.
    return entry(argc, argv, &plan);
}
