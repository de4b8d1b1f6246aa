// The Verilog benchmark program: generates a gate-level Verilog netlist of standard-cell
// instances (or takes a given one) and prints the wall time and peak memory of parsing it,
// of reading it through a wrapper netlist (the cells' black-box subcircuits, then
// ".hdl"), and of flattening it, as a run does for one side.
//
//     build-bench/bench/verilog_bench [--instances 1e6] [--seed 1] [--outdir DIR]
//     build-bench/bench/verilog_bench --verilog FILE.v --cells-from LAYOUT.spice --top CELL
//
// The generated netlist is written as synthesis and place-and-route tools write one: one
// named connection per line, power pins on every cell, every net declared. With --verilog
// the cells are the black-box subcircuits at the head of the layout netlist, before the
// top cell's .subckt (as in the caravel corpus cases). Stages:
//
//   generate          writing the netlist, its cells and the wrapper
//   parse             the structural-Verilog parser alone
//   read              the reader's reset and both statement passes over the wrapper: the
//                     cells, the parse and the import into subcircuits and calls
//   flatten           both flatten passes and the release of the reader's records
//
// Peak memory is the process's resident high-water mark over the stage (FlattenBench.h).
#include "FlattenBench.h"

#include "platform/HeapTuning.h"
#include "util/FileSystem.h"
#include "verilog/VerilogParser.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace
{

struct TCell
{
    const char* name;
    std::vector<const char*> inputs;
    const char* output;
};

const std::vector<TCell> kCells = {
    {"sky130_fd_sc_hd__inv_2", {"A"}, "Y"},
    {"sky130_fd_sc_hd__buf_1", {"A"}, "X"},
    {"sky130_fd_sc_hd__nand2_1", {"A", "B"}, "Y"},
    {"sky130_fd_sc_hd__nor2_1", {"A", "B"}, "Y"},
    {"sky130_fd_sc_hd__a21oi_1", {"A1", "A2", "B1"}, "Y"},
    {"sky130_fd_sc_hd__mux2_1", {"A0", "A1", "S"}, "X"},
    {"sky130_fd_sc_hd__dfxtp_1", {"CLK", "D"}, "Q"},
};

constexpr int kPrimaryInputs = 64;

// Writes top.v (the netlist), cells.sp (the cells' black boxes) and the wrapper; returns the
// wrapper's path.
std::string gGenerate(const fs::path& folder, long instances, unsigned seed)
{
    std::mt19937 random(seed);
    {
        std::ofstream cells(folder / "cells.sp");
        for (const TCell& cell : kCells)
        {
            cells << ".subckt " << cell.name;
            for (const char* input : cell.inputs)
                cells << " " << input;
            cells << " VGND VNB VPB VPWR " << cell.output << "\n.ends\n";
        }
    }
    std::ofstream v(folder / "top.v");
    v << "module top (vccd1, vssd1, in, out);\n input vccd1;\n input vssd1;\n input [" << kPrimaryInputs - 1
      << ":0] in;\n output [" << kPrimaryInputs - 1 << ":0] out;\n";
    for (long n = 0; n < instances; ++n)
        v << " wire n" << n << ";\n";
    // Each instance drives its own net from nets made before it (or the primary inputs).
    for (long n = 0; n < instances; ++n)
    {
        const TCell& cell = kCells[random() % kCells.size()];
        v << " " << cell.name << " _" << n << "_ (";
        for (const char* input : cell.inputs)
        {
            const long source =
                n == 0 ? -1 : static_cast<long>(random() % static_cast<unsigned long>(n + 8)) - 8;
            v << "." << input << "(";
            if (source < 0)
                v << "in[" << random() % kPrimaryInputs << "]";
            else
                v << "n" << source;
            v << "),\n    ";
        }
        v << "." << cell.output << "(n" << n << "),\n    .VGND(vssd1),\n    .VNB(vssd1),\n    .VPB(vccd1),\n"
          << "    .VPWR(vccd1));\n";
    }
    for (int k = 0; k < kPrimaryInputs; ++k)
        v << " sky130_fd_sc_hd__buf_1 out_" << k << " (.A(n" << instances - 1 - k % instances << "), .X(out["
          << k << "]), .VGND(vssd1), .VNB(vssd1), .VPB(vccd1), .VPWR(vccd1));\n";
    v << "endmodule\n";
    std::ofstream wrapper(folder / "top.sp");
    wrapper << ".include \"cells.sp\"\n.hdl \"" << (folder / "top.v").string() << "\"\n";
    return (folder / "top.sp").string();
}

// A wrapper of the given netlist and the black-box cells of a layout netlist.
std::string gWrapGiven(const fs::path& folder, const std::string& verilog, const std::string& layout,
                       const std::string& top)
{
    std::ifstream in(layout, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(".subckt " + top + " ");
    std::ofstream(folder / "cells.sp", std::ios::binary) << text.substr(0, at);
    std::ofstream(folder / "top.sp") << ".include \"cells.sp\"\n.hdl \"" << fs::absolute(verilog).string()
                                     << "\"\n";
    return (folder / "top.sp").string();
}

} // namespace

int main(int argc, char** argv)
{
    gRestartWithHugePageHeap(argv);
    gTuneHeapForLargeModels();
    double instances = 1e6;
    unsigned seed = 1;
    std::string outdir;
    std::string verilog;
    std::string cellsFrom;
    std::string top = "top";
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (argument == "--instances")
            instances = std::atof(value().c_str());
        else if (argument == "--seed")
            seed = static_cast<unsigned>(std::atoi(value().c_str()));
        else if (argument == "--outdir")
            outdir = value();
        else if (argument == "--verilog")
            verilog = value();
        else if (argument == "--cells-from")
            cellsFrom = value();
        else if (argument == "--top")
            top = value();
        else
        {
            std::cerr
                << "usage: " << argv[0]
                << " [--instances 1e6] [--seed 1] [--outdir DIR] | --verilog FILE.v --cells-from LAYOUT "
                   "--top CELL\n";
            return 2;
        }
    }
    const bool keep = !outdir.empty();
    if (outdir.empty())
    {
        std::string pattern = (fs::temp_directory_path() / "zmc-vbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return 2;
        outdir = pattern;
    }
    fs::create_directories(outdir);

    std::vector<TFlattenBenchStage> stages;
    auto timed = [&](const std::string& name, const std::function<void()>& body)
    { gTimeBenchStage(stages, name, body, std::cout); };

    std::string wrapper;
    if (verilog.empty())
    {
        std::cout << "generated gate-level netlist of " << static_cast<long>(instances) << " instances (seed "
                  << seed << ")\n";
        timed("generate", [&] { wrapper = gGenerate(outdir, static_cast<long>(instances), seed); });
        verilog = (fs::path(outdir) / "top.v").string();
    }
    else
        wrapper = gWrapGiven(outdir, verilog, cellsFrom, top);
    std::cout << "netlist " << verilog << ": " << fs::file_size(verilog) / 1e6 << " MB\n";

    timed("parse",
          [&]
          {
              std::string text;
              gReadWholeFile(verilog, text);
              const TVerilogParserReturn parsed = gParseVerilogBuffer(std::move(text));
              if (!parsed.success)
                  std::cout << "parse error at line " << parsed.errorLine << ": " << parsed.errorText << "\n";
          });

    TQuietOutput quiet;
    TOutputServicesGuard guard(&quiet);
    gRunMode = kRunModeCommandLine;
    int status = 0;
    try
    {
        TFlattenBenchOptions options;
        gPrepareBenchRun(options, wrapper, wrapper, top);
        RunFileRec& runFile = gRunFiles[kRunFileLayout];
        timed("read",
              [&]
              {
                  runFile.file = std::fopen(wrapper.c_str(), "r");
                  if (runFile.file == nullptr)
                      throw std::runtime_error("cannot open " + wrapper);
                  gProgressCount = 0;
                  gSpiceResetReader(runFile, gGetFileDirectory(CStringU(wrapper.c_str())));
                  gSpiceReadStatementPass(runFile, 0);
                  gSpiceReadStatementPass(runFile, 1);
                  gSpiceImplicitEmptySubckts();
              });
        timed("flatten", [&] { gFlattenBenchTop(top, kSideLayout); });
        gCloseBenchRun();
        const double seconds = stages[stages.size() - 2].seconds + stages.back().seconds;
        const double peak = std::max(stages[stages.size() - 2].peakMb, stages.back().peakMb);
        char line[200];
        std::snprintf(line, sizeof line, "%-20s %9.3f s wall %20s %9.1f MB peak\n", "(read + flatten)",
                      seconds, "", peak);
        std::cout << line << "warnings " << quiet.warnings << "\n";
    }
    catch (const std::exception& e)
    {
        std::cout << "the run stopped: " << (quiet.error.empty() ? e.what() : quiet.error) << "\n";
        gCloseBenchRun();
        status = 1;
    }
    if (!keep)
        fs::remove_all(outdir);
    return status;
}
