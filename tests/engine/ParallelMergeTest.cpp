// Parallel merging: the combination and the refusals of each device kind, the orientation of
// a MOSFET connected the other way round, the merged name and its record, which member
// survives, devices that merge in groups reported once per group, and the fast walk against
// offering each member to every earlier survivor on random circuits.
#include "engine/ParallelMerge.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "engine/Connectivity.h"
#include "engine/ElementHash.h"
#include "engine/MergedNames.h"
#include "engine/ParallelPair.h"
#include "engine/ReductionSupport.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "support/ClassShaping.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr NetlistSide L = kSideLayout;
constexpr NetlistSide S = kSideSchematic;

struct TParam
{
    int kind;
    const char* name;
    double value;
};

// Two devices of one type on the same nodes, their parameters, the switches, and the outcome.
struct PairCase
{
    const char* name;
    const char* definition;
    std::vector<TParam> first;
    std::vector<TParam> second;
    std::vector<int> considered;
    bool isMerged;
    TParam survivor;     // a parameter of the first device afterwards
    const char* warning; // the first line of the refusal, or ""
};

// A case prints as its name, which names its test too.
void PrintTo(const PairCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParallelPair : public ::testing::TestWithParam<PairCase>
{
};

TEST_P(ParallelPair, CombinesOrRefusesByTheConsideredParameters)
{
    const PairCase& c = GetParam();
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    const bool isMosfet = c.definition[0] == 'M';
    const std::vector<std::string> nodes =
        isMosfet ? std::vector<std::string>{"d", "g", "s", "b"} : std::vector<std::string>{"a", "b"};
    engine.circuit.Device(L, c.definition, "E2", nodes);
    engine.circuit.Device(L, c.definition, "E1", nodes); // first in list order
    for (const TParam& p : c.first)
        engine.Param(L, "E1", p.kind, p.name, p.value);
    for (const TParam& p : c.second)
        engine.Param(L, "E2", p.kind, p.name, p.value);
    engine.Build();
    for (int considered : c.considered)
        gEngineOptions.considerParams[static_cast<std::size_t>(considered)] = true;
    gEngineOptions.mergeModels.fill("ALL");
    bool changed = false;
    TReductionCounters counters;
    // The pass says it left a refusal to meet again exactly when it warned of one.
    EXPECT_EQ(gMergeParallelDevices(changed, counters), *c.warning != '\0');

    EXPECT_EQ(changed, c.isMerged);
    const char* survivor = c.isMerged ? "E1_Merged_Elements" : "E1";
    EXPECT_EQ(gMemberNames(gElementClassNamed(c.definition)), c.isMerged ? survivor : "E1 E2");
    EXPECT_DOUBLE_EQ(gParamOf(L, survivor, c.survivor.kind, c.survivor.name), c.survivor.value);
    EXPECT_EQ(gFirstWarningLine(engine.Output()), c.warning);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

constexpr int G = kParamGeometric;
constexpr int V = kParamValue;

INSTANTIATE_TEST_SUITE_P(
    Kinds, ParallelPair,
    ::testing::Values(
        PairCase{"ResistorsInParallel",
                 "R",
                 {{V, "R", 2}},
                 {{V, "R", 2}},
                 {kParamResistorR},
                 true,
                 {V, "R", 1},
                 ""},
        PairCase{"ZeroResistorsStayZero",
                 "R",
                 {{V, "R", 0}},
                 {{V, "R", 0}},
                 {kParamResistorR},
                 true,
                 {V, "R", 0},
                 ""},
        PairCase{"ResistorWithoutValueRefused",
                 "R",
                 {{V, "R", 2}},
                 {},
                 {kParamResistorR},
                 false,
                 {V, "R", 2},
                 "Unable to merge parallel resistors due to missing resistance value"},
        PairCase{"ResistorValueNotConsideredKept", "R", {{V, "R", 2}}, {}, {}, true, {V, "R", 2}, ""},
        PairCase{
            "CapacitorsAdd", "C", {{V, "C", 2}}, {{V, "C", 3}}, {kParamCapacitorC}, true, {V, "C", 5}, ""},
        PairCase{"InductorsInParallel",
                 "L",
                 {{V, "L", 4}},
                 {{V, "L", 4}},
                 {kParamInductorL},
                 true,
                 {V, "L", 2},
                 ""},
        PairCase{"DiodeWithoutPerimeterRefusedAreaUnchanged",
                 "D",
                 {{G, "AREA", 2}, {G, "PJ", 1}},
                 {{G, "AREA", 3}},
                 {kParamDiodeArea},
                 false,
                 {G, "AREA", 2},
                 "Unable to merge parallel diodes due to missing perimeter"},
        PairCase{"DiodeAreasAndPerimetersAdd",
                 "D",
                 {{G, "AREA", 2}, {G, "PJ", 1}},
                 {{G, "AREA", 3}, {G, "PJ", 4}},
                 {kParamDiodeArea},
                 true,
                 {G, "PJ", 5},
                 ""},
        PairCase{"MosfetWidthsAdd",
                 "M_N",
                 {{G, "W", 1}, {G, "L", 0.15}},
                 {{G, "W", 2}, {G, "L", 0.15}},
                 {kParamMosWidth},
                 true,
                 {G, "W", 3},
                 ""},
        PairCase{"MosfetLengthsWithinToleranceKeepTheSurvivors",
                 "M_N",
                 {{G, "W", 1}, {G, "L", 1}},
                 {{G, "W", 1}, {G, "L", 1.00000001}},
                 {kParamMosLength},
                 true,
                 {G, "L", 1},
                 ""},
        PairCase{"MosfetLengthsApartRefused",
                 "M_N",
                 {{G, "W", 1}, {G, "L", 1}},
                 {{G, "W", 1}, {G, "L", 2}},
                 {kParamMosLength},
                 false,
                 {G, "W", 1},
                 "Unable to merge parallel MOSFETS due to gate length mismatch"},
        PairCase{"MosfetWithoutWidthRefused",
                 "M_N",
                 {{G, "W", 1}},
                 {},
                 {kParamMosWidth},
                 false,
                 {G, "W", 1},
                 "Unable to merge parallel MOSFETS due to missing gate width"}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

// One device kind of the agreement walk: its definition, terminals, the parameters its merge
// may compare (a length compared within the tolerance for MOSFETs and MESFETs), and the
// switches that govern them.
struct KindCase
{
    const char* name;
    const char* definition;
    std::vector<std::string> terminals; // a device taken the other way round swaps 0 and 2
    std::vector<TParam> params;         // each may be absent; value: the base value
    std::vector<int> switches;
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

class MergeRuleAgreement : public ::testing::TestWithParam<KindCase>
{
};

// The sorting of a large group into the sets that may merge (gMergeTraits) and the pair check
// (gMergeParallelPair) must agree: for every combination of the kind's switches and random
// pairs of parameter sets, two devices merge exactly when their traits meet (equal presence,
// lengths equal within the tolerance), and a transmission line never merges.
TEST_P(MergeRuleAgreement, TwoDevicesMergeExactlyWhenTheirTraitsMeet)
{
    const KindCase& c = GetParam();
    const char letter = c.definition[0];
    const bool isNeverMerged = letter == 'T';
    const bool hasThirdTerminal = c.terminals.size() > 2;
    constexpr int kPairs = 40;
    std::mt19937 random(7);
    // A length differs from the base within the tolerance (1e-4) or well beyond it.
    const double factors[] = {1, 1 + 1e-7, 2};
    std::array<int, 2> outcomes{}; // refused, merged
    for (std::uint32_t mask = 0; mask < (1u << c.switches.size()); ++mask)
    {
        TEngineScope engine;
        gDefineReductionDevices(engine.circuit);
        for (const char* statement :
             {"|| d B D G S (D=S) ;", "|| d J D G S (D=S) ;", "|| d Q C B E ;", "|| d Z D G S (D=S) ;"})
            engine.circuit.Define(statement);
        std::vector<bool> isFlipped;
        for (int i = 0; i < kPairs; ++i)
        {
            std::vector<std::string> nodes;
            for (const std::string& terminal : c.terminals)
                nodes.push_back(terminal + std::to_string(i));
            const std::string pair = std::to_string(i);
            engine.circuit.Device(L, c.definition, "A" + pair, nodes);
            isFlipped.push_back(hasThirdTerminal && random() % 2 == 0);
            if (isFlipped.back())
                std::swap(nodes[0], nodes[2]);
            engine.circuit.Device(L, c.definition, "B" + pair, nodes);
            for (const char* device : {"A", "B"})
            {
                for (const TParam& p : c.params)
                {
                    if (random() % 3 != 0)
                        engine.Param(L, device + pair, p.kind, p.name, p.value * factors[random() % 3]);
                }
            }
        }
        engine.Build();
        for (std::size_t s = 0; s < c.switches.size(); ++s)
            gEngineOptions.considerParams[static_cast<std::size_t>(c.switches[s])] = (mask >> s) & 1u;
        for (int i = 0; i < kPairs; ++i)
        {
            const std::string pair = std::to_string(i);
            ElementRec* a = gElementNamed(L, ("A" + pair).c_str());
            ElementRec* b = gElementNamed(L, ("B" + pair).c_str());
            ASSERT_EQ(gIsFlippedPartner(a, b), isFlipped[static_cast<std::size_t>(i)]);
            const TMergeTraits ta = gMergeTraits(a, letter, false);
            const TMergeTraits tb = gMergeTraits(b, letter, gIsFlippedPartner(a, b));
            const bool isMeeting =
                ta.presence == tb.presence &&
                (!ta.hasLength ||
                 gCompareWithTolerance(ta.length, tb.length, gEngineOptions.geometricTolerance) == 0);
            CStringU refusal;
            const bool isMerged = gMergeParallelPair(a, b, letter, false, &refusal);
            EXPECT_EQ(isMerged, isMeeting && !isNeverMerged) << "switches " << mask << ", pair " << i;
            ++outcomes[isMerged ? 1 : 0];
        }
    }
    // The walk meets both outcomes, but for the line.
    EXPECT_GT(outcomes[0], 0);
    EXPECT_EQ(outcomes[1] > 0, !isNeverMerged);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, MergeRuleAgreement,
    ::testing::Values(
        KindCase{"Resistor", "R", {"a", "b"}, {{V, "R", 2}}, {kParamResistorR}},
        KindCase{"Capacitor", "C", {"a", "b"}, {{V, "C", 2}}, {kParamCapacitorC}},
        KindCase{"Inductor", "L", {"a", "b"}, {{V, "L", 2}}, {kParamInductorL}},
        KindCase{"Diode", "D", {"a", "k"}, {{G, "AREA", 2}, {G, "PJ", 1}}, {kParamDiodeArea}},
        KindCase{"GaAsFet", "B", {"d", "g", "s"}, {{G, "AREA", 2}}, {kParamGaAsFetArea}},
        KindCase{"Jfet", "J", {"d", "g", "s"}, {{G, "AREA", 2}}, {kParamJfetArea}},
        KindCase{"Bjt", "Q", {"c", "b", "e"}, {{G, "AREA", 2}}, {kParamBjtArea}},
        KindCase{
            "Mesfet", "Z", {"d", "g", "s"}, {{G, "L", 1}, {G, "W", 2}, {G, "AREA", 3}}, {kParamMesfetArea}},
        KindCase{"Mosfet",
                 "M_N",
                 {"d", "g", "s", "b"},
                 {{G, "L", 1}, {G, "W", 2}, {G, "AD", 3}, {G, "AS", 4}, {G, "PD", 5}, {G, "PS", 6}},
                 {kParamMosLength, kParamMosWidth, kParamMosSourceArea, kParamMosDrainArea,
                  kParamMosSourcePerimeter, kParamMosDrainPerimeter}},
        KindCase{"TransmissionLine", "T", {"a", "b"}, {}, {}}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

// A member of a set whose survivors refuse one another (sums out of range) is offered to the
// first member and at most 64 other survivors; one that is refused by all of them while more
// survivors remain is named in a warning, and no merge happens.
TEST(ParallelMerge, AMemberOfferedToOnlyTheFirst64SurvivorsIsNamed)
{
    const std::pair<std::size_t, std::size_t> cases[] = {{66, 0}, {67, 1}, {70, 4}};
    for (const auto& [members, named] : cases)
    {
        TEngineScope engine;
        gBuildParallelCapacitors(engine, std::vector<double>(members, 1.7e308), {});
        gEngineOptions.considerParams[kParamCapacitorC] = true;
        gEngineOptions.mergeModels.fill("ALL");
        bool changed = false;
        TReductionCounters counters;
        EXPECT_TRUE(gMergeParallelDevices(changed, counters));
        EXPECT_FALSE(changed);
        std::size_t warned = 0;
        for (const std::string& line : gRecordedLines(engine.Output(), kMaskRunLog))
            warned +=
                line.find("offered to the first 64 devices that may take it") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warned, named) << members << " members";
        EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    }
}

// The hash value folds each node's name as written: ASCII letters upper-cased, every other
// byte as a signed 8-bit value, modulo 65521 per terminal, XORed together.
TEST(ParallelMerge, TheHashValueFoldsTheNodeNamesAsWritten)
{
    auto fold = [](const std::string& name)
    {
        std::uint32_t h = 0;
        for (char c : name)
        {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            h = h * 33u + static_cast<std::uint32_t>(std::int32_t{static_cast<signed char>(c)});
        }
        return h % 65521u;
    };
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    const std::vector<std::pair<std::string, std::string>> nets = {
        {"a", "b"}, {"Net_1", "net_1"}, {"x\xe9y\xff", "VDD!"}, {"a_very_long_node_name_0123456789", "z"}};
    for (std::size_t i = 0; i < nets.size(); ++i)
        engine.circuit.Device(L, "R", "R" + std::to_string(i), {nets[i].first, nets[i].second});
    engine.Build();
    for (std::size_t i = 0; i < nets.size(); ++i)
    {
        ElementRec* e = gFindElementByName(("R" + std::to_string(i)).c_str(), L);
        ASSERT_NE(e, nullptr);
        const auto expected = static_cast<std::int32_t>(fold(nets[i].first) ^ fold(nets[i].second));
        EXPECT_EQ(gComputeHashValue(e), expected) << nets[i].first;
        EXPECT_EQ(e->hash, expected);
    }
}

TEST(ParallelMerge, ElementsOfDifferentClassesOnTheSameNodesNeverMerge)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"a", "b"});
    engine.circuit.Device(L, "R_NP", "R2", {"a", "b"});
    engine.Build();
    gEngineOptions.mergeModels.fill("ALL");
    bool changed = false;
    TReductionCounters counters;
    gMergeParallelDevices(changed, counters);
    EXPECT_FALSE(changed);
}

// Devices of four interchangeable terminals are parallel only when they meet each node as
// often: on a, a, a, b and on a, b, b, b they meet the same nodes, and even share the hash
// value (each node's value is folded in by XOR), but are no one device.
TEST(ParallelMerge, InterchangeableTerminalsCountEachNodeAsOftenAsItIsMet)
{
    struct TCase
    {
        std::vector<std::string> first;
        std::vector<std::string> second;
        bool isMerged;
    };
    const TCase cases[] = {
        {{"a", "a", "a", "b"}, {"a", "b", "b", "b"}, false},
        {{"a", "a", "b", "c"}, {"a", "b", "b", "c"}, false},
        {{"a", "a", "b", "b"}, {"b", "a", "b", "a"}, true},
        {{"a", "b", "c", "d"}, {"d", "c", "b", "a"}, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.first[0] + c.first[1] + c.first[2] + c.first[3] + " and " + c.second[0] + c.second[1] +
                     c.second[2] + c.second[3]);
        TEngineScope engine;
        engine.circuit.Define("|| d D_QUAD P P P P (P==) ;");
        engine.circuit.Device(L, "D_QUAD", "D1", c.first);
        engine.circuit.Device(L, "D_QUAD", "D2", c.second);
        engine.Build();
        const ElementRec* d1 = gFindElementByName("D1", L);
        const ElementRec* d2 = gFindElementByName("D2", L);
        ASSERT_TRUE(d1 != nullptr && d2 != nullptr);
        EXPECT_EQ(gSameConnectivity(d1, d2), c.isMerged);
        EXPECT_EQ(gSameConnectivity(d2, d1), c.isMerged);
        gEngineOptions.mergeModels.fill("ALL");
        bool changed = false;
        TReductionCounters counters;
        gMergeParallelDevices(changed, counters);
        EXPECT_EQ(changed, c.isMerged);
        EXPECT_EQ(gElementClassNamed("D_QUAD")->memberCount, c.isMerged ? 1 : 2);
        EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    }
}

// A MOSFET of a class whose drain and source are interchangeable, connected the other way
// round: parallel, and its source area goes to the survivor's drain area.
TEST(ParallelMerge, AFlippedMosfetAddsItsSourceToTheDrain)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "M_N", "M2", {"s", "g", "d", "b"});
    engine.circuit.Device(L, "M_N", "M1", {"d", "g", "s", "b"});
    for (const char* device : {"M1", "M2"})
    {
        engine.Param(L, device, G, "AD", device[1] == '1' ? 1 : 10);
        engine.Param(L, device, G, "AS", device[1] == '1' ? 2 : 20);
    }
    engine.Build();
    gEngineOptions.considerParams[kParamMosDrainArea] = true;
    gEngineOptions.mergeModels[kMergeMosfets] = "/M_N/";
    bool changed = false;
    TReductionCounters counters;
    gMergeParallelDevices(changed, counters);
    EXPECT_EQ(counters.At(L, kCountMosfets), 1);
    EXPECT_DOUBLE_EQ(gParamOf(L, "M1_Merged_Elements", G, "AD"), 1 + 20);
    EXPECT_DOUBLE_EQ(gParamOf(L, "M1_Merged_Elements", G, "AS"), 2 + 10);
}

// The warnings written, one string each: the lines from a "Warning: " line to the next
// warning or the end.
std::vector<std::string> gWarnings(const std::string& text)
{
    std::vector<std::string> warnings;
    for (std::size_t at = text.find("Warning: "); at != std::string::npos;)
    {
        const std::size_t next = text.find("Warning: ", at + 1);
        warnings.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return warnings;
}

// Parallel devices that may merge only in groups (by length, or by the parameters they have):
// each group ends as its first member, the groups' widths summed apart, and each survivor
// after the first is reported once, with the first member's refusal of it, not once for every
// pair of different groups (a thousand devices of as many lengths would write a million
// warnings).
TEST(ParallelMerge, DevicesThatMergeInGroupsAreReportedOncePerGroup)
{
    struct TDevice
    {
        double length; // 0: none
        double width;
        double drainArea; // 0: none
    };
    struct TCase
    {
        const char* what;
        std::vector<TDevice> devices; // E1, E2, ... in list order
        std::vector<int> considered;
        std::string survivors;
        std::vector<double> widths;                     // of the survivors
        std::vector<std::vector<std::string>> warnings; // first line, the two devices named
    };
    const std::string mismatch = "Unable to merge parallel MOSFETS due to gate length mismatch";
    const std::string noLength = "Unable to merge parallel MOSFETS due to missing gate length";
    const std::string noDrainArea = "Unable to merge parallel MOSFETS due to missing AD parameter";
    const TCase cases[] = {
        {"three lengths",
         {{1, 1, 0}, {2, 2, 0}, {1, 3, 0}, {3, 4, 0}, {2, 5, 0}, {1, 6, 0}},
         {kParamMosLength},
         "E1_Merged_Elements E2_Merged_Elements E4",
         {10, 7, 4},
         {{mismatch, "E1", "E2"}, {mismatch, "E1_Merged_Elements", "E4"}}},
        {"lengths and none",
         {{1, 1, 0}, {0, 2, 0}, {0, 3, 0}, {2, 4, 0}},
         {kParamMosLength},
         "E1 E2_Merged_Elements E4",
         {1, 5, 4},
         {{noLength, "E1", "E2"}, {mismatch, "E1", "E4"}}},
        {"drain areas and none",
         {{1, 1, 5}, {1, 2, 0}, {1, 3, 5}, {1, 4, 0}},
         {kParamMosDrainArea, kParamMosWidth},
         "E1_Merged_Elements E2_Merged_Elements",
         {4, 6},
         {{noDrainArea, "E1", "E2"}}},
        {"one length", {{1, 1, 0}, {1, 2, 0}, {1, 3, 0}}, {kParamMosLength}, "E1_Merged_Elements", {6}, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TEngineScope engine;
        gDefineReductionDevices(engine.circuit);
        for (std::size_t i = c.devices.size(); i-- > 0;) // a new device goes first in list order
            engine.circuit.Device(L, "M_POL", "E" + std::to_string(i + 1), {"d", "g", "s", "b"});
        for (std::size_t i = 0; i < c.devices.size(); ++i)
        {
            const std::string name = "E" + std::to_string(i + 1);
            if (c.devices[i].length != 0)
                engine.Param(L, name, G, "L", c.devices[i].length);
            engine.Param(L, name, G, "W", c.devices[i].width);
            if (c.devices[i].drainArea != 0)
                engine.Param(L, name, G, "AD", c.devices[i].drainArea);
        }
        engine.Build();
        for (int considered : c.considered)
            gEngineOptions.considerParams[static_cast<std::size_t>(considered)] = true;
        gEngineOptions.mergeModels[kMergeMosfets] = "ALL";
        bool changed = false;
        TReductionCounters counters;
        EXPECT_EQ(gMergeParallelDevices(changed, counters), !c.warnings.empty());
        EXPECT_TRUE(changed);

        EXPECT_EQ(gMemberNames(gElementClassNamed("M_POL")), c.survivors);
        std::istringstream survivors(c.survivors);
        std::string survivor;
        for (double width : c.widths)
        {
            survivors >> survivor;
            EXPECT_DOUBLE_EQ(gParamOf(L, survivor.c_str(), G, "W"), width) << survivor;
        }
        const std::vector<std::string> warnings = gWarnings(gRecordedText(engine.Output()));
        ASSERT_EQ(warnings.size(), c.warnings.size()) << gRecordedText(engine.Output());
        for (std::size_t i = 0; i < warnings.size(); ++i)
        {
            const std::vector<std::string>& expected = c.warnings[i];
            EXPECT_EQ(warnings[i].rfind("Warning: " + expected[0] + "\n", 0), 0u) << warnings[i];
            const std::size_t first = warnings[i].find("layout.sp: " + expected[1] + ":");
            const std::size_t second = warnings[i].find("layout.sp: " + expected[2] + ":");
            EXPECT_NE(first, std::string::npos) << warnings[i];
            EXPECT_NE(second, std::string::npos) << warnings[i];
            EXPECT_LT(first, second) << warnings[i];
        }
        EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    }
}

// Three capacitors end as their first member in list order, named once, and its record lists
// the three names; a later merge into it keeps the name.
TEST(ParallelMerge, TheFirstMemberSurvivesAndKeepsItsMergedName)
{
    TDetailsWritten details;
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    for (const char* name : {"C3", "C2", "C1"})
        engine.circuit.Device(L, "C", name, {"a", "b"});
    engine.circuit.Device(S, "C", "C9", {"x", "y"});
    engine.Build();
    gEngineOptions.mergeModels[kMergeCapacitors] = "ALL";
    bool changed = false;
    TReductionCounters counters;
    gMergeParallelDevices(changed, counters);
    EXPECT_EQ(gMemberNames(gElementClassNamed("C")), "C9 C1_Merged_Elements");
    const MergedNameMap& merged = gMergedNameMaps[L];
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.at("C1_Merged_Elements"), (std::set<std::string>{"C1", "C2", "C3"}));

    ElementRec* survivor = gFindElementByName("C1_Merged_Elements", L);
    ElementRec* other = gFindElementByName("C9", S);
    other->flags &= static_cast<std::uint8_t>(~kElementSchematic); // the same side, for the record only
    EXPECT_TRUE(gRecordMergedElementNames(survivor, other).IsEmpty());
    EXPECT_EQ(merged.at("C1_Merged_Elements"), (std::set<std::string>{"C1", "C2", "C3", "C9"}));
    other->flags |= kElementSchematic;
}

// Without the optimisation details nothing reads the merged-name record, so it is not kept;
// the survivors take the same names.
TEST(MergedNames, WithoutTheDetailsNoRecordIsKeptAndTheNamesAreTheSame)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    for (const char* name : {"C3", "C2", "C1"})
        engine.circuit.Device(L, "C", name, {"a", "b"});
    engine.Build();
    gEngineOptions.mergeModels[kMergeCapacitors] = "ALL";
    bool changed = false;
    TReductionCounters counters;
    gMergeParallelDevices(changed, counters);
    EXPECT_EQ(gMemberNames(gElementClassNamed("C")), "C1_Merged_Elements");
    EXPECT_TRUE(gMergedNameMaps[L].empty());
}

// The survivor's new name, and that the name table finds it under it, with and without the
// record (without it, ASCII names take a shorter path): short, already merged, longer than
// any stack buffer, and non-ASCII names.
TEST(MergedNames, TheSurvivorIsRenamedAlikeWithAndWithoutTheRecord)
{
    const std::string longName = "R" + std::string(300, 'x');
    const std::string cases[] = {"R1", "R7_Merged_Elements", "R_Merged_Elements_2", longName, "R\xc3\xa9"};
    for (const std::string& name : cases)
    {
        std::string renamed[2];
        for (bool isRecordKept : {false, true})
        {
            SCOPED_TRACE(name + (isRecordKept ? " with the record" : " without"));
            std::optional<TDetailsWritten> details;
            if (isRecordKept)
                details.emplace();
            TEngineScope engine;
            gDefineReductionDevices(engine.circuit);
            engine.circuit.Device(L, "R", name.c_str(), {"a", "b"});
            engine.circuit.Device(L, "R", "R2", {"c", "d"});
            engine.Build();
            ElementRec* a = gFindElementByName(name.c_str(), L);
            ElementRec* b = gFindElementByName("R2", L);
            ASSERT_NE(a, nullptr);
            gRenameMergeSurvivor(a, b);
            renamed[isRecordKept] = a->name;
            EXPECT_EQ(gFindElementByName(a->name, L), a);
        }
        const bool isMergedName = name.find("_Merged_Elements") != std::string::npos;
        EXPECT_EQ(renamed[0], isMergedName ? name : name + "_Merged_Elements");
        EXPECT_EQ(renamed[0], renamed[1]);
    }
}

// A partner that happens to be named like the survivor's new name gives its names to the
// survivor's record; nothing is lost.
TEST(MergedNames, MergedNamesKeepEveryNameWhenThePartnerIsNamedLikeTheNewName)
{
    TDetailsWritten details;
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"a", "b"});
    engine.circuit.Device(L, "R", "R1_Merged_Elements", {"a", "b"});
    engine.Build();
    ElementRec* a = gFindElementByName("R1", L);
    ElementRec* b = gFindElementByName("R1_Merged_Elements", L);
    EXPECT_EQ(gRecordMergedElementNames(a, b).GetRaw(), "R1_Merged_Elements");
    EXPECT_EQ(gMergedNameMaps[L].at("R1_Merged_Elements"),
              (std::set<std::string>{"R1", "R1_Merged_Elements"}));
}

// The straightforward merge of one class: sorted by hash (stable); the members of one side
// and connectivity key (a set) taken set by set, in the order of their first members, each
// member offered to every earlier survivor of its set in member order, and a survivor after
// the first reported with the first one's refusal of it; an absorbed member searched for in
// the list and freed.
void gReferenceParallelInClass(ClassRec* cls, char letter, TReductionCounters& counters)
{
    std::vector<ElementRec*> members;
    for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
    {
        gComputeHashValue(e);
        members.push_back(e);
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const ElementRec* x, const ElementRec* y) { return x->hash < y->hash; });
    for (std::size_t i = 0; i < members.size(); ++i)
        members[i]->next = i + 1 < members.size() ? members[i + 1] : nullptr;
    cls->members = members.empty() ? nullptr : members[0];
    std::vector<std::uint64_t> keys;
    for (const ElementRec* e : members)
        keys.push_back(gConnectivityKey(e));
    std::vector<bool> isDone(members.size(), false);
    for (std::size_t first = 0; first < members.size(); ++first)
    {
        if (isDone[first])
            continue;
        std::vector<ElementRec*> survivors{members[first]};
        isDone[first] = true;
        for (std::size_t j = first + 1; j < members.size(); ++j)
        {
            if (keys[j] != keys[first])
                continue;
            isDone[j] = true;
            ElementRec* b = members[j];
            CStringU firstRefusal;
            bool isMerged = false;
            for (std::size_t k = 0; k < survivors.size() && !isMerged; ++k)
            {
                CStringU refusal;
                isMerged = gSameConnectivity(survivors[k], b) &&
                           gMergeParallelPair(survivors[k], b, letter, true, &refusal);
                if (k == 0)
                    firstRefusal = refusal;
            }
            if (!isMerged)
            {
                survivors.push_back(b);
                if (!firstRefusal.IsEmpty())
                    gWarnRefusedMerge(firstRefusal, survivors[0], b);
                continue;
            }
            gRemoveClassMember(cls, b);
            ++counters.At(gElementSide(b), gDeviceCounterIndex(letter));
            gUnregisterAndFreeElement(b);
        }
    }
}

// Everything the merge leaves: members in order with their parameters, every node's pins in
// order, merged records, the counters and what was written.
std::string gMergeOutcome(const TEngineScope& engine, const TReductionCounters& counters)
{
    std::ostringstream out;
    out << gElementClassesText(false);
    for (ClassRec* cls = gNodeClasses->first; cls != nullptr; cls = cls->next)
    {
        for (NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
        {
            out << n->name << ":";
            const PinRec* pins = gNodePins(n);
            for (std::int32_t i = 0; i < n->pinCount; ++i)
                out << " " << pins[i].element->name << "." << pins[i].terminal;
            out << "\n";
        }
    }
    for (int side = 0; side < kSideCount; ++side)
    {
        std::vector<std::string> keys;
        for (const auto& [key, names] : gMergedNameMaps[side])
            keys.push_back(key + " <- " + std::to_string(names.size()));
        std::sort(keys.begin(), keys.end());
        for (const std::string& key : keys)
            out << key << "\n";
        for (int counter = 0; counter < kDeviceCounterCount; ++counter)
            out << counters.At(static_cast<NetlistSide>(side), counter) << " ";
    }
    return out.str() + gRecordedText(const_cast<TEngineScope&>(engine).Output());
}

// A circuit rich in parallel devices: MOSFETs and resistors of both sides on a few nets, some
// without a width, a drain or source area or a value, of lengths that are equal only within
// a tolerance of 1e-6 (some through a third, 1 and 1.0000015 through 1.0000008), or apart, or
// no number, connected either way round, so that merges are refused too and members join
// later survivors. A width of 1e308 makes sums out of range. The tolerance is 1e-6, 0 or (a
// tolerance that bounds no range of lengths) 0.7, by the seed.
void gBuildParallelRich(TEngineScope& engine, std::uint32_t seed, int deviceCount)
{
    std::mt19937 random(seed);
    gDefineReductionDevices(engine.circuit);
    const double lengths[] = {1,
                              1.0000008,
                              1.0000015,
                              2,
                              2,
                              3,
                              -1,
                              0,
                              4,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < deviceCount; ++i)
    {
        const NetlistSide side = random() % 2 == 0 ? L : S;
        const std::string name = "E" + std::to_string(i);
        auto net = [&random] { return "n" + std::to_string(random() % 4); };
        if (random() % 3 == 0)
        {
            engine.circuit.Device(side, "R", name, {net(), net()});
            if (random() % 5 != 0)
                engine.Param(side, name, V, "R", 1 + random() % 3);
            continue;
        }
        engine.circuit.Device(side, random() % 2 == 0 ? "M_N" : "M_POL", name, {net(), net(), net(), "bulk"});
        if (random() % 6 != 0)
            engine.Param(side, name, G, "W", random() % 40 == 0 ? 1e308 : 1 + random() % 4);
        if (random() % 10 != 0)
            engine.Param(side, name, G, "L", lengths[random() % std::size(lengths)]);
        if (random() % 4 != 0)
            engine.Param(side, name, G, "AD", 1 + random() % 3);
        if (random() % 4 != 0)
            engine.Param(side, name, G, "AS", 1 + random() % 3);
    }
    engine.Build();
    gEngineOptions.considerParams[kParamMosWidth] = true;
    gEngineOptions.considerParams[kParamMosLength] = true;
    gEngineOptions.considerParams[kParamMosDrainArea] = true;
    gEngineOptions.considerParams[kParamResistorR] = true;
    const double tolerances[] = {0.7, 1e-6, 0};
    gEngineOptions.geometricTolerance = tolerances[seed % 3];
    gEngineOptions.mergeModels.fill("ALL");
}

TEST(ParallelMerge, TheFastWalkMergesAsOfferingEachMemberToEveryEarlierSurvivorDoes)
{
    TDetailsWritten details;
    // The last circuit's nets hold thousands of pins each: the merge removes the pins of
    // such nets together, after the walk.
    const std::pair<std::uint32_t, int> circuits[] = {{1, 300}, {2, 300}, {3, 300},  {4, 300},
                                                      {5, 300}, {6, 300}, {7, 16000}};
    for (const auto& [seed, deviceCount] : circuits)
    {
        std::string fast;
        {
            TEngineScope engine;
            gBuildParallelRich(engine, seed, deviceCount);
            bool changed = false;
            TReductionCounters counters;
            gMergeParallelDevices(changed, counters);
            EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
            fast = gMergeOutcome(engine, counters);
            // The circuit exercises both merges and refusals.
            EXPECT_NE(fast.find("_Merged_Elements"), std::string::npos);
            EXPECT_NE(fast.find("Warning: Unable to merge"), std::string::npos);
        }
        TEngineScope engine;
        gBuildParallelRich(engine, seed, deviceCount);
        TReductionCounters counters;
        for (ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
            gReferenceParallelInClass(cls, gClassLetter(cls), counters);
        EXPECT_EQ(fast, gMergeOutcome(engine, counters)) << "seed " << seed;
    }
}

} // namespace
