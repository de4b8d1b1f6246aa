// Ports of the compared cells named alike on both sides are paired by name: whole runs of
// small netlists (crossed pins, reordered headers and statements, a port on one side only, a
// prematch file, the case rule, symmetric cells, an open pin, a port joined by a reduction,
// a name that is not unique, Verilog bus bits against SPICE), each checked for its verdict,
// the port warnings of its run log and, for equal runs, the absence of any line per port;
// and the pairing key of a name.
#include "engine/PortPairs.h"
#include "support/PairRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr const char* kModels = ".MODEL pmos PMOS\n.MODEL nmos NMOS\n";

// An inverter of two MOSFETs on VDD and VSS, numbered k.
std::string gInverter(int k, const std::string& in, const std::string& out)
{
    const std::string n = std::to_string(k);
    return "MP" + n + " " + out + " " + in + " VDD VDD pmos W=2u L=0.18u\n" + "MN" + n + " " + out + " " +
           in + " VSS VSS nmos W=1u L=0.18u\n";
}

std::string gCell(const std::string& name, const std::string& ports, const std::string& body)
{
    return std::string(kModels) + ".SUBCKT " + name + " " + ports + "\n" + body + ".ENDS\n";
}

// Two inverters, IN1 to OUT1 and IN2 to OUT2.
const std::string kTwoInverters =
    gCell("cell", "IN1 IN2 OUT1 OUT2 VDD VSS", gInverter(1, "IN1", "OUT1") + gInverter(2, "IN2", "OUT2"));
// The same with the outputs crossed: IN1 drives OUT2.
const std::string kCrossedInverters =
    gCell("cell", "IN1 IN2 OUT1 OUT2 VDD VSS", gInverter(1, "IN1", "OUT2") + gInverter(2, "IN2", "OUT1"));

// A NAND of inputs A (next to the output in the NMOS stack) and B, or with the two crossed.
std::string gNand(const char* top, const char* bottom)
{
    return gCell("nand", "A B Y VDD VSS",
                 "MP1 Y A VDD VDD pmos W=2u L=0.18u\nMP2 Y B VDD VDD pmos W=2u L=0.18u\n"
                 "MN1 Y " +
                     std::string(top) + " n1 VSS nmos W=1u L=0.18u\nMN2 n1 " + bottom +
                     " VSS VSS nmos W=1u L=0.18u\n");
}

struct TPortCase
{
    const char* name;
    std::string layout;    // l.sp
    std::string schematic; // s.sp
    std::vector<std::string> options;
    const char* verdict;
    std::vector<std::string> warnings; // port warnings the run log must hold, in this order
    std::string prematch = "";         // p.pre, given with -p when not empty
};

void PrintTo(const TPortCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortPairing : public ::testing::TestWithParam<TPortCase>
{
};

TEST_P(PortPairing, GivesTheVerdictAndNamesThePortsThatDiffer)
{
    const TPortCase& c = GetParam();
    TPairFiles files{c.layout, c.schematic};
    std::vector<std::string> options = c.options;
    if (!c.prematch.empty())
    {
        files.more.emplace_back("p.pre", c.prematch);
        options.insert(options.end(), {"-p", "p.pre"});
    }
    const std::string log = gRunPairLog(files, options);
    EXPECT_TRUE(gHasLine(log, c.verdict)) << log;
    EXPECT_EQ(gLinesStartingWith(log, "Warning: Port "), c.warnings) << log;
    // Names and topology decide every pair here: no trial matching guesses, neither where
    // ports differ (which would end in "may be equal") nor where they make symmetric halves
    // distinct.
    EXPECT_EQ(log.find("trial matching"), std::string::npos) << log;
    // The default log of an equal run has no line per port.
    if (std::string(c.verdict) == "Circuits are equal.")
    {
        EXPECT_EQ(log.find("Matched Nodes"), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

const std::string kOut1Differs = "Warning: Port OUT1 is connected differently in the two netlists.";
const std::string kOut2Differs = "Warning: Port OUT2 is connected differently in the two netlists.";

INSTANTIATE_TEST_SUITE_P(
    Runs, PortPairing,
    ::testing::Values(
        // Refinement alone pairs the crossed outputs with each other; by name, the first
        // inputs pair, and the outputs they drive are not namesakes.
        TPortCase{"CrossedOutputsAreNotEqual",
                  kTwoInverters,
                  kCrossedInverters,
                  {"-1", "cell", "-2", "cell"},
                  "Circuits are not equal.",
                  {kOut1Differs, kOut2Differs}},
        TPortCase{"CrossedOutputsAfterTheFanoutSplit",
                  kTwoInverters,
                  kCrossedInverters,
                  {"-1", "cell", "-2", "cell", "-i"},
                  "Circuits are not equal.",
                  {kOut1Differs, kOut2Differs}},
        // Two symmetric islands beside the crossed outputs would leave automorphic classes
        // for trial matching, whose guesses end in "may be equal"; named ports decide first.
        TPortCase{"CrossedOutputsBesideSymmetricIslandsAreNotEqual",
                  gCell("cell", "IN1 IN2 OUT1 OUT2 VDD VSS",
                        gInverter(1, "IN1", "OUT1") + gInverter(2, "IN2", "OUT2") + gInverter(3, "a", "b") +
                            gInverter(4, "c", "d")),
                  gCell("cell", "IN1 IN2 OUT1 OUT2 VDD VSS",
                        gInverter(1, "IN1", "OUT2") + gInverter(2, "IN2", "OUT1") + gInverter(3, "a", "b") +
                            gInverter(4, "c", "d")),
                  {"-1", "cell", "-2", "cell"},
                  "Circuits are not equal.",
                  {kOut1Differs, kOut2Differs}},
        TPortCase{"OtherPortAndStatementOrderIsEqual",
                  kTwoInverters,
                  gCell("cell", "VSS OUT2 IN2 VDD OUT1 IN1",
                        gInverter(2, "IN2", "OUT2") + gInverter(1, "IN1", "OUT1")),
                  {"-1", "cell", "-2", "cell"},
                  "Circuits are equal.",
                  {}},
        // Without namesakes Q1 and Q2 are matched by topology, crossed or not, and each pin
        // without a namesake is said once, with the pin it was matched with.
        TPortCase{
            "PortsWithoutNamesakesAreMatchedByTopology",
            kTwoInverters,
            gCell("cell", "IN1 IN2 Q1 Q2 VDD VSS", gInverter(1, "IN1", "Q2") + gInverter(2, "IN2", "Q1")),
            {"-1", "cell", "-2", "cell"},
            "Circuits are equal.",
            {"Warning: Port OUT1 of l.sp has no namesake in s.sp.",
             "Warning: Port OUT2 of l.sp has no namesake in s.sp."}},
        TPortCase{"PrematchPairsComeFirst",
                  kTwoInverters,
                  kCrossedInverters,
                  {"-1", "cell", "-2", "cell"},
                  "Circuits are equal.",
                  {},
                  "OUT1 OUT2\nOUT2 OUT1\n"},
        // OUT1 as the user paired it: IN1 and IN2 are then the ports in the way.
        TPortCase{"APrematchPairOverrulesTheNames",
                  kTwoInverters,
                  kCrossedInverters,
                  {"-1", "cell", "-2", "cell"},
                  "Circuits are not equal.",
                  {"Warning: Port IN1 is connected differently in the two netlists.",
                   "Warning: Port IN2 is connected differently in the two netlists."},
                  "OUT1 OUT1\n"},
        TPortCase{"SpiceNamesPairWhateverTheirCase",
                  gCell("cell", "in1 in2 out1 out2 vdd vss",
                        gInverter(1, "in1", "out1") + gInverter(2, "in2", "out2")),
                  kCrossedInverters,
                  {"-1", "cell", "-2", "cell"},
                  "Circuits are not equal.",
                  {"Warning: Port out1 is connected differently in the two netlists.",
                   "Warning: Port out2 is connected differently in the two netlists."}},
        TPortCase{"NandInputsCrossedAreNotEqual",
                  gNand("A", "B"),
                  gNand("B", "A"),
                  {"-1", "nand", "-2", "nand", "-n", "f"},
                  "Circuits are not equal.",
                  {"Warning: Port A is connected differently in the two netlists.",
                   "Warning: Port B is connected differently in the two netlists."}},
        TPortCase{"NandInputsCrossedInAPermutableStackAreEqual",
                  gNand("A", "B"),
                  gNand("B", "A"),
                  {"-1", "nand", "-2", "nand", "-n", "f", "-r", "ALL"},
                  "Circuits are equal.",
                  {}},
        // The two inverters are alike: only the names tell them apart, with no trial matching.
        TPortCase{"SymmetricCellsArePairedByName",
                  kTwoInverters,
                  kTwoInverters,
                  {"-1", "cell", "-2", "cell"},
                  "Circuits are equal.",
                  {}},
        // The layout's inverter drives an inner net and its pin Y reaches no device: by
        // topology alone the inner net is the schematic's Y.
        TPortCase{"APinOpenOnOneSideIsNotEqual",
                  gCell("inv", "A Y VDD VSS", gInverter(1, "A", "n1")),
                  gCell("inv", "A Y VDD VSS", gInverter(1, "A", "Y")),
                  {"-1", "inv", "-2", "inv"},
                  "Circuits are not equal.",
                  {"Warning: Port Y reaches no device in l.sp."}},
        TPortCase{"APortWithNothingInsideOnBothSidesIsEqual",
                  gCell("inv", "A Y NC VDD VSS", gInverter(1, "A", "Y")),
                  gCell("inv", "A Y NC VDD VSS", gInverter(1, "A", "Y")),
                  {"-1", "inv", "-2", "inv"},
                  "Circuits are equal.",
                  {}},
        // The zero-volt source is shorted, and VSS goes into the node n0: its name is gone,
        // but the pin is not open.
        TPortCase{"APortJoinedByAReductionIsNotOpen",
                  gCell("inv", "A Y VDD VSS",
                        "MP1 Y A VDD VDD pmos W=2u L=0.18u\nMN1 Y A n0 n0 nmos W=1u L=0.18u\nV1 VSS n0 0\n"),
                  gCell("inv", "A Y VDD VSS", gInverter(1, "A", "Y")),
                  {"-1", "inv", "-2", "inv"},
                  "Circuits are equal.",
                  {}},
        // A[0] and A<0> are one name for two nets: matched by topology, with a warning.
        TPortCase{"ANameOfTwoNodesIsLeftToTopology",
                  gCell("inv", "A[0] A<0> Y VDD VSS",
                        "MP1 Y A[0] VDD VDD pmos W=2u L=0.18u\nMN1 Y A<0> VSS VSS nmos W=1u L=0.18u\n"),
                  gCell("inv", "A[0] A<0> Y VDD VSS",
                        "MP1 Y A<0> VDD VDD pmos W=2u L=0.18u\nMN1 Y A[0] VSS VSS nmos W=1u L=0.18u\n"),
                  {"-1", "inv", "-2", "inv"},
                  "Circuits are equal.",
                  {"Warning: Port A[0] is named alike more than once in l.sp; it is matched by topology.",
                   "Warning: Port A[0] is named alike more than once in s.sp; it is matched by topology."}}),
    [](const ::testing::TestParamInfo<TPortCase>& info) { return info.param.name; });

// A Verilog module against the SPICE cell of the same inverters: the bus bits a[0] and y[1]
// of the SPICE netlist are the Verilog import's a<0> and y<1>.
TEST(PortPairingVerilog, BusBitsPairWithTheSpiceBitsOfTheSameIndex)
{
    const std::string spice =
        ".subckt top a[0] a[1] y[0] y[1]\nXi0 a[0] y[0] INV\nXi1 a[1] y[1] INV\n.ends\n";
    struct TCase
    {
        const char* body;
        const char* verdict;
        std::vector<std::string> warnings;
    };
    const TCase cases[] = {
        {"  INV i0 (.A(a[0]), .Y(y[0]));\n  INV i1 (.A(a[1]), .Y(y[1]));\n", "Circuits are equal.", {}},
        {"  INV i0 (.A(a[0]), .Y(y[1]));\n  INV i1 (.A(a[1]), .Y(y[0]));\n",
         "Circuits are not equal.",
         {"Warning: Port y[0] is connected differently in the two netlists.",
          "Warning: Port y[1] is connected differently in the two netlists."}},
    };
    for (const TCase& c : cases)
    {
        const std::string verilog =
            std::string("module top (a, y);\n  input [1:0] a; output [1:0] y;\n") + c.body + "endmodule\n";
        const std::string log =
            gRunPairLog({spice, verilog, "l.sp", "s.v", {{"cells.def", "|| d XINV A Y ;\n"}}},
                        {"-hvSPICE", "-1", "top", "-2", "top", "-e", "cells.def"});
        EXPECT_TRUE(gHasLine(log, c.verdict)) << log;
        EXPECT_EQ(gLinesStartingWith(log, "Warning: Port "), c.warnings) << log;
    }
}

} // namespace
