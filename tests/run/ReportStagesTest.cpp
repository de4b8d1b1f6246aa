// The report stages inside the run driver: runs whose reader and iteration are stand-ins
// that build small circuits and shape their classes as classification would, so that the
// totals, the summary, the matching-results file and the verdict are those of this build.
#include "context/EngineUi.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "run/ListingHooks.h"
#include "run/MatchingResults.h"
#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/ClassShaping.h"
#include "support/ModelBuilders.h"
#include "support/RecordingUi.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// With a clock that never advances the elapsed time is zero, which makes the "Run time: 0:00" line
// of the log exact.
long long gZeroClock()
{
    return 0;
}

// The tests search run.lst for single lines and never for the one with the date, so it does not
// matter that this instant reads differently in each time zone.
std::time_t gFixedListingTime()
{
    return 0;
}

// Two inverters in a chain on both sides; the schematic lacks MN2 when told.
void gBuildChain(bool withoutSchematicMN2)
{
    // The full chain has four devices and five nets per side (in, mid, out, gnd, vdd), which are
    // the totals the log must show.
    TCircuitBuilder circuit;
    circuit.Define("|| d M_N D G S B (D=S) ;");
    circuit.Define("|| d M_P D G S B (D=S) ;");
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        circuit.Device(side, "M_N", "MN1", {"mid", "in", "gnd", "gnd"});
        circuit.Device(side, "M_P", "MP1", {"mid", "in", "vdd", "vdd"});
        // Without MN2 the schematic has three devices but still five nets, since MP2 keeps "out"
        // and "mid" in use. The mismatch is then one of elements alone.
        if (side == kSideLayout || !withoutSchematicMN2)
            circuit.Device(side, "M_N", "MN2", {"out", "mid", "gnd", "gnd"});
        circuit.Device(side, "M_P", "MP2", {"out", "mid", "vdd", "vdd"});
    }
    circuit.Build();
}

// A test changes entries of the stages first and then calls Run, which hands them to the real
// driver. What the driver prints is read from the router's console, the files from the work folder
// and the verdict from the outcome. Clocks, options and class flags are global, so TearDown
// restores or resets them.
class ReportStages : public ::testing::Test
{
protected:
    TTempWorkFolder folder;
    TRouterScope router;
    TClassListingHooksGuard hooks{TClassListingHooks{}};
    TRunClock previousClock = gSetRunClock(gZeroClock);
    TMatchingResultsClock previousListingClock = gSetMatchingResultsClock(gFixedListingTime);
    // A copy taken before the run, so that whatever the arguments of one test change in the global
    // options does not reach the next test.
    EngineOptions options = gEngineOptions;
    TRunStages stages = gDefaultRunStages();
    TRunOutcome outcome; // of the last Run

    void SetUp() override
    {
        gWriteWholeFile(folder.Under("a.sp"), "* a\n");
        gWriteWholeFile(folder.Under("b.sp"), "* b\n");
        // The circuits come from here, not from the two files above, which hold a comment each.
        // The file names still head the columns of the totals.
        stages.loadNetlists = [](const TCommandLineSetup*) { gBuildChain(false); };
        // The iteration is a stand-in too: classification below shapes the classes by name.
        stages.beginIteration = nullptr;
        // The driver accepts a null stage; its own "Iterating..." line is in the log all the same.
        stages.iterateUntilStable = nullptr;
        // Classification finds every namesake pair.
        stages.classifyAllClasses = []
        {
            // An element whose name exists on one side only finds no partner here. A test that
            // builds such a circuit has to replace this stage and settle what is left open.
            gPairByName(kElementClasses);
            gPairByName(kNodeClasses);
        };
    }
    void TearDown() override
    {
        gSetRunClock(previousClock);
        gSetMatchingResultsClock(previousListingClock);
        gEngineOptions = options;
        // These flags outlive a run, and a mismatch set by one test must not decide the verdict of
        // the next.
        gResetClassResultFlags();
    }

    // Runs the arguments; returns the exit status of a command-line run, the outcome kept.
    int Run(std::initializer_list<std::string> arguments)
    {
        TArgumentVector argv = gTestArguments(arguments);
        // The stages are handed over at this call, so a change made to them afterwards has no
        // effect on the outcome.
        outcome = gRunVerificationWith(argv, nullptr, stages);
        return outcome.exitStatus;
    }

    // The console log from the totals' heading on.
    std::string LogFromTotals() const
    {
        const std::string log = router.console.Text();
        // The match begins at the newline before "Device", so the returned text starts with an
        // empty line, as the expected texts do. If a run never reaches the totals the whole log is
        // returned, which lets a failing comparison show what happened instead.
        const std::size_t start = log.find("\nDevice ");
        return start == std::string::npos ? log : log.substr(start);
    }
};

TEST_F(ReportStages, AnEqualChainIsEqual)
{
    EXPECT_EQ(Run({"a.sp", "b.sp", "-l", "run.lst"}), 0);
    EXPECT_EQ(outcome.status, kStatusEqual);
    // The log is compared as a whole, so an extra warning or a second summary would fail the test
    // as surely as a missing line.
    EXPECT_EQ(LogFromTotals(),
              "\n"
              "Device                            a.sp              b.sp   Status              \n"
              "---------------        ---------------   ---------------   ---------------     \n"
              "M_N                                  2                 2\n"
              "M_P                                  2                 2\n"
              "                          ------------      ------------\n"
              "Total elements                       4                 4\n"
              "Total nodes                          5                 5\n"
              "\n"
              "\n"
              "Iterating...\n"
              "\n"
              "************************** FINAL RESULT *****************************\n"
              "\n"
              "Circuits are equal.\n"
              "Run time: 0:00 (min:sec)\n");
    const std::string lst = gReadWholeFile(folder.Under("run.lst"));
    EXPECT_NE(lst.find("MN1                             <==>  MN1                           \n"),
              std::string::npos);
    EXPECT_NE(lst.find("Node and elements after first round of iterations."), std::string::npos);
    // These words belong to the title of the second pass. Classification has paired everything
    // here, so the file must hold the first block only.
    EXPECT_EQ(lst.find("trial matching"), std::string::npos);
}

TEST_F(ReportStages, AMissingDeviceStopsAnInteractiveRunThatDeclines)
{
    TRecordingUiScope ui;
    // The answer has to be queued before the run, which asks its question while it is under way;
    // false declines to go on.
    ui.answers.push_back(false);
    gRunMode = kRunModeInteractive;
    stages.loadNetlists = [](const TCommandLineSetup*) { gBuildChain(true); };
    // The returned exit status is ignored because it has a meaning for a command-line run only.
    Run({"a.sp", "b.sp"});
    const std::vector<std::string> lines = ui.LineTexts();
    // The whole line must match, and the number in brackets is the difference of the two counts: 2
    // - 1 = 1.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "M_N                                  2                 1   MISMATCH (1)"),
              lines.end());
    // The comparison below steps back six lines from the end, which would leave the vector if
    // fewer had been written.
    ASSERT_GE(lines.size(), 6u);
    const std::vector<std::string> expected = {
        "", "Element and/or node count mismatch",
        "", "************************** FINAL RESULT *****************************",
        "", "Circuits are not equal.",
    };
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()), expected);
    // One question for the whole run: after the refusal the driver goes straight to the verdict
    // and asks nothing more.
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.Field(kFieldResult), "Circuits are not equal.");
    EXPECT_TRUE(outcome.isVerdictWritten);
    EXPECT_EQ(outcome.status, kStatusNotEqual);
}

TEST_F(ReportStages, ACommandLineRunGoesOnAfterAMismatchToItsVerdict)
{
    stages.loadNetlists = [](const TCommandLineSetup*) { gBuildChain(true); };
    // MN1, MP1 and MP2 find their namesakes, which gives the three matched classes. The layout's
    // MN2 stays behind and is flagged as the one fragmented class. The nodes all pair, as both
    // sides have the same five nets.
    stages.classifyAllClasses = []
    {
        gPairByName(kElementClasses);
        gPairByName(kNodeClasses);
        gFlagOpenClasses(kElementClasses, DONE | BAD);
        gFlagOpenClasses(kNodeClasses, DONE | BAD);
        gClassMismatchFound = true;
    };
    // The exit status is 0 although the circuits differ, so the verdict has to be taken from the
    // log and from outcome.status.
    EXPECT_EQ(Run({"a.sp", "b.sp"}), 0);
    const std::string log = LogFromTotals();
    EXPECT_NE(log.find("3 perfectly matched element classes.\n1 fragmented element class.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\nCircuits are not equal.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Element and/or node count mismatch"), std::string::npos) << log;
    EXPECT_EQ(outcome.status, kStatusNotEqual);
}

TEST_F(ReportStages, TrialMatchingWritesTheSecondSummaryAndBlock)
{
    // The first classification leaves M_P open; trial matching pairs it.
    stages.classifyAllClasses = []
    {
        // Pairing the two M_N devices by hand leaves MP1 and MP2 of both sides together in one
        // class. That is the "2 ... out of a possible 4" and the one automorphic class of the
        // first summary.
        gMoveIntoNewClass(
            std::vector<ElementRec*>{gElementNamed(kSideLayout, "MN1"), gElementNamed(kSideSchematic, "MN1")},
            DONE);
        gMoveIntoNewClass(
            std::vector<ElementRec*>{gElementNamed(kSideLayout, "MN2"), gElementNamed(kSideSchematic, "MN2")},
            DONE);
        gPairByName(kNodeClasses);
    };
    stages.detailedTrialMatching = [](bool& trialDone)
    {
        gPairByName(kElementClasses);
        // This tells the driver that trial matching took place; the second block of the file is
        // expected on the strength of it.
        trialDone = true;
    };
    EXPECT_EQ(Run({"a.sp", "b.sp", "-l", "run.lst"}), 0);
    const std::string log = LogFromTotals();
    EXPECT_NE(
        log.find(
            "2 perfectly matched element classes (out of a possible 4).\n1 automorphic element class.\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("\nCircuits are equal.\n"), std::string::npos) << log;
    EXPECT_EQ(outcome.status, kStatusEqual);
    const std::string lst = gReadWholeFile(folder.Under("run.lst"));
    // The position of the second title divides the file: what comes before it was written by the
    // first pass.
    const std::size_t second =
        lst.find("Node and elements after trial matching and second round of iterations.");
    ASSERT_NE(second, std::string::npos);
    const std::string pairLine = "MP1                             <==>  MP1";
    const std::size_t pair = lst.find(pairLine);
    ASSERT_NE(pair, std::string::npos) << lst;
    EXPECT_GT(pair, second);
    // The first and the last occurrence are the same, so the pair is written once. In the first
    // pass MP1 still shared its class with MP2 and could not be listed as a pair.
    EXPECT_EQ(pair, lst.rfind(pairLine));
}

// Everything optimised away: zero counts everywhere, and the run ends with an error naming
// what removed the devices, without a verdict ("Circuits are equal." would pass a script).
TEST_F(ReportStages, NothingLeftAfterTheReductionEndsWithoutAVerdict)
{
    // The reduction is replaced by one that drops both class lists, because the circuit built here
    // would not vanish by itself under these options.
    stages.mergeDevices = [](bool& deadNetworks)
    {
        gDropClassList(kElementClasses);
        gDropClassList(kNodeClasses);
        deadNetworks = true;
    };
    // The arguments give -u before -s, while the expected message names -s first: its order does
    // not follow the command line.
    EXPECT_EQ(Run({"a.sp", "b.sp", "-u", "/M_N/M_P/", "-s", "rmax=10"}), 2);
    const std::string log = router.console.Text();
    EXPECT_NE(
        log.find("Total elements                       0                 0\n"
                 "Total nodes                          0                 0\n"
                 "\n"
                 "Error: Nothing left to compare: the reduction by -s rmax=10, -u /M_N/M_P/ removed every "
                 "device of both netlists\n"),
        std::string::npos)
        << log;
    // Neither the verdict nor its heading may appear, since a script that searches the log for
    // either would take the run as finished.
    EXPECT_EQ(log.find("Circuits are"), std::string::npos) << log;
    EXPECT_EQ(log.find("FINAL RESULT"), std::string::npos) << log;
    EXPECT_FALSE(outcome.isVerdictWritten);
    EXPECT_EQ(outcome.status, kStatusFatalError);
    EXPECT_EQ(gElementCount, 0);
}

} // namespace
