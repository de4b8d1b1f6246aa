// Series-MOSFET chains: the chain ends, the chain element with its generated type, gates in
// chain order and bulks, the member copies and the merged-name record, what ends a chain,
// long chains and long class names, and the split-gate merge of parallel chains.
#include "engine/SeriesChains.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "engine/Connectivity.h"
#include "engine/DeletedRecords.h"
#include "engine/ParallelPair.h"
#include "engine/ReductionDriver.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr NetlistSide L = kSideLayout;
constexpr NetlistSide S = kSideSchematic;

// A stack of count devices of the definition from "top" down to "bottom", gates g0, g1, ...,
// bulks on "bulk" (four-terminal definitions); devices named <prefix>0 from the top.
void gAddStack(TCircuitBuilder& circuit, NetlistSide side, const char* definition, int terminals, int count,
               const std::string& prefix)
{
    for (int i = 0; i < count; ++i)
    {
        const std::string upper = i == 0 ? "top" : prefix + "n" + std::to_string(i);
        const std::string lower = i + 1 == count ? "bottom" : prefix + "n" + std::to_string(i + 1);
        std::vector<std::string> nodes{upper, "g" + std::to_string(i), lower};
        if (terminals == 4)
            nodes.push_back("bulk");
        circuit.Device(side, definition, prefix + std::to_string(i), nodes);
    }
}

// The names of the nodes of the chain element's terminals.
std::string gTerminalNodes(const ElementRec* e)
{
    std::string names;
    for (std::uint32_t t = 0; t < e->terminalCount; ++t)
        names += (t == 0 ? "" : " ") + std::string(e->terminals[t].node ? e->terminals[t].node->name : "-");
    return names;
}

std::string gMemberCopyNames(const ElementRec* chain)
{
    std::string names;
    for (const ElementRec* m = chain->members; m != nullptr; m = m->next)
        names += (names.empty() ? "" : " ") + std::string(m->name);
    return names;
}

TEST(SeriesChains, AStackOfThreeBecomesOneChainElement)
{
    TDetailsWritten details;
    TEngineScope engine;
    engine.circuit.Define("|| d M_3 D G S (D=S) ;");
    gAddStack(engine.circuit, L, "M_3", 3, 3, "M");
    engine.Build();
    gEngineOptions.seriesModels = "ALL";
    gMergeSeriesMosfets();

    ClassRec* chains = gElementClassNamed("3xSERIES_M_3");
    ASSERT_NE(chains, nullptr);
    EXPECT_TRUE(gIsClassSeries(chains));
    ASSERT_EQ(chains->memberCount, 1);
    const ElementRec* chain = gFirstElement(chains);
    EXPECT_STREQ(chain->name, "3xSERIES_M_3_0");
    EXPECT_TRUE(chain->flags & kElementChain);
    // Gates in chain order from the starting end, then the starting end's free end, the far one's.
    const std::string nodes = gTerminalNodes(chain);
    EXPECT_TRUE(nodes == "g0 g1 g2 top bottom" || nodes == "g2 g1 g0 bottom top") << nodes;
    const std::string members = gMemberCopyNames(chain);
    EXPECT_EQ(members, nodes[1] == '0' ? "M0 M1 M2" : "M2 M1 M0");
    EXPECT_EQ(chain->terminals[0].code, chain->terminals[2].code);
    EXPECT_EQ(chain->terminals[3].code, chain->terminals[4].code);
    EXPECT_NE(chain->terminals[0].code, chain->terminals[3].code);
    EXPECT_EQ(gMemberNames(gElementClassNamed("M_3")), "");
    EXPECT_EQ(gNodeNames(L), "bottom g2 g1 g0 top");
    EXPECT_EQ(gMergedNameMaps[L].at("3xSERIES_M_3_0"), (std::set<std::string>{"M0", "M1", "M2"}));
    EXPECT_TRUE(gSeriesMosfetsMerged);
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskRunLog).back(),
              "schematic.sp: Merged 0 series MOSFETs (eliminating 0 nodes).");
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

TEST(SeriesChains, BulksFollowTheGatesOnTheirNode)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    gAddStack(engine.circuit, L, "M_N", 4, 3, "M");
    engine.Build();
    gEngineOptions.seriesModels = "/M_N/";
    gMergeSeriesMosfets();
    const ElementDefRec* def = gFindElementDefinition(CStringU("3xSERIES_M_N"));
    ASSERT_NE(def, nullptr);
    std::string terminals;
    for (const TerminalDefRec* t = def->firstTerminal; t != nullptr; t = t->next)
        terminals += std::string(terminals.empty() ? "" : " ") + t->name;
    EXPECT_EQ(terminals, "G G G DS DS BULK BULK BULK");
    const ElementRec* chain = gFirstElement(gElementClassNamed("3xSERIES_M_N"));
    EXPECT_EQ(chain->terminalCount, 8u);
    EXPECT_EQ(gFindNodeByName("bulk", L)->pinCount, 3);
    for (std::uint32_t t = 5; t < 8; ++t)
        EXPECT_STREQ(chain->terminals[t].node->name, "bulk");
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// What makes or ends a chain: one row per stack and the chain lengths it gives.
struct StackCase
{
    const char* name;
    std::vector<std::vector<std::string>> devices; // definition, then nodes (D G S B)
    const char* lengths;                           // the chain classes made, by name
};

// A case prints as its name, which names its test too.
void PrintTo(const StackCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChainEnds : public ::testing::TestWithParam<StackCase>
{
};

TEST_P(ChainEnds, MakeTheChainsOfTheirStack)
{
    const StackCase& c = GetParam();
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    int number = 0;
    for (const std::vector<std::string>& device : c.devices)
        engine.circuit.Device(L, device[0], "M" + std::to_string(++number),
                              std::vector<std::string>(device.begin() + 1, device.end()));
    engine.Build();
    gEngineOptions.seriesModels = "ALL";
    gMergeSeriesMosfets();
    std::string made;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        if (gIsClassSeries(cls))
            made += (made.empty() ? "" : " ") + std::string(gClassName(cls)) + "x" +
                    std::to_string(cls->memberCount);
    }
    EXPECT_EQ(made, c.lengths);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, ChainEnds,
    ::testing::Values(
        StackCase{"PolarizedSourceToDrainIsNoLink",
                  {{"M_POL", "a", "g1", "n", "b"}, {"M_POL", "n", "g2", "c", "b"}},
                  ""},
        StackCase{"PolarizedDrainToDrainIsALink",
                  {{"M_POL", "n", "g1", "a", "b"}, {"M_POL", "n", "g2", "c", "b"}},
                  "2xSERIES_M_POLx1"},
        StackCase{"ATapSplitsTheStack",
                  {{"M_N", "a", "g1", "n1", "b"},
                   {"M_N", "n1", "g2", "tap", "b"},
                   {"M_N", "tap", "g3", "n2", "b"},
                   {"M_N", "n2", "g4", "c", "b"},
                   {"T", "tap", "x"}},
                  "2xSERIES_M_Nx2"},
        StackCase{
            "AnotherClassEndsTheChain",
            {{"M_N", "a", "g1", "n1", "b"}, {"M_N", "n1", "g2", "n2", "b"}, {"M_P", "n2", "g3", "c", "b"}},
            "2xSERIES_M_Nx1"},
        StackCase{
            "AnotherBulkEndsTheChain",
            {{"M_N", "a", "g1", "n1", "b"}, {"M_N", "n1", "g2", "n2", "b"}, {"M_N", "n2", "g3", "c", "b2"}},
            "2xSERIES_M_Nx1"},
        StackCase{"ASingleDeviceIsNoChain", {{"M_N", "a", "g1", "c", "b"}}, ""}),
    [](const ::testing::TestParamInfo<StackCase>& info) { return info.param.name; });

// A chain longer than 16-bit counts and terminal indexes allow: its length, its last gate's
// terminal and the pins of that terminal stay right.
TEST(SeriesChains, ChainLengthsAndTerminalIndexesDoNotWrapPast16Bits)
{
    constexpr int kLength = 70000;
    TEngineScope engine(false);
    engine.circuit.Define("|| d M_3 D G S (D=S) ;");
    gAddStack(engine.circuit, L, "M_3", 3, kLength, "M");
    engine.Build();
    gEngineOptions.seriesModels = "ALL";
    gMergeSeriesMosfets();
    const ClassRec* chains = gElementClassNamed("70000xSERIES_M_3");
    ASSERT_NE(chains, nullptr);
    const ElementRec* chain = gFirstElement(chains);
    ASSERT_EQ(chain->terminalCount, static_cast<std::uint32_t>(kLength + 2));
    const std::uint32_t last = chain->terminals[0].node->name == std::string("g0") ? kLength - 1 : 0;
    EXPECT_EQ(chain->terminals[last].node->name, "g" + std::to_string(kLength - 1));
    const PinRec* pin = gNodePinAt(gFindNodeByName(("g" + std::to_string(kLength - 1)).c_str(), L), 0);
    EXPECT_EQ(pin->element, chain);
    EXPECT_EQ(pin->terminal, static_cast<std::int32_t>(last));
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// Two classes whose names agree in their first 300 bytes make two chain types and two chain
// elements of their own names: nothing is cut to a fixed buffer.
TEST(SeriesChains, ChainNamesAreNotCutToAFixedBuffer)
{
    TEngineScope engine;
    const std::string common(300, 'q');
    for (const char* tail : {"A", "B"})
    {
        const std::string name = "M_" + common + tail;
        engine.circuit.Define(("|| d " + name + " D G S (D=S) ;").c_str());
        gAddStack(engine.circuit, tail[0] == 'A' ? L : S, name.c_str(), 3, 2, "M");
    }
    engine.Build();
    gEngineOptions.seriesModels = "ALL";
    gMergeSeriesMosfets();
    for (const char* tail : {"A", "B"})
    {
        const std::string type = "2xSERIES_M_" + common + tail;
        const ClassRec* chains = gElementClassNamed(type.c_str());
        ASSERT_NE(chains, nullptr) << tail;
        EXPECT_EQ(std::string(gFirstElement(chains)->name), type + "_0");
    }
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// Two chains of one class between the same nodes (a stack drawn twice) merge under -g; the
// survivor's member copies take its merged name but stay out of the element name table, so a
// lookup by that name finds the survivor, never a copy without a class.
TEST(SeriesChains, SplitGateMemberCopiesAreNotFiledInTheElementNameTable)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    gAddStack(engine.circuit, L, "M_N", 4, 2, "A");
    gAddStack(engine.circuit, L, "M_N", 4, 2, "B");
    // The stacks' ends have more than the two stacks on them, so that each stack is a chain.
    engine.circuit.Device(L, "T", "T1", {"top", "bottom"});
    for (int i = 0; i < 2; ++i)
    {
        engine.Param(L, "A" + std::to_string(i), kParamGeometric, "W", 1);
        engine.Param(L, "B" + std::to_string(i), kParamGeometric, "W", 2);
    }
    engine.Build();
    gEngineOptions.seriesModels = "ALL";
    gEngineOptions.mergeSplitGates = true;
    gEngineOptions.considerParams[kParamMosWidth] = true;
    gMergeSeriesMosfets();
    const ClassRec* chains = gElementClassNamed("2xSERIES_M_N");
    ASSERT_NE(chains, nullptr);
    ASSERT_EQ(chains->memberCount, 1);
    const ElementRec* survivor = gFirstElement(chains);
    const std::string name = survivor->name;
    EXPECT_NE(name.find("_Merged_Elements"), std::string::npos);
    EXPECT_EQ(gFindElementByName(name.c_str(), L), survivor);
    for (const ElementRec* m = survivor->members; m != nullptr; m = m->next)
    {
        EXPECT_EQ(std::string(m->name), name);
        EXPECT_DOUBLE_EQ(gFindParameter(m->params, kParamGeometric, "W")->value, 3);
    }
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskRunLog).back(), "layout.sp: Merged 1 split gate chains.");
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// Two stacks of three between the same ends, gates as given from the top: under -g they are
// one split transistor only when each input drives as many gates in both; a stack with one
// gate on another input meets inputs A and B all the same, and must not merge.
TEST(SeriesChains, SplitGateChainsMergeOnlyWhenEachGateNodeCountsAlike)
{
    struct TCase
    {
        std::vector<std::string> first;
        std::vector<std::string> second;
        bool isMerged;
    };
    const TCase cases[] = {
        {{"A", "A", "B"}, {"A", "B", "B"}, false},
        {{"A", "B", "B"}, {"A", "A", "B"}, false},
        {{"A", "A", "A"}, {"A", "A", "B"}, false},
        {{"A", "A", "B"}, {"A", "A", "B"}, true},
        // The gates of a chain are interchangeable: their order does not count.
        {{"A", "A", "B"}, {"B", "A", "A"}, true},
        {{"A", "B", "C"}, {"C", "A", "B"}, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.first[0] + c.first[1] + c.first[2] + " and " + c.second[0] + c.second[1] +
                     c.second[2]);
        TEngineScope engine;
        gDefineReductionDevices(engine.circuit);
        for (const auto& [prefix, gates] : {std::pair{"P", c.first}, std::pair{"Q", c.second}})
        {
            for (std::size_t i = 0; i < gates.size(); ++i)
            {
                const std::string upper = i == 0 ? "top" : prefix + std::to_string(i);
                const std::string lower = i + 1 == gates.size() ? "bottom" : prefix + std::to_string(i + 1);
                engine.circuit.Device(L, "M_N", prefix + std::to_string(i), {upper, gates[i], lower, "bulk"});
            }
        }
        // The stacks' ends have more than the two stacks on them, so that each stack is a chain.
        engine.circuit.Device(L, "T", "T1", {"top", "bottom"});
        engine.Build();
        gEngineOptions.seriesModels = "ALL";
        gEngineOptions.mergeSplitGates = true;
        gMergeSeriesMosfets();
        const ClassRec* chains = gElementClassNamed("3xSERIES_M_N");
        ASSERT_NE(chains, nullptr);
        EXPECT_EQ(chains->memberCount, c.isMerged ? 1 : 2);
        EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    }
}

// A stack of four levels B, C, D, E between "top" and "bottom" drawn in parts: each part one
// or more devices in series, drawn once or side by side several times, its devices of width 2
// divided among the copies. Under -g, however the parts are drawn, the stack ends as one chain
// element with the gates and the summed widths of the stack drawn as one chain.
struct TStackPart
{
    std::string gates; // the levels of the part from the top, one letter each
    int copies;        // the part drawn side by side so many times
};

// Builds the drawing on the layout side: devices named P<part>_<copy>_<level>, the inner
// nodes of each copy its own, the nodes between parts shared; "top" and "bottom" carry one
// more device each, so that the stack ends there. Returns the number of devices and of inner
// nodes, which the chain element makes one device and no node.
std::pair<int, int> gDrawStack(TEngineScope& engine, const std::vector<TStackPart>& parts)
{
    gDefineReductionDevices(engine.circuit);
    int devices = 0;
    int innerNodes = static_cast<int>(parts.size()) - 1;
    for (std::size_t p = 0; p < parts.size(); ++p)
    {
        const std::string upper = p == 0 ? "top" : "s" + std::to_string(p);
        const std::string lower = p + 1 == parts.size() ? "bottom" : "s" + std::to_string(p + 1);
        const std::string& gates = parts[p].gates;
        for (int copy = 0; copy < parts[p].copies; ++copy)
        {
            const std::string prefix = "P" + std::to_string(p) + "_" + std::to_string(copy) + "_";
            for (std::size_t level = 0; level < gates.size(); ++level)
            {
                const std::string name = prefix + gates[level];
                const std::string drain = level == 0 ? upper : prefix + "n" + std::to_string(level);
                const std::string source =
                    level + 1 == gates.size() ? lower : prefix + "n" + std::to_string(level + 1);
                engine.circuit.Device(L, "M_N", name,
                                      {drain, std::string("g") + gates[level], source, "bulk"});
                engine.Param(L, name, kParamGeometric, "W", 2.0 / parts[p].copies);
                ++devices;
            }
            innerNodes += static_cast<int>(gates.size()) - 1;
        }
    }
    engine.circuit.Device(L, "T", "T1", {"top", "x"}).Device(L, "T", "T2", {"bottom", "x"});
    engine.Build();
    gEngineOptions.seriesModels = "ALL";
    gEngineOptions.mergeSplitGates = true;
    gEngineOptions.considerParams[kParamMosWidth] = true;
    return {devices, innerNodes};
}

// The chain element's gates with their members' widths, read from the end on "top".
std::string gStackFromTop(const ElementRec* chain)
{
    std::vector<std::string> levels;
    std::uint32_t k = 0;
    for (const ElementRec* m = chain->members; m != nullptr; m = m->next, ++k)
    {
        std::ostringstream level;
        level << chain->terminals[k].node->name << ":"
              << gFindParameter(m->params, kParamGeometric, "W")->value;
        levels.push_back(level.str());
    }
    if (std::string(chain->terminals[k].node->name) != "top")
        std::reverse(levels.begin(), levels.end());
    std::string text;
    for (const std::string& level : levels)
        text += (text.empty() ? "" : " ") + level;
    return text;
}

TEST(SeriesChains, SplitGatesJoinTheirStackWhicheverPartIsDrawnTwice)
{
    const std::vector<std::vector<TStackPart>> drawings = {
        {{"BCDE", 1}},
        {{"BCDE", 2}},
        {{"B", 1}, {"CDE", 2}},
        {{"BCD", 2}, {"E", 1}},
        {{"BC", 2}, {"DE", 2}},
        {{"B", 1}, {"CD", 2}, {"E", 1}},
        {{"BC", 3}, {"D", 1}, {"E", 1}},
        {{"B", 1}, {"C", 1}, {"DE", 2}},
    };
    for (const std::vector<TStackPart>& parts : drawings)
    {
        std::string what;
        for (const TStackPart& part : parts)
            what += "[" + part.gates + "]x" + std::to_string(part.copies) + " ";
        SCOPED_TRACE(what);
        TDetailsWritten details;
        TEngineScope engine;
        const auto [devices, innerNodes] = gDrawStack(engine, parts);
        gMergeSeriesMosfets();
        const ClassRec* chains = gElementClassNamed("4xSERIES_M_N");
        ASSERT_NE(chains, nullptr);
        ASSERT_EQ(chains->memberCount, 1);
        const ElementRec* chain = gFirstElement(chains);
        EXPECT_EQ(gStackFromTop(chain), "gB:2 gC:2 gD:2 gE:2");
        for (std::uint32_t t = 6; t < 10; ++t)
            EXPECT_STREQ(chain->terminals[t].node->name, "bulk");
        EXPECT_EQ(gFindNodeByName("bulk", L)->pinCount, 4);
        EXPECT_EQ(gNodeNames(L), "x bottom gE gD gC bulk gB top");
        // Every device drawn stands in the chain element's record under its name.
        const std::set<std::string>& names = gMergedNameMaps[L].at(chain->name);
        EXPECT_EQ(names.size(), static_cast<std::size_t>(devices));
        EXPECT_EQ(names.count("P0_0_B"), 1u);
        const std::vector<std::string> log = gRecordedLines(engine.Output(), kMaskRunLog);
        EXPECT_NE(std::find(log.begin(), log.end(),
                            "layout.sp: Merged " + std::to_string(devices) + " series MOSFETs (eliminating " +
                                std::to_string(innerNodes) + " nodes)."),
                  log.end());
        EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    }
}

// What a join does not go through: a port, a device of another bulk, a polarized device met
// source to drain; and a stack that closes into a ring, which has no free end to start from.
// A join leaves every terminal of its chain bound.
TEST(SeriesChains, SplitGateChainsJoinOnlyWhatTheChainBuilderWouldLink)
{
    struct TCase
    {
        const char* name;
        std::vector<std::vector<std::string>> devices; // definition, name, then nodes (D G S B)
        const char* port;                              // a port of the cell, or none
        const char* chains;                            // the classes left, with their members
    };
    const TCase cases[] = {
        {"a port between the device and the chains",
         {{"M_N", "MB", "top", "gB", "mid", "b"},
          {"M_N", "M1", "mid", "gC", "n1", "b"},
          {"M_N", "M2", "n1", "gD", "bottom", "b"},
          {"M_N", "M3", "mid", "gC", "n2", "b"},
          {"M_N", "M4", "n2", "gD", "bottom", "b"}},
         "mid",
         "M_N:1 2xSERIES_M_N:1"},
        {"the device on another bulk",
         {{"M_N", "MB", "top", "gB", "mid", "b2"},
          {"M_N", "M1", "mid", "gC", "n1", "b"},
          {"M_N", "M2", "n1", "gD", "bottom", "b"},
          {"M_N", "M3", "mid", "gC", "n2", "b"},
          {"M_N", "M4", "n2", "gD", "bottom", "b"}},
         nullptr,
         "M_N:1 2xSERIES_M_N:1"},
        {"a polarized device met source to drain",
         {{"M_POL", "MB", "top", "gB", "mid", "b"},
          {"M_POL", "M1", "mid", "gC", "n1", "b"},
          {"M_POL", "M2", "bottom", "gD", "n1", "b"},
          {"M_POL", "M3", "mid", "gC", "n2", "b"},
          {"M_POL", "M4", "bottom", "gD", "n2", "b"}},
         nullptr,
         "M_POL:1 2xSERIES_M_POL:1"},
        {"a polarized device met drain to drain",
         {{"M_POL", "MB", "mid", "gB", "top", "b"},
          {"M_POL", "M1", "mid", "gC", "n1", "b"},
          {"M_POL", "M2", "bottom", "gD", "n1", "b"},
          {"M_POL", "M3", "mid", "gC", "n2", "b"},
          {"M_POL", "M4", "bottom", "gD", "n2", "b"}},
         nullptr,
         "3xSERIES_M_POL:1"},
        {"two pairs of chains closed into a ring",
         {{"M_N", "M1", "x", "gB", "n1", "b"},
          {"M_N", "M2", "n1", "gC", "y", "b"},
          {"M_N", "M3", "x", "gB", "n2", "b"},
          {"M_N", "M4", "n2", "gC", "y", "b"},
          {"M_N", "M5", "y", "gD", "n3", "b"},
          {"M_N", "M6", "n3", "gE", "x", "b"},
          {"M_N", "M7", "y", "gD", "n4", "b"},
          {"M_N", "M8", "n4", "gE", "x", "b"}},
         nullptr,
         "2xSERIES_M_N:2"},
        // NOTE: the joined chain once took bulk terminals that only its single device bound.
        {"a type of five terminals, whose chains keep no bulks",
         {{"M_F", "MB", "top", "gB", "mid", "b", "w"},
          {"M_F", "M1", "mid", "gC", "n1", "b", "w"},
          {"M_F", "M2", "n1", "gD", "bottom", "b", "w"},
          {"M_F", "M3", "mid", "gC", "n2", "b", "w"},
          {"M_F", "M4", "n2", "gD", "bottom", "b", "w"}},
         nullptr,
         "3xSERIES_M_F:1"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TEngineScope engine;
        gDefineReductionDevices(engine.circuit);
        engine.circuit.Define("|| d M_F D G S B W (D=S) ;");
        for (const std::vector<std::string>& device : c.devices)
            engine.circuit.Device(L, device[0], device[1],
                                  std::vector<std::string>(device.begin() + 2, device.end()));
        engine.circuit.Device(L, "T", "T1", {"top", "bottom"});
        engine.Build();
        if (c.port != nullptr)
            gMarkCellPorts(L, {c.port});
        gEngineOptions.seriesModels = "ALL";
        gEngineOptions.mergeSplitGates = true;
        gMergeSeriesMosfets();
        std::string left;
        for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
        {
            if (cls->memberCount > 0 && std::string(gClassName(cls)) != "T")
                left += (left.empty() ? "" : " ") + std::string(gClassName(cls)) + ":" +
                        std::to_string(cls->memberCount);
            for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
            {
                for (std::uint32_t t = 0; t < e->terminalCount; ++t)
                    EXPECT_NE(e->terminals[t].node, nullptr) << e->name << " terminal " << t;
            }
        }
        EXPECT_EQ(left, c.chains);
        EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    }
}

// Many chains of one class on a few nets: the split-gate merge, which compares a chain only
// with those of its own connectivity, ends as comparing every pair of the class does.
void gBuildChains(TEngineScope& engine, std::uint32_t seed)
{
    std::mt19937 random(seed);
    gDefineReductionDevices(engine.circuit);
    for (int stack = 0; stack < 60; ++stack)
    {
        const NetlistSide side = random() % 2 == 0 ? L : S;
        const std::string top = "t" + std::to_string(random() % 3);
        const std::string bottom = "b" + std::to_string(random() % 2);
        const std::string prefix = "K" + std::to_string(stack) + "_";
        for (int i = 0; i < 2; ++i)
        {
            const std::string name = prefix + std::to_string(i);
            engine.circuit.Device(side, "M_N", name,
                                  {i == 0 ? top : prefix + "n", "g" + std::to_string(random() % 2),
                                   i == 0 ? prefix + "n" : bottom, "bulk"});
            // NOTE: every end node carries three pins or more, so that no two stacks link.
            engine.Param(side, name, kParamGeometric, "L", random() % 4 == 0 ? 2 : 1);
        }
    }
    for (const NetlistSide side : {L, S})
    {
        for (const char* end : {"t0", "t1", "t2", "b0", "b1"})
        {
            engine.circuit.Device(side, "T", std::string("T") + end + "a", {end, "x"});
            engine.circuit.Device(side, "T", std::string("T") + end + "b", {end, "x"});
        }
    }
    engine.Build();
    gEngineOptions.seriesModels = "ALL";
    gEngineOptions.considerParams[kParamMosLength] = true;
}

std::string gChainOutcome()
{
    std::ostringstream out;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        out << gClassName(cls) << ":";
        for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
            out << " " << e->name << "(" << gTerminalNodes(e) << ")";
        out << "\n";
    }
    return out.str();
}

TEST(SeriesChains, TheSplitGateMergeEndsAsComparingEveryPairDoes)
{
    for (std::uint32_t seed = 1; seed <= 4; ++seed)
    {
        std::string fast;
        {
            TEngineScope engine;
            gBuildChains(engine, seed);
            gEngineOptions.mergeSplitGates = true;
            gMergeSeriesMosfets();
            EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
            fast = gChainOutcome();
            EXPECT_NE(fast.find("_Merged_Elements"), std::string::npos);
        }
        TEngineScope engine;
        gBuildChains(engine, seed);
        gMergeSeriesMosfets();
        for (ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
        {
            if (!gIsClassSeries(cls))
                continue;
            for (ElementRec* a = gFirstElement(cls); a != nullptr; a = a->next)
            {
                for (ElementRec* b = a->next; b != nullptr;)
                {
                    ElementRec* following = b->next;
                    if (gElementSide(a) == gElementSide(b) && a->hash == b->hash && gSameConnectivity(a, b) &&
                        gMergeParallelPair(a, b, 'M'))
                    {
                        gRemoveClassMember(cls, b);
                        gUnregisterAndFreeElement(b);
                    }
                    b = following;
                }
            }
        }
        EXPECT_EQ(fast, gChainOutcome()) << "seed " << seed;
    }
}

} // namespace
