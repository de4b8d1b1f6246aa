// The compared cell's ports through the reduction. A port is a connection to the outside: no
// series merge or series-MOSFET chain runs through one, -k never takes one for a dangling
// node, a port joined to inner nets by a short stays a port under its own name, and ports
// joined to each other stay one node even when nothing inside is left on it. And -g merges
// split-gate chains without making the order of a stack, or of the netlist's statements,
// count.
//
// Most cases are whole runs of two small netlists, compared as the cell "c". Each pair's
// verdict follows from its connections alone, whether or not the ports are also paired by
// their names.
#include "engine/DeletedRecords.h"
#include "engine/NodeShorting.h"
#include "engine/ParasiticDevices.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"
#include "support/PairRun.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::string kEqual = "Circuits are equal.";
const std::string kNotEqual = "Circuits are not equal.";
const std::string kTopological = "Circuits are only topologically equal.";

// The cell "c" with the ports and the device lines.
std::string gCell(const std::string& ports, const std::string& devices)
{
    return "* cell\n.subckt c " + ports + "\n" + devices + ".ends\n";
}

// The run log of a comparison of the two netlists as the cell "c", with the options (words
// separated by blanks).
std::string gCompare(const std::string& layout, const std::string& schematic, const std::string& options)
{
    std::vector<std::string> arguments = {"-1", "c", "-2", "c", "-o", "run.out"};
    std::istringstream words(options);
    for (std::string word; words >> word;)
        arguments.push_back(word);
    return gRunPairLog({layout, schematic}, arguments);
}

struct TPairCase
{
    const char* what;
    std::string layout;
    std::string schematic;
    const char* options;
    std::string verdict;
};

void gExpectVerdicts(const std::vector<TPairCase>& cases)
{
    for (const TPairCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string log = gCompare(c.layout, c.schematic, c.options);
        EXPECT_TRUE(gHasLine(log, c.verdict)) << log;
        if (c.verdict != kEqual)
        {
            EXPECT_FALSE(gHasLine(log, kEqual)) << log;
        }
    }
}

const char* const kInverter = "MP y a vdd vdd pch W=2u L=1u\nMN y a vss vss nch W=1u L=1u\n";

// No series merge and no chain runs through a port, whatever the device kind; the divider
// pairs differ only in which value sits on which side of the port.
TEST(PortReduction, NoSeriesMergeRunsThroughAPort)
{
    // 1k+5k in parallel with 1k+2k between ports a and b: 2k, with neither port merged away.
    const std::string loop = gCell("a b", "R1 a m1 1k\nR2 m1 b 5k\nR3 a m2 1k\nR4 m2 b 2k\n");
    const std::string divider = gCell("a p b", "R1 a p 1k\nR2 p b 3k\n");
    const std::string otherDivider = gCell("a p b", "R1 a p 3k\nR2 p b 1k\n");
    const std::string capacitors = gCell("a p b", "C1 a p 1p\nC2 p b 3p\n");
    const std::string otherCapacitors = gCell("a p b", "C1 a p 3p\nC2 p b 1p\n");
    const std::string inductors = gCell("a p b", "L1 a p 1n\nL2 p b 3n\n");
    const std::string otherInductors = gCell("a p b", "L1 a p 3n\nL2 p b 1n\n");
    // Two transistors of one gate stacked on port p: the lengths on each side of it differ.
    const std::string stacked =
        gCell("y g p vss", "MN1 y g p vss nch W=1u L=1u\nMN2 p g vss vss nch W=1u L=2u\n");
    const std::string otherStacked =
        gCell("y g p vss", "MN1 y g p vss nch W=1u L=2u\nMN2 p g vss vss nch W=1u L=1u\n");
    // A stack whose upper input also drives a resistor, against one whose lower input does:
    // the inputs trade places around port p.
    const std::string chain =
        gCell("y a b p vss vdd", "MN1 y a p vss nch W=1u L=1u\nMN2 p b vss vss nch W=1u L=1u\nR1 a vdd 1k\n");
    const std::string otherChain =
        gCell("y a b p vss vdd", "MN1 y b p vss nch W=1u L=1u\nMN2 p a vss vss nch W=1u L=1u\nR1 a vdd 1k\n");
    gExpectVerdicts({
        {"series resistors in parallel between two ports", loop, gCell("a b", "R1 a b 2k\n"),
         "-n -mr ALL -c 1", kEqual},
        {"a resistor divider tapped at a port", divider, otherDivider, "-mr ALL -c 1", kTopological},
        {"a capacitor divider tapped at a port", capacitors, otherCapacitors, "-mc ALL -c 1", kTopological},
        {"an inductor divider tapped at a port", inductors, otherInductors, "-ml ALL -c 1", kTopological},
        {"stacked transistors of one gate tapped at a port", stacked, otherStacked, "-n f -ms ALL -c 2",
         kTopological},
        {"a series chain tapped at a port", chain, otherChain, "-n f -r ALL", kNotEqual},
        {"a series chain tapped at a port, with split gates", chain, otherChain, "-n f -r ALL -g", kNotEqual},
        {"a series chain tapped at a port, compared with itself", chain, chain, "-n f -r ALL", kEqual},
    });
}

// A device whose terminals sit on ports and nothing else is connected outside: -k keeps it,
// for every kind of device that -k looks at.
TEST(PortReduction, NoDeviceDanglesFromAPort)
{
    const char* const models = ".model qm npn\n.model jm njf\n.model zm nmf\n.model bm gasfet\n.model dm d\n";
    for (const char* device : {"R1 a b 1k", "C1 a b 1p", "L1 a b 1n", "D1 a b dm", "M1 a b c d nch",
                               "Q1 a b c qm", "J1 a b c jm", "Z1 a b c zm", "B1 a b c bm"})
    {
        SCOPED_TRACE(device);
        const std::string netlist = models + gCell("a b c d", std::string(device) + "\n");
        const std::string log = gCompare(netlist, netlist, "-k");
        EXPECT_TRUE(gHasLine(log, kEqual)) << log;
    }
    // An open-drain output transistor on port q, missing, or with drain and gate exchanged.
    const std::string output =
        gCell("a q vdd vss", std::string(kInverter) + "MO q y vss vss nch W=4u L=1u\n");
    gExpectVerdicts({
        {"the output transistor missing", output, gCell("a q vdd vss", kInverter), "-k", kNotEqual},
        {"the output transistor miswired", output,
         gCell("a q vdd vss", std::string(kInverter) + "MO y q vss vss nch W=4u L=1u\n"), "-k", kNotEqual},
    });
}

// Shorted nodes: a port joined to an inner net stays a port, and ports joined to each other
// stay one node even when the reduction leaves nothing on it.
TEST(PortReduction, JoinedPortsStayConnected)
{
    const std::string ports = "a y p q vdd vss";
    const std::string joined = gCell(ports, std::string(kInverter) + "V0 p q 0\n");
    const std::string open = gCell(ports, kInverter);
    // A divider whose tap reaches port p through a zero-volt source or a soft connection.
    const std::string tapped = gCell("a b p", "R1 a m 1k\nR2 m b 3k\nV0 m p 0\n");
    const std::string otherTapped = gCell("a b p", "R1 a m 3k\nR2 m b 1k\nV0 m p 0\n");
    const std::string soft = gCell("a b p", "R1 a m 1k\nR2 m b 3k\nC9 m p 1f\n");
    const std::string otherSoft = gCell("a b p", "R1 a m 3k\nR2 m b 1k\nC9 m p 1f\n");
    gExpectVerdicts({
        {"ports joined by a zero-volt source against open ports", joined, open, "", kNotEqual},
        {"ports joined by a tiny resistor against open ports",
         gCell(ports, std::string(kInverter) + "R0 p q 1m\n"), open, "-s rmin=1", kNotEqual},
        {"ports joined by a tiny resistor and by a zero-volt source",
         gCell(ports, std::string(kInverter) + "R0 p q 1m\n"), joined, "-s rmin=1", kEqual},
        {"joined ports whose only device -x removes, against open ports",
         gCell(ports, std::string(kInverter) + "V0 p q 0\nC1 p q 1p\n"),
         gCell(ports, std::string(kInverter) + "C1 p p 1p\n"), "-x", kNotEqual},
        {"joined ports whose only device -k removes, against open ports",
         gCell(ports, std::string(kInverter) + "V0 p q 0\nR1 p x 1k\n"),
         gCell(ports, std::string(kInverter) + "R1 p x 1k\n"), "-k", kNotEqual},
        {"a divider's tap joined to a port", tapped, otherTapped, "-mr ALL -c 1", kTopological},
        {"a divider's tap softly joined to a port", soft, otherSoft, "-mr ALL -c 1 -w /C/", kTopological},
        {"a divider's tap joined to a port, compared with itself", tapped, tapped, "-mr ALL -c 1", kEqual},
    });
}

// The passes on the records: after shorts and removals, every port name still finds the node
// its port was joined into; a node that joins ports stays without pins, a lone port does not.
TEST(PortReduction, JoinedPortsKeepTheirNamesAndTheirNode)
{
    constexpr NetlistSide L = kSideLayout;
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"n", "out"});
    engine.circuit.Device(L, "R", "R2", {"n", "outb"});
    engine.circuit.Device(L, "C", "C1", {"out", "a"});
    engine.circuit.Device(L, "X_TAP", "X1", {"n"});
    engine.circuit.Device(L, "X_TAP", "X2", {"lone"});
    engine.Build();
    gMarkCellPorts(L, {"a", "out", "outb", "lone"});
    std::int32_t count = 0;

    // The inner net n is shorter than either port, yet a port survives: the shorter one.
    gShortParasitics(gElementClassNamed("R"), '?', 0, count, L);
    gPurgeDeletedNodes();
    NodeRec* node = gFindNodeByName("out", L);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(std::string(node->name), "out");
    EXPECT_EQ(gFindNodeByName("outb", L), node);
    EXPECT_EQ(gFindNodeByName("n", L), nullptr);
    EXPECT_TRUE(gIsPortNode(node) && gJoinsPorts(node));

    // Joined again, into port a: the names that led to out lead to a's node now.
    gShortParasitics(gElementClassNamed("C"), '?', 0, count, L);
    gPurgeDeletedNodes();
    node = gFindNodeByName("a", L);
    ASSERT_NE(node, nullptr);
    for (const char* name : {"out", "outb"})
        EXPECT_EQ(gFindNodeByName(name, L), node) << name;
    EXPECT_EQ(node->pinCount, 1);

    // Their last device removed, the joined ports stay one node; the lone port goes.
    std::int32_t layoutCount = 0;
    std::int32_t schematicCount = 0;
    gRemoveParasitics(gElementClassNamed("X_TAP"), '?', 0, layoutCount, schematicCount);
    gPurgeDeletedNodes();
    EXPECT_EQ(layoutCount, 2);
    for (const char* name : {"a", "out", "outb"})
        EXPECT_EQ(gFindNodeByName(name, L), node) << name;
    EXPECT_EQ(node->pinCount, 0);
    EXPECT_EQ(gFindNodeByName("lone", L), nullptr);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// The netlist with its device lines in another order: the lines of each run of device lines
// shuffled by the seed.
std::string gShuffled(const std::string& netlist, unsigned seed)
{
    std::vector<std::string> lines;
    std::istringstream in(netlist);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::mt19937 random(seed);
    const auto isDevice = [](const std::string& line)
    { return !line.empty() && std::isalpha(static_cast<unsigned char>(line[0])); };
    for (auto begin = lines.begin(); begin != lines.end();)
    {
        begin = std::find_if(begin, lines.end(), isDevice);
        const auto end = std::find_if_not(begin, lines.end(), isDevice);
        std::shuffle(begin, end, random);
        begin = end;
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Two stacks of NMOS transistors from y to vss side by side, their gates from y down as
// given and their lengths by place in the stack, 1u, 2u, 3u...; y also has a load.
std::string gSplitStacks(const std::string& first, const std::string& second)
{
    std::string devices = "R1 y vdd 10k\n";
    for (const auto& [prefix, gates] : {std::pair{"P", first}, std::pair{"Q", second}})
    {
        for (std::size_t i = 0; i < gates.size(); ++i)
        {
            const std::string upper = i == 0 ? "y" : prefix + std::to_string(i);
            const std::string lower = i + 1 == gates.size() ? "vss" : prefix + std::to_string(i + 1);
            devices += "M" + std::string(prefix) + std::to_string(i) + " " + upper + " " +
                       std::string(1, gates[i]) + " " + lower + " vss nch W=1u L=" + std::to_string(i + 1) +
                       "u\n";
        }
    }
    return gCell("A B C y vdd vss", devices);
}

// Under -r ALL -g the verdict is that of the connections: a stack in another gate order is
// no difference (as under -r ALL), and neither is the order of a netlist's statements, with
// the order check (-rs) as without it.
TEST(PortReduction, SplitGatesLeaveTheVerdictToTheConnections)
{
    const std::string nand = "MP1 y a vdd vdd pch W=2u L=1u\nMP2 y b vdd vdd pch W=2u L=1u\n";
    const std::string aOverB = gCell("a b y vdd vss", nand + "MN1 y a n1 vss nch W=1u L=1u\n"
                                                             "MN2 n1 b vss vss nch W=1u L=1u\n");
    const std::string bOverA = gCell("a b y vdd vss", nand + "MN1 y b n1 vss nch W=1u L=1u\n"
                                                             "MN2 n1 a vss vss nch W=1u L=1u\n");
    const std::vector<TPairCase> cases = {
        {"a NAND stack in the other order", aOverB, bOverA, "-n f -r ALL -g", kEqual},
        {"split stacks in another order", gSplitStacks("AAB", "BAA"), gSplitStacks("AAB", "AAB"),
         "-n f -r ALL -g", kEqual},
        {"split stacks on other inputs", gSplitStacks("AAB", "ABB"), gSplitStacks("AAB", "AAB"),
         "-n f -r ALL -g", kNotEqual},
        {"split stacks with lengths compared", gSplitStacks("ABC", "CBA"), gSplitStacks("ABC", "ABC"),
         "-n f -r ALL -g -c 2", kEqual},
        // With the order check, only stacks whose gates stand in the same order are one split
        // transistor: the layout's two orders stay two stacks against the schematic's one.
        {"split stacks in another order, order checked", gSplitStacks("AAB", "BAA"),
         gSplitStacks("AAB", "AAB"), "-n f -rs ALL -g", kNotEqual},
        {"split stacks in the same order, order checked", gSplitStacks("AAB", "AAB"),
         gSplitStacks("AAB", "AAB"), "-n f -rs ALL -g", kEqual},
    };
    gExpectVerdicts(cases);
    gExpectVerdicts({{"a NAND stack in the other order, without -g", aOverB, bOverA, "-n f -r ALL", kEqual}});
    for (const TPairCase& c : cases)
    {
        for (unsigned seed = 1; seed <= 6; ++seed)
        {
            SCOPED_TRACE(seed);
            gExpectVerdicts({{c.what, gShuffled(c.layout, seed), c.schematic, c.options, c.verdict}});
        }
    }
}

} // namespace
