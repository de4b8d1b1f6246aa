// Parallel merging: the combination and the refusals of each device kind, the orientation of
// a MOSFET connected the other way round, the merged name and its record, which member
// survives, and the fast walk against the straightforward comparison of every equal-hash
// pair on random circuits.
#include "engine/ParallelMerge.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "engine/Connectivity.h"
#include "engine/ElementHash.h"
#include "engine/MergedNames.h"
#include "engine/ParallelPair.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
    gMergeParallelDevices(changed, counters);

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

// The straightforward merge of one class: sorted by hash (stable), each member compared with
// every later member of equal hash, an absorbed member searched for in the list and freed.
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
    for (ElementRec* a = gFirstElement(cls); a != nullptr; a = a->next)
    {
        for (ElementRec* b = a->next; b != nullptr && b->hash == a->hash;)
        {
            ElementRec* following = b->next;
            if (gElementSide(a) == gElementSide(b) && gSameConnectivity(a, b) &&
                gMergeParallelPair(a, b, letter))
            {
                gRemoveClassMember(cls, b);
                ++counters.At(gElementSide(b), gDeviceCounterIndex(letter));
                gUnregisterAndFreeElement(b);
            }
            b = following;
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
// without a width or with another length, so that merges are refused too.
void gBuildParallelRich(TEngineScope& engine, std::uint32_t seed, int deviceCount)
{
    std::mt19937 random(seed);
    gDefineReductionDevices(engine.circuit);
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
            engine.Param(side, name, G, "W", 1 + random() % 4);
        engine.Param(side, name, G, "L", random() % 8 == 0 ? 2 : 1);
    }
    engine.Build();
    gEngineOptions.considerParams[kParamMosWidth] = true;
    gEngineOptions.considerParams[kParamResistorR] = true;
    gEngineOptions.mergeModels.fill("ALL");
}

TEST(ParallelMerge, TheFastWalkMergesAsComparingEveryEqualHashPairDoes)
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
