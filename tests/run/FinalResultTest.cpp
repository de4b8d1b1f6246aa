// The verdict: each of the four results with its colour, Result field and queue status, the
// notes of a perfect match in their order, the soft-connection note, the "100% done." line,
// the queue status of a run the class summary never reached, and the one-line reports.
#include "run/FinalResult.h"

#include "context/EngineUi.h"
#include "context/ListItem.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "run/ReportTestSupport.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

namespace
{

using TLines = std::vector<std::string>;

// One pair of inverters, classes shaped by the test.
void gBuildInverter()
{
    TCircuitBuilder circuit;
    circuit.Define("|| d M_N D G S B (D=S) ;");
    circuit.Define("|| d M_P D G S B (D=S) ;");
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        circuit.Device(side, "M_N", "MN", {"out", "in", "gnd", "gnd"});
        circuit.Device(side, "M_P", "MP", {"out", "in", "vdd", "vdd"});
    }
    circuit.Build();
}

struct VerdictCase
{
    const char* name;
    bool allMatched;    // every class paired; else the node classes stay open
    bool paramMismatch; // gParamMismatchFound
    bool postIteration;
    const char* verdict;
    std::uint32_t colour; // of the verdict's list line
    int status;           // queue status afterwards, from "running"
};

// Every case starts from the queue status "running". The undecided rows are runs the class
// summary set no status for (a count mismatch, chains that differ in order only): their
// queue entries end with the status of the verdict written, never still "running".
const VerdictCase kVerdictCases[] = {
    {"equal", true, false, false, "Circuits are equal.", kListColourGreen, kStatusEqual},
    {"only topologically equal", true, true, false, "Circuits are only topologically equal.", kListColourRed,
     kStatusTopologicallyEqual},
    {"may be equal", false, false, true, "Circuits may be equal.", kListColourCaution, kStatusMayBeEqual},
    {"not equal", false, false, false, "Circuits are not equal.", kListColourRed, kStatusNotEqual},
    {"a parametric mismatch among open classes", false, true, false, "Circuits are not equal.",
     kListColourRed, kStatusNotEqual},
};

// Through the real router into a window's list, in a queue run.
TEST(FinalResult, EachVerdictHasItsColourResultAndQueueStatus)
{
    for (const VerdictCase& c : kVerdictCases)
    {
        TRouterScope router;
        TModelScope model;
        TRecordingUiScope ui;
        gRunMode = kRunModeQueue;
        gRunStatus = kStatusRunning;
        gBuildInverter();
        gPairByName(kElementClasses);
        if (c.allMatched)
            gPairByName(kNodeClasses);
        gParamMismatchFound = c.paramMismatch;
        ui.lines.clear();

        gReportFinalResult(c.postIteration);
        const TLines expected = {"", "************************** FINAL RESULT *****************************",
                                 "", c.verdict};
        EXPECT_EQ(ui.LineTexts(), expected) << c.name;
        ASSERT_EQ(ui.lines.size(), 4u) << c.name;
        EXPECT_EQ(ui.lines[3].item->colour, c.colour) << c.name;
        EXPECT_EQ(ui.lines[2].item->colour, kListColourDefault) << c.name;
        EXPECT_EQ(ui.Field(kFieldResult), c.verdict) << c.name;
        EXPECT_EQ(gRunStatus, c.status) << c.name;
        gResetClassResultFlags();
    }
}

TEST(FinalResult, APerfectMatchListsItsNotesBeforeTheVerdict)
{
    TReportScope scope;
    TRecordingUiScope ui;
    gRunMode = kRunModeInteractive;
    gBuildInverter();
    gPairByName(kElementClasses);
    gPairByName(kNodeClasses);
    gCreateElementDefinition("X_FROM_FILE", true);
    gSeriesMosfetsMerged = true;
    gEngineOptions.mosLengthWidthConsidered = true;
    gDevicesMerged = true;
    gEngineOptions.excludeBulk = true;
    gSoftConnectionFound = true;
    gReportedPercent = 40;
    scope.ClearLog();

    gReportFinalResult(false);
    const TLines expected = {
        "2|100% done.",
        "2|",
        "2|************************** FINAL RESULT *****************************",
        "2|",
        "2|Note: Series MOSFETs have been merged.",
        "2|\tLengths and widths not considered during this process.",
        "2|Note: Devices have been merged.",
        "2|Note: All bulk/substrate nodes have been ignored.",
        "2|Note: Netlists only compared as far down as specified in the element description file.",
        "2|Circuits are equal.",
        "2|NOTE: Soft connections were found.",
    };
    EXPECT_EQ(scope.Log(), expected);
    const std::vector<std::pair<int, std::string>> fieldWrites = {
        {kFieldNote, "Series MOSFETs have been merged."},
        {kFieldNote, "Devices have been merged."},
        {kFieldNote, "All bulk/substrate nodes have been ignored"},
        {kFieldNote, "Netlists compared as far down as specified in element file."},
        {kFieldResult, "Circuits are equal."},
        {kFieldResult, "NOTE: Soft connections were found."},
    };
    EXPECT_EQ(ui.fieldWrites, fieldWrites);
    EXPECT_TRUE(gRunNoteShown);
}

TEST(FinalResult, OneHundredPercentOnlyAfterAnUnfinishedProgressLine)
{
    struct Case
    {
        int granularity;
        int reportedPercent;
        bool written;
    };
    for (const Case& c : {Case{5, 0, false}, Case{5, 100, false}, Case{5, 40, true}, Case{0, 40, false}})
    {
        TReportScope scope;
        gEngineOptions.granularity = c.granularity;
        gReportedPercent = c.reportedPercent;
        gReportFinalResult(false);
        const TLines log = scope.Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front() == "2|100% done.", c.written) << c.granularity << " " << c.reportedPercent;
    }
}

// Everything optimised away: no class at all, no count, and still a verdict.
TEST(FinalResult, EmptyClassListsAreAPerfectMatch)
{
    TReportScope scope;
    gDropClassList(kNodeClasses);
    gElementCount = 0;
    gNodeCount = 0;
    gReportAllOptimizedAway();
    gReportFinalResult(false);
    const TLines expected = {
        "2|All elements of the two netlist files have been optimized away.",
        "2|",
        "2|************************** FINAL RESULT *****************************",
        "2|",
        "2|Circuits are equal.",
    };
    EXPECT_EQ(scope.Log(), expected);
}

// The class summary sets the run's status of an undecided result; the verdict keeps it, in
// every run mode.
TEST(FinalResult, AStatusSetByTheSummaryStands)
{
    TReportScope scope;
    gBuildInverter();
    for (const int mode : {kRunModeQueue, kRunModeCommandLine})
    {
        gRunMode = mode;
        gRunStatus = kStatusNotEqual;
        gReportFinalResult(true);
        EXPECT_EQ(gRunStatus, kStatusNotEqual) << mode;
    }
}

TEST(FinalResult, UnconnectedAutomorphismIsBlamedInTwoLines)
{
    TReportScope scope;
    gReportUnconnectedAutomorphism();
    const TLines expected = {"2|", "2|The automorphism is caused by unconnected devices.",
                             "2|Otherwise circuits are equal."};
    EXPECT_EQ(scope.Log(), expected);
}

} // namespace
