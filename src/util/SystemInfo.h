// System and build information: the product version text, the build stamp, whether the
// program runs on a Wine display, and texts that describe the machine (operating system,
// processor, memory, administrator rights).
//
// The rest of the system uses the version text, the build date and the Wine test; the other
// texts serve about and support texts. They come from uname, /proc and, on x86, the
// processor's own identification (CPUID). Nothing here throws: a source that cannot be read
// gives zeros, empty texts or the failure code stated with the function. Each call reads
// its source afresh except the cached ones, which say so.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>

// The product version, the same whatever the build date.
inline constexpr const char16_t* kProductVersion = u"2019.2";

// The product version text (kProductVersion).
CStringW gGetVersionString();

// True when the display belongs to Wine. Computed once per process; on Linux there is no
// Wine display, so the answer is false and callers take their native branch.
bool gIsWineDisplay();

// ---- records ----

// Memory figures in bytes, from /proc/meminfo. The "page file" figures are memory and swap
// together, as much as a process can commit.
struct TMemoryStatus
{
    std::uint64_t totalPhysical = 0;     // installed memory (MemTotal)
    std::uint64_t availablePhysical = 0; // memory free for new use (MemAvailable, else MemFree)
    std::uint64_t totalPageFile = 0;     // memory and swap (MemTotal + SwapTotal)
    std::uint64_t availablePageFile = 0; // available memory and free swap
};

// The running kernel, from uname.
struct TOsVersionInfo
{
    std::uint32_t majorVersion = 0; // first number of the release ("6" of "6.1.0-18-amd64")
    std::uint32_t minorVersion = 0; // second number of the release
    std::uint32_t buildNumber = 0;  // third number of the release, 0 when it has none
    CStringU systemName;            // "Linux"
    CStringU release;               // "6.1.0-18-amd64"
    CStringU version;               // "#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)"
};

// The machine, from uname and the C library.
struct TSystemInfo
{
    CStringU machine;                 // hardware name: "x86_64", "aarch64"
    std::uint32_t processorCount = 0; // logical processors online
    std::uint32_t pageSize = 0;       // bytes of a memory page
};

// Where the build stamp texts are.
struct TBuildDateTime
{
    const char* date = nullptr; // "Mmm dd yyyy"; static text
    const char* time = nullptr; // "hh:mm:ss"; static text
};

// The process-wide build record, filled before the program's main function runs and only
// read afterwards.
struct TBuildInfo
{
    CStringW label;             // empty; nothing fills it
    const char* buildDate;      // "Mmm dd yyyy" (day with a leading blank below 10), at build time
    const char* buildTime;      // "hh:mm:ss", at build time
    TMemoryStatus memoryStatus; // zero; gGetMemoryStatus fills a caller's record on request
    TOsVersionInfo osVersion;   // filled at start-up
    TSystemInfo systemInfo;     // filled at start-up
};

extern TBuildInfo gBuildInfo;
// The address of gBuildInfo.
TBuildInfo* gGetBuildInfo();

// ---- build stamp ----

// The month of a build-date text ("Mmm dd yyyy") as two digits "01" to "12"; "--" for an
// unknown month, a null or too short text.
void gGetBuildMonthDigits(const char* date, char (&digits)[2]);
// "yyyymmdd." from a build-date text: year, month digits, day with its leading blank made
// '0', and a point. Empty when the text is null or shorter than "Mmm dd yyyy".
CStringW gGetBuildDateStamp(const char* date);
// Stores the addresses of the build date and time texts.
void gGetBuildDateTime(TBuildDateTime& stamp);

// ---- memory ----

// Fills the record from /proc/meminfo; figures that cannot be read stay 0.
void gGetMemoryStatus(TMemoryStatus& status);
// The record's figures in KB (bytes shifted right by 10).
std::uint64_t gGetTotalPhysicalKB(const TMemoryStatus& status);
std::uint64_t gGetAvailablePhysicalKB(const TMemoryStatus& status);
std::uint64_t gGetTotalPageFileKB(const TMemoryStatus& status);
std::uint64_t gGetAvailablePageFileKB(const TMemoryStatus& status);

// The bytes of memory the process can still be given, as far as the system tells: the least
// of the memory and swap available (MemAvailable and SwapFree of /proc/meminfo), the room
// left under the process's address-space and data limits (RLIMIT_AS and RLIMIT_DATA, less
// what it uses of them now) and under the memory limits of its control groups and those above
// them (cgroup v2, or the memory controller of cgroup v1), less what the groups use beside
// their page cache. UINT64_MAX when none can be read.
std::uint64_t gGetMemoryAvailableToProcess();

// ---- operating system ----

// Fills the record from uname; false (record reset) when uname fails.
bool gGetOsVersionInfo(TOsVersionInfo& info);
// Fills the record from uname and the C library.
void gGetSystemInfo(TSystemInfo& info);
// The major version with "%i".
CStringW gGetOsMajorText(const TOsVersionInfo& info);
// The minor version with "%i", with a '0' in front below 10 ("02", "10").
CStringW gGetOsMinorText(const TOsVersionInfo& info);
// The low 16 bits of the build number with "%d".
CStringW gGetOsBuildText(const TOsVersionInfo& info);
// The record's hardware name ("x86_64").
CStringW gGetProcessorText(const TSystemInfo& info);
// The full operating-system name: system name, release, "(" version ")" and ", " hardware
// name, as "Linux 6.1.0-18-amd64 (#1 SMP ...), x86_64". When uname fails, the text of the
// system error.
CStringW gGetOsDisplayName();
// "Linux" on a Wine display, else gGetOsDisplayName; computed once, a copy returned.
CStringW gGetOsNameCached();

// ---- processor ----

// What gGetProcessorCounts found.
enum TeProcessorCounts : int
{
    kProcessorsOneCoreShared = 1, // one core with more logical processors than cores
    kProcessorsOneCore = 4,       // one core, one logical processor each
    kProcessorsManyCores = 5,     // several cores, one logical processor each
    kProcessorsManyShared = 6,    // several cores with more logical processors than cores
    kProcessorsUnknown = 8,       // the processor list could not be read
};

struct TProcessorCounts
{
    std::uint32_t logical = 1;  // logical processors (hardware threads)
    std::uint32_t cores = 1;    // physical cores
    std::uint32_t packages = 1; // processor packages (sockets)
};

// Counts the processors of /proc/cpuinfo. Each count starts at 1 and is replaced only on
// success. Returns the kind found, kProcessorsUnknown when the list cannot be read.
int gGetProcessorCounts(TProcessorCounts& counts);
// The same from the text of a /proc/cpuinfo. Processors listed without "physical id" and
// "core id" count as a core each, in one package.
int gCountProcessors(const CStringA& cpuInfo, TProcessorCounts& counts);
// The number of set bits.
int gCountBits(std::uint64_t mask);

struct TProcessorFeatures
{
    TSystemInfo systemInfo;
    TOsVersionInfo osVersion;
    CStringW firstText;   // empty; nothing fills it
    CStringW secondText;  // empty; nothing fills it
    bool hasMmx = false;  // the processor has MMX (x86 only)
    bool hasSse2 = false; // the processor has SSE2 (x86 only)
};

// Fills the record: system and version records and the two feature flags.
void gGetProcessorFeatures(TProcessorFeatures& features);
// The processor's time-stamp counter; 0 on a processor without one we can read (not x86).
std::uint64_t gReadTimeStampCounter();
// Time-stamp counter ticks per second, measured over a sleep of 5 ms on the steady clock;
// 0 when there is no time-stamp counter.
std::uint64_t gMeasureCpuFrequency();
// The name of a processor model from the vendor's table ("GenuineIntel", or the table of the
// other x86 vendor for any other vendor); else "Family %d, Extendedfamily %d, Model %d,
// Extendedmodel %d" with the four numbers.
CStringW gGetProcessorModelName(const CStringA& vendor, int family, int extendedFamily, int model,
                                int extendedModel);
// x86: the 12-character vendor text, a blank and gGetProcessorModelName of the processor's
// own identification. Other processors: the "model name" of /proc/cpuinfo, else the
// hardware name.
CStringW gGetProcessorDescription();

// ---- the user ----

// True when the program runs with the rights of the system administrator (effective user
// root).
bool gIsUserAdmin();

// ---- small tests ----

// Stores the pointer through the destination when the destination is not null.
template <class T> void gStorePointer(T** destination, T* pointer)
{
    if (destination)
        *destination = pointer;
}
// True when every bit of the mask is set in the value.
inline bool gHasAllBits(std::uint64_t value, std::uint64_t mask)
{
    return (value & mask) == mask;
}
