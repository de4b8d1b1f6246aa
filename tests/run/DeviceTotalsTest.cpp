// The totals report: the exact table with its MISMATCH tails and node rows, the single-pin
// and merged-device sections, the heading's column names, the count-mismatch decision by
// run mode and answer, the zero counts of a circuit with nothing left, and the counts per
// definition against a straightforward walk.
#include "run/DeviceTotals.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "run/ReportCounts.h"
#include "run/ReportTestSupport.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace
{

using TLines = std::vector<std::string>;

// Layout: 3 M_N and 1 R, nodes in2 and dangling single-pin. Schematic: 5 M_N, every node
// connected. The definition C has no elements.
void gBuildUnequalCircuit(TCircuitBuilder& circuit)
{
    circuit.Define("|| d M_N D G S B (D=S) ;");
    circuit.Define("|| d R A B ;");
    circuit.Define("|| d C A B ;");
    // The layout has the six nodes out, in, gnd, in2, x and dangling, the schematic the five nodes
    // out, in, gnd, x and y. Node y sits on two pins of the same device, M5, and so is not a
    // single-pin node.
    circuit.Device(kSideLayout, "M_N", "M1", {"out", "in", "gnd", "gnd"})
        .Device(kSideLayout, "M_N", "M2", {"out", "in2", "gnd", "gnd"})
        .Device(kSideLayout, "M_N", "M3", {"x", "in", "gnd", "gnd"})
        .Device(kSideLayout, "R", "R1", {"x", "dangling"})
        .Device(kSideSchematic, "M_N", "M1", {"out", "in", "gnd", "gnd"})
        .Device(kSideSchematic, "M_N", "M2", {"out", "in", "gnd", "gnd"})
        .Device(kSideSchematic, "M_N", "M3", {"x", "in", "gnd", "gnd"})
        .Device(kSideSchematic, "M_N", "M4", {"x", "in", "gnd", "gnd"})
        .Device(kSideSchematic, "M_N", "M5", {"y", "in", "y", "gnd"});
    circuit.Build();
}

// The same inverter on both sides.
void gBuildEqualCircuit(TCircuitBuilder& circuit)
{
    circuit.Define("|| d M_N D G S B (D=S) ;");
    circuit.Define("|| d M_P D G S B (D=S) ;");
    // The nodes of a side are out, in, gnd and vdd with two pins each, so no single-pin row can
    // appear.
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        circuit.Device(side, "M_N", "MN", {"out", "in", "gnd", "gnd"});
        circuit.Device(side, "M_P", "MP", {"out", "in", "vdd", "vdd"});
    }
    circuit.Build();
}

// The number before the bar is the output mask in hexadecimal. The trailing blanks are part of the
// logged line and must be kept.
const char* const kHeading =
    "2|Device                            a.sp              b.sp   Status              ";
const char* const kHeadingRule =
    "2|---------------        ---------------   ---------------   ---------------     ";
const char* const kSumRule = "2|                          ------------      ------------";

TEST(DeviceTotals, TableListsDefinitionsTotalsAndNodeRowsWithTheirTails)
{
    TReportScope scope;
    TCircuitBuilder circuit;
    gBuildUnequalCircuit(circuit);
    scope.ClearLog();
    std::vector<std::string> listed;
    // The hook puts a fixed line in place of the name listing and records which netlist it was
    // called for. The schematic has no single-pin node, so the hook runs for the layout alone.
    gClassListingHooks().listSinglePinNodes = [&](RunFileRec& netlist)
    {
        listed.push_back(netlist.path);
        gOutputMessage(0x820, true, CStringU("(single-pin names)"));
    };

    // Starts as the opposite of the expected result, so the check further down proves that the
    // report sets it.
    bool countsOk = false;
    gReportTotals(countsOk, false);

    // The tail is layout less schematic: 3 - 5 gives -2 for M_N and 1 - 0 gives 1 for R. Connected
    // nodes are the total less the single-pin ones, 6 - 2 = 4 and 5 - 0 = 5, and that row has no
    // tail although the numbers differ. C has no elements and gets no row.
    const TLines expected = {
        "2|",
        kHeading,
        kHeadingRule,
        "2|M_N                                  3                 5   MISMATCH (-2)",
        "2|R                                    1                 0   MISMATCH (1)",
        kSumRule,
        "2|Total elements                       4                 5   MISMATCH (-1)",
        "2|Total nodes                          6                 5   MISMATCH (1)",
        "2|Single-pin nodes                     2                 0   MISMATCH (2)",
        kSumRule,
        "2|Connected nodes                      4                 5",
        "2|",
        "820|************************ SINGLE PIN NODES ***************************",
        "820|",
        "820|Nodes in file a.sp connected to only one pin",
        "820|(single-pin names)",
        "820|*********************",
        "820|",
    };
    EXPECT_EQ(scope.Log(), expected);
    EXPECT_EQ(listed, TLines{"a.sp"});
    // A command-line run goes on after a mismatch.
    EXPECT_TRUE(countsOk);
    // The global counts add up both sides: 4 + 5 elements and 6 + 5 nodes.
    EXPECT_EQ(gElementCount, 9);
    EXPECT_EQ(gNodeCount, 11);
}

TEST(DeviceTotals, EqualCircuitsHaveNoTailsNoSinglePinRowAndNoSection)
{
    TReportScope scope;
    TCircuitBuilder circuit;
    gBuildEqualCircuit(circuit);
    scope.ClearLog();
    bool countsOk = false;
    gReportTotals(countsOk, false);
    // Without single-pin nodes their row, the second rule and the row of connected nodes drop out,
    // since the total already is the connected count.
    const TLines expected = {
        "2|",
        kHeading,
        kHeadingRule,
        "2|M_N                                  1                 1",
        "2|M_P                                  1                 1",
        kSumRule,
        "2|Total elements                       2                 2",
        "2|Total nodes                          4                 4",
        "2|",
    };
    EXPECT_EQ(scope.Log(), expected);
    EXPECT_TRUE(countsOk);
    EXPECT_EQ(gElementCount, 4);
    EXPECT_EQ(gNodeCount, 8);
}

// Nothing left: zero totals; after the reduction the run then ends with an error that names
// the options that remove devices, or says that neither netlist holds one.
TEST(DeviceTotals, NothingLeftGivesZeroTotalsAndEndsTheRunAfterTheReduction)
{
    // The options are a function because they have to be applied inside the loop, after the case's
    // TReportScope has been set up.
    struct TCase
    {
        bool first;
        std::function<void()> options;
        const char* error; // null: the report ends normally
    };
    // Before the reduction an empty circuit is no error, as the first case shows. In the last case
    // the message names the options that are set: rMin = 0 counts as set, while rMax and cMin are
    // left alone and not named.
    const TCase cases[] = {
        {true, [] { gEngineOptions.removeModels = "ALL"; }, nullptr},
        {false, [] {}, "Nothing to compare: neither netlist holds a device"},
        {false,
         []
         {
             EngineOptions& o = gEngineOptions;
             o.softModels = "/W/";
             o.rMin = 0;
             o.cMax = 2.5e-12;
             o.removeModels = "ALL";
             o.shortModels = "/Z/";
             o.removeShorted = o.removeDisconnected = true;
         },
         "Nothing left to compare: the reduction by -w /W/, -s rmin=0, -s cmax=2.5e-12, -u ALL, -z /Z/, "
         "-x, -k removed every device of both netlists"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.error != nullptr ? c.error : "first");
        TReportScope scope;
        c.options();
        bool countsOk = false;
        // A stale count, so the zero checked at the end must come from this report.
        gElementCount = 12;
        bool ended = false;
        // The error arrives here as a std::runtime_error; catching it lets the test look at what
        // was logged before the run ended.
        try
        {
            gReportTotals(countsOk, c.first);
        }
        catch (const std::runtime_error&)
        {
            ended = true;
        }
        // The table is complete even when the run ends with an error, so the totals are printed
        // before the error is raised. Without definition rows the sum rule follows the heading
        // directly.
        const TLines expected = {
            "2|",
            kHeading,
            kHeadingRule,
            kSumRule,
            "2|Total elements                       0                 0",
            "2|Total nodes                          0                 0",
            "2|",
        };
        EXPECT_EQ(scope.Log(), expected);
        EXPECT_EQ(scope.output.Texts(TDelivery::kError), c.error != nullptr ? TLines{c.error} : TLines{});
        EXPECT_EQ(ended, c.error != nullptr);
        // After an exception the report has not returned normally, so countsOk is tested in the
        // other case alone.
        if (c.error == nullptr)
        {
            EXPECT_TRUE(countsOk);
        }
        EXPECT_EQ(gElementCount, 0);
        EXPECT_EQ(gNodeCount, 0);
    }
}

TEST(DeviceTotals, ColumnNamesAreTheShortestTailsThatDiffer)
{
    struct Case
    {
        const char* layout;
        const char* schematic;
        const char* layoutName;
        const char* schematicName;
    };
    // Tails grow by whole path components until they differ. The two inv.sp are equal, so the
    // folder is added with its leading separator: /lay/inv.sp against /sch/inv.sp. The folders abc
    // and bc share their last letters but are still shown whole. A path that is used up has no
    // separator to lead with, as in lay/inv.sp. When one path is a bare file name, the other shows
    // its folder too.
    const Case cases[] = {
        {"a.sp", "b.sp", "a.sp", "b.sp"},
        {"x\\a.sp", "y\\b.sp", "a.sp", "b.sp"},
        {"c:\\w\\lay\\inv.sp", "c:\\w\\sch\\inv.sp", "\\lay\\inv.sp", "\\sch\\inv.sp"},
        {"/w/lay/inv.sp", "/w/sch/inv.sp", "/lay/inv.sp", "/sch/inv.sp"},
        {"/w/abc/inv.sp", "/w/bc/inv.sp", "/abc/inv.sp", "/bc/inv.sp"},
        {"lay/inv.sp", "sch/inv.sp", "lay/inv.sp", "sch/inv.sp"},
        {"a\\x.sp", "ba\\x.sp", "a\\x.sp", "ba\\x.sp"},
        {"p/q/a.sp", "b.sp", "/q/a.sp", "b.sp"},
        {"q/a.sp", "b.sp", "q/a.sp", "b.sp"},
        {"b.sp", "/q/a.sp", "b.sp", "/q/a.sp"},
    };
    for (const Case& c : cases)
    {
        CStringA layoutName;
        CStringA schematicName;
        gDeviceColumnNames(c.layout, c.schematic, layoutName, schematicName);
        EXPECT_EQ(layoutName, c.layoutName) << c.layout << " " << c.schematic;
        EXPECT_EQ(schematicName, c.schematicName) << c.layout << " " << c.schematic;
    }
}

TEST(DeviceTotals, AFileComparedWithItselfIsACuriosity)
{
    TReportScope scope;
    gReportDeviceCounts("dir/inv.sp", "dir/inv.sp");
    // No longer tail can tell equal paths apart, so the bare file name is used with the marks (1)
    // and (2). The Status heading and its dashes become blanks.
    const TLines expected = {
        "2|Curiosity: Comparing file against itself.",
        "2|\t   No differences will be detected.....",
        "2|Device                       inv.sp(1)         inv.sp(2)                       ",
        "2|---------------        ---------------   ---------------                       ",
    };
    EXPECT_EQ(scope.Log(), expected);

    // An over-long name is cut to 255 bytes, with a warning.
    TReportScope longScope;
    const std::string longName(300, 'n');
    gReportDeviceCounts(longName.c_str(), longName.c_str());
    const TLines log = longScope.Log();
    // Each name warns twice: for the name, and for the mark that no longer fits.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0].rfind("warning|String overflow", 0), 0u);
    // Four warnings and the two lines about the comparison with itself come first, which puts the
    // heading at index 6.
    const std::string& heading = log[6];
    // The two checks pin the length: 255 letters followed by a blank are there, a run of 256 is
    // not. The blank also shows that the mark is gone.
    EXPECT_NE(heading.find(std::string(255, 'n') + " "), std::string::npos) << heading;
    EXPECT_EQ(heading.find(std::string(256, 'n')), std::string::npos) << heading;
}

TEST(DeviceTotals, MergedDevicesAndIgnoredBulkAreReported)
{
    TReportScope scope;
    gEngineOptions.excludeBulk = true;
    gDevicesMerged = true;
    // R1 is entered before M1, and R3 before R1 in its list. The expected lines have both the keys
    // and the names sorted.
    gMergedNameMaps[kSideLayout]["R1"] = {"R3", "R1", "R2"};
    gMergedNameMaps[kSideLayout]["M1"] = {"M1", "M1a"};
    bool countsOk = false;
    // With the optimisation details off the entries are not even formatted.
    gReportTotals(countsOk, true);
    EXPECT_EQ(scope.Log().back(), "820|");
    gVerbosity |= kMaskFileDetails;
    // The second argument stays true because no circuit was built: after the reduction, an empty
    // one would end the run with an error.
    gReportTotals(countsOk, true);
    TLines log = scope.Log();
    // The log now holds two reports, and its last eight lines belong to the second. Both iterators
    // must come from the same vector, hence the local copy.
    const TLines tail(log.end() - 8, log.end());
    const TLines expected = {
        "warning|All bulk/substrate nodes ignored",
        "820|**************************** MERGED DEVICES *************************",
        "820|",
        "820|Merged devices in: a.sp",
        "820|    M1 = M1, M1a",
        "820|    R1 = R1, R2, R3",
        "820|",
        "820|",
    };
    EXPECT_EQ(tail, expected);
}

// The count-mismatch decision after the reduction, by run mode, first call and answer.
TEST(DeviceTotals, ACountMismatchAsksOnlyInteractiveRunsAfterTheReduction)
{
    struct Case
    {
        const char* name;
        int runMode;
        bool first;
        bool answer;
        bool asked;
        bool countsOk;
        const char* result; // the Result field afterwards
        const char* note;   // the Note field afterwards
    };
    // The counts differ in all cases. An interactive run after the reduction asks: no gives
    // countsOk false and fills both fields, yes leaves Result empty but still sets the note,
    // spelled with a small m in mismatch. The other runs go on without a question and leave the
    // fields empty.
    const Case cases[] = {
        {"interactive, no", kRunModeInteractive, false, false, true, false, "Circuits are not equal",
         "Element and/or Node Mismatch"},
        {"interactive, yes", kRunModeInteractive, false, true, true, true, "",
         "Element and/or Node mismatch"},
        {"before the reduction", kRunModeInteractive, true, false, false, true, "", ""},
        {"queue run", kRunModeQueue, false, false, false, true, "", ""},
        {"command line", kRunModeCommandLine, false, false, false, true, "", ""},
    };
    for (const Case& c : cases)
    {
        TReportScope scope;
        TRecordingUiScope ui;
        // An answer is queued even where no question is expected; the number of recorded questions
        // shows whether one was asked.
        ui.answers.push_back(c.answer);
        gRunMode = c.runMode;
        TCircuitBuilder circuit;
        gBuildUnequalCircuit(circuit);
        // Starts inverted, so a value the report leaves untouched fails the check.
        bool countsOk = !c.countsOk;
        gReportTotals(countsOk, c.first);
        EXPECT_EQ(ui.questions.size(), c.asked ? 1u : 0u) << c.name;
        EXPECT_EQ(countsOk, c.countsOk) << c.name;
        EXPECT_EQ(ui.Field(kFieldResult), c.result) << c.name;
        EXPECT_EQ(ui.Field(kFieldNote), c.note) << c.name;
        EXPECT_EQ(gEngineOptions.continueOnCountMismatch, c.asked && c.answer) << c.name;
    }
}

// Equal element and node totals do not hide two definitions whose differences cancel.
TEST(DeviceTotals, DefinitionsThatCancelOutAreStillAMismatch)
{
    TReportScope scope;
    TRecordingUiScope ui;
    ui.answers.push_back(false);
    gRunMode = kRunModeInteractive;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Define("|| d C A B ;");
    // R is 1 against 2 and C is 2 against 1, so both sides have three elements on the nodes a and
    // b. Comparing totals alone would see 3 = 3 and 2 = 2 and miss the mismatch.
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"}).Device(kSideLayout, "C", "C1", {"a", "b"});
    circuit.Device(kSideLayout, "C", "C2", {"a", "b"});
    circuit.Device(kSideSchematic, "R", "R1", {"a", "b"}).Device(kSideSchematic, "R", "R2", {"a", "b"});
    circuit.Device(kSideSchematic, "C", "C1", {"a", "b"});
    circuit.Build();
    bool countsOk = true;
    gReportTotals(countsOk, false);
    EXPECT_FALSE(countsOk);
    EXPECT_EQ(ui.questions.size(), 1u);
}

} // namespace

namespace
{

// The straightforward count: every class in list order, every member in turn.
std::map<std::string, std::array<std::int32_t, kSideCount>> gReferenceCounts()
{
    std::map<std::string, std::array<std::int32_t, kSideCount>> counts;
    // Definitions start at zero for both sides, so one without elements still has an entry to
    // compare.
    for (const auto& [key, def] : gElementDefinitions)
        counts[def->name->text] = {0, 0};
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        // The text is tested as well as the name because it becomes the map key, and a std::string
        // cannot be built from null.
        if (cls->name == nullptr || cls->name->text == nullptr)
            continue;
        for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
            ++counts[cls->name->text][gElementSide(e)];
    }
    return counts;
}

} // namespace

// More classes than are walked side by side, of many lengths, several of one name, one
// without a name and a definition without elements: the counts equal the straightforward
// count.
TEST(DeviceTotals, CountsPerDefinitionEqualAWalkOfEveryClassInTurn)
{
    TReportScope scope;
    TCircuitBuilder circuit;
    circuit.Define("|| d E A B ;");
    // Dk has k layout and 13 - k schematic devices, so D3 has 3 and 10. No two definitions share a
    // pair of counts, which makes a count booked to the wrong definition visible.
    for (int k = 1; k <= 12; ++k)
    {
        const std::string def = "D" + std::to_string(k);
        circuit.Define(("|| d " + def + " A B ;").c_str());
        for (int i = 0; i < k; ++i)
            circuit.Device(kSideLayout, def, def + "L" + std::to_string(i), {"a", "b"});
        for (int i = 0; i < 13 - k; ++i)
            circuit.Device(kSideSchematic, def, def + "S" + std::to_string(i), {"a", "b"});
    }
    circuit.Build();
    // Every second member of each class into a class of the same name; one into a class
    // without a name, which no definition counts.
    std::vector<std::vector<ElementRec*>> moves;
    // Members are collected first and moved in a second loop. Moving them here would change the
    // lists during the walk and add classes the outer loop might then reach.
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        moves.emplace_back();
        int i = 0;
        for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
        {
            // i counts from 0, so this takes the second, fourth and further even members: of 13,
            // six move and seven stay.
            if (i++ % 2 == 1)
                moves.back().push_back(e);
        }
    }
    for (const std::vector<ElementRec*>& members : moves)
    {
        if (!members.empty())
            gMoveIntoNewClass(members, 0);
    }
    ElementRec* unnamed = gFirstElement(gElementClasses->first);
    ASSERT_NE(unnamed, nullptr);
    gMoveIntoNewClass({unnamed}, 0);
    // This relies on the new class being appended to the list, so that the tail is the class just
    // made.
    ClassRec* last = gClassListTail(kElementClasses);
    // The class gives up its hold on the shared name before the pointer is cleared; afterwards the
    // class would no longer lead to it.
    gReleaseSharedName(last->name);
    last->name = nullptr;

    // Taken after the last change to the classes, so both counts see the same lists.
    const auto expected = gReferenceCounts();
    std::map<std::string, std::array<std::int32_t, kSideCount>> counted;
    // Rows are assigned, not added, so a second row of the same name would replace the first
    // instead of completing it. Counts split over several rows would thus not add up to the
    // expected ones.
    for (const TDefinitionCount& row : gCountElementsPerDefinition())
        counted[row.name] = row.counts;
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(counted.at("E"), (std::array<std::int32_t, kSideCount>{0, 0}));
    // Guards the premise of the test, that there are more classes than are walked side by side.
    EXPECT_GT(gElementClasses->count, 16);
}
