// The loading benchmark program: generates a netlist pair with the shared generator and
// prints the time and peak memory of reading and flattening each side (bench/FlattenBench.h).
//
//     build-bench/bench/flatten_bench [--circuit logic] [--devices 1e6] [--seed 1]
//                                     [--outdir DIR] [--pair META.json] [-- engine options...]
//
// --pair reads a pair written earlier (the generator's JSON file beside it) instead of
// generating one.
// Without --outdir the pair goes to a temporary folder that is removed afterwards.
#include "FlattenBench.h"
#include "platform/HeapTuning.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    gRestartWithHugePageHeap(argv);
    gTuneHeapForLargeModels();
    TFlattenBenchOptions options;
    bool keep = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (argument == "--circuit")
            options.circuit = value();
        else if (argument == "--devices")
            options.devices = value();
        else if (argument == "--seed")
            options.seed = value();
        else if (argument == "--pair")
            options.pair = value();
        else if (argument == "--outdir")
        {
            options.outdir = value();
            keep = true;
        }
        else if (argument == "--")
        {
            while (++i < argc)
                options.engineOptions.push_back(argv[i]);
        }
        else
        {
            std::cerr << "usage: " << argv[0]
                      << " [--circuit logic] [--devices 1e6] [--seed 1] [--outdir DIR] [--pair META.json] "
                         "[-- engine options]\n";
            return 2;
        }
    }
    namespace fs = std::filesystem;
    if (options.outdir.empty())
    {
        std::string pattern = (fs::temp_directory_path() / "zmc-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return 2;
        options.outdir = pattern;
    }
    options.outdir = fs::absolute(options.outdir).string();
    std::cout << options.circuit << " " << options.devices << " (seed " << options.seed << ")\n";
    const auto stages = gRunFlattenBench(options, ZMC_SOURCE_DIR, std::cout);
    if (!keep)
        fs::remove_all(options.outdir);
    return stages.empty() ? 1 : 0;
}
