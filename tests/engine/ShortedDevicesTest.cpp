// Shorted and disconnected devices: what -x and -k remove, what they count, which terminals
// the disconnected test looks at, and dangling chains that go in one reduction.
#include "engine/ShortedDevices.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "engine/ReductionDriver.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

constexpr NetlistSide L = kSideLayout;
constexpr NetlistSide S = kSideSchematic;

TEST(ShortedDevices, ADeviceOnOneNodeIsRemovedAndItsEmptiedNodeCounted)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"a", "a"});
    engine.circuit.Device(S, "R", "R1", {"b", "b"});
    engine.circuit.Device(S, "T", "T1", {"b", "c"});
    engine.circuit.Device(L, "X_TAP", "X1", {"d"});
    engine.Build();
    bool changed = false;
    TReductionCounters counters;
    gRemoveShortedDevices(changed, counters);
    EXPECT_TRUE(changed);
    EXPECT_EQ(counters.At(L, kCountResistors), 1);
    EXPECT_EQ(counters.At(S, kCountResistors), 1);
    EXPECT_EQ(counters.At(L, kCountNodes), 2); // a and d lost their last pins
    EXPECT_EQ(counters.At(S, kCountNodes), 0); // b keeps T1
    // A one-terminal element is always shorted: removed, though its letter is counted nowhere.
    EXPECT_EQ(gFindElementByName("X1", L), nullptr);
    EXPECT_EQ(gNodeNames(S), "c b");
    EXPECT_EQ(gRecordedLines(engine.Output(), kReductionDetailMask),
              (std::vector<std::string>{"Shorted element removed: R1 (schematic.sp)",
                                        "Shorted element removed: R1 (layout.sp)",
                                        "Shorted element removed: X1 (layout.sp)"}));
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

// Which devices the disconnected test removes: its dangling terminal and letter.
struct DanglingCase
{
    const char* name;
    const char* definition;
    std::vector<std::string> nodes; // "x" dangles, the others are shared with a black box
    bool isRemoved;
};

// A case prints as its name, which names its test too.
void PrintTo(const DanglingCase& c, std::ostream* out)
{
    *out << c.name;
}

class DisconnectedDevices : public ::testing::TestWithParam<DanglingCase>
{
};

TEST_P(DisconnectedDevices, GoWhenATestedTerminalDangles)
{
    const DanglingCase& c = GetParam();
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, c.definition, "E1", c.nodes);
    int boxes = 0;
    for (const std::string& node : c.nodes)
    {
        if (node != "x")
            engine.circuit.Device(L, "T", "T" + std::to_string(++boxes), {node, node});
    }
    engine.Build();
    bool changed = false;
    TReductionCounters counters;
    gRemoveDisconnectedDevices(changed, counters);
    EXPECT_EQ(gFindElementByName("E1", L) == nullptr, c.isRemoved);
    EXPECT_EQ(changed, c.isRemoved);
    EXPECT_EQ(counters.At(L, kCountNodes), c.isRemoved ? 1 : 0);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, DisconnectedDevices,
    ::testing::Values(DanglingCase{"MosfetDrain", "M_N", {"x", "g", "s", "b"}, true},
                      DanglingCase{"MosfetSource", "M_N", {"d", "g", "x", "b"}, true},
                      DanglingCase{"MosfetBulkIsNotTested", "M_N", {"d", "g", "s", "x"}, false},
                      DanglingCase{"ResistorEnd", "R", {"a", "x"}, true},
                      DanglingCase{"DiodeEnd", "D", {"x", "k"}, true},
                      DanglingCase{"TransmissionLineIsNeverRemoved", "T", {"a", "x"}, false},
                      DanglingCase{"BlackBoxIsNeverRemoved", "X_TAP", {"x"}, false}),
    [](const ::testing::TestParamInfo<DanglingCase>& info) { return info.param.name; });

// A chain hanging from a net goes completely in one reduction: each call of the pass takes
// what dangles at that moment, the reduction calls it until nothing more goes.
TEST(DisconnectedDevices, AHangingChainGoesInOneReduction)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "R", "R1", {"net", "d1"});
    engine.circuit.Device(L, "R", "R2", {"d1", "d2"});
    engine.circuit.Device(L, "R", "R3", {"d2", "d3"});
    engine.circuit.Device(L, "T", "T1", {"net", "other"});
    engine.circuit.Device(L, "T", "T2", {"other", "net"});
    engine.Build();
    gEngineOptions.removeDisconnected = true;
    bool allEliminated = true;
    gMergeDevices(allEliminated);
    EXPECT_FALSE(allEliminated);
    EXPECT_EQ(gMemberNames(gElementClassNamed("R")), "");
    const std::vector<std::string> log = gRecordedLines(engine.Output(), kMaskRunLog);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"Eliminated from layout.sp:", "     3 disconnected resistor(s)",
                                        "     3 node(s)"}));
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

} // namespace
