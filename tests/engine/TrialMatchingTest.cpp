// Trial matching: the parameter split of step 1 and its merging of unbalanced parts, the pair
// choice of step 2 with its fallback and parallel twins, the forced pair's line and warning,
// giving up one-sided classes, and the end after a mismatch.
#include "engine/TrialMatching.h"

#include "context/Output.h"
#include "engine/Classification.h"
#include "engine/Iteration.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "support/EngineCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int kDetails = kMaskScreenDetails | kMaskFileDetails;

void gIterateAndClassify()
{
    gBeginIteration();
    gIterateUntilStable();
    gClassifyAllClasses();
}

std::vector<std::string> gLinesContaining(const TEngineScope& engine, int mask, const std::string& piece)
{
    std::vector<std::string> found;
    for (const std::string& line : gRecordedLines(const_cast<TEngineScope&>(engine).Output(), mask))
    {
        if (line.find(piece) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

TEST(TrialMatchingTest, ParameterSplitMatchesParallelDevicesOfDifferentValuesWithoutForcing)
{
    TEngineScope engine;
    gBuildParallelCapacitors(engine, {10, 20}, {20, 10});
    gIterateAndClassify();
    ASSERT_FALSE(gAllClassesPerfect(kElementClasses));
    bool changed = false;
    gDetailedTrialMatching(changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(gAllClassesPerfect(kElementClasses));
    EXPECT_TRUE(gAllClassesPerfect(kNodeClasses));
    EXPECT_TRUE(gLinesContaining(engine, kDetails, "Matched").empty());
    EXPECT_EQ(gLinesContaining(engine, kMaskRunLog, "Doing"),
              (std::vector<std::string>{"Doing detailed trial matching... Step 1 (Match by parameters)",
                                        "Doing detailed trial matching... Step 2 (Random matches)"}));
    EXPECT_EQ(gMessageLimit, kDefaultMessageLimit + 100);
}

TEST(TrialMatchingTest, UnbalancedPartsAreMergedAndForcedPairReportsTheMismatch)
{
    TEngineScope engine;
    gBuildParallelCapacitors(engine, {10, 10}, {20, 20});
    gIterateAndClassify();
    bool changed = false;
    gMatchByParametersAll(changed);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(gClassMismatchFound); // the parts did not match, but nothing is reported
    ASSERT_EQ(gElementClasses->count, 1);
    EXPECT_EQ(gElementClasses->first->memberCount, 4);
    EXPECT_EQ(gElementClasses->first->flags, 0);

    gDetailedTrialMatching(changed);
    // No cross pair with equal values: the first member (layout C2) goes with the last
    // schematic one (C1), with all their parameters; the two left form a matched pair whose
    // classification reports only what differs.
    EXPECT_EQ(gLinesContaining(engine, kDetails, "Matched Elements"),
              (std::vector<std::string>{"Matched Elements C2 and C1"}));
    EXPECT_TRUE(gParamMismatchFound);
    EXPECT_TRUE(gAllClassesPerfect(kElementClasses));
    const std::vector<std::string> lines = gRecordedLines(engine.Output(), kMaskRunLog);
    const auto forced =
        std::find(lines.begin(), lines.end(), "Warning: Parametric mismatch between C elements");
    ASSERT_NE(forced, lines.end());
    ASSERT_GE(lines.end() - forced, 6);
    EXPECT_EQ(
        std::vector<std::string>(forced, forced + 6),
        (std::vector<std::string>{// The old class's pair, classified inside the forcing: what differs.
                                  "Warning: Parametric mismatch between C elements",
                                  "         layout.sp: C1: C=10.00 ", "         schematic.sp: C2: C=20.00 ",
                                  // The forced pair: both elements described whole.
                                  "Warning: Parametric mismatch between C elements",
                                  "         layout.sp: C2:C=10.00 ", "         schematic.sp: C1:C=20.00 "}));
}

// Values equal within the tolerance (5 %) do not make groups: 1050 equals 1000 and 1100,
// which differ. Whatever the order of the values, the split and the pair choice find a
// pairing of equal values where one exists, never pairs of different values.
TEST(TrialMatchingTest, APairingOfEqualValuesIsFoundWhenThereIsOneWhateverTheOrder)
{
    struct TCase
    {
        std::vector<double> layout;
        std::vector<double> schematic;
        bool hasMismatch; // no pairing of equal values exists
    };
    std::vector<TCase> cases;
    std::vector<double> values = {1000, 1050, 1100};
    do
        cases.push_back({{1000, 1050, 1100}, values, false});
    while (std::next_permutation(values.begin(), values.end()));
    cases.push_back({{1100, 1000, 1050}, {1010, 1060, 1110}, false});
    cases.push_back({{1050, 1000}, {1050, 1100}, false});
    cases.push_back({{1000, 1050, 1050, 1100}, {1100, 1050, 1000, 1050}, false});
    cases.push_back({{1000, 1000}, {1050, 1100}, true});
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.layout) + " " + ::testing::PrintToString(c.schematic));
        TEngineScope engine;
        gBuildParallelCapacitors(engine, c.layout, c.schematic);
        gIterateAndClassify();
        bool changed = false;
        gDetailedTrialMatching(changed);
        EXPECT_EQ(gParamMismatchFound, c.hasMismatch);
        EXPECT_FALSE(gClassMismatchFound);
        EXPECT_TRUE(gAllClassesPerfect(kElementClasses));
    }
}

TEST(TrialMatchingTest, ParallelTwinsArePairedBeforeTheChosenPair)
{
    TEngineScope engine;
    gBuildParallelCapacitors(engine, {10, 10, 10}, {10, 10, 10});
    gIterateAndClassify();
    bool changed = false;
    gDetailedTrialMatching(changed);
    EXPECT_TRUE(gAllClassesPerfect(kElementClasses));
    // Members in order: C3, C2, C1 of the schematic, then of the layout; A is schematic C3,
    // B the first layout member C3; their twins C2 and C1 pair up first.
    EXPECT_EQ(gLinesContaining(engine, kDetails, "Matched Elements"),
              (std::vector<std::string>{"Matched Elements C2 and C2", "Matched Elements C1 and C1",
                                        "Matched Elements C3 and C3"}));
    EXPECT_FALSE(gParamMismatchFound);
}

TEST(TrialMatchingTest, PairLineNamesTheLayoutMemberFirst)
{
    TEngineScope engine;
    gBuildParallelCapacitors(engine, {10, 10}, {10, 10});
    gIterateAndClassify();
    ClassRec* cls = gElementClasses->first;
    ElementRec* layout = gFindElementByName("C1", kSideLayout);
    ElementRec* schematic = gFindElementByName("C2", kSideSchematic);
    ClassRec* pair = gMatchPair(kElementClasses, cls, schematic, layout, false);
    gAppendClass(kElementClasses, pair);
    EXPECT_EQ(gLinesContaining(engine, kDetails, "Matched"),
              (std::vector<std::string>{"Matched Elements C1 and C2"}));
    // m2 is listed first; the pair is matched, and the old class of two is a matched pair too.
    EXPECT_EQ(gFirstElement(pair), layout);
    EXPECT_EQ(pair->flags, DONE);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

TEST(TrialMatchingTest, OneSidedOpenClassIsGivenUpByThePairSearch)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"x", "y"});
    engine.circuit.Device(kSideLayout, "R", "R2", {"x", "y"});
    gBuildParallelCapacitors(engine, {10, 10}, {10, 10});
    gIterateAndClassify();
    // The layout-only resistors made open again and put first.
    ClassRec* resistors = gFindElementByName("R1", kSideLayout)->cls;
    ASSERT_EQ(resistors->memberCount, 2);
    resistors->flags = 0;
    ClassRec* capacitors = gFindElementByName("C1", kSideLayout)->cls;
    ASSERT_EQ(gElementClasses->count, 2);
    gElementClasses->first = resistors;
    gElementClasses->last = capacitors;
    resistors->next = capacitors;
    capacitors->next = nullptr;
    gClassMismatchFound = false;
    bool found = false;
    gPairOneMatch(kElementClasses, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(resistors->flags, DONE | BAD);
    EXPECT_TRUE(gClassMismatchFound);
    // The capacitors come next: a parallel twin pair, then the chosen pair.
    EXPECT_EQ(gLinesContaining(engine, kDetails, "Matched Elements").size(), 2u);
}

TEST(TrialMatchingTest, MismatchInStepOneEndsBeforeStepTwo)
{
    // Two symmetric branches a -C- x -R- z on each side; the values tie C 10 to R 1 in the
    // layout and to R 2 in the schematic, which only the parameter split reveals.
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    const char* branch[2][2] = {{"x", "y"}, {"y", "x"}};
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        engine.circuit.Device(side, "C", "C1", {"a", "x"});
        engine.circuit.Device(side, "C", "C2", {"a", "y"});
        engine.circuit.Device(side, "R", "R1", {branch[side][0], "z"});
        engine.circuit.Device(side, "R", "R2", {branch[side][1], "z"});
        engine.Param(side, "C1", kParamValue, "C", 10);
        engine.Param(side, "C2", kParamValue, "C", 20);
        engine.Param(side, "R1", kParamValue, "R", 1);
        engine.Param(side, "R2", kParamValue, "R", 2);
    }
    engine.Build();
    gIterateAndClassify();
    ASSERT_FALSE(gClassMismatchFound);
    bool changed = false;
    gDetailedTrialMatching(changed);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(gClassMismatchFound);
    EXPECT_TRUE(gLinesContaining(engine, kMaskRunLog, "Step 2").empty());
    EXPECT_EQ(gMessageLimit, kDefaultMessageLimit);
}

TEST(TrialMatchingTest, RepeatedRunsForceTheSamePairs)
{
    auto run = []
    {
        TEngineScope engine;
        gDefineDevices(engine.circuit);
        gAddInverterArray(engine, kSideLayout, 6, "L");
        gAddInverterArray(engine, kSideSchematic, 6, "S");
        engine.Build();
        gIterateAndClassify();
        bool changed = false;
        gDetailedTrialMatching(changed);
        EXPECT_TRUE(gAllClassesPerfect(kElementClasses));
        EXPECT_TRUE(gAllClassesPerfect(kNodeClasses));
        return gRecordedText(engine.Output()) + gEngineStateText();
    };
    EXPECT_EQ(run(), run());
}

} // namespace
