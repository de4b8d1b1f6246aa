// Parasitic devices: the -s limits (with their relative margin and the order short before
// remove), the survivor name of shorted nodes, groups of nodes joined by several shorted
// devices, the -u and -z lists, and the node counter. Every case ends with a sound model.
#include "engine/ParasiticDevices.h"

#include "context/RunState.h"
#include "engine/NodeShorting.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{

constexpr NetlistSide L = kSideLayout;

// One limit case: a resistor or capacitor of the value between nodes n1 and n2 (each also
// holding a black box, so that a removal keeps them), the limits, and what becomes of it.
struct LimitCase
{
    const char* name;
    const char* device; // "R" or "C"
    double value;
    double rMin, rMax, cMin, cMax;
    const char* outcome; // "shorted", "removed" or "kept"
};

// A case prints as its name, which names its test too.
void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParasiticLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(ParasiticLimits, ShortRemoveOrKeepByTheLimitAndItsMargin)
{
    const LimitCase& c = GetParam();
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, c.device, "P1", {"n1", "n2"});
    engine.circuit.Device(L, "X_TAP", "X1", {"n1"});
    engine.circuit.Device(L, "X_TAP", "X2", {"n2"});
    engine.Param(L, "P1", kParamValue, c.device, c.value);
    engine.Build();
    gEngineOptions.rMin = c.rMin;
    gEngineOptions.rMax = c.rMax;
    gEngineOptions.cMin = c.cMin;
    gEngineOptions.cMax = c.cMax;
    bool changed = false;
    TReductionCounters counters;
    gEliminateParasitics(changed, counters);

    const std::string outcome = gFindElementByName("P1", L) != nullptr                   ? "kept"
                                : gTerminalNode(L, "X1", 0) == gTerminalNode(L, "X2", 0) ? "shorted"
                                                                                         : "removed";
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(changed, outcome != "kept");
    const int counter = c.device[0] == 'R' ? kCountResistors : kCountCapacitors;
    EXPECT_EQ(counters.At(L, counter), outcome == "kept" ? 0 : 1);
    EXPECT_EQ(counters.At(L, kCountNodes), outcome == "shorted" ? 1 : 0);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

constexpr double kOff = -1;

INSTANTIATE_TEST_SUITE_P(
    Limits, ParasiticLimits,
    ::testing::Values(
        LimitCase{"NegativeResistorShortedByRminZero", "R", -1, 0, kOff, kOff, kOff, "shorted"},
        LimitCase{"ZeroResistorKeptByRminZero", "R", 0, 0, kOff, kOff, kOff, "kept"},
        LimitCase{"RminOffShortsNothing", "R", 1e-9, kOff, kOff, kOff, kOff, "kept"},
        LimitCase{"PositiveCapacitorShortedByCmaxZero", "C", 1e-15, kOff, kOff, kOff, 0, "shorted"},
        LimitCase{"ZeroCapacitorKeptByCmaxZero", "C", 0, kOff, kOff, kOff, 0, "kept"},
        LimitCase{"ResistorOfExactlyRmaxRemoved", "R", 1e6, kOff, 1e6, kOff, kOff, "removed"},
        LimitCase{"ResistorWithinTheMarginOfRmaxRemoved", "R", 1e6 * (1 - 1e-11), kOff, 1e6, kOff, kOff,
                  "removed"},
        LimitCase{"ResistorBeyondTheMarginOfRmaxKept", "R", 1e6 * (1 - 1e-9), kOff, 1e6, kOff, kOff, "kept"},
        LimitCase{"RminEqualToRmaxShortsFirst", "R", 100, 100, 100, kOff, kOff, "shorted"},
        LimitCase{"CapacitorOfCminRemoved", "C", 1e-15, kOff, kOff, 1e-15, kOff, "removed"},
        LimitCase{"CapacitorAboveCminKept", "C", 2e-15, kOff, kOff, 1e-15, kOff, "kept"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// Which node name survives a short between two nodes.
struct SurvivorCase
{
    const char* name;
    const char* first;
    const char* second;
    const char* survivor;
};

// A case prints as its name, which names its test too.
void PrintTo(const SurvivorCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParasiticSurvivor : public ::testing::TestWithParam<SurvivorCase>
{
};

TEST_P(ParasiticSurvivor, NamedByTheRuleAndTakesEveryOtherPin)
{
    const SurvivorCase& c = GetParam();
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "C", "C1", {c.first, c.second});
    engine.circuit.Device(L, "X_TAP", "X1", {c.first});
    engine.circuit.Device(L, "X_TAP", "X2", {c.second});
    engine.Build();
    gEngineOptions.shortModels = "/C/";
    bool changed = false;
    TReductionCounters counters;
    gEliminateParasitics(changed, counters);
    EXPECT_EQ(gTerminalNode(L, "X1", 0), c.survivor);
    EXPECT_EQ(gTerminalNode(L, "X2", 0), c.survivor);
    EXPECT_EQ(gNodeNames(L), c.survivor);
    EXPECT_EQ(gFindNodeByName(c.survivor, L)->pinCount, 2);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Names, ParasiticSurvivor,
                         ::testing::Values(SurvivorCase{"FewerSlashesWin", "A/B/net1", "net2", "net2"},
                                           SurvivorCase{"AnIntegerNameGivesWay", "out12", "12", "out12"},
                                           SurvivorCase{"ShorterOfEqualDepthWins", "vdd_core", "vdd", "vdd"},
                                           SurvivorCase{"FirstInKeyOrderOfEqualDepthAndLength", "x/y", "a/b",
                                                        "a/b"}),
                         [](const ::testing::TestParamInfo<SurvivorCase>& info) { return info.param.name; });

TEST(ParasiticDevices, TwoShortedResistorsJoinThreeNodesIntoOne)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"n1", "n2"});
    engine.circuit.Device(L, "R", "R2", {"n2", "n3"});
    for (const char* node : {"n1", "n2", "n3"})
        engine.circuit.Device(L, "X_TAP", std::string("X") + node, {node});
    engine.Param(L, "R1", kParamValue, "R", 0.01);
    engine.Param(L, "R2", kParamValue, "R", 0.02);
    engine.Build();
    gEngineOptions.rMin = 1;
    bool changed = false;
    TReductionCounters counters;
    gEliminateParasitics(changed, counters);
    EXPECT_EQ(gNodeNames(L), "n1");
    EXPECT_EQ(gFindNodeByName("n1", L)->pinCount, 3);
    EXPECT_EQ(counters.At(L, kCountResistors), 2);
    EXPECT_EQ(counters.At(L, kCountNodes), 2);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

TEST(ParasiticDevices, RemovingTheOnlyDeviceOfANodeFreesTheNode)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "C", "C1", {"n1", "lonely"});
    engine.circuit.Device(L, "X_TAP", "X1", {"n1"});
    engine.Param(L, "C1", kParamValue, "C", 1e-18);
    engine.Build();
    gEngineOptions.cMin = 1e-15;
    bool changed = false;
    TReductionCounters counters;
    gEliminateParasitics(changed, counters);
    EXPECT_EQ(gNodeNames(L), "n1");
    EXPECT_EQ(counters.At(L, kCountNodes), 1);
    EXPECT_EQ(gRecordedLines(engine.Output(), kReductionDetailMask),
              std::vector<std::string>{"Parasitic removed: C1 (layout.sp)"});
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

TEST(ParasiticDevices, WithoutLimitsOrListsNothingIsTouched)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"n1", "n2"});
    engine.Param(L, "R1", kParamValue, "R", 0);
    engine.Build();
    bool changed = false;
    TReductionCounters counters;
    gEliminateParasitics(changed, counters);
    EXPECT_FALSE(changed);
    EXPECT_EQ(counters.At(L, kCountNodes), 0);
    EXPECT_NE(gFindElementByName("R1", L), nullptr);
}

// A class named by both lists is opened (the removal runs first), so nothing is left to short.
TEST(ParasiticDevices, AClassOnBothListsIsRemovedNotShorted)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "D", "D1", {"a", "b"});
    engine.circuit.Device(L, "X_TAP", "X1", {"a"});
    engine.circuit.Device(L, "X_TAP", "X2", {"b"});
    engine.Build();
    gEngineOptions.removeModels = "/d/";
    gEngineOptions.shortModels = "/D/";
    bool changed = false;
    TReductionCounters counters;
    gEliminateParasitics(changed, counters);
    EXPECT_EQ(gNodeNames(L), "b a");
    EXPECT_EQ(counters.At(L, kCountDiodes), 1);
    EXPECT_EQ(gRecordedLines(engine.Output(), kReductionDetailMask),
              std::vector<std::string>{"Parasitic removed: D1 (layout.sp)"});
}

// Two devices of one name on a side (the name table keeps the first): shorting one of them
// takes its own pins out of the joined node, never those of its namesake, which stays whole.
TEST(ParasiticDevices, AShortedDeviceDoesNotTakeThePinsOfItsNamesake)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "C", "K1", {"a", "b"});
    engine.circuit.Device(L, "R", "K1", {"b", "c"});
    engine.circuit.Device(L, "X_TAP", "X1", {"c"});
    engine.Build();
    gEngineOptions.shortModels = "/R/";
    bool changed = false;
    TReductionCounters counters;
    gEliminateParasitics(changed, counters);
    EXPECT_EQ(gMemberNames(gElementClassNamed("C")), "K1");
    EXPECT_EQ(gMemberNames(gElementClassNamed("R")), "");
    EXPECT_EQ(gFindNodeByName("b", L)->pinCount, 2); // the capacitor and the black box
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

TEST(ParasiticDevices, NearlyEqualIsStrict)
{
    EXPECT_FALSE(gNearlyEqual(0, 0));
    EXPECT_TRUE(gNearlyEqual(1, 1));
    EXPECT_TRUE(gLessOrNearlyEqual(1 + 1e-12, 1));
    EXPECT_FALSE(gGreaterOrNearlyEqual(std::nan(""), 1));
    EXPECT_EQ(gNodeNameDepth(CStringU("a/b/c")), 2);
}

} // namespace
