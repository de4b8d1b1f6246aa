// The fuzz targets' shared part. See FuzzSupport.h.
#include "FuzzSupport.h"

#include "app/CommandLineStart.h"
#include "context/OutputRouter.h"
#include "context/OutputServices.h"
#include "context/RunFiles.h"
#include "context/RunState.h"
#include "model/ElementDefs.h"
#include "netlist/Flatten.h"
#include "netlist/NetlistLoader.h"
#include "run/EngineReset.h"
#include "run/RunDriver.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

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
    gInputs[name] = gFolded(bytes);
    std::ofstream file(gFolder / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
