// The reduction driver: its lines when nothing goes, the elimination report's rows and
// columns, sweeps repeated while a pass changes something, and the empty class lists.
#include "engine/ReductionDriver.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr NetlistSide L = kSideLayout;
constexpr NetlistSide S = kSideSchematic;

std::vector<std::string> gRunLog(const TEngineScope& engine)
{
    return gRecordedLines(const_cast<TEngineScope&>(engine).Output(), kMaskRunLog);
}

TEST(ReductionDriver, WithNothingToDoItSaysSo)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"a", "b"});
    engine.Build();
    bool allEliminated = true;
    gMergeDevices(allEliminated);
    EXPECT_FALSE(allEliminated);
    EXPECT_FALSE(gDevicesMerged);
    EXPECT_EQ(gRunLog(engine), (std::vector<std::string>{"", "Merging devices...", "Eliminated nothing."}));
}

// Every category in one run: the rows in their fixed order, the counts in six columns, the
// nodes of all categories summed; a side that lost nothing has no report.
TEST(ReductionDriver, TheEliminationReportListsEachCategoryInItsOrder)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "RS", {"a", "a"});             // shorted
    engine.circuit.Device(L, "M_N", "MS", {"a", "a", "a", "a"}); // shorted
    engine.circuit.Device(L, "C", "C1", {"a", "b"});             // parallel
    engine.circuit.Device(L, "C", "C2", {"a", "b"});             // parallel
    engine.circuit.Device(L, "C", "CP", {"b", "c"});             // parasitic
    engine.circuit.Device(L, "R", "R1", {"c", "n"});             // series
    engine.circuit.Device(L, "R", "R2", {"n", "d"});             // series
    engine.circuit.Device(L, "D", "DX", {"d", "dangling"});      // disconnected
    engine.circuit.Device(L, "T", "T1", {"a", "d"});
    engine.circuit.Device(L, "T", "T2", {"b", "c"});
    engine.circuit.Device(S, "T", "T1", {"x", "y"});
    engine.Param(L, "CP", kParamValue, "C", 1e-18);
    engine.Build();
    EngineOptions& o = gEngineOptions;
    o.removeShorted = true;
    o.removeDisconnected = true;
    o.cMin = 1e-15;
    o.mergeModels.fill("ALL");
    bool allEliminated = true;
    gMergeDevices(allEliminated);
    EXPECT_TRUE(gDevicesMerged);
    const std::vector<std::string> log = gRunLog(engine);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()),
              (std::vector<std::string>{"Eliminated from layout.sp:", "     1 shorted resistor(s)",
                                        "     1 shorted MOSFET(s)", "     1 disconnected diode(s)",
                                        "     1 parallel capacitor(s)", "     1 parasitic capacitor(s)",
                                        "     1 series resistor(s)", "     2 node(s)"}));
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// The series lines name the two-terminal merges in the order of the other categories and
// the stacked MOSFETs last.
TEST(ReductionDriver, TheSeriesLinesNameStackedMosfetsLast)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "M_N", "M1", {"m1", "g", "mn", "b"});
    engine.circuit.Device(L, "M_N", "M2", {"mn", "g", "m2", "b"});
    engine.circuit.Device(L, "L", "L1", {"l1", "ln"});
    engine.circuit.Device(L, "L", "L2", {"ln", "l2"});
    engine.circuit.Device(L, "R", "R1", {"r1", "rn"});
    engine.circuit.Device(L, "R", "R2", {"rn", "r2"});
    engine.circuit.Device(S, "R", "R1", {"x", "y"});
    engine.Build();
    gEngineOptions.mergeModels.fill("ALL");
    bool allEliminated = true;
    gMergeDevices(allEliminated);
    const std::vector<std::string> log = gRunLog(engine);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()),
              (std::vector<std::string>{"Eliminated from layout.sp:", "     1 series resistor(s)",
                                        "     1 series inductor(s)", "     1 stacked MOSFET(s)",
                                        "     3 node(s)"}));
}

// A series merge makes a new parallel pair, which the next sweep merges: (1 + 2) || 3.
TEST(ReductionDriver, SweepsRepeatWhileAPassChangesSomething)
{
    TDetailsWritten details;
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R3", {"a", "b"});
    engine.circuit.Device(L, "R", "R2", {"n", "b"});
    engine.circuit.Device(L, "R", "R1", {"a", "n"});
    engine.Param(L, "R1", kParamValue, "R", 1);
    engine.Param(L, "R2", kParamValue, "R", 2);
    engine.Param(L, "R3", kParamValue, "R", 3);
    engine.Build();
    gEngineOptions.mergeModels[kMergeResistors] = "ALL";
    gEngineOptions.considerParams[kParamResistorR] = true;
    bool allEliminated = true;
    gMergeDevices(allEliminated);
    // NOTE: R3 survives: the first sweep's parallel pass put it first by its hash.
    EXPECT_EQ(gMemberNames(gElementClassNamed("R")), "R3_Merged_Elements");
    EXPECT_DOUBLE_EQ(gParamOf(L, "R3_Merged_Elements", kParamValue, "R"), 1.5);
    EXPECT_EQ(gMergedNameMaps[L].at("R3_Merged_Elements"), (std::set<std::string>{"R1", "R2", "R3"}));
}

// A parallel pass that refused a merge runs again in every sweep, and says so again, as the
// reduction repeats its passes; one that refused nothing is not run for nothing.
TEST(ReductionDriver, ARefusedParallelMergeIsWarnedAboutInEachSweep)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "C", "C1", {"a", "b"});
    engine.circuit.Device(L, "C", "C2", {"a", "b"});
    engine.circuit.Device(L, "R", "R1", {"c", "n"});
    engine.circuit.Device(L, "R", "R2", {"n", "d"});
    engine.Param(L, "C1", kParamValue, "C", 1);
    engine.Build();
    gEngineOptions.mergeModels.fill("ALL");
    gEngineOptions.considerParams[kParamCapacitorC] = true;
    bool allEliminated = true;
    gMergeDevices(allEliminated);
    int refusals = 0;
    for (const std::string& line : gRunLog(engine))
        refusals += line.find("Unable to merge parallel capacitors") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 2); // the sweep that merged R1 and R2, and the one that found nothing
}

// Subcircuits used as devices and devices of letters without a counter of their own are named
// when a pass removes them, even when nothing else goes (the report once said "Eliminated
// nothing." after -u had removed two calls).
TEST(ReductionDriver, RemovedSubcircuitsAndOtherDevicesAreNamed)
{
    struct TCase
    {
        const char* name;
        void (*configure)(EngineOptions&);
        std::vector<std::string> report;
    };
    const TCase cases[] = {
        {"calls removed by -u",
         [](EngineOptions& o) { o.removeModels = "/Xant/"; },
         {"Eliminated from layout.sp:", "     2 parasitic subcircuit(s)"}},
        {"calls shorted by -z",
         [](EngineOptions& o) { o.shortModels = "/Xant/"; },
         {"Eliminated from layout.sp:", "     2 parasitic subcircuit(s)", "     2 node(s)"}},
        {"a line shorted by -x",
         [](EngineOptions& o) { o.removeShorted = true; },
         {"Eliminated from layout.sp:", "     1 shorted other device(s)"}},
        {"a line removed by -u",
         [](EngineOptions& o) { o.removeModels = "/T/"; },
         {"Eliminated from layout.sp:", "     1 parasitic other device(s)"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TEngineScope engine;
        gDefineReductionDevices(engine.circuit);
        engine.circuit.Define("|| d Xant A B ;");
        for (const NetlistSide side : {L, S})
            engine.circuit.Device(side, "R", "R1", {"a", "b"}).Device(side, "R", "R2", {"b", "c"});
        engine.circuit.Device(L, "Xant", "Xant1", {"a", "b"}).Device(L, "Xant", "Xant2", {"b", "c"});
        engine.circuit.Device(L, "T", "T1", {"c", "c"});
        engine.Build();
        c.configure(gEngineOptions);
        bool allEliminated = true;
        gMergeDevices(allEliminated);
        EXPECT_TRUE(gDevicesMerged);
        const std::vector<std::string> log = gRunLog(engine);
        EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()), c.report);
        EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    }
}

TEST(ReductionDriver, OnlyAMissingClassListCountsAsAllEliminated)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"a", "a"});
    engine.circuit.Device(S, "R", "R1", {"b", "b"});
    engine.Build();
    gEngineOptions.removeShorted = true;
    bool allEliminated = true;
    gMergeDevices(allEliminated);
    EXPECT_FALSE(allEliminated); // the classes stay, empty
    EXPECT_EQ(gElementClassNamed("R")->memberCount, 0);
    gDropClassList(kElementClasses);
    gMergeDevices(allEliminated);
    EXPECT_TRUE(allEliminated);
}

} // namespace
