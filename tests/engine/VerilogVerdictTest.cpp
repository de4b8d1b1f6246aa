// Verdicts of whole runs with Verilog netlists: a gate-level Verilog netlist against a SPICE
// netlist of the same cell instances (the cells kept as devices by the definitions file),
// with the Verilog netlist on either side, equal as written and not equal after one
// swapped connection; two Verilog netlists whose first gates differ in width; and the
// caravel pairs of the shared corpus, whose Verilog side is read through a wrapper that
// includes the layout's black-box cells.
#include "run/RunTestSupport.h"
#include "support/Corpus.h"
#include "support/PairRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const fs::path kAdderData = fs::path(ZMC_TEST_DATA_DIR) / "verilog_adder";

std::string gReplaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

struct TAdderCase
{
    const char* name;
    bool isVerilogLayout;
    bool isSwapped; // one NAND's input and output exchanged in the SPICE netlist
    const char* verdict;
};

// A case prints as its name, which names its test too.
void PrintTo(const TAdderCase& c, std::ostream* out)
{
    *out << c.name;
}

class VerilogAgainstSpice : public ::testing::TestWithParam<TAdderCase>
{
};

TEST_P(VerilogAgainstSpice, GivesTheVerdict)
{
    const TAdderCase& c = GetParam();
    std::string spice = gReadWholeFile((kAdderData / "adder2.sp").string());
    if (c.isSwapped)
        spice = gReplaced(spice, "Xg3_0 n2_0 n3_0 c1 NAND2", "Xg3_0 n2_0 c1 n3_0 NAND2");
    // The Verilog netlist is read where it lies.
    TPairFiles files{spice, std::nullopt, "adder2.sp", (kAdderData / "adder2.v").string()};
    if (c.isVerilogLayout)
    {
        std::swap(files.layout, files.schematic);
        std::swap(files.layoutName, files.schematicName);
    }
    const std::string log =
        gRunPairLog(files, {c.isVerilogLayout ? "-vhSPICE" : "-hvSPICE", "-1", "adder2", "-2", "adder2", "-e",
                            (kAdderData / "cells.def").string(), "-o", "run.out"});
    EXPECT_TRUE(gHasLine(log, c.verdict)) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Adder, VerilogAgainstSpice,
    ::testing::Values(TAdderCase{"VerilogSchematic", false, false, "Circuits are equal."},
                      TAdderCase{"VerilogLayout", true, false, "Circuits are equal."},
                      TAdderCase{"VerilogSchematicSwapped", false, true, "Circuits are not equal."},
                      TAdderCase{"VerilogLayoutSwapped", true, true, "Circuits are not equal."}),
    [](const ::testing::TestParamInfo<TAdderCase>& info) { return info.param.name; });

// The layout's first AND has two inputs, the schematic's three: both name the two-input
// gate VERILOG_AND (the width the layout settled) and the three-input one VERILOG_AND_4.
TEST(VerilogVerdict, TwoVerilogNetlistsWhoseFirstGatesDifferInWidthCompareEqual)
{
    const std::string layout = "module top (y1, y2, a, b, c);\n"
                               "  output y1, y2; input a, b, c;\n"
                               "  and (y1, a, b);\n"
                               "  and (y2, a, b, c);\n"
                               "endmodule\n";
    const std::string schematic = "module top (y1, y2, a, b, c);\n"
                                  "  output y1, y2; input a, b, c;\n"
                                  "  and g2 (y2, a, b, c);\n"
                                  "  and g1 (y1, a, b);\n"
                                  "endmodule\n";
    const std::string log =
        gRunPairLog({layout, schematic, "l.v", "s.v"}, {"-vvSPICE", "-1", "top", "-2", "top"});
    EXPECT_TRUE(gHasLine(log, "Circuits are equal.")) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

// An assign joins its nets: the zero-volt sources it becomes are shorted by the reduction,
// so a net driven through assigns to two ports is the layout's one net, which joins the two
// ports as well.
TEST(VerilogVerdict, AssignedNetsCompareAsOneNet)
{
    const std::string layout = ".subckt top a y z\nXi0 a y INV\nXi1 y q INV\n.CONNECT y z\n.ends\n";
    const std::string schematic = "module top (a, y, z);\n"
                                  "  input a; output y, z;\n"
                                  "  INV i0 (.A(a), .Y(n));\n"
                                  "  INV i1 (.A(z), .Y(q));\n"
                                  "  assign y = n;\n"
                                  "  assign z = y;\n"
                                  "endmodule\n";
    const std::string log =
        gRunPairLog({layout, schematic, "l.sp", "s.v", {{"cells.def", "|| d XINV A Y ;\n"}}},
                    {"-hvSPICE", "-1", "top", "-2", "top", "-e", "cells.def"});
    EXPECT_TRUE(gHasLine(log, "Circuits are equal.")) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

// ---- the shared corpus ----

struct TCaravelCase
{
    const char* name;
    const char* folder;
    const char* layout;  // the extracted SPICE netlist, black-box cells first
    const char* verilog; // the gate-level netlist
    const char* top;     // the cell compared on both sides
    const char* verdict;
    bool isPrematched = false; // with a prematch file pairing the top cell's ports by name
};

// A case prints as its name, which names its test too.
void PrintTo(const TCaravelCase& c, std::ostream* out)
{
    *out << c.name;
}

// A prematch file pairing each port of the layout's top cell (its .subckt line and the
// continuation lines after it) with the Verilog port of the same name, whose bus bits are
// written with angle brackets.
std::string gPortPairs(const std::string& layoutText, std::size_t top)
{
    std::string pairs;
    std::istringstream lines(layoutText.substr(top));
    std::string line;
    for (bool isFirst = true; std::getline(lines, line) && (isFirst || line.rfind('+', 0) == 0);
         isFirst = false)
    {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (isFirst)
            words >> word; // the cell's name
        while (words >> word)
        {
            std::string verilog = word;
            for (char& ch : verilog)
                ch = ch == '[' ? '<' : ch == ']' ? '>' : ch;
            pairs += word + " " + verilog + "\n";
        }
    }
    return pairs;
}

class CaravelVerdict : public ::testing::TestWithParam<TCaravelCase>
{
};

// The layout is read as it stands, through an include (its name ends in "spice", which the
// command line would take for a dialect option). The Verilog side is a wrapper of the
// layout's black-box cell subcircuits (its text before the top cell's .subckt) and a .hdl
// statement of the Verilog file, so that the Verilog instances call the cells by pin name.
TEST_P(CaravelVerdict, EndsWithTheExpectedVerdict)
{
    const TCaravelCase& c = GetParam();
    const fs::path folder = gCorpusFolder() / c.folder;
    if (!fs::exists(folder / c.layout) || !fs::exists(folder / c.verilog))
        GTEST_SKIP() << "corpus case " << c.folder << " is not available";
    const std::string layoutText = gReadWholeFile((folder / c.layout).string());
    const std::size_t top = layoutText.find(std::string(".subckt ") + c.top + " ");
    ASSERT_NE(top, std::string::npos);
    TPairFiles files{".INCLUDE \"" + (folder / c.layout).string() + "\"\n",
                     ".INCLUDE \"cells.sp\"\n.HDL \"" + (folder / c.verilog).string() + "\"\n",
                     "layout.sp",
                     "schematic.sp",
                     {{"cells.sp", layoutText.substr(0, top)}}};
    std::vector<std::string> options = {
        "-1", c.top, "-2", c.top, "-t", "layout.flat", "-h", "schematic.flat", "-o", "run.out"};
    if (c.isPrematched)
    {
        files.more.emplace_back("ports.pre", gPortPairs(layoutText, top));
        options.insert(options.end(), {"-p", "ports.pre"});
    }
    // The flat netlists are read after the run.
    TTempWorkFolder work;
    const std::string log = gRunPairLog(files, options, &work);
    EXPECT_TRUE(gHasLine(log, c.verdict)) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    if (c.isPrematched)
    {
        // A wrong pair among the forced ones would end the run not equal.
        EXPECT_NE(log.find("Processing file "), std::string::npos) << log;
    }
    if (std::string(c.name) == "Wrapper")
    {
        // The macro's one element has a pin per net, so any wiring would compare equal: its
        // flat lines must also agree, pin by pin (the macro's io_in[10] on io_in<32>).
        const auto macroLine = [&](const std::string& file)
        {
            std::string text = gReadWholeFile(work.Under(file));
            const std::size_t at = text.find("\nXmprj ");
            EXPECT_NE(at, std::string::npos) << file;
            std::string line =
                at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
            for (char& ch : line)
                ch = ch == '[' ? '<' : ch == ']' ? '>' : ch;
            return line;
        };
        const std::string line = macroLine("schematic.flat");
        EXPECT_EQ(line, macroLine("layout.flat"));
        EXPECT_EQ(line.rfind("Xmprj io_in<0> io_in<32> io_in<33>", 0), 0u) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shared, CaravelVerdict,
    ::testing::Values(TCaravelCase{"GateLevel", "caravel_upe_gl", "user_proj_example.spice",
                                   "user_proj_example.v", "user_proj_example", "Circuits are equal."},
                      TCaravelCase{"Wrapper", "caravel_upw_wrapper", "user_project_wrapper.spice",
                                   "user_project_wrapper.v", "user_project_wrapper", "Circuits are equal."},
                      // The ports that nothing in the layout connects are no nodes there: their
                      // lines are warned about, and the rest are paired.
                      TCaravelCase{"WrapperPortsPrematched", "caravel_upw_wrapper",
                                   "user_project_wrapper.spice", "user_project_wrapper.v",
                                   "user_project_wrapper", "Circuits are equal.", true}),
    [](const ::testing::TestParamInfo<TCaravelCase>& info) { return info.param.name; });

} // namespace
