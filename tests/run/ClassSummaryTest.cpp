// The class summary over partitions shaped as classification leaves them: nothing for a
// perfect match, the exact lines and masks of each report mode, the counts each mode leaves
// out, the window fields and queue status it sets, and summaryDone.
#include "run/ClassSummary.h"

#include "context/EngineUi.h"
#include "model/FlatModel.h"
#include "run/ReportTestSupport.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

namespace
{

using TLines = std::vector<std::string>;

// Two inverters in a chain, in -> mid -> out, on both sides with the same names; the
// schematic lacks MN2 when told.
void gBuildInverterChain(TReportScope& scope, bool withoutSchematicMN2 = false)
{
    TCircuitBuilder circuit;
    circuit.Define("|| d M_N D G S B (D=S) ;");
    circuit.Define("|| d M_P D G S B (D=S) ;");
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        circuit.Device(side, "M_N", "MN1", {"mid", "in", "gnd", "gnd"});
        circuit.Device(side, "M_P", "MP1", {"mid", "in", "vdd", "vdd"});
        if (side == kSideLayout || !withoutSchematicMN2)
            circuit.Device(side, "M_N", "MN2", {"out", "mid", "gnd", "gnd"});
        circuit.Device(side, "M_P", "MP2", {"out", "mid", "vdd", "vdd"});
    }
    circuit.Build();
    scope.ClearLog();
}

std::vector<ElementRec*> gBoth(const char* name)
{
    return {gFindElementByName(name, kSideLayout), gFindElementByName(name, kSideSchematic)};
}

std::vector<NodeRec*> gBothNodes(const char* name)
{
    return {gFindNodeByName(name, kSideLayout), gFindNodeByName(name, kSideSchematic)};
}

// The listing hook: records each call, writes one line with the report type and returns the
// count the listing would return.
struct TListingProbe
{
    std::vector<std::string> calls;

    TListingProbe()
    {
        gClassListingHooks().reportClasses = [this](int kind, int type, std::int32_t& count)
        {
            calls.push_back(std::to_string(kind) + ":" + std::to_string(type));
            count = gCountClassesOfReportType(kind, type);
        };
    }
};

const char* const kSummaryBanner =
    "820|************************ ITERATION SUMMARY **************************";

TEST(ClassSummary, APerfectMatchWritesNothing)
{
    TReportScope scope;
    gBuildInverterChain(scope);
    gPairByName(kElementClasses);
    gPairByName(kNodeClasses);
    TListingProbe listing;
    bool summaryDone = false;
    gReportClassSummary(summaryDone, false);
    EXPECT_TRUE(summaryDone);
    EXPECT_EQ(scope.Log(), TLines{});
    EXPECT_EQ(listing.calls, TLines{});

    // Empty and missing class lists count as perfectly matched.
    TReportScope empty;
    gDropClassList(kNodeClasses);
    gClassList(kNodeClasses) = gNewClassList();
    summaryDone = false;
    gReportClassSummary(summaryDone, false);
    EXPECT_TRUE(summaryDone);
}

TEST(ClassSummary, AutomorphicClassesAreListedCountedAndLeaveTheSummaryOpen)
{
    for (bool second : {false, true})
    {
        TReportScope scope;
        TRecordingUiScope ui;
        gRunMode = kRunModeQueue;
        gRunStatus = kStatusRunning;
        gBuildInverterChain(scope);
        // M_N stays one open class of four; nodes in and mid stay open, in two classes.
        gMoveIntoNewClass(gBoth("MP1"), DONE);
        gMoveIntoNewClass(gBoth("MP2"), DONE);
        for (const char* node : {"vdd", "gnd", "out"})
            gMoveIntoNewClass(gBothNodes(node), DONE);
        gMoveIntoNewClass(gBothNodes("in"), 0);
        gElementCount = 8;
        gNodeCount = 10;
        TListingProbe listing;

        bool summaryDone = true;
        gReportClassSummary(summaryDone, second);
        const TLines expected = {
            "410|********************* REPORTING AUTOMORPHISM ***********************",
            "410|",
            "410|Report of elements:",
            "410|*******************",
            "410|",
            "410|Report of nodes:",
            "410|****************",
            "820|",
            kSummaryBanner,
            "820|",
            "2|2 perfectly matched element classes (out of a possible 4).",
            "2|1 automorphic element class.",
            "2|3 perfectly matched node classes (out of a possible 5).",
            "2|2 automorphic node classes.",
            "2|",
            "2|",
        };
        EXPECT_EQ(scope.Log(), expected);
        EXPECT_EQ(listing.calls, (TLines{"0:1", "1:1"}));
        EXPECT_FALSE(summaryDone);
        EXPECT_EQ(ui.Field(kFieldResult), "Circuits may be equal.");
        EXPECT_EQ(ui.Field(kFieldNote),
                  second ? "Fragmented or automorphic node classes." : "Automorphic node classes.");
        EXPECT_EQ(gRunStatus, kStatusMayBeEqual);
    }
}

TEST(ClassSummary, FragmentationCountsOnlyFragmentedClasses)
{
    TReportScope scope;
    TRecordingUiScope ui;
    gRunMode = kRunModeQueue;
    gBuildInverterChain(scope, true);
    // MN2 of the layout is alone; out differs in pins; in is merely automorphic.
    for (const char* element : {"MN1", "MP1", "MP2"})
        gMoveIntoNewClass(gBoth(element), DONE);
    gFlagOpenClasses(kElementClasses, DONE | BAD);
    for (const char* node : {"vdd", "gnd"})
        gMoveIntoNewClass(gBothNodes(node), DONE);
    gMoveIntoNewClass(gBothNodes("in"), 0);
    gMoveIntoNewClass(gBothNodes("mid"), DONE | BAD);
    gMoveIntoNewClass(gBothNodes("out"), DONE | BAD);
    gClassMismatchFound = true;
    gElementCount = 7;
    gNodeCount = 10;
    TListingProbe listing;

    bool summaryDone = false;
    gReportClassSummary(summaryDone, false);
    const TLines expected = {
        "104|********************* REPORTING FRAGMENTATION ***********************",
        "104|",
        "104|Report of elements:",
        "104|*******************",
        "104|",
        "104|Report of nodes:",
        "104|****************",
        "820|",
        kSummaryBanner,
        "820|",
        "2|3 perfectly matched element classes.",
        "2|1 fragmented element class.",
        "2|2 perfectly matched node classes.",
        "2|2 fragmented node classes.",
        "2|",
        "2|",
    };
    EXPECT_EQ(scope.Log(), expected);
    EXPECT_EQ(listing.calls, (TLines{"0:2", "1:2"}));
    // The open node class is neither counted nor offered to trial matching.
    EXPECT_TRUE(summaryDone);
    EXPECT_EQ(ui.Field(kFieldResult), "Circuits are not equal.");
    EXPECT_EQ(ui.Field(kFieldNote), "Fragmented node and element classes.");
    EXPECT_EQ(gRunStatus, kStatusNotEqual);
}

TEST(ClassSummary, SeriesChainsThatDifferInOrderAreCountedWithoutPlural)
{
    TReportScope scope;
    TRecordingUiScope ui;
    gBuildInverterChain(scope);
    gPairByName(kNodeClasses);
    gMoveIntoNewClass(gBoth("MP1"), DONE | SWIZZLED);
    gPairByName(kElementClasses);
    gSwizzleFound = true;
    gElementCount = 8;
    gNodeCount = 10;
    TListingProbe listing;

    bool summaryDone = false;
    gReportClassSummary(summaryDone, false);
    const TLines expected = {
        "820|*********** REPORTING SERIES MOSFETS THAT DIFFER IN ORDER ***********",
        "208|",
        "208|Report of elements:",
        "208|*******************",
        "820|",
        kSummaryBanner,
        "820|",
        "2|3 perfectly matched element classes (out of a possible 4).",
        "2|1 series MOSFET(s) that differ in order.",
        "2|5 perfectly matched node classes (out of a possible 5).",
    };
    EXPECT_EQ(scope.Log(), expected);
    EXPECT_EQ(listing.calls, TLines{"0:3"});
    EXPECT_TRUE(summaryDone);
    EXPECT_EQ(ui.Field(kFieldResult), "");
}

TEST(ClassSummary, CommandLineRunsTouchNoWindowButKeepTheirStatus)
{
    TReportScope scope;
    TRecordingUiScope ui;
    gRunStatus = kStatusRunning;
    gBuildInverterChain(scope);
    gPairByName(kNodeClasses);
    gElementCount = 7; // the possible number is the integer half
    gNodeCount = 10;
    // Without a listing hook the counts come from the class flags.
    bool summaryDone = true;
    gReportClassSummary(summaryDone, false);
    const TLines log = scope.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "2|2 automorphic element classes."), log.end());
    EXPECT_NE(
        std::find(log.begin(), log.end(), "2|0 perfectly matched element classes (out of a possible 3)."),
        log.end());
    EXPECT_FALSE(summaryDone);
    EXPECT_TRUE(ui.fieldWrites.empty());
    EXPECT_EQ(gRunStatus, kStatusMayBeEqual);
}

} // namespace
