// Classification: the outcome of each member count and side mix, the parameter check of a
// matched element pair with its warning, the element parameter comparison, and the
// classification of all classes.
#include "engine/Classification.h"

#include "context/Output.h"
#include "engine/Iteration.h"
#include "engine/Refinement.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "support/EngineCircuits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One row: the members of a class (their sides), its flags before, and what classification
// gives.
struct ClassifyCase
{
    const char* name;
    std::vector<NetlistSide> sides;
    std::uint8_t flagsBefore;
    std::uint8_t flagsAfter;
    bool mismatch;    // gClassMismatchFound afterwards
    bool queuesNodes; // the node classes of the members are queued
};

// Tests and failure messages name a case by its name.
void PrintTo(const ClassifyCase& c, std::ostream* out)
{
    *out << c.name;
}

class ClassifyTest : public ::testing::TestWithParam<ClassifyCase>
{
};

TEST_P(ClassifyTest, GivesTheFlagsOfItsCountAndSides)
{
    const ClassifyCase& c = GetParam();
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    int number = 0;
    for (NetlistSide side : c.sides)
        engine.circuit.Device(side, "R", "R" + std::to_string(++number), {"a", "b"});
    engine.Build();
    ClassRec* cls = c.sides.empty() ? gNewClass(nullptr, 1) : gElementClasses->first;
    if (c.sides.empty())
        gAppendClass(kElementClasses, cls);
    cls->flags = c.flagsBefore;
    gClassifyClass(kElementClasses, cls);
    EXPECT_EQ(cls->flags, c.flagsAfter);
    EXPECT_EQ(gClassMismatchFound, c.mismatch);
    EXPECT_EQ(gNodeWorkList != nullptr, c.queuesNodes);
    EXPECT_EQ(gWarningCount, 0);
}

constexpr NetlistSide L = kSideLayout;
constexpr NetlistSide S = kSideSchematic;

INSTANTIATE_TEST_SUITE_P(
    Counts, ClassifyTest,
    ::testing::Values(ClassifyCase{"OneMemberIsGivenUp", {L}, 0, DONE | BAD, true, true},
                      ClassifyCase{"ThreeMembersAreGivenUp", {L, S, S}, 0, DONE | BAD, true, true},
                      ClassifyCase{"TwoLayoutMembersAreGivenUp", {L, L}, 0, DONE | BAD, true, true},
                      ClassifyCase{"OneOfEachIsMatched", {L, S}, 0, DONE, false, true},
                      ClassifyCase{"TwoOfEachStayOpen", {L, S, L, S}, 0, 0, false, true},
                      ClassifyCase{"ThreeAndOneAreGivenUp", {L, L, L, S}, 0, DONE | BAD, true, true},
                      ClassifyCase{"MatchedPairAgainStaysMatched", {L, S}, DONE, DONE, false, true},
                      ClassifyCase{"EmptyClassIsEmptiedAndQueuesNothing", {}, 0, EMPTIED, false, false}),
    ::testing::PrintToStringParamName());

// A matched pair of two resistors with the given values.
class PairTest : public ::testing::Test
{
protected:
    ClassRec* BuildPair(double layoutValue, double schematicValue)
    {
        gDefineDevices(engine.circuit);
        engine.circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
        engine.circuit.Device(kSideSchematic, "R", "R2", {"a", "b"});
        engine.Param(kSideLayout, "R1", kParamValue, "R", layoutValue);
        engine.Param(kSideSchematic, "R2", kParamValue, "R", schematicValue);
        engine.Build();
        return gElementClasses->first;
    }

    TEngineScope engine;
};

TEST_F(PairTest, ParametersWithinToleranceGiveNoMessage)
{
    ClassRec* cls = BuildPair(100, 104); // within the default 5 %
    gClassifyClass(kElementClasses, cls);
    EXPECT_EQ(cls->flags, DONE);
    EXPECT_FALSE(gParamMismatchFound);
    EXPECT_TRUE(gRecordedLines(engine.Output(), kMaskRunLog).empty());
}

TEST_F(PairTest, DifferingParametersStayMatchedAndWarnWithBothDescriptions)
{
    ClassRec* cls = BuildPair(100, 200);
    gClassifyClass(kElementClasses, cls);
    EXPECT_EQ(cls->flags, DONE);
    EXPECT_TRUE(gParamMismatchFound);
    EXPECT_FALSE(gClassMismatchFound);
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskRunLog),
              (std::vector<std::string>{"Warning: Parametric mismatch between R elements",
                                        "         layout.sp: R1: R=100.0 ",
                                        "         schematic.sp: R2: R=200.0 "}));
    EXPECT_EQ(gWarningCount, 1);
}

TEST_F(PairTest, SeriesChainPairIsNotComparedWithoutTheChainOptions)
{
    ClassRec* cls = BuildPair(100, 200);
    cls->flags = SERIES;
    gClassifyClass(kElementClasses, cls);
    EXPECT_EQ(cls->flags, DONE | SERIES);
    EXPECT_FALSE(gParamMismatchFound);
    // With -q the chain check runs instead (it changes nothing yet), and no comparison either.
    cls->flags = SERIES;
    gEngineOptions.catchPermutedSeries = true;
    gClassifyClass(kElementClasses, cls);
    EXPECT_EQ(cls->flags, DONE | SERIES);
    EXPECT_FALSE(gParamMismatchFound);
    EXPECT_TRUE(gRecordedLines(engine.Output(), kMaskRunLog).empty());
}

TEST(ElementParamsTest, ComparisonOfListsAndMissingLists)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    for (const char* name : {"R1", "R2", "R3", "R4"})
        engine.circuit.Device(kSideLayout, "R", name, {"a", "b"});
    engine.Param(kSideLayout, "R1", kParamValue, "R", 10);
    engine.Param(kSideLayout, "R2", kParamValue, "R", 20);
    engine.Param(kSideLayout, "R4", kParamValue, "R", 10);
    engine.Param(kSideLayout, "R4", kParamGeometric, "W", 1);
    engine.Build();
    const ElementRec* r1 = gFindElementByName("R1", kSideLayout);
    const ElementRec* r2 = gFindElementByName("R2", kSideLayout);
    const ElementRec* r3 = gFindElementByName("R3", kSideLayout); // no parameters
    const ElementRec* r4 = gFindElementByName("R4", kSideLayout); // R and a W that R1 lacks
    EXPECT_EQ(gCompareElementParams(r3, r3), 0);
    EXPECT_EQ(gCompareElementParams(r1, r3), -1);
    EXPECT_EQ(gCompareElementParams(r3, r1), 1);
    EXPECT_EQ(gCompareElementParams(r1, r2), -1);
    EXPECT_EQ(gCompareElementParams(r2, r1), 1);
    // The geometric list one way finds nothing, the other way misses W.
    EXPECT_EQ(gCompareElementParams(r1, r4), 1);
    EXPECT_EQ(gCompareElementParams(r4, r1), -1);
}

TEST(ClassifyAllTest, LeavesNoWorkAndNoHotClass)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterChain(engine, kSideLayout, 2, "L");
    gAddInverterChain(engine, kSideSchematic, 2, "S");
    engine.Build();
    gClassifyAllClasses();
    EXPECT_EQ(gElementWorkList, nullptr);
    EXPECT_EQ(gNodeWorkList, nullptr);
    for (int kind : {kElementClasses, kNodeClasses})
    {
        for (const ClassRec* cls = gClassList(kind)->first; cls != nullptr; cls = cls->next)
            EXPECT_FALSE(gIsClassHot(cls));
    }
    // Two element classes of 2 + 2 and the root node class of 5 + 5 stay open.
    EXPECT_EQ(gElementClasses->first->flags, 0);
    EXPECT_EQ(gNodeClasses->first->flags, 0);
}

// Classifying all classes queues no neighbours, since the work lists are freed at its end: it
// must still leave every class, flag, message and work list as classifying them one by one
// (each queueing its neighbours) and then freeing the work lists does, also when classes were
// queued before it, on the classes as built and on those an iteration left.
TEST(ClassifyAllTest, AgreesWithClassifyingEachClassThenFreeingTheWorkLists)
{
    const auto run = [](std::uint32_t seed, TFault fault, bool iterate, bool allAtOnce)
    {
        TEngineScope engine;
        gDefineDevices(engine.circuit);
        gAddCircuitPair(
            engine, gRandomCircuit(seed, 6 + static_cast<int>(seed * 7 % 40), 4 + static_cast<int>(seed % 9)),
            seed + 100, fault);
        if (iterate)
        {
            gBeginIteration();
            gIterateUntilStable();
        }
        gQueueAllClasses(kNodeClasses); // left queued before the classification
        if (allAtOnce)
            gClassifyAllClasses();
        else
        {
            for (int kind : {kNodeClasses, kElementClasses})
                gClassifyClassList(kind, gClassList(kind));
            gFreeWorkList(kNodeClasses);
            gFreeWorkList(kElementClasses);
        }
        return gEngineStateText() + gRecordedText(engine.Output());
    };
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
    {
        for (TFault fault :
             {TFault::kNone, TFault::kMissingDevice, TFault::kSwappedNets, TFault::kOtherValue})
        {
            for (bool iterate : {false, true})
                EXPECT_EQ(run(seed, fault, iterate, true), run(seed, fault, iterate, false))
                    << "seed " << seed << " fault " << static_cast<int>(fault) << " iterated " << iterate;
        }
    }
}

} // namespace
