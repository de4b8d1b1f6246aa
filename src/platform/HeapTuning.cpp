// The C library heap's settings. See HeapTuning.h.
#include "platform/HeapTuning.h"

#include "platform/AddressSanitizer.h"

// NOTE: <cstdlib> brings in the C library's own feature header, which defines __GLIBC__;
// without a system header before the test below, the test is always false and the tuning
// silently does nothing.
#include <cstdlib>

#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#include <malloc.h>
#include <unistd.h>
#endif

namespace
{

constexpr const char* kHugePageTunable = "glibc.malloc.hugetlb";
constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
// Set for the program started again: the caller's own GLIBC_TUNABLES after a '+', or '-'
// when the caller had none.
constexpr const char* kOwnTunablesVariable = "ZMC_OWN_GLIBC_TUNABLES";

bool gIsRestarted = false; // this process is the start again of gRestartWithHugePageHeap

// The text of a small system file, or empty.
std::string gReadSystemFile(const char* path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path, "r"))
    {
        char buffer[256];
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
        text.assign(buffer, count);
        std::fclose(file);
    }
    return text;
}

} // namespace

std::string gHugePageTunables(const char* current, std::string_view systemMode)
{
    if (systemMode.find("[madvise]") == std::string_view::npos)
        return {};
    const std::string given = current != nullptr ? current : "";
    if (given.find(kHugePageTunable) != std::string::npos)
        return {};
    std::string tunables = given;
    if (!tunables.empty())
        tunables += ':';
    return tunables.append(kHugePageTunable).append("=1");
}

bool gRestoreOwnTunables()
{
    const char* own = std::getenv(kOwnTunablesVariable);
    if (own == nullptr)
        return gIsRestarted;
    if (own[0] == '+')
        setenv(kTunablesVariable, own + 1, 1);
    else
        unsetenv(kTunablesVariable);
    unsetenv(kOwnTunablesVariable);
    gIsRestarted = true;
    return true;
}

void gRestartWithHugePageHeap(char** argv)
{
    if (gRestoreOwnTunables())
        return;
#if defined(__GLIBC__) && !defined(ZMC_ADDRESS_SANITIZER)
    // NOTE: the setting came with version 2.35; an older library would start again for
    // nothing.
    int major = 0;
    int minor = 0;
    if (std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor) != 2 || major * 1000 + minor < 2035)
        return;
    // NOTE: under Valgrind (whose preload the environment names) the program started again
    // would run outside the tool: a profile or a memory check would see only the restart.
    if (const char* preload = std::getenv("LD_PRELOAD");
        preload != nullptr && std::strstr(preload, "vgpreload"))
        return;
    const char* current = std::getenv(kTunablesVariable);
    const std::string tunables =
        gHugePageTunables(current, gReadSystemFile("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (tunables.empty())
        return;
    const std::string own = current != nullptr ? std::string("+") + current : std::string("-");
    if (setenv(kOwnTunablesVariable, own.c_str(), 1) != 0 ||
        setenv(kTunablesVariable, tunables.c_str(), 1) != 0)
    {
        unsetenv(kOwnTunablesVariable);
        return;
    }
    execv("/proc/self/exe", argv);
    // The program goes on as it started, and leaves the environment as it found it.
    gRestoreOwnTunables();
    gIsRestarted = false;
#else
    (void)argv;
#endif
}

void gTuneHeapForLargeModels()
{
#if defined(__GLIBC__)
    // NOTE: 0 turns off the "fast bins" of small freed blocks; the per-thread cache of a few
    // blocks of each size stays, so a free followed by an allocation of the same size costs
    // what it did.
    mallopt(M_MXFAST, 0);
#endif
}
