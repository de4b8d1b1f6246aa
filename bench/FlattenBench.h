// The loading benchmark: generates a netlist pair with the shared generator
// (gen_netlists.py, called, never copied), then reads and flattens both netlists the way a
// run does and prints the wall time and the peak memory of each stage:
//
//   generate            the generator script (a child process; its memory is not ours)
//   read layout         the layout's reader reset and both statement passes
//   flatten layout      both flatten passes of the layout and the release of its records
//   read schematic      likewise for the schematic
//   flatten schematic
//   load (as a run)     gLoadNetlists on a fresh model: what a run spends from the first
//                       "Parsing file" line to the last flatten pass
//
// A line "(the four stages)" before the last stage gives the sum of the read and flatten
// stages' times and the largest of their peaks.
//
// Peak memory is the process's high-water mark of resident memory over the stage (the mark
// is reset at the start of each stage through /proc/self/clear_refs), so it includes what
// earlier stages left allocated, as in a real run. Header-only, so that the benchmark
// program and the smoke run of the tests share it.
#pragma once

#include "context/EngineUi.h"
#include "context/OutputServices.h"
#include "context/RunState.h"
#include "model/FlatModel.h"
#include "model/ModelLifetime.h"
#include "netlist/Flatten.h"
#include "netlist/NetlistLoader.h"
#include "netlist/SpiceReader.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"
#include "run/EngineReset.h"
#include "run/RunDriver.h"
#include "util/Path.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// What to generate and how to read it.
struct TFlattenBenchOptions
{
    std::string circuit = "logic"; // a circuit of gen_netlists.py
    std::string devices = "1e6";   // its --devices
    std::string seed = "1";
    std::string outdir;                     // where the pair is written (generated netlists never go
                                            // into the repository)
    std::string generator;                  // gen_netlists.py; empty: found by gFindNetlistGenerator
    std::string pair;                       // the JSON file the generator wrote beside an earlier pair:
                                            // that pair is read instead of a new one (no generate stage)
    std::vector<std::string> engineOptions; // command-line options of the run, e.g. "-c", "2"
};

struct TFlattenBenchStage
{
    std::string name;
    double seconds = 0;    // wall time
    double cpuSeconds = 0; // processor time of this process (the generator's is not ours)
    double peakMb = 0;
};

inline double gProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Discards the run's lines and warnings; an error ends the stage as in a run.
class TQuietOutput : public TOutputServices
{
public:
    void OutputMessage(int, bool, const CStringU&) override {}
    void WarningAt(const CStringU&, int, const CStringU&) override { ++warnings; }
    [[noreturn]] void ReportError(const CStringU& file, int line, int kind, const CStringU& text) override
    {
        error = gErrorLinePrefix(kind, file, line).GetRaw() + text.GetRaw();
        throw std::runtime_error(kFatalErrorText);
    }
    int warnings = 0;
    std::string error;
};

// The generator: ZMC_SHARED_DIR/bench, then the shared folder beside the source tree, then
// /work/shared/bench; empty when none exists.
inline std::string gFindNetlistGenerator(const std::string& sourceDir)
{
    std::vector<std::string> candidates;
    if (const char* shared = std::getenv("ZMC_SHARED_DIR"))
        candidates.push_back(std::string(shared) + "/bench/gen_netlists.py");
    candidates.push_back(sourceDir + "/../shared/bench/gen_netlists.py");
    candidates.push_back("/work/shared/bench/gen_netlists.py");
    for (const std::string& candidate : candidates)
    {
        if (std::filesystem::exists(candidate))
            return candidate;
    }
    return std::string();
}

// Peak resident memory since the last reset, in MB; the reset itself.
inline double gPeakResidentMb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

inline void gResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The value of a "key": "value" pair of the generator's JSON line.
inline std::string gJsonText(const std::string& json, const std::string& key)
{
    const std::string pattern = "\"" + key + "\": \"";
    const std::size_t at = json.find(pattern);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = at + pattern.size();
    return json.substr(start, json.find('"', start) - start);
}

// A fresh engine for a load: the reset of a run with the given options and the pair's files.
inline void gPrepareBenchRun(const TFlattenBenchOptions& options, const std::string& layout,
                             const std::string& schematic, const std::string& top)
{
    gDefaultRunStages(); // registers the reader's and the loader's resets
    gFreeModelData();
    gResetEngineState();
    TArgumentVector argv{u"zmc64", CStringU(layout).ToWide(), CStringU(schematic).ToWide()};
    for (const std::string& option : options.engineOptions)
        argv.push_back(CStringU(option).ToWide());
    gParseCommandLineOptions(argv, nullptr);
    gRunFiles[kRunFileLayout].cellName = top;
    gRunFiles[kRunFileSchematic].cellName = top;
}

inline void gCloseBenchRun()
{
    gSpiceForgetNetlist();
    for (int slot : {kRunFileLayout, kRunFileSchematic})
    {
        if (gRunFiles[slot].file != nullptr)
            std::fclose(gRunFiles[slot].file);
        gRunFiles[slot].file = nullptr;
    }
    gFreeModelData();
}

// Flattens the read netlist's cell into the side in both passes, then releases the reader's
// records.
inline void gFlattenBenchTop(const std::string& top, NetlistSide side)
{
    gCreateRootNodeClass();
    SubcktRec* subckt = gSpiceFindSubckt(top);
    if (subckt == nullptr)
        throw std::runtime_error("no cell " + top);
    gFlattenStepCount = 0;
    gFlattenSubckt(subckt, 0, side);
    gFlattenStepCount = 0;
    gFlattenSubckt(subckt, 1, side);
    gSpiceReleaseNetlist();
}

// Runs the body as a stage: its wall and processor time and the peak memory over it are
// appended to the stages and printed as one line.
inline void gTimeBenchStage(std::vector<TFlattenBenchStage>& stages, const std::string& name,
                            const std::function<void()>& body, std::ostream& out)
{
    using TClock = std::chrono::steady_clock;
    gResetPeakResident();
    const auto start = TClock::now();
    const double cpuStart = gProcessCpuSeconds();
    body();
    const std::chrono::duration<double> elapsed = TClock::now() - start;
    stages.push_back(
        TFlattenBenchStage{name, elapsed.count(), gProcessCpuSeconds() - cpuStart, gPeakResidentMb()});
    char line[200];
    std::snprintf(line, sizeof line, "%-20s %9.3f s wall %9.3f s cpu %9.1f MB peak\n", name.c_str(),
                  elapsed.count(), stages.back().cpuSeconds, stages.back().peakMb);
    out << line << std::flush;
}

// Runs the benchmark and prints one line per stage; returns the stages (empty when the
// pair could not be generated). Errors of the run are printed and end the benchmark.
inline std::vector<TFlattenBenchStage> gRunFlattenBench(const TFlattenBenchOptions& options,
                                                        const std::string& sourceDir, std::ostream& out)
{
    std::vector<TFlattenBenchStage> stages;
    const std::string generator =
        options.generator.empty() ? gFindNetlistGenerator(sourceDir) : options.generator;
    if (generator.empty())
    {
        out << "gen_netlists.py not found (set ZMC_SHARED_DIR)\n";
        return stages;
    }
    std::filesystem::create_directories(options.outdir);
    auto timed = [&](const std::string& name, const std::function<void()>& body)
    { gTimeBenchStage(stages, name, body, out); };

    std::string json;
    if (!options.pair.empty())
    {
        // An earlier pair: its names in the meta file are relative to the file's folder.
        std::ifstream meta(options.pair);
        std::stringstream text;
        text << meta.rdbuf();
        json = text.str();
        const std::filesystem::path folder = std::filesystem::absolute(options.pair).parent_path();
        for (const char* key : {"layout", "schematic"})
        {
            const std::string name = gJsonText(json, key);
            if (name.empty())
                continue;
            const std::string pattern = std::string("\"") + key + "\": \"" + name + "\"";
            const std::size_t at = json.find(pattern);
            json.replace(at, pattern.size(),
                         std::string("\"") + key + "\": \"" + (folder / name).string() + "\"");
        }
    }
    else
        timed("generate",
              [&]
              {
                  const std::string command = "python3 '" + generator + "' " + options.circuit +
                                              " --devices " + options.devices + " --seed " + options.seed +
                                              " --outdir '" + options.outdir + "'";
                  if (std::FILE* pipe = popen(command.c_str(), "r"))
                  {
                      char buffer[4096];
                      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                          json.append(buffer, n);
                      pclose(pipe);
                  }
              });
    const std::string top = gJsonText(json, "top");
    const std::string layout = gJsonText(json, "layout");
    const std::string schematic = gJsonText(json, "schematic");
    if (top.empty() || layout.empty() || schematic.empty())
    {
        out << "the generator wrote no pair: " << json << "\n";
        stages.clear();
        return stages;
    }

    TQuietOutput quiet;
    TOutputServicesGuard guard(&quiet);
    const int savedMode = gRunMode;
    gRunMode = kRunModeCommandLine;
    try
    {
        // Stage by stage, with the loader's steps in its order.
        gPrepareBenchRun(options, layout, schematic, top);
        gProgressCount = 0;
        for (int slot : {kRunFileLayout, kRunFileSchematic})
        {
            RunFileRec& runFile = gRunFiles[slot];
            const NetlistSide side = slot == kRunFileLayout ? kSideLayout : kSideSchematic;
            const char* sideName = slot == kRunFileLayout ? "layout" : "schematic";
            timed(std::string("read ") + sideName,
                  [&]
                  {
                      const CStringU fullPath = gMakeAbsolutePath(CStringU(), CStringU(runFile.path));
                      runFile.file = std::fopen(fullPath.GetUtf8(), "r");
                      if (runFile.file == nullptr)
                          throw std::runtime_error("cannot open " + runFile.path);
                      gSpiceResetReader(runFile, gGetFileDirectory(fullPath));
                      gSpiceReadStatementPass(runFile, 0);
                      gSpiceReadStatementPass(runFile, 1);
                      gSpiceImplicitEmptySubckts();
                  });
            timed(std::string("flatten ") + sideName, [&] { gFlattenBenchTop(top, side); });
        }
        gCloseBenchRun();
        {
            // The four stages together: what the target is about.
            double seconds = 0;
            double cpuSeconds = 0;
            double peakMb = 0;
            for (const TFlattenBenchStage& stage : stages)
            {
                if (stage.name == "generate")
                    continue;
                seconds += stage.seconds;
                cpuSeconds += stage.cpuSeconds;
                peakMb = std::max(peakMb, stage.peakMb);
            }
            char line[200];
            std::snprintf(line, sizeof line, "%-20s %9.3f s wall %9.3f s cpu %9.1f MB peak\n",
                          "(the four stages)", seconds, cpuSeconds, peakMb);
            out << line << std::flush;
        }

        // The loader itself, as a run calls it.
        gPrepareBenchRun(options, layout, schematic, top);
        timed("load (as a run)", [] { gLoadNetlists(CStringU()); });
        gCloseBenchRun();
    }
    catch (const std::exception& e)
    {
        out << "the run stopped: " << (quiet.error.empty() ? e.what() : quiet.error) << "\n";
        gCloseBenchRun();
        stages.clear();
    }
    gRunMode = savedMode;
    return stages;
}
