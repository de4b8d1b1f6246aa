// The fuzz targets' shared part. See FuzzSupport.h.
#include "FuzzSupport.h"

#include "app/CommandLineStart.h"
#include "context/Memory.h"
#include "context/OutputRouter.h"
#include "context/OutputServices.h"
#include "context/RunFiles.h"
#include "context/RunState.h"
#include "model/ElementDefs.h"
#include "netlist/Flatten.h"
#include "netlist/NetlistLoader.h"
#include "platform/AddressSanitizer.h"
#include "run/EngineReset.h"
#include "run/RunDriver.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

#if defined(ZMC_ADDRESS_SANITIZER)
#include <sanitizer/allocator_interface.h>

// The sanitizer's free and realloc, which this program's own replace (see free below).
extern "C" void __interceptor_free(void* block);
extern "C" void* __interceptor_realloc(void* block, std::size_t size);
#endif

namespace
{

std::filesystem::path gFolder;

// Removes the scratch folder when the process ends.
void gRemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

// The scratch folder is the working folder while a run goes on; the fuzzer's own paths
// (its corpus folders) are relative to the one it was started in.
class TWorkingFolderScope
{
public:
    TWorkingFolderScope() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(gFolder);
    }
    ~TWorkingFolderScope()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }
    TWorkingFolderScope(const TWorkingFolderScope&) = delete;
    TWorkingFolderScope& operator=(const TWorkingFolderScope&) = delete;

private:
    std::filesystem::path m_previous;
};

const char* const kFuzzIncludeLine = ".FUZZ_INCLUDE\n";

// The texts the current input gave the program, folded as gFolded does: the files the
// target wrote by name, and the arguments of its run.
std::map<std::string, std::string> gInputs;

// The text in lower case, every control byte a space: the SPICE reader shows a zero byte
// of a line as a space, and a message quoting such a line quotes the input all the same.
std::string gFolded(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        const auto byte = static_cast<unsigned char>(c);
        c = byte < 0x20 || byte == 0x7f ? ' ' : static_cast<char>(std::tolower(byte));
    }
    return lower;
}

// Where phrase first stands in text. A loop of its own: this file is built without the
// fuzzer's comparison tracing, and a library search would still report the phrase to the
// fuzzer, which would then write it into inputs to reach the watch below.
std::size_t gFind(std::string_view text, std::string_view phrase)
{
    for (std::size_t at = 0; at + phrase.size() <= text.size(); ++at)
    {
        std::size_t k = 0;
        while (k < phrase.size() && text[at + k] == phrase[k])
            ++k;
        if (k == phrase.size())
            return at;
    }
    return std::string::npos;
}

// The engine's output services, watched: a message that names an internal error is a fault
// of the program, whatever the input, and the run driver would report it as a line of the
// log; the fuzzer is to see it as a crash. The phrase in a message that quotes the input
// (a name, a line the reader did not recognize) is the input's, not the program's.
class TWatchedOutputServices : public TOutputServices
{
public:
    explicit TWatchedOutputServices(TOutputServices& services) : m_services(services) {}

    void OutputMessage(int mask, bool flush, const CStringU& text) override
    {
        Watch(text);
        m_services.OutputMessage(mask, flush, text);
    }
    void OutputMessageItem(int mask, bool flush, const CStringU& text, TListItemPtr item) override
    {
        Watch(text);
        m_services.OutputMessageItem(mask, flush, text, std::move(item));
    }
    void WarningAt(const CStringU& file, int line, const CStringU& text) override
    {
        Watch(text);
        m_services.WarningAt(file, line, text);
    }
    void ReportError(const CStringU& file, int line, int kind, const CStringU& text) override
    {
        Watch(text);
        m_services.ReportError(file, line, kind, text);
    }

private:
    static void Watch(const CStringU& text)
    {
        const std::string lower = gFolded(text.GetRaw());
        for (const std::string_view phrase :
             {std::string_view("internal error"), std::string_view("internal flatener")})
        {
            const std::size_t at = gFind(lower, phrase);
            if (at == std::string::npos)
                continue;
            // NOTE: "VDB Internal Error: " is how the setup database names a damaged file, an
            // error of the input.
            if (at >= 4 && std::string_view(lower).substr(at - 4, 4) == "vdb ")
                continue;
            // A message that quotes the input shows what the input holds.
            bool isQuoted = false;
            for (const auto& [name, input] : gInputs)
                isQuoted = isQuoted || gFind(input, phrase) != std::string::npos;
            if (isQuoted)
                continue;
            std::fprintf(stderr, "internal error reported: %s\n", text.GetUtf8());
            std::abort();
        }
    }

    TOutputServices& m_services;
};

// The engine's large blocks (the record pools' blocks, the reader's 530 KB blocks, its hash
// tables), kept from one run for the next. Under AddressSanitizer every block of that size is
// a mapping of its own, mapped, shadowed, faulted in page by page and unmapped again for each
// run, which cost most of an input's time; a kept block is poisoned until it is handed out
// again, so a use after its release is still reported. The engine allocates and releases
// exactly as it would (the same calls, the same sizes): only where the bytes come from
// changes. A block the keeping allocator handed out comes back either through the
// allocator's release or through free (the record pools release their blocks with
// std::free), so free and realloc are this program's own: they look the block up among those
// handed out and pass every other block on to the sanitizer's.
#if defined(ZMC_ADDRESS_SANITIZER)
constexpr std::size_t kSmallestKeptBlock = 64 * 1024;
constexpr std::size_t kMostKeptBytes = std::size_t{256} << 20;
// What the sanitizer's allocator writes into a new block, so that a kept block handed out
// again starts as a fresh one would.
constexpr std::size_t kMallocFillBytes = 4096;
constexpr unsigned char kMallocFillByte = 0xbe;

// The blocks handed out or kept, by address: open addressing with linear probing in a fixed
// table, since free looks blocks up here and must not allocate. A slot holds the block's
// address with its state in the low bits (heap blocks are 16-byte aligned), or 0. Only the
// engine's thread changes the table; the fuzzer's own threads free blocks of their own, which
// are never in it, so their look-ups only need whole values (atomic, relaxed).
constexpr std::uintptr_t kStateGiven = 1;
constexpr std::uintptr_t kStateKept = 2;
constexpr std::uintptr_t kStateBits = 15;
constexpr int kTrackedSlotBits = 14;
constexpr std::size_t kTrackedSlots = std::size_t{1} << kTrackedSlotBits;
constexpr std::size_t kSlotMask = kTrackedSlots - 1;
constexpr std::size_t kNoSlot = ~std::size_t{0};
std::atomic<std::uintptr_t> gTracked[kTrackedSlots];
std::atomic<std::size_t> gTrackedCount{0};
// Set when the kept blocks are freed at exit: from then on a released block is freed.
bool gIsExiting = false;

std::size_t gHomeSlot(std::uintptr_t address)
{
    return static_cast<std::size_t>(((address >> 4) * 0x9E3779B97F4A7C15ULL) >> (64 - kTrackedSlotBits));
}

std::size_t gFindTracked(const void* block)
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    for (std::size_t slot = gHomeSlot(address);; slot = (slot + 1) & kSlotMask)
    {
        const std::uintptr_t entry = gTracked[slot].load(std::memory_order_relaxed);
        if (entry == 0)
            return kNoSlot;
        if ((entry & ~kStateBits) == address)
            return slot;
    }
}

std::uintptr_t gTrackedState(std::size_t slot)
{
    return gTracked[slot].load(std::memory_order_relaxed) & kStateBits;
}

void gSetTrackedState(std::size_t slot, std::uintptr_t state)
{
    const std::uintptr_t entry = gTracked[slot].load(std::memory_order_relaxed);
    gTracked[slot].store((entry & ~kStateBits) | state, std::memory_order_relaxed);
}

// Enters a block handed out; false when the table is full (the block is then an ordinary one).
bool gTrack(const void* block)
{
    if (gTrackedCount.load(std::memory_order_relaxed) >= kTrackedSlots / 2)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    std::size_t slot = gHomeSlot(address);
    while (gTracked[slot].load(std::memory_order_relaxed) != 0)
        slot = (slot + 1) & kSlotMask;
    gTracked[slot].store(address | kStateGiven, std::memory_order_relaxed);
    gTrackedCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Removes a block from the table, moving the entries after it back so that no probe chain
// breaks.
void gUntrack(std::size_t slot)
{
    std::size_t hole = slot;
    for (std::size_t next = (slot + 1) & kSlotMask;; next = (next + 1) & kSlotMask)
    {
        const std::uintptr_t entry = gTracked[next].load(std::memory_order_relaxed);
        if (entry == 0)
            break;
        const std::size_t home = gHomeSlot(entry & ~kStateBits);
        if (((next - home) & kSlotMask) >= ((next - hole) & kSlotMask))
        {
            gTracked[hole].store(entry, std::memory_order_relaxed);
            hole = next;
        }
    }
    gTracked[hole].store(0, std::memory_order_relaxed);
    gTrackedCount.fetch_sub(1, std::memory_order_relaxed);
}

[[noreturn]] void gReleasedTwice(void* block)
{
    std::fprintf(stderr, "a block of %zu bytes released twice\n", __sanitizer_get_allocated_size(block));
    std::abort();
}

// The kept blocks by size, freed at exit (the leak check at exit runs after this).
struct TKeptBlocks : std::unordered_map<std::size_t, std::vector<void*>>
{
    TKeptBlocks() = default;
    TKeptBlocks(const TKeptBlocks&) = delete;
    TKeptBlocks& operator=(const TKeptBlocks&) = delete;
    ~TKeptBlocks()
    {
        gIsExiting = true;
        for (const auto& [size, blocks] : *this)
            for (void* block : blocks)
            {
                gUntrack(gFindTracked(block));
                gUnpoisonMemory(block, size);
                __interceptor_free(block);
            }
    }
};
TKeptBlocks gKeptBlocks;
std::size_t gKeptBytes = 0;

void* gKeptAllocate(std::size_t size)
{
    if (size < kSmallestKeptBlock)
        return std::malloc(size);
    const auto found = gKeptBlocks.find(size);
    if (found != gKeptBlocks.end() && !found->second.empty())
    {
        void* block = found->second.back();
        found->second.pop_back();
        gKeptBytes -= size;
        gSetTrackedState(gFindTracked(block), kStateGiven);
        gUnpoisonMemory(block, size);
        std::memset(block, kMallocFillByte, std::min(size, kMallocFillBytes));
        return block;
    }
    void* block = std::malloc(size);
    if (block != nullptr && !gIsExiting)
        gTrack(block);
    return block;
}

// A block handed out comes back: kept for a later request of its size, or freed when the
// kept blocks would grow too large.
void gKeepOrFree(void* block, std::size_t slot)
{
    const std::size_t size = __sanitizer_get_allocated_size(block);
    if (gIsExiting || gKeptBytes + size > kMostKeptBytes)
    {
        gUntrack(slot);
        __interceptor_free(block);
        return;
    }
    gSetTrackedState(slot, kStateKept);
    gPoisonMemory(block, size);
    gKeptBlocks[size].push_back(block);
    gKeptBytes += size;
}

// The allocator's release: free keeps the blocks it handed out.
void gKeptRelease(void* block)
{
    std::free(block);
}

const TMemAllocator kKeepingAllocator = {&gKeptAllocate, &gKeptRelease};
#endif

// A file gFuzzWrite wrote: its bytes and its state just after.
struct TWrittenFile
{
    bool isKnown = false;
    std::string bytes;
    struct stat after = {};
};
std::map<std::string, TWrittenFile> gWrittenFiles;

bool gIsSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_mode == b.st_mode;
}

const char* const kIncludedLibrary = "* library\n"
                                     ".lib tt\n"
                                     ".param w=1u\n"
                                     ".model nch nmos\n"
                                     ".subckt buf a y\n"
                                     "r1 a y 1\n"
                                     ".ends\n"
                                     ".endl\n";

} // namespace

#if defined(ZMC_ADDRESS_SANITIZER)
// free and realloc of this program: a block the keeping allocator handed out is kept (see
// above); every other block goes to the sanitizer's own functions, which these replace.
extern "C" void free(void* block) noexcept
{
    if (block != nullptr && gTrackedCount.load(std::memory_order_relaxed) != 0)
    {
        const std::size_t slot = gFindTracked(block);
        if (slot != kNoSlot)
        {
            if (gTrackedState(slot) == kStateKept)
                gReleasedTwice(block);
            gKeepOrFree(block, slot);
            return;
        }
    }
    __interceptor_free(block);
}

extern "C" void* realloc(void* block, std::size_t size) noexcept
{
    if (block != nullptr && gTrackedCount.load(std::memory_order_relaxed) != 0)
    {
        const std::size_t slot = gFindTracked(block);
        if (slot != kNoSlot)
        {
            if (gTrackedState(slot) == kStateKept)
                gReleasedTwice(block);
            // The sanitizer moves or frees the block: it is an ordinary one from now on.
            gUntrack(slot);
        }
    }
    return __interceptor_realloc(block, size);
}
#endif

void gFuzzInit()
{
    if (!gFolder.empty())
        return;
    // NOTE: a folder in memory when the machine has one: every input is written and read
    // back, and a disk's file system would write each one out.
    std::error_code error;
    const std::filesystem::path memory("/dev/shm");
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "zmc-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    gFolder = pattern;
    std::atexit(gRemoveFolder);
    gRunMode = kRunModeCommandLine;
    static TWatchedOutputServices watched(gOutputServices());
    gSetOutputServices(&watched);
    // ZMC_FUZZ_LOG=1 keeps the runs' console, to see what a run said about an input.
    if (std::getenv("ZMC_FUZZ_LOG") == nullptr)
    {
        static std::FILE* const console = std::fopen("/dev/null", "w");
        gSetConsoleStream(console);
    }
    gSetFlatElementLimit(kFuzzFlatElementLimit);
#if defined(ZMC_ADDRESS_SANITIZER)
    gSetMemAllocator(&kKeepingAllocator);
#endif
}

const std::filesystem::path& gFuzzFolder()
{
    return gFolder;
}

std::string_view gFuzzText(const std::uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

void gFuzzWrite(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path path = gFolder / name;
    // NOTE: a target's fixed files (the other netlist, the definitions) are the same for
    // every input: a file that still is what was written last, untouched since, is not
    // written again. A run that wrote, replaced or removed it changed its inode, size or
    // modification time.
    TWrittenFile& written = gWrittenFiles[name];
    struct stat now = {};
    if (written.isKnown && written.bytes == bytes && stat(path.c_str(), &now) == 0 &&
        gIsSameFile(now, written.after))
        return;
    written.isKnown = false;
    gInputs[name] = gFolded(bytes);
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush())
            return;
    }
    if (stat(path.c_str(), &written.after) == 0)
    {
        written.bytes.assign(bytes);
        written.isKnown = true;
    }
}

void gFuzzRemoveAllBut(const std::vector<std::string>& keep)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(gFolder, error))
    {
        const std::string name = entry.path().filename().string();
        bool isKept = false;
        for (const std::string& kept : keep)
            isKept = isKept || kept == name;
        if (!isKept)
            std::filesystem::remove_all(entry.path(), error);
    }
}

int gFuzzRun(const std::vector<std::string>& arguments)
{
    TArgumentVector argv{u"zmc64"};
    std::string& quoted = gInputs["<arguments>"];
    quoted.clear();
    for (const std::string& argument : arguments)
    {
        argv.push_back(CStringU(argument.c_str()).ToWide());
        quoted += gFolded(argument);
        quoted += '\n';
    }
    const TWorkingFolderScope inScratchFolder;
    return gRunCommandLine(argv);
}

int gFuzzSpiceNetlist(const std::uint8_t* data, std::size_t size, int dialect)
{
    gFuzzInit();
    const std::string_view text = gFuzzText(data, size);
    std::string_view netlist = text;
    std::string_view included = kIncludedLibrary;
    const std::size_t split = text.find(kFuzzIncludeLine);
    if (split != std::string_view::npos && (split == 0 || text[split - 1] == '\n'))
    {
        netlist = text.substr(0, split);
        included = text.substr(split + std::char_traits<char>::length(kFuzzIncludeLine));
    }
    gFuzzWrite("net.sp", netlist);
    gFuzzWrite("inc.sp", included);
    gFuzzLoadNetlist("net.sp", dialect);
    return 0;
}

void gFuzzLoadNetlist(const char* netlist, int dialect, const char* definitions)
{
    gFuzzInit();
    const TRunStages& stages = gDefaultRunStages();
    const TWorkingFolderScope inScratchFolder;
    gResetEngineState();
    if (std::getenv("ZMC_FUZZ_LOG") == nullptr)
        gVerbosity |= kVerbosityQuiet;
    try
    {
        if (definitions != nullptr)
        {
            gRunFiles[kRunFileElementDefs].path = definitions;
            gRunFiles[kRunFileElementDefs].file = gOpenFile(CStringU(definitions), CStringU("r"));
        }
        RunFileRec& layout = gRunFiles[kRunFileLayout];
        layout.path = netlist;
        layout.dialect = dialect;
        layout.file = gOpenFile(CStringU(netlist), CStringU("r"));
        gSpiceParseAndFlatten(layout, CStringU());
        gCollectAllTerminalNames();
    }
    catch (const std::runtime_error&)
    {
        // A bad input's error, reported and counted as a run reports it.
    }
    TRunOutcome outcome;
    gFinishRun(stages, outcome);
}
