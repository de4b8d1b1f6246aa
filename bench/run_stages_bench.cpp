// The whole-run benchmark program: generates a netlist pair with the shared generator
// (gen_netlists.py, called, never copied; bench/FlattenBench.h finds it), runs one
// comparison of it through the run driver with the program's own stages, and prints the
// wall time, processor time and peak memory of each kind of stage, then the verdict:
//
//   read/flatten     reading and flattening both netlists (the loader)
//   prematch         the fanout split (-i) and reading the prematch file (-p)
//   name tables      closing the element and node name tables before the iteration
//   iteration        the banner's queueing and the iteration to a stable partition
//   classification   the classification of every class after the iteration
//   trial matching   the detailed trial matching (parameter split and forced pairs)
//   reports          totals, class summaries, class listings, matching results, verdict
//   clean-up         the end of the run: closing the inputs and freeing the engine data
//   reduction        soft connections, the reduction passes and the series-MOSFET chains
//   whole run        the run driver from start to end, including the above
//
//     build-bench/bench/run_stages_bench [--circuit logic] [--devices 1e6] [--seed 1]
//                                        [--faults K] [--fault-kinds swap,missing,param]
//                                        [--split F] [--list] [--prematch] [--no-port-names]
//                                        [--session never|asked|always]
//                                        [--outdir DIR [--reuse]] [-- engine options...]
//
// The run compares with MOSFET source/drain swapping (-n f) and writes its log to run.out
// in the output folder, with --list also its matching results to run.lst; options after
// "--" are added to the command line. --prematch writes a prematch file that pairs the top
// circuit's pins by name (taken from the layout's .SUBCKT line) and passes it with -p.
// --session says when the refinement works in its
// session (engine/RefinementSession.h): never, as the engine asks (the default) or always. Without --outdir
// the pair and the run's files go to a temporary folder that is removed afterwards; with --outdir and --reuse
// a pair generated there before with the same arguments is compared again without generating it.
// --split F has the generator split a fraction F of the layout devices into two parallel fingers
// of half the width each; compare such a pair with "-- -mm ALL" so that the fingers are merged.
// The circuit "pins" is written by the benchmark itself: --devices/2 inverters side by side in
// one cell, each one's input and output a pin, so that only the pins' names tell them apart;
// --faults 1 crosses two outputs, --no-port-names writes both as flat netlists without pins.
//
// Peak memory of a stage is the process's high-water mark of resident memory during it
// (reset at the stage's start, so it includes what earlier stages left allocated); the
// whole run's is the highest mark seen anywhere in the run.
#include "FlattenBench.h"

#include "context/RunFiles.h"
#include "context/RunState.h"
#include "engine/RefinementSession.h"
#include "platform/HeapTuning.h"
#include "run/RunDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <strings.h>

namespace
{

struct TBenchOptions
{
    TFlattenBenchOptions pair;                         // circuit, devices, seed, outdir, engine options
    std::string faults = "0";                          // the generator's --faults
    std::string faultKinds;                            // its --fault-kinds; empty: its default
    std::string split;                                 // its --split; empty: no device split
    bool reuse = false;                                // take the pair from an earlier run in the same folder
    bool writeMatchingResults = false;                 // -l run.lst
    bool prematchPins = false;                         // -p with the top circuit's pins paired by name
    bool noPortNames = false;                          // circuit "pins": flat netlists, without pins
    TSessionMode sessionMode = TSessionMode::kAsAsked; // when the refinement uses its session
};

// What the stages of one kind spent over the run.
struct TStageTotal
{
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMb = 0;
    int calls = 0;
};

// Times every call of the run's stages by kind. Peak marks are reset at the start of each
// call; the mark left since the previous call is read first, so the run's overall peak also
// covers the driver's own work between stages.
class TStageClock
{
public:
    template <class TFunction> void Wrap(const std::string& kind, std::function<TFunction>& stage)
    {
        if (!stage)
            return;
        stage = [this, kind, inner = stage](auto&&... args)
        {
            m_overallPeakMb = std::max(m_overallPeakMb, gPeakResidentMb());
            gResetPeakResident();
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = gProcessCpuSeconds();
            // NOTE: a stage may end the run by an exception; its time is still counted.
            struct TFinish
            {
                TStageClock& clock;
                const std::string& kind;
                std::chrono::steady_clock::time_point start;
                double cpuStart;
                ~TFinish() { clock.Add(kind, start, cpuStart); }
            } finish{*this, kind, start, cpuStart};
            return inner(std::forward<decltype(args)>(args)...);
        };
    }

    void Add(const std::string& kind, std::chrono::steady_clock::time_point start, double cpuStart)
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        TStageTotal& total = m_totals[kind];
        total.seconds += elapsed.count();
        total.cpuSeconds += gProcessCpuSeconds() - cpuStart;
        const double peak = gPeakResidentMb();
        total.peakMb = std::max(total.peakMb, peak);
        m_overallPeakMb = std::max(m_overallPeakMb, peak);
        ++total.calls;
    }

    double OverallPeakMb() { return std::max(m_overallPeakMb, gPeakResidentMb()); }
    const std::map<std::string, TStageTotal>& Totals() const { return m_totals; }

private:
    std::map<std::string, TStageTotal> m_totals;
    double m_overallPeakMb = 0;
};

void gPrintStage(std::ostream& out, const std::string& name, const TStageTotal& total)
{
    char line[200];
    std::snprintf(line, sizeof line, "%-16s %9.3f s wall %9.3f s cpu %9.1f MB peak\n", name.c_str(),
                  total.seconds, total.cpuSeconds, total.peakMb);
    out << line;
}

// The verdict line of the run's log ("Circuits are ..."), or what the log ended with.
std::string gVerdictOf(const std::string& logPath)
{
    std::ifstream log(logPath);
    std::string verdict;
    std::string last;
    for (std::string line; std::getline(log, line);)
    {
        if (line.rfind("Circuits ", 0) == 0)
            verdict = line;
        if (!line.empty())
            last = line;
    }
    return verdict.empty() ? "no verdict (the log ends with: " + last + ")" : verdict;
}

// Generates the pair; returns the generator's JSON line (empty when it failed). The line is
// kept in the output folder, and with reuse an earlier line whose netlists still exist is
// taken instead of generating again.
std::string gGeneratePair(const TBenchOptions& options, const std::string& generator)
{
    const std::string saved = options.pair.outdir + "/pair-" + options.pair.circuit + "-" +
                              options.pair.devices + "-s" + options.pair.seed + "-k" + options.faults + "-" +
                              options.faultKinds + (options.split.empty() ? "" : "-split" + options.split) +
                              ".json";
    if (options.reuse)
    {
        std::ifstream in(saved);
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!json.empty() && std::filesystem::exists(gJsonText(json, "layout")) &&
            std::filesystem::exists(gJsonText(json, "schematic")))
            return json;
    }
    std::string command = "python3 '" + generator + "' " + options.pair.circuit + " --devices " +
                          options.pair.devices + " --seed " + options.pair.seed + " --faults " +
                          options.faults;
    if (!options.faultKinds.empty())
        command += " --fault-kinds " + options.faultKinds;
    if (!options.split.empty())
        command += " --split " + options.split;
    command += " --outdir '" + options.pair.outdir + "'";
    std::string json;
    if (std::FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            json.append(buffer, n);
        pclose(pipe);
    }
    std::ofstream(saved) << json;
    return json;
}

// Writes a prematch file of one line per pin of the layout's top circuit (its .SUBCKT line
// and the continuation lines after it), each name pairing itself; false when none was found.
bool gWritePinPrematch(const std::string& layout, const std::string& top, const std::string& path)
{
    std::ifstream in(layout);
    std::ofstream out(path);
    bool isHeader = false;
    int pins = 0;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (!isHeader)
        {
            std::string name;
            words >> name;
            isHeader = strcasecmp(word.c_str(), ".SUBCKT") == 0 && strcasecmp(name.c_str(), top.c_str()) == 0;
            if (!isHeader)
                continue;
        }
        else if (word != "+")
            break;
        while (words >> word)
        {
            if (word.find('=') == std::string::npos)
            {
                out << word << "\n";
                ++pins;
            }
        }
    }
    return pins > 0 && out.good();
}

// Writes the pair of the circuit "pins": count inverters side by side, the input and output
// of each a pin of one cell (IN<i>, OUT<i>), alike but for their pins; the schematic lists
// them in the other order under other device names, and with faults the outputs of the first
// two crossed. Without port names both are flat netlists, which have no pins. Returns the
// line gGeneratePair would (top empty for flat netlists).
std::string gWritePinnedInverters(const TBenchOptions& options)
{
    const auto count = static_cast<long>(std::stod(options.pair.devices) / 2);
    const bool isCrossed = options.faults != "0";
    const std::string layout = options.pair.outdir + "/pins.layout.sp";
    const std::string schematic = options.pair.outdir + "/pins.schematic.sp";
    for (const bool isSchematic : {false, true})
    {
        std::ofstream text(isSchematic ? schematic : layout);
        text << ".MODEL pmos PMOS\n.MODEL nmos NMOS\n";
        if (!options.noPortNames)
        {
            text << ".SUBCKT top";
            for (long i = 0; i < count; ++i)
                text << "\n+ IN" << i << " OUT" << i;
            text << "\n+ VDD VSS\n";
        }
        for (long k = 0; k < count; ++k)
        {
            const long i = isSchematic ? count - 1 - k : k;
            const long out = isSchematic && isCrossed && i < 2 ? 1 - i : i;
            const char* prefix = isSchematic ? "S" : "L";
            text << "M" << prefix << "P" << i << " OUT" << out << " IN" << i << " VDD VDD pmos W=2u L=0.18u\n"
                 << "M" << prefix << "N" << i << " OUT" << out << " IN" << i
                 << " VSS VSS nmos W=1u L=0.18u\n";
        }
        if (!options.noPortNames)
            text << ".ENDS\n";
    }
    return std::string("{\"top\": \"") + (options.noPortNames ? "" : "top") + "\", \"layout\": \"" + layout +
           "\", \"schematic\": \"" + schematic + "\"}";
}

int gRunBench(const TBenchOptions& options, std::ostream& out)
{
    const bool isPins = options.pair.circuit == "pins";
    const std::string generator = isPins ? std::string() : gFindNetlistGenerator(ZMC_SOURCE_DIR);
    if (!isPins && generator.empty())
    {
        out << "gen_netlists.py not found (set ZMC_SHARED_DIR)\n";
        return 1;
    }
    std::filesystem::create_directories(options.pair.outdir);
    const auto generateStart = std::chrono::steady_clock::now();
    const std::string json = isPins ? gWritePinnedInverters(options) : gGeneratePair(options, generator);
    const std::chrono::duration<double> generateTime = std::chrono::steady_clock::now() - generateStart;
    const std::string top = gJsonText(json, "top");
    const std::string layout = gJsonText(json, "layout");
    const std::string schematic = gJsonText(json, "schematic");
    if ((top.empty() && !options.noPortNames) || layout.empty() || schematic.empty())
    {
        out << "the generator wrote no pair: " << json << "\n";
        return 1;
    }
    char line[200];
    std::snprintf(line, sizeof line, "%-16s %9.3f s wall (the generator's process)\n", "generate",
                  generateTime.count());
    out << line << std::flush;

    // The stages of this build, each wrapped in the clock.
    TRunStages stages = gDefaultRunStages();
    TStageClock clock;
    clock.Wrap("read/flatten", stages.loadNetlists);
    clock.Wrap("prematch", stages.splitNodeClassesByFanout);
    clock.Wrap("prematch", stages.readPrematchFile);
    for (auto* report :
         {&stages.reportMergeModels, &stages.reportAllOptimizedAway, &stages.reportUnconnectedAutomorphism})
        clock.Wrap("reports", *report);
    clock.Wrap("reports", stages.reportTotals);
    clock.Wrap("reports", stages.reportFinalResult);
    clock.Wrap("reports", stages.reportBadClasses);
    clock.Wrap("reports", stages.reportClassSummary);
    clock.Wrap("reports", stages.writeMatchingResults);
    clock.Wrap("reports", stages.writeFlatNetlist);
    clock.Wrap("iteration", stages.beginIteration);
    clock.Wrap("iteration", stages.iterateUntilStable);
    clock.Wrap("classification", stages.classifyAllClasses);
    clock.Wrap("trial matching", stages.detailedTrialMatching);
    clock.Wrap("name tables", stages.closeNodeNameTables);
    clock.Wrap("clean-up", stages.releaseReader);
    clock.Wrap("clean-up", stages.freeEngineData);
    clock.Wrap("reduction", stages.shortSoftConnections);
    clock.Wrap("reduction", stages.mergeDevices);
    clock.Wrap("reduction", stages.mergeSeriesMosfets);

    const std::string logPath = options.pair.outdir + "/run.out";
    const std::string listPath = options.pair.outdir + "/run.lst";
    std::vector<std::string> arguments = {"zmc64", layout, schematic, "-n", "f", "-Q", "-o", logPath};
    if (!top.empty())
        arguments.insert(arguments.end(), {"-1", top, "-2", top});
    if (options.writeMatchingResults)
    {
        arguments.push_back("-l");
        arguments.push_back(listPath);
    }
    if (options.prematchPins)
    {
        const std::string prematchPath = options.pair.outdir + "/pins.pre";
        if (!gWritePinPrematch(layout, top, prematchPath))
        {
            out << "no pins of " << top << " found in " << layout << "\n";
            return 1;
        }
        arguments.push_back("-p");
        arguments.push_back(prematchPath);
    }
    arguments.insert(arguments.end(), options.pair.engineOptions.begin(), options.pair.engineOptions.end());
    TArgumentVector argv;
    for (const std::string& argument : arguments)
        argv.push_back(CStringU(argument).ToWide());
    TCommandLineSetup setup;
    setup.documentPath = CStringU(layout);

    gRunMode = kRunModeCommandLine;
    gSetRefinementSessionMode(options.sessionMode);
    gResetPeakResident();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = gProcessCpuSeconds();
    const TRunOutcome outcome = gRunVerificationWith(argv, &setup, stages);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    TStageTotal whole{elapsed.count(), gProcessCpuSeconds() - cpuStart, clock.OverallPeakMb(), 1};

    for (const char* kind : {"read/flatten", "reduction", "prematch", "name tables", "iteration",
                             "classification", "trial matching", "reports", "clean-up"})
    {
        const auto found = clock.Totals().find(kind);
        gPrintStage(out, kind, found != clock.Totals().end() ? found->second : TStageTotal{});
    }
    gPrintStage(out, "whole run", whole);
    out << "verdict: " << gVerdictOf(logPath) << "\n";
    return outcome.isVerdictWritten ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    gRestartWithHugePageHeap(argv);
    gTuneHeapForLargeModels();
    TBenchOptions options;
    bool keep = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (argument == "--circuit")
            options.pair.circuit = value();
        else if (argument == "--devices")
            options.pair.devices = value();
        else if (argument == "--seed")
            options.pair.seed = value();
        else if (argument == "--faults")
            options.faults = value();
        else if (argument == "--fault-kinds")
            options.faultKinds = value();
        else if (argument == "--split")
            options.split = value();
        else if (argument == "--list")
            options.writeMatchingResults = true;
        else if (argument == "--prematch")
            options.prematchPins = true;
        else if (argument == "--no-port-names")
            options.noPortNames = true;
        else if (argument == "--session")
        {
            const std::string mode = value();
            options.sessionMode = mode == "never"    ? TSessionMode::kNever
                                  : mode == "always" ? TSessionMode::kAlways
                                                     : TSessionMode::kAsAsked;
        }
        else if (argument == "--reuse")
            options.reuse = true;
        else if (argument == "--outdir")
        {
            options.pair.outdir = value();
            keep = true;
        }
        else if (argument == "--")
        {
            while (++i < argc)
                options.pair.engineOptions.push_back(argv[i]);
        }
        else
        {
            std::cerr << "usage: " << argv[0]
                      << " [--circuit logic|rca|sram|chain|pins] [--devices 1e6] [--seed 1] [--faults K]"
                         " [--fault-kinds KINDS] [--split F] [--list] [--prematch] [--no-port-names]"
                         " [--session never|asked|always]"
                         " [--outdir DIR [--reuse]]"
                         " [-- engine options]\n";
            return 2;
        }
    }
    namespace fs = std::filesystem;
    if (options.pair.outdir.empty())
    {
        std::string pattern = (fs::temp_directory_path() / "zmc-run-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return 2;
        options.pair.outdir = pattern;
    }
    options.pair.outdir = fs::absolute(options.pair.outdir).string();
    std::cout << options.pair.circuit << " " << options.pair.devices << " (seed " << options.pair.seed
              << ", faults " << options.faults << (options.split.empty() ? "" : ", split " + options.split)
              << ")\n";
    const int status = gRunBench(options, std::cout);
    if (!keep)
        fs::remove_all(options.pair.outdir);
    return status;
}
