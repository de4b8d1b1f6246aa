// Verdicts of whole runs with Verilog netlists: a gate-level Verilog netlist against a SPICE
// netlist of the same cell instances (the cells kept as devices by the definitions file),
// with the Verilog netlist on either side, equal as written and not equal after one
// swapped connection; two Verilog netlists whose first gates differ in width; and the
// caravel pairs of the shared corpus, whose Verilog side is read through a wrapper that
// includes the layout's black-box cells.
#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/Corpus.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const fs::path kAdderData = fs::path(ZMC_TEST_DATA_DIR) / "verilog_adder";

// Runs the driver on the two netlists with the options; returns the run log.
std::string gRun(const std::string& layout, const std::string& schematic,
                 const std::vector<std::string>& options)
{
    TRouterScope router;
    TArgumentVector argv = gTestArguments({layout, schematic});
    for (const std::string& option : options)
        argv.push_back(CStringU(option.c_str()).ToWide());
    gRunVerification(argv, nullptr);
    gCloseTestRunFiles();
    return router.console.Text();
}

bool gHasLine(const std::string& log, const std::string& line)
{
    return log.find("\n" + line + "\n") != std::string::npos;
}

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
    TTempWorkFolder work;
    std::string spice = gReadWholeFile((kAdderData / "adder2.sp").string());
    if (c.isSwapped)
        spice = gReplaced(spice, "Xg3_0 n2_0 n3_0 c1 NAND2", "Xg3_0 n2_0 c1 n3_0 NAND2");
    gWriteWholeFile(work.Under("adder2.sp"), spice);
    const std::string verilog = (kAdderData / "adder2.v").string();
    const std::string layout = c.isVerilogLayout ? verilog : work.Under("adder2.sp");
    const std::string schematic = c.isVerilogLayout ? work.Under("adder2.sp") : verilog;
    const std::string log = gRun(layout, schematic,
                                 {c.isVerilogLayout ? "-vhSPICE" : "-hvSPICE", "-1", "adder2", "-2", "adder2",
                                  "-e", (kAdderData / "cells.def").string(), "-o", work.Under("run.out")});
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
    TTempWorkFolder work;
    gWriteWholeFile(work.Under("l.v"), "module top (y1, y2, a, b, c);\n"
                                       "  output y1, y2; input a, b, c;\n"
                                       "  and (y1, a, b);\n"
                                       "  and (y2, a, b, c);\n"
                                       "endmodule\n");
    gWriteWholeFile(work.Under("s.v"), "module top (y1, y2, a, b, c);\n"
                                       "  output y1, y2; input a, b, c;\n"
                                       "  and g2 (y2, a, b, c);\n"
                                       "  and g1 (y1, a, b);\n"
                                       "endmodule\n");
    const std::string log =
        gRun(work.Under("l.v"), work.Under("s.v"), {"-vvSPICE", "-1", "top", "-2", "top"});
    EXPECT_TRUE(gHasLine(log, "Circuits are equal.")) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

// An assign joins its nets: the zero-volt sources it becomes are shorted by the reduction,
// so a net driven through assigns to two ports is the layout's one net, which joins the two
// ports as well.
TEST(VerilogVerdict, AssignedNetsCompareAsOneNet)
{
    TTempWorkFolder work;
    gWriteWholeFile(work.Under("l.sp"), ".subckt top a y z\nXi0 a y INV\nXi1 y q INV\n.CONNECT y z\n.ends\n");
    gWriteWholeFile(work.Under("s.v"), "module top (a, y, z);\n"
                                       "  input a; output y, z;\n"
                                       "  INV i0 (.A(a), .Y(n));\n"
                                       "  INV i1 (.A(z), .Y(q));\n"
                                       "  assign y = n;\n"
                                       "  assign z = y;\n"
                                       "endmodule\n");
    gWriteWholeFile(work.Under("cells.def"), "|| d XINV A Y ;\n");
    const std::string log = gRun(work.Under("l.sp"), work.Under("s.v"),
                                 {"-hvSPICE", "-1", "top", "-2", "top", "-e", work.Under("cells.def")});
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
    TTempWorkFolder work;
    const std::string layoutText = gReadWholeFile((folder / c.layout).string());
    const std::size_t top = layoutText.find(std::string(".subckt ") + c.top + " ");
    ASSERT_NE(top, std::string::npos);
    gWriteWholeFile(work.Under("cells.sp"), layoutText.substr(0, top));
    gWriteWholeFile(work.Under("layout.sp"), ".INCLUDE \"" + (folder / c.layout).string() + "\"\n");
    gWriteWholeFile(work.Under("schematic.sp"),
                    ".INCLUDE \"cells.sp\"\n.HDL \"" + (folder / c.verilog).string() + "\"\n");
    std::vector<std::string> options = {"-1", c.top,
                                        "-2", c.top,
                                        "-t", work.Under("layout.flat"),
                                        "-h", work.Under("schematic.flat"),
                                        "-o", work.Under("run.out")};
    if (c.isPrematched)
    {
        gWriteWholeFile(work.Under("ports.pre"), gPortPairs(layoutText, top));
        options.insert(options.end(), {"-p", work.Under("ports.pre")});
    }
    const std::string log = gRun(work.Under("layout.sp"), work.Under("schematic.sp"), options);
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
