// The model's part of the engine reset: registered once, it brings a model left by a run
// back to its start, freeing whatever the run left; and the end-of-run clean-up.
#include "model/ModelLifetime.h"

#include "context/ResetHooks.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "run/EngineReset.h"
#include "support/ModelBuilders.h"

#include <gtest/gtest.h>

namespace
{

// The model's hooks registered for one test, and the run files and options it changes
// restored at its end.
class ModelLifetimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gRunFiles is kept as a copy for TearDown to put back. gEngineOptions needs no copy,
        // since TearDown sets it to its defaults.
        m_savedFiles = gRunFiles;
        gRegisterModelResetHooks();
        gRegisterModelResetHooks(); // a second registration changes nothing
    }
    void TearDown() override
    {
        // Each hook is tried at each listed stage, so the clean-up does not depend on which stage
        // a hook was registered for.
        for (TResetStage stage : {kResetElementNameTables, kResetNodeTables, kResetEngineFlags,
                                  kResetLayerDefaults, kResetClassState, kResetElementDefinitions})
        {
            // The condition does the work: || stops at the first call that returns true, so one
            // pass removes at most one hook. The loop ends when all seven calls return false, so a
            // hook held twice at a stage would go as well.
            while (gUnregisterResetHook(stage, gResetElementNameTables) ||
                   gUnregisterResetHook(stage, gResetNodeTables) ||
                   gUnregisterResetHook(stage, gResetClassResultFlags) ||
                   gUnregisterResetHook(stage, gResetModelCounts) ||
                   gUnregisterResetHook(stage, gResetClassState) ||
                   gUnregisterResetHook(stage, gResetElementDefinitionState) ||
                   gUnregisterResetHook(stage, gFreeParameterNames))
            {
            }
        }
        gRunFiles = m_savedFiles;
        gEngineOptions = EngineOptions{};
    }

private:
    std::array<RunFileRec, kRunFileCount> m_savedFiles;
};

} // namespace

TEST_F(ModelLifetimeTest, TheEngineResetStartsTheModelAfresh)
{
    // Declared before the circuit and so destroyed after it; keep this order.
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"}).Device(kSideSchematic, "R", "R1", {"a", "b"});
    circuit.Build();
    gSetElementParam(kParamValue, circuit.Element(kSideLayout, "R1"), "R", 5);
    gCollectAllTerminalNames();
    // The work list, flags, merged names and counts are set by hand, so that the checks after the
    // reset cannot pass merely because the circuit left them at their start values.
    gQueueClass(kElementClasses, gElementClasses->first);
    gSetClassBad(gElementClasses->first, true);
    gParamMismatchFound = true;
    gSoftConnectionFound = true;
    gMergedNameMaps[kSideSchematic]["R1_Merged_Elements"] = {"R1"};
    gElementCount = 2;
    gNodeCount = 4;

    gResetEngineState();

    EXPECT_EQ(gElementClasses, nullptr);
    EXPECT_EQ(gNodeClasses, nullptr);
    EXPECT_EQ(gRootNodeClass, nullptr);
    EXPECT_EQ(gElementWorkList, nullptr);
    EXPECT_FALSE(gClassMismatchFound || gParamMismatchFound || gSwizzleFound || gSoftConnectionFound);
    EXPECT_EQ(gElementCount, 0);
    EXPECT_EQ(gNodeCount, 0);
    EXPECT_FALSE(gHaveElementDefinitions());
    EXPECT_EQ(gTerminalNamesList, nullptr);
    EXPECT_TRUE(gMergedNameMaps[kSideSchematic].empty());
    // The reset leaves name tables that exist but are empty, ready for the next run: non-null
    // here, while R1 and a are no longer found.
    ASSERT_NE(gElementNameTable[kSideLayout], nullptr);
    ASSERT_NE(gNodeNameTable[kSideSchematic], nullptr);
    EXPECT_EQ(gFindElementByName("R1", kSideLayout), nullptr);
    EXPECT_EQ(gFindNodeByName("a", kSideSchematic), nullptr);

    // The next run draws the same codes as the first one did.
    gCreateRootNodeClass();
    // The exact code pins where the sequence restarts. If the reset left it where the first
    // definition had moved it, this definition would draw a different one.
    const ElementDefRec* again = circuit.Define("|| d R A B ;");
    EXPECT_EQ(again->firstTerminal->code, 999843005);
}

TEST_F(ModelLifetimeTest, TheEndOfARunFreesEverything)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d M D G S (D=S) ;");
    circuit.Device(kSideLayout, "M", "M1", {"d", "g", "s"});
    circuit.Build();
    gSetElementParam(kParamGeometric, circuit.Element(kSideLayout, "M1"), "W", 1e-6);
    gCollectAllTerminalNames();
    // Called directly and not through the hooks. Unlike the reset, it leaves the name tables null
    // instead of empty.
    gFreeModelData();
    EXPECT_EQ(gElementNameTable[kSideLayout], nullptr);
    EXPECT_EQ(gNodeNameTable[kSideLayout], nullptr);
    EXPECT_EQ(gElementClasses, nullptr);
    EXPECT_FALSE(gHaveElementDefinitions());
    // Comparing released with allocated records keeps the check independent of how many records
    // this circuit needs.
    EXPECT_EQ(gModelRecordStats.elementsReleased, gModelRecordStats.elementsAllocated);
    EXPECT_EQ(gModelRecordStats.nodesReleased, gModelRecordStats.nodesAllocated);
    EXPECT_EQ(gClassRecordStats.classesReleased, gClassRecordStats.classesAllocated);
}
