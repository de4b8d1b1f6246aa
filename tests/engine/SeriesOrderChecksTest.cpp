// The order check of matched series-MOSFET chains: a pair of chain elements whose gate node
// classes are matched is compared gate by gate and device by device; the listing of a pair
// that differs in order.
#include "engine/SeriesOrderChecks.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "engine/ReductionDriver.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr NetlistSide L = kSideLayout;
constexpr NetlistSide S = kSideSchematic;
constexpr int kOrderMask = kMaskScreenSeriesOrder | kMaskFileSeriesOrder;

// A matched pair of three-device chains: the layout stack's gates from top to bottom are
// a b c, the schematic's are given, its ends top and bottom or bottom and top.
class MatchedChains
{
public:
    MatchedChains(TEngineScope& engine, const std::vector<std::string>& schematicGates, bool isUpsideDown,
                  double schematicWidth = 1)
    {
        gDefineReductionDevices(engine.circuit);
        const std::vector<std::string> layoutGates = {"a", "b", "c"};
        AddStack(engine, L, layoutGates, false, 1);
        AddStack(engine, S, schematicGates, isUpsideDown, schematicWidth);
        engine.Build();
        gEngineOptions.seriesModels = "ALL";
        gEngineOptions.catchPermutedSeries = true;
        gMergeSeriesMosfets();
        chains = gElementClassNamed("3xSERIES_M_N");
        gSetClassDone(chains, true);
        std::int32_t magic = 100;
        for (const char* node : {"a", "b", "c", "top", "bottom", "bulk"})
            Match(node, ++magic);
    }

    // Moves the node of that name of both sides into a class of its own with the magic, DONE.
    static ClassRec* Match(const char* name, std::int32_t magic)
    {
        ClassRec* cls = gNewClass(nullptr, magic);
        for (NetlistSide side : {L, S})
        {
            NodeRec* node = gFindNodeByName(name, side);
            gRemoveClassMember(node->cls, node);
            gAddClassMember(cls, node);
        }
        gAppendClass(kNodeClasses, cls);
        gSetClassDone(cls, true);
        return cls;
    }

    ClassRec* chains = nullptr;

private:
    static void AddStack(TEngineScope& engine, NetlistSide side, const std::vector<std::string>& gates,
                         bool isUpsideDown, double width)
    {
        const std::string prefix = side == L ? "L" : "S";
        const std::vector<std::string> nodes = {isUpsideDown ? "bottom" : "top", prefix + "n1", prefix + "n2",
                                                isUpsideDown ? "top" : "bottom"};
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = prefix + std::to_string(i);
            engine.circuit.Device(side, "M_N", name, {nodes[i], gates[i], nodes[i + 1], "bulk"});
            engine.Param(side, name, kParamGeometric, "W", i == 1 ? width : 1);
        }
        // The ends carry more than the stack, so that the stack is one chain.
        engine.circuit.Device(side, "T", prefix + "T1", {"top", "bottom"});
        engine.circuit.Device(side, "T", prefix + "T2", {"top", "bottom"});
    }
};

TEST(SeriesOrderChecks, TheSameOrderOnlyMarksTheClassChecked)
{
    TEngineScope engine;
    MatchedChains pair(engine, {"a", "b", "c"}, false);
    gCheckSeriesMosfetClass(pair.chains);
    EXPECT_EQ(pair.chains->flags, DONE | SERIES | CHAINCHECKED);
    EXPECT_FALSE(gSwizzleFound);
    EXPECT_FALSE(gParamMismatchFound);
    EXPECT_EQ(gWarningCount, 0);
}

TEST(SeriesOrderChecks, SwappedGatesDifferInOrderAndAreListed)
{
    TEngineScope engine;
    MatchedChains pair(engine, {"b", "a", "c"}, false);
    gCheckSeriesMosfetClass(pair.chains);
    EXPECT_TRUE(gIsClassSwizzled(pair.chains));
    EXPECT_TRUE(gSwizzleFound);
    EXPECT_FALSE(gIsClassReversed(pair.chains));
    gCheckSeriesChain(pair.chains);
    const std::vector<std::string> lines = gRecordedLines(engine.Output(), kOrderMask);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0].rfind("Traversing chain in layout.sp from node ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Traversing chain in schematic.sp from node ", 0), 0u) << lines[1];
    int errors = 0;
    for (const std::string& line : lines)
        errors += line == "Error in order between elements" ? 1 : 0;
    EXPECT_EQ(errors, 2); // a and b exchanged, c in place
    EXPECT_EQ(lines.back(), "");
}

// A stack drawn upside down whose gates also come in reverse: the same order once the
// direction is taken into account; the second member's devices are put the first's way.
TEST(SeriesOrderChecks, AnUpsideDownStackIsReversedNotSwizzled)
{
    TEngineScope engine;
    MatchedChains pair(engine, {"c", "b", "a"}, true);
    gCheckSeriesMosfetClass(pair.chains);
    EXPECT_FALSE(gIsClassSwizzled(pair.chains));
    EXPECT_TRUE(gIsClassReversed(pair.chains));
    const auto* first = static_cast<const ElementRec*>(pair.chains->members);
    const ElementRec* second = first->next;
    for (const ElementRec *p = first->members, *q = second->members; p != nullptr; p = p->next, q = q->next)
        EXPECT_STREQ(p->terminals[1].node->name, q->terminals[1].node->name);
}

TEST(SeriesOrderChecks, AnUnmatchedGateLeavesTheClassForLater)
{
    TEngineScope engine;
    MatchedChains pair(engine, {"b", "a", "c"}, false);
    gSetClassDone(gFindNodeByName("b", L)->cls, false);
    gCheckSeriesMosfetClass(pair.chains);
    EXPECT_EQ(pair.chains->flags, DONE | SERIES);
    EXPECT_FALSE(gSwizzleFound);
}

TEST(SeriesOrderChecks, ADeviceOfAnotherWidthIsAParametricMismatch)
{
    TEngineScope engine;
    MatchedChains pair(engine, {"a", "b", "c"}, false, 2);
    gCheckSeriesMosfetClass(pair.chains);
    EXPECT_FALSE(gIsClassSwizzled(pair.chains));
    EXPECT_TRUE(gParamMismatchFound);
    EXPECT_EQ(gWarningCount, 1);
    const std::vector<std::string> log = gRecordedLines(engine.Output(), kMaskRunLog);
    EXPECT_EQ(log[log.size() - 3], "Warning: Parametric mismatch between elements (series-merged MOSFETs)");
    EXPECT_EQ(log[log.size() - 2].find("layout.sp: L1: W=1.000"), 9u) << log[log.size() - 2];
    EXPECT_EQ(log[log.size() - 1].find("schematic.sp: S1: W=2.000"), 9u) << log[log.size() - 1];
}

} // namespace
