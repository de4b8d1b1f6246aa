// System and build information on Linux: the version text, the build record and stamp, and
// the operating-system, memory and processor texts read from uname, /proc/meminfo,
// /proc/cpuinfo and, on x86, CPUID. Each reader costs one system call or one read of a small
// /proc file; the processor frequency sleeps for 5 ms.
#include "util/SystemInfo.h"

#include "strings/Format.h"
#include "util/FileSystem.h"

#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define ZMC_HAS_CPUID 1
#else
#define ZMC_HAS_CPUID 0
#endif

namespace
{

// One row of a processor-name table, keyed as processor identification reports it.
struct TProcessorModelRow
{
    int family;
    int extendedFamily;
    int model;
    int extendedModel;
    const char16_t* name;
};

const TProcessorModelRow kIntelModels[] = {
    {6, 0, 10, 2, u"Core i7 (32nm)"},         {6, 0, 5, 2, u"Core i3/i5M/i7M (32nm)"},
    {6, 0, 12, 2, u"Core i7/Xeon (32nm)"},    {6, 0, 15, 2, u"Xeon MP (32nm)"},
    {6, 0, 14, 2, u"Xeon MP (45nm)"},         {6, 0, 14, 1, u"Core i5/i7 (45nm)"},
    {6, 0, 13, 1, u"Xeon MP (45nm)"},         {6, 0, 10, 1, u"Core i7/Xeon (45nm)"},
    {6, 0, 7, 1, u"Core 2 Extreme (45nm)"},   {6, 0, 6, 1, u"Celeron (65nm)"},
    {6, 0, 15, 0, u"Core 2 Duo (65nm)"},      {6, 0, 14, 0, u"Core (65nm)"},
    {15, 0, 6, 0, u"P4/Xeon/Celeron (65nm)"},
};

const TProcessorModelRow kOtherModels[] = {
    {5, 0, 0, 0, u"AMD-K5 Model 0"},
    {5, 0, 1, 0, u"AMD-K5 Model 1"},
    {5, 0, 2, 0, u"AMD-K5 Model 2"},
    {5, 0, 3, 0, u"AMD-K5 Model 3"},
    {5, 0, 6, 0, u"AMD-K6 Model 6"},
    {5, 0, 7, 0, u"AMD-K6 Model 7"},
    {5, 0, 8, 0, u"AMD-K6-2 Model 8"},
    {5, 0, 9, 0, u"AMD-K6-III Model 9"},
    {6, 0, 1, 0, u"AMD Athlon Model 1"},
    {6, 0, 2, 0, u"AMD Athlon Model 2"},
    {6, 0, 3, 0, u"AMD Duron Model 3 / Mobile AMD Duron Model 3"},
    {6, 0, 4, 0, u"AMD Athlon Model 4"},
    {6, 0, 6, 0, u"AMD Athlon MP / XP / Mobile / Duron Model 6"},
    {6, 0, 7, 0, u"AMD Duron Model 7 / Mobile Duron 7"},
    {6, 0, 8, 0, u"AMD Athlon MP / XP / Sempron Model 8"},
    {6, 0, 10, 0, u"AMD Athlon MP / XP / Mobile / Sempron Model 10"},
};

// The whole content of a /proc file (which reports no size, so it is read to its end).
std::optional<CStringA> gReadProcFile(const char* path)
{
    CStringA content;
    if (gReadWholeFile(path, content) != TReadResult::kRead)
        return std::nullopt;
    return content;
}

std::string_view gTrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Calls the visitor with every line of the text, without its line feed, until it returns
// false.
template <class Visitor> void gForEachLine(std::string_view text, Visitor visit)
{
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!visit(line))
            return;
    }
}

// Calls the visitor with the trimmed key and value of every "key : value" line.
template <class Visitor> void gForEachKeyValue(std::string_view text, Visitor visit)
{
    gForEachLine(text,
                 [&visit](std::string_view line)
                 {
                     const std::size_t colon = line.find(':');
                     if (colon != std::string_view::npos)
                         visit(gTrimBlanks(line.substr(0, colon)), gTrimBlanks(line.substr(colon + 1)));
                     return true;
                 });
}

// The unsigned number at the start of the text; nothing when it does not begin with a digit.
std::optional<std::uint64_t> gLeadingNumber(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

// Up to three dot-separated numbers at the start of a kernel release text; the rest stay 0.
void gParseRelease(std::string_view release, std::uint32_t (&numbers)[3])
{
    for (std::uint32_t& number : numbers)
    {
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(release.data(), release.data() + release.size(), value);
        if (error != std::errc() || end == release.data())
            return;
        number = value;
        release.remove_prefix(static_cast<std::size_t>(end - release.data()));
        if (release.empty() || release.front() != '.')
            return;
        release.remove_prefix(1);
    }
}

// A text of the system, UTF-8 when it has bytes of 0x80 or above.
CStringU gSystemText(const char* bytes)
{
    return CStringU(bytes);
}

TBuildInfo gMakeBuildInfo()
{
    TBuildInfo info{CStringW(), __DATE__, __TIME__, TMemoryStatus(), TOsVersionInfo(), TSystemInfo()};
    gGetOsVersionInfo(info.osVersion);
    gGetSystemInfo(info.systemInfo);
    return info;
}

// The value of the first "key : value" line of /proc/cpuinfo with the key; empty when none.
CStringA gCpuInfoValue(std::string_view key)
{
    const std::optional<CStringA> cpuInfo = gReadProcFile("/proc/cpuinfo");
    CStringA found;
    if (!cpuInfo)
        return found;
    bool seen = false;
    gForEachKeyValue(*cpuInfo,
                     [&](std::string_view lineKey, std::string_view value)
                     {
                         if (!seen && lineKey == key)
                         {
                             found.assign(value);
                             seen = true;
                         }
                     });
    return found;
}

} // namespace

TBuildInfo gBuildInfo = gMakeBuildInfo();

CStringW gGetVersionString()
{
    return CStringW(kProductVersion);
}

bool gIsWineDisplay()
{
    // NOTE: asked once and kept, as callers may ask it for every screen line.
    static const bool isWine = false;
    return isWine;
}

TBuildInfo* gGetBuildInfo()
{
    return &gBuildInfo;
}

// ---- build stamp ----

void gGetBuildMonthDigits(const char* date, char (&digits)[2])
{
    const char* month = "--";
    // NOTE: a later letter is read only when the ones before it are not the terminator, so a
    // short text never leads the test past its end.
    const char first = date ? date[0] : '\0';
    const char second = first ? date[1] : '\0';
    const char third = second ? date[2] : '\0';
    switch (first)
    {
    case 'A':
        month = second == 'p' ? "04" : "08";
        break;
    case 'D':
        month = "12";
        break;
    case 'F':
        month = "02";
        break;
    case 'J':
        month = second == 'a' ? "01" : third == 'n' ? "06" : "07";
        break;
    case 'M':
        month = third == 'r' ? "03" : "05";
        break;
    case 'N':
        month = "11";
        break;
    case 'O':
        month = "10";
        break;
    case 'S':
        month = "09";
        break;
    default:
        break;
    }
    digits[0] = month[0];
    digits[1] = month[1];
}

CStringW gGetBuildDateStamp(const char* date)
{
    // "Mmm dd yyyy": the day at 4 and 5, the year from 7.
    constexpr std::size_t kDateLength = 11;
    if (!date || std::strlen(date) < kDateLength)
        return CStringW();
    char month[2];
    gGetBuildMonthDigits(date, month);
    CStringW stamp;
    for (int i = 7; i < 11; ++i)
        stamp += static_cast<char16_t>(static_cast<unsigned char>(date[i]));
    stamp += static_cast<char16_t>(month[0]);
    stamp += static_cast<char16_t>(month[1]);
    stamp += date[4] == ' ' ? u'0' : static_cast<char16_t>(static_cast<unsigned char>(date[4]));
    stamp += static_cast<char16_t>(static_cast<unsigned char>(date[5]));
    stamp += u'.';
    return stamp;
}

void gGetBuildDateTime(TBuildDateTime& stamp)
{
    stamp.date = gBuildInfo.buildDate;
    stamp.time = gBuildInfo.buildTime;
}

// ---- memory ----

void gGetMemoryStatus(TMemoryStatus& status)
{
    status = TMemoryStatus();
    const std::optional<CStringA> memInfo = gReadProcFile("/proc/meminfo");
    if (!memInfo)
        return;
    std::uint64_t memTotal = 0, memAvailable = 0, memFree = 0, swapTotal = 0, swapFree = 0;
    bool hasAvailable = false;
    gForEachKeyValue(*memInfo,
                     [&](std::string_view key, std::string_view value)
                     {
                         // Values are given in kB.
                         const std::uint64_t bytes = gLeadingNumber(value).value_or(0) << 10;
                         if (key == "MemTotal")
                             memTotal = bytes;
                         else if (key == "MemAvailable")
                         {
                             memAvailable = bytes;
                             hasAvailable = true;
                         }
                         else if (key == "MemFree")
                             memFree = bytes;
                         else if (key == "SwapTotal")
                             swapTotal = bytes;
                         else if (key == "SwapFree")
                             swapFree = bytes;
                     });
    // NOTE: kernels before 3.14 have no MemAvailable; free memory is the nearest figure.
    const std::uint64_t available = hasAvailable ? memAvailable : memFree;
    status.totalPhysical = memTotal;
    status.availablePhysical = available;
    status.totalPageFile = memTotal + swapTotal;
    status.availablePageFile = available + swapFree;
}

std::uint64_t gGetTotalPhysicalKB(const TMemoryStatus& status)
{
    return status.totalPhysical >> 10;
}

std::uint64_t gGetAvailablePhysicalKB(const TMemoryStatus& status)
{
    return status.availablePhysical >> 10;
}

std::uint64_t gGetTotalPageFileKB(const TMemoryStatus& status)
{
    return status.totalPageFile >> 10;
}

std::uint64_t gGetAvailablePageFileKB(const TMemoryStatus& status)
{
    return status.availablePageFile >> 10;
}

namespace
{

// The room left under a resource limit of the process, given what it uses of it now; none
// when the limit is not set.
std::optional<std::uint64_t> gRoomUnderLimit(int resource, std::uint64_t used)
{
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const auto most = static_cast<std::uint64_t>(limit.rlim_cur);
    return most > used ? most - used : 0;
}

// How a control-group hierarchy names the memory figures of a group.
struct TGroupFiles
{
    const char* controller; // the controller's field in /proc/self/cgroup: empty for cgroup v2
    const char* mount;      // where the hierarchy is mounted
    const char* limit;      // the group's limit in bytes ("max" when none)
    const char* usage;      // what the group uses, its page cache included
    const char* cache;      // the key in memory.stat of the group's file pages
};

const TGroupFiles kGroupFiles[] = {
    {"", "/sys/fs/cgroup", "memory.max", "memory.current", "file"},
    {"memory", "/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes", "total_cache"},
};

// The process's group in the hierarchy: the path of its "id:controller:path" line of
// /proc/self/cgroup whose controller list holds the controller (v2: the line "0::path").
std::optional<std::string> gControlGroupPath(std::string_view lines, std::string_view controller)
{
    std::optional<std::string> path;
    gForEachLine(lines,
                 [&](std::string_view line)
                 {
                     const std::size_t first = line.find(':');
                     const std::size_t second =
                         first == std::string_view::npos ? first : line.find(':', first + 1);
                     if (second == std::string_view::npos)
                         return true;
                     const std::string_view controllers = line.substr(first + 1, second - first - 1);
                     bool isListed = controllers == controller;
                     for (std::size_t at = 0; !isListed && !controller.empty() && at <= controllers.size();)
                     {
                         const std::size_t comma = std::min(controllers.find(',', at), controllers.size());
                         isListed = controllers.substr(at, comma - at) == controller;
                         at = comma + 1;
                     }
                     if (isListed)
                         path = std::string(line.substr(second + 1));
                     return !isListed;
                 });
    return path;
}

// The value of a "key value" line of a memory.stat file; 0 when there is none.
std::uint64_t gStatValue(std::string_view lines, std::string_view key)
{
    std::uint64_t value = 0;
    gForEachLine(lines,
                 [&](std::string_view line)
                 {
                     if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
                         line[key.size()] != ' ')
                         return true;
                     value = gLeadingNumber(line.substr(key.size() + 1)).value_or(0);
                     return false;
                 });
    return value;
}

// The room left under the memory limits of the process's control group and of every group
// above it, in either hierarchy; none when no limit can be read. The file pages a group
// holds (page cache, which the kernel takes back before it fails an allocation) count as
// room.
std::optional<std::uint64_t> gRoomUnderControlGroup()
{
    const std::optional<CStringA> groups = gReadProcFile("/proc/self/cgroup");
    if (!groups)
        return std::nullopt;
    std::optional<std::uint64_t> room;
    for (const TGroupFiles& files : kGroupFiles)
    {
        std::optional<std::string> path = gControlGroupPath(std::string_view(*groups), files.controller);
        while (path && path->size() > 0 && path->front() == '/')
        {
            const std::string folder = files.mount + *path + (path->back() == '/' ? "" : "/");
            const std::optional<CStringA> limit = gReadProcFile((folder + files.limit).c_str());
            const std::optional<CStringA> usage = gReadProcFile((folder + files.usage).c_str());
            const std::optional<std::uint64_t> most = limit ? gLeadingNumber(*limit) : std::nullopt;
            const std::optional<std::uint64_t> used = usage ? gLeadingNumber(*usage) : std::nullopt;
            if (most && used)
            {
                const std::optional<CStringA> stat = gReadProcFile((folder + "memory.stat").c_str());
                const std::uint64_t cache = stat ? gStatValue(std::string_view(*stat), files.cache) : 0;
                const std::uint64_t held = *used > cache ? *used - cache : 0;
                const std::uint64_t left = *most > held ? *most - held : 0;
                room = room ? std::min(*room, left) : left;
            }
            if (*path == "/")
                break;
            path->resize(std::max<std::size_t>(path->rfind('/'), 1));
        }
    }
    return room;
}

} // namespace

std::uint64_t gGetMemoryAvailableToProcess()
{
    std::uint64_t room = UINT64_MAX;
    TMemoryStatus status;
    gGetMemoryStatus(status);
    if (status.totalPhysical != 0)
        room = status.availablePageFile;
    // /proc/self/statm: sizes in pages, the whole address space first, data and stack sixth.
    std::uint64_t addressSpace = 0;
    std::uint64_t data = 0;
    if (const std::optional<CStringA> statm = gReadProcFile("/proc/self/statm"))
    {
        std::string_view fields = *statm;
        for (int field = 0; field < 6 && !fields.empty(); ++field)
        {
            const std::uint64_t pages = gLeadingNumber(fields).value_or(0);
            if (field == 0)
                addressSpace = pages;
            if (field == 5)
                data = pages;
            const std::size_t blank = fields.find(' ');
            fields = blank == std::string_view::npos ? std::string_view() : fields.substr(blank + 1);
        }
    }
    const auto pageSize = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    for (const std::optional<std::uint64_t>& limited :
         {gRoomUnderLimit(RLIMIT_AS, addressSpace * pageSize), gRoomUnderLimit(RLIMIT_DATA, data * pageSize),
          gRoomUnderControlGroup()})
    {
        if (limited)
            room = std::min(room, *limited);
    }
    return room;
}

// ---- operating system ----

bool gGetOsVersionInfo(TOsVersionInfo& info)
{
    info = TOsVersionInfo();
    struct utsname names;
    if (uname(&names) != 0)
        return false;
    std::uint32_t numbers[3] = {0, 0, 0};
    gParseRelease(names.release, numbers);
    info.majorVersion = numbers[0];
    info.minorVersion = numbers[1];
    info.buildNumber = numbers[2];
    info.systemName = gSystemText(names.sysname);
    info.release = gSystemText(names.release);
    info.version = gSystemText(names.version);
    return true;
}

void gGetSystemInfo(TSystemInfo& info)
{
    info = TSystemInfo();
    struct utsname names;
    if (uname(&names) == 0)
        info.machine = gSystemText(names.machine);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info.processorCount = processors > 0 ? static_cast<std::uint32_t>(processors) : 1;
    const long pageSize = sysconf(_SC_PAGESIZE);
    info.pageSize = pageSize > 0 ? static_cast<std::uint32_t>(pageSize) : 0;
}

CStringW gGetOsMajorText(const TOsVersionInfo& info)
{
    return gFormatWide("%i", info.majorVersion);
}

CStringW gGetOsMinorText(const TOsVersionInfo& info)
{
    return gFormatWide(info.minorVersion < 10 ? "0%i" : "%i", info.minorVersion);
}

CStringW gGetOsBuildText(const TOsVersionInfo& info)
{
    return gFormatWide("%d", info.buildNumber & 0xFFFFu);
}

CStringW gGetProcessorText(const TSystemInfo& info)
{
    return info.machine.ToWide();
}

CStringW gGetOsDisplayName()
{
    struct utsname names;
    if (uname(&names) != 0)
        return gGetLastErrorText(CStringU()).ToWide();
    return gFormatWide("%s %s (%s), %s", gSystemText(names.sysname), gSystemText(names.release),
                       gSystemText(names.version), gSystemText(names.machine));
}

CStringW gGetOsNameCached()
{
    static const CStringW name = gIsWineDisplay() ? CStringW(u"Linux") : gGetOsDisplayName();
    return name;
}

// ---- processor ----

int gCountProcessors(const CStringA& cpuInfo, TProcessorCounts& counts)
{
    // One entry per "processor" line; its ids are those of the lines up to the next one.
    struct TEntry
    {
        std::optional<std::uint64_t> package;
        std::optional<std::uint64_t> core;
    };
    std::vector<TEntry> entries;
    gForEachKeyValue(cpuInfo,
                     [&](std::string_view key, std::string_view value)
                     {
                         if (key == "processor")
                             entries.emplace_back();
                         else if (entries.empty())
                             return;
                         else if (key == "physical id")
                             entries.back().package = gLeadingNumber(value);
                         else if (key == "core id")
                             entries.back().core = gLeadingNumber(value);
                     });
    if (entries.empty())
        return kProcessorsUnknown;

    // NOTE: a processor without ids is a core of its own in one shared package, so that the
    // counts stay sound on machines whose list names no topology.
    constexpr std::uint64_t kNoId = ~std::uint64_t{0};
    std::set<std::uint64_t> packages;
    std::set<std::pair<std::uint64_t, std::uint64_t>> cores;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::uint64_t package = entries[i].package.value_or(kNoId);
        packages.insert(package);
        if (entries[i].package && entries[i].core)
            cores.emplace(package, *entries[i].core);
        else
            cores.emplace(kNoId, i);
    }
    counts.logical = static_cast<std::uint32_t>(entries.size());
    counts.cores = static_cast<std::uint32_t>(cores.size());
    counts.packages = static_cast<std::uint32_t>(packages.size());
    const bool shared = counts.logical > counts.cores;
    if (counts.cores == 1)
        return shared ? kProcessorsOneCoreShared : kProcessorsOneCore;
    return shared ? kProcessorsManyShared : kProcessorsManyCores;
}

int gGetProcessorCounts(TProcessorCounts& counts)
{
    counts = TProcessorCounts();
    const std::optional<CStringA> cpuInfo = gReadProcFile("/proc/cpuinfo");
    if (!cpuInfo)
        return kProcessorsUnknown;
    return gCountProcessors(*cpuInfo, counts);
}

int gCountBits(std::uint64_t mask)
{
    return std::popcount(mask);
}

void gGetProcessorFeatures(TProcessorFeatures& features)
{
    features = TProcessorFeatures();
    gGetSystemInfo(features.systemInfo);
    gGetOsVersionInfo(features.osVersion);
#if ZMC_HAS_CPUID
    __builtin_cpu_init();
    features.hasMmx = __builtin_cpu_supports("mmx") != 0;
    features.hasSse2 = __builtin_cpu_supports("sse2") != 0;
#endif
}

std::uint64_t gReadTimeStampCounter()
{
#if ZMC_HAS_CPUID
    return __rdtsc();
#else
    return 0;
#endif
}

std::uint64_t gMeasureCpuFrequency()
{
    if (!ZMC_HAS_CPUID)
        return 0;
    const auto startTime = std::chrono::steady_clock::now();
    const std::uint64_t startTicks = gReadTimeStampCounter();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::uint64_t endTicks = gReadTimeStampCounter();
    const auto endTime = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(endTime - startTime).count();
    if (seconds <= 0.0 || endTicks <= startTicks)
        return 0;
    return static_cast<std::uint64_t>(static_cast<double>(endTicks - startTicks) / seconds);
}

CStringW gGetProcessorModelName(const CStringA& vendor, int family, int extendedFamily, int model,
                                int extendedModel)
{
    const bool isIntel = vendor == "GenuineIntel";
    const TProcessorModelRow* rows = isIntel ? kIntelModels : kOtherModels;
    const std::size_t count = isIntel ? std::size(kIntelModels) : std::size(kOtherModels);
    for (std::size_t i = 0; i < count; ++i)
    {
        const TProcessorModelRow& row = rows[i];
        if (row.family == family && row.extendedFamily == extendedFamily && row.model == model &&
            row.extendedModel == extendedModel)
            return CStringW(row.name);
    }
    return gFormatWide("Family %d, Extendedfamily %d, Model %d, Extendedmodel %d", family, extendedFamily,
                       model, extendedModel);
}

CStringW gGetProcessorDescription()
{
#if ZMC_HAS_CPUID
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx))
    {
        char vendor[12];
        std::memcpy(vendor, &ebx, 4);
        std::memcpy(vendor + 4, &edx, 4);
        std::memcpy(vendor + 8, &ecx, 4);
        const CStringA vendorText(vendor, sizeof vendor);
        unsigned signature = 0;
        if (__get_cpuid(1, &signature, &ebx, &ecx, &edx))
        {
            const int family = static_cast<int>((signature >> 8) & 0xF);
            const int extendedFamily = static_cast<int>((signature >> 20) & 0xFF);
            const int model = static_cast<int>((signature >> 4) & 0xF);
            const int extendedModel = static_cast<int>((signature >> 16) & 0xF);
            return CStringU(vendorText.c_str()).ToWide() + u" " +
                   gGetProcessorModelName(vendorText, family, extendedFamily, model, extendedModel);
        }
    }
#endif
    const CStringA modelName = gCpuInfoValue("model name");
    if (!modelName.empty())
        return CStringU(modelName.c_str()).ToWide();
    TSystemInfo info;
    gGetSystemInfo(info);
    return gGetProcessorText(info);
}

// ---- the user ----

bool gIsUserAdmin()
{
    return geteuid() == 0;
}
