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

// The engine's large blocks (the pools' 530 KB blocks, the reader's hash tables), kept from
// one run for the next. Under AddressSanitizer every block of that size is a mapping of its
// own, mapped, shadowed and unmapped again for each run, which cost most of an input's time;
// a kept block is poisoned until it is handed out again, so a use after its release is
// still reported. The engine allocates and releases exactly as it would (the same calls,
// the same sizes): only where the bytes come from changes.
#if defined(ZMC_ADDRESS_SANITIZER)
constexpr std::size_t kSmallestKeptBlock = 64 * 1024;
constexpr std::size_t kMostKeptBytes = std::size_t{256} << 20;
// What the sanitizer's allocator writes into a new block, so that a kept block handed out
// again starts as a fresh one would.
constexpr std::size_t kMallocFillBytes = 4096;
constexpr unsigned char kMallocFillByte = 0xbe;

// The kept blocks by size, freed at exit (the leak check at exit runs after this).
struct TKeptBlocks : std::unordered_map<std::size_t, std::vector<void*>>
{
    TKeptBlocks() = default;
    TKeptBlocks(const TKeptBlocks&) = delete;
    TKeptBlocks& operator=(const TKeptBlocks&) = delete;
    ~TKeptBlocks()
    {
        for (const auto& [size, blocks] : *this)
            for (void* block : blocks)
            {
                gUnpoisonMemory(block, size);
                std::free(block);
            }
    }
};
TKeptBlocks gKeptBlocks;
std::size_t gKeptBytes = 0;

void* gKeptAllocate(std::size_t size)
{
    if (size >= kSmallestKeptBlock)
    {
        const auto found = gKeptBlocks.find(size);
        if (found != gKeptBlocks.end() && !found->second.empty())
        {
            void* block = found->second.back();
            found->second.pop_back();
            gKeptBytes -= size;
            gUnpoisonMemory(block, size);
            std::memset(block, kMallocFillByte, std::min(size, kMallocFillBytes));
            return block;
        }
    }
    return std::malloc(size);
}

void gKeptRelease(void* block)
{
    // NOTE: the size is the sanitizer's own record of the block: a block the engine took
    // from another allocator, or freed already, goes to std::free, which reports it.
    const std::size_t size =
        block != nullptr && __sanitizer_get_ownership(block) != 0 ? __sanitizer_get_allocated_size(block) : 0;
    // A kept block is poisoned from its first byte, a block in use never is: released twice.
    if (size != 0 && __asan_address_is_poisoned(block) != 0)
    {
        std::fprintf(stderr, "a block of %zu bytes released twice\n", size);
        std::abort();
    }
    if (size < kSmallestKeptBlock || gKeptBytes + size > kMostKeptBytes)
    {
        std::free(block);
        return;
    }
    gPoisonMemory(block, size);
    gKeptBlocks[size].push_back(block);
    gKeptBytes += size;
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
    gFinishRun(stages);
}
