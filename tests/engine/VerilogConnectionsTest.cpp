// Verilog connections are read as written: whole runs of a Verilog netlist, read directly
// or through a .hdl statement of a SPICE netlist, against a SPICE or Verilog netlist, each
// ending in the verdict or the error its connections call for. A pin connected twice, a call
// by position to a cell whose pins only have names, and a call by name to a cell whose pins
// are only numbered end the run at the instance; the pins of a cell come from its device
// definition (the -e file's, or the one the netlist read first made), never from the order
// its first instance writes; an open pin stays open; a byte-order mark is no text.
#include "run/RunTestSupport.h"
#include "support/PairRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

// A netlist file of a case: its name in the work folder (".v" is read as Verilog) and text.
struct TFile
{
    const char* name;
    const char* text;
};

struct TConnectionCase
{
    const char* name;
    TFile layout;
    TFile schematic;
    TFile included;                  // a Verilog file that a .hdl statement reads; no name for none
    const char* definitions;         // the -e file's text; null for none
    const char* verdict;             // the verdict line; null when the run ends in the error below
    const char* errorFile = nullptr; // the file and line of the error, and its text
    int errorLine = 0;
    const char* error = nullptr;
};

// A layout of three inverters, a -> n -> y and a -> z, the cells kept as devices. (Two in a
// row alone would compare equal to the same row read backwards.)
const TFile kInverters = {"l.sp", ".subckt top a y z\nX1 a n INV\nX2 n y INV\nX3 a z INV\n.ends\n"};
const TFile kNamedInverters = {"l.v", "module top (a, y, z); input a; output y, z;\n"
                                      "  INV u1 (.A(a), .Y(n));\n"
                                      "  INV u2 (.A(n), .Y(y));\n"
                                      "  INV u3 (.A(a), .Y(z));\n"
                                      "endmodule\n"};
const TFile kNumberedInverters = {"l.v", "module top (a, y, z); input a; output y, z;\n"
                                         "  INV u1 (a, n);\n"
                                         "  INV u2 (n, y);\n"
                                         "  INV u3 (a, z);\n"
                                         "endmodule\n"};
const char* const kInverterDefinition = "|| d XINV A Y ;\n";
// A layout that calls no cell, so that only the schematic decides how its cells are called.
const TFile kNoCells = {"l.v", "module top (a, y); input a; output y; assign y = a; endmodule\n"};

void PrintTo(const TConnectionCase& c, std::ostream* out)
{
    *out << c.name;
}

// The dialect letter of a netlist file.
char gDialectOf(const TFile& file)
{
    const std::string name = file.name;
    return name.size() > 2 && name.compare(name.size() - 2, 2, ".v") == 0 ? 'v' : 'h';
}

class VerilogConnections : public ::testing::TestWithParam<TConnectionCase>
{
};

TEST_P(VerilogConnections, EndInTheVerdictOrErrorTheyCallFor)
{
    const TConnectionCase& c = GetParam();
    // The netlists are named by their whole paths, as the errors name them.
    TTempWorkFolder work;
    TPairFiles files{c.layout.text, c.schematic.text, work.Under(c.layout.name),
                     work.Under(c.schematic.name)};
    if (c.included.name != nullptr)
        files.more.emplace_back(c.included.name, c.included.text);
    std::vector<std::string> options = {std::string("-") + gDialectOf(c.layout) + gDialectOf(c.schematic) +
                                            "SPICE",
                                        "-1",
                                        "top",
                                        "-2",
                                        "top",
                                        "-o",
                                        work.Under("run.out")};
    if (c.definitions != nullptr)
    {
        files.more.emplace_back("cells.def", c.definitions);
        options.insert(options.end(), {"-e", work.Under("cells.def")});
    }
    const std::string log = gRunPairLog(files, options, &work);

    if (c.verdict != nullptr)
    {
        EXPECT_TRUE(gHasLine(log, c.verdict)) << log;
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
    else
    {
        const std::string error = "Parse Error: " + work.Under(c.errorFile) + "(" +
                                  std::to_string(c.errorLine) + ")  " + c.error + "\n";
        EXPECT_NE(log.find(error), std::string::npos) << "expected: " << error << log;
        EXPECT_EQ(log.find("Circuits are"), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerilogConnections,
    ::testing::Values(
        // ---- a pin connected twice ----
        TConnectionCase{"ModulePinConnectedTwiceIsAnError",
                        kNoCells,
                        TFile{"s.v", "module leaf (a, y); input a; output y; endmodule\n"
                                     "module top (a, y); input a; output y;\n"
                                     "  leaf u1 (.a(a), .y(y), .a(y));\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        nullptr,
                        "s.v",
                        3,
                        "Module top, instance u1: the pin a of leaf is connected more than once"},
        TConnectionCase{"DefinedCellPinConnectedTwiceThroughHdlIsAnError", kInverters,
                        TFile{"s.sp", "* wrapper\n.hdl \"cells.v\"\n"},
                        TFile{"cells.v", "module top (a, y); input a; output y;\n"
                                         "  INV u1 (.A(a), .Y(n));\n"
                                         "  INV u2 (.A(n), .Y(y), .A(a));\n"
                                         "endmodule\n"},
                        kInverterDefinition, nullptr, "cells.v", 3,
                        "Module top, instance u2: the pin A of INV is connected more than once"},
        TConnectionCase{"UndeclaredCellPinLeftOpenAndConnectedIsAnError",
                        kNamedInverters,
                        TFile{"s.v", "module top (a, y); input a; output y;\n"
                                     "  INV u1 (.A(), .Y(n), .A(a));\n"
                                     "  INV u2 (.A(n), .Y(y));\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        nullptr,
                        "s.v",
                        2,
                        "Module top, instance u1: the pin A of INV is connected more than once"},
        TConnectionCase{"BusPinConnectedTwiceIsAnError",
                        kNoCells,
                        TFile{"s.v", "module leaf (d); input [1:0] d; endmodule\n"
                                     "module top (a, y); input a; output y; wire [1:0] w;\n"
                                     "  leaf u1 (.d(w), .d({a, y}));\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        nullptr,
                        "s.v",
                        3,
                        "Module top, instance u1: the pin d<1> of leaf is connected more than once"},

        // ---- pins from the -e file's definition ----
        TConnectionCase{"DefinedCellCalledByPositionThenByNameIsEqual",
                        kInverters,
                        TFile{"s.v", "module top (a, y, z); input a; output y, z;\n"
                                     "  INV u1 (a, n);\n"
                                     "  INV u2 (.Y(y), .A(n));\n"
                                     "  INV u3 (.A(a), .Y(z));\n"
                                     "endmodule\n"},
                        {},
                        kInverterDefinition,
                        "Circuits are equal."},
        TConnectionCase{"DefinedCellWithPinsSwappedIsNotEqual",
                        kInverters,
                        TFile{"s.v", "module top (a, y, z); input a; output y, z;\n"
                                     "  INV u1 (a, n);\n"
                                     "  INV u2 (.Y(n), .A(y));\n"
                                     "  INV u3 (.A(a), .Y(z));\n"
                                     "endmodule\n"},
                        {},
                        kInverterDefinition,
                        "Circuits are not equal."},
        TConnectionCase{"OpenPinOfDefinedCellThroughHdlIsUnconnected",
                        TFile{"l.sp", ".subckt top d ck q\nX1 d ck q qn DFF\n.ends\n"},
                        TFile{"s.sp", ".hdl \"cells.v\"\n"},
                        TFile{"cells.v", "module top (d, ck, q); input d, ck; output q;\n"
                                         "  DFF u1 (.D(d), .CK(ck), .Q(q), .QN());\n"
                                         "endmodule\n"},
                        "|| d XDFF D CK Q QN ;\n", "Circuits are equal."},

        // ---- cells that nothing declares ----
        TConnectionCase{"UndeclaredCellNamedInAnotherOrderIsEqual",
                        kNamedInverters,
                        TFile{"s.v", "module top (a, y, z); input a; output y, z;\n"
                                     "  INV u2 (.Y(y), .A(n));\n"
                                     "  INV u1 (.Y(n), .A(a));\n"
                                     "  INV u3 (.Y(z), .A(a));\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        "Circuits are equal."},
        TConnectionCase{"UndeclaredCellWithPinsSwappedIsNotEqual",
                        kNamedInverters,
                        TFile{"s.v", "module top (a, y, z); input a; output y, z;\n"
                                     "  INV u1 (.A(a), .Y(n));\n"
                                     "  INV u2 (.Y(n), .A(y));\n"
                                     "  INV u3 (.A(a), .Y(z));\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        "Circuits are not equal."},
        TConnectionCase{"UndeclaredCellCalledByPositionAfterNameIsAnError",
                        kNoCells,
                        TFile{"s.v", "module top (a, y); input a; output y;\n"
                                     "  INV u1 (.A(a), .Y(n));\n"
                                     "  INV u2 (n, y);\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        nullptr,
                        "s.v",
                        3,
                        "Module top, instance u2: INV is connected by position, but no module, subcircuit "
                        "or element definition gives the order of its pins"},
        TConnectionCase{"UndeclaredCellCalledByPositionBeforeNameIsAnError",
                        kNoCells,
                        TFile{"s.v", "module top (a, y); input a; output y;\n"
                                     "  INV u1 (a, n);\n"
                                     "  INV u2 (.A(n), .Y(y));\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        nullptr,
                        "s.v",
                        2,
                        "Module top, instance u1: INV is connected by position, but no module, subcircuit "
                        "or element definition gives the order of its pins"},
        TConnectionCase{"CellNamedInTheLayoutCalledByPositionIsAnError",
                        kNamedInverters,
                        TFile{"s.v", kNumberedInverters.text},
                        {},
                        nullptr,
                        nullptr,
                        "s.v",
                        2,
                        "Module top, instance u1: INV is connected by position, but no module, subcircuit "
                        "or element definition gives the order of its pins"},
        TConnectionCase{"CellNumberedInTheLayoutCalledByNameIsAnError",
                        kNumberedInverters,
                        TFile{"s.v", kNamedInverters.text},
                        {},
                        nullptr,
                        nullptr,
                        "s.v",
                        2,
                        "Module top, instance u1: INV has no pin A; no module, subcircuit or element "
                        "definition names its pins, which are known only by position"},
        TConnectionCase{"CellCalledByPositionOnBothSidesIsEqual",
                        kNumberedInverters,
                        TFile{"s.v", "module top (a, y, z); input a; output y, z;\n"
                                     "  INV u3 (a, z);\n"
                                     "  INV u2 (n, y);\n"
                                     "  INV u1 (a, n);\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        "Circuits are equal."},
        // The layout's empty cell lists its pins output first; the Verilog cell follows it.
        TConnectionCase{"LayoutCellGivesThePinOrder",
                        TFile{"l.sp", ".subckt INV Y A\n.ends\n"
                                      ".subckt top a y z\nX1 n a INV\nX2 y n INV\nX3 z a INV\n.ends\n"},
                        kNamedInverters,
                        {},
                        nullptr,
                        "Circuits are equal."},

        // ---- a byte-order mark ----
        TConnectionCase{"ByteOrderMarkOfAVerilogNetlistIsSkipped",
                        TFile{"l.v", "module top (a, y); input a; output y;\n"
                                     "  not (n, a);\n"
                                     "  INV u2 (.A(n), .Y(y));\n"
                                     "endmodule\n"},
                        TFile{"s.v", "\xEF\xBB\xBFmodule top (a, y); input a; output y;\n"
                                     "  not (n, a);\n"
                                     "  INV u2 (.A(n), .Y(y));\n"
                                     "endmodule\n"},
                        {},
                        nullptr,
                        "Circuits are equal."},
        TConnectionCase{"ByteOrderMarkOfAnHdlFileIsSkipped", kNamedInverters,
                        TFile{"s.sp", ".hdl \"cells.v\"\n"},
                        TFile{"cells.v", "\xEF\xBB\xBFmodule top (a, y, z); input a; output y, z;\n"
                                         "  INV u1 (.A(a), .Y(n));\n"
                                         "  INV u2 (.A(n), .Y(y));\n"
                                         "  INV u3 (.A(a), .Y(z));\n"
                                         "endmodule\n"},
                        nullptr, "Circuits are equal."}),
    [](const ::testing::TestParamInfo<TConnectionCase>& info) { return info.param.name; });

} // namespace
