// Class listings and node connection lines: the class-by-class report with its numbering,
// titles and separators, member listings with and without count lines, the grouped listings
// of fragmented classes, single-pin nodes, and the pin kinds, positions and list items of the
// node lines.
#include "engine/ClassListings.h"

#include "context/Output.h"
#include "engine/Classification.h"
#include "engine/Iteration.h"
#include "engine/NodeConnections.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/NameNumberList.h"
#include "model/ParamList.h"
#include "support/EngineCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Each test describes a small layout and schematic circuit through the engine scope, calls Build
// to turn it into elements, nodes and classes, and only then looks up classes or nodes by name.
// Classes to report come either from a full iteration and classification or from moving members
// and setting flags by hand. The listing functions write to the recording output, and the tests
// pick their lines out by mask and compare text, numbering and order. Verbosity, message limit,
// run files and class lists are globals shared with the engine, so the order of calls matters.
const std::vector<std::string> kNothing{};

// The verbosity for the scope's lifetime: listings are written only when theirs is on.
class TVerbosityScope
{
public:
    // The initializer saves the old value before the body overwrites the global. Scopes that nest
    // therefore unwind correctly, each restoring what it found.
    explicit TVerbosityScope(int verbosity) : m_previous(gVerbosity) { gVerbosity = verbosity; }
    ~TVerbosityScope() { gVerbosity = m_previous; }
    // A copy would restore the saved verbosity a second time, at the end of its own lifetime.
    TVerbosityScope(const TVerbosityScope&) = delete;
    TVerbosityScope& operator=(const TVerbosityScope&) = delete;

private:
    int m_previous;
};

// Call it after Build. Iteration has to split the classes before they are classified: classified
// straight after Build, even a plain inverter chain leaves its element classes of 2 + 2 open.
void gIterateAndClassify()
{
    gBeginIteration();
    gIterateUntilStable();
    gClassifyAllClasses();
}

// Two separate inverters per side cannot be told apart, so iteration leaves one class of the four
// MP devices and one of the four MN devices, which gives the count of 2.
TEST(ClassListingsTest, AutomorphicClassesAreNumberedWithTitleMembersAndSeparator)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterArray(engine, kSideLayout, 2, "L");
    gAddInverterArray(engine, kSideSchematic, 2, "S");
    engine.Build();
    gIterateAndClassify();
    const TVerbosityScope listed(kDefaultVerbosity | kMaskListAutomorphic);
    std::int32_t count = 0;
    gReportClasses(kElementClasses, kListAutomorphic, count);
    EXPECT_EQ(count, 2);
    const std::vector<std::string> lines = gRecordedLines(engine.Output(), kMaskListAutomorphic);
    ASSERT_EQ(lines.size(), 2u * (3 + 4)); // empty, title, 4 members, separator per class
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "1: Automorph class of elements");
    // A class of 4 lists its members without count lines: layout first, numbered per side.
    EXPECT_EQ(lines[2].substr(0, 8), "1.1:    ");
    EXPECT_NE(lines[2].find("layout.sp     MPL"), std::string::npos);
    // The second number starts again at 1 for the schematic, so a position such as 1.1 names one
    // member of each side.
    EXPECT_EQ(lines[4].substr(0, 8), "1.1:    ");
    EXPECT_NE(lines[4].find("schematic.sp  MPS"), std::string::npos);
    EXPECT_EQ(lines[6], kListingSeparator);
    EXPECT_EQ(lines[8], "2: Automorph class of elements");
    // The limit goes up by 100 for the report as a whole, not for each of the two classes it
    // listed.
    EXPECT_EQ(gMessageLimit, kDefaultMessageLimit + 100);
}

TEST(ClassListingsTest, ClassOfMoreThanFourMembersBeginsWithTheCountLines)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterArray(engine, kSideLayout, 3, "L");
    gAddInverterArray(engine, kSideSchematic, 2, "S");
    engine.Build();
    gIterateAndClassify();
    // With no other device types than MP and MN, either class holds 3 + 2 members; the assertion
    // makes sure of this before the line counts below rely on it.
    ClassRec* cls = gElementClasses->first;
    ASSERT_EQ(cls->memberCount, 5);
    gListClassMembers(kElementClasses, cls, kMaskListAutomorphic, 7);
    const std::vector<std::string> lines = gRecordedLines(engine.Output(), kMaskListAutomorphic);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "layout.sp: 3 element(s)");
    EXPECT_EQ(lines[1], "schematic.sp: 2 element(s)");
    EXPECT_EQ(lines[4].substr(0, 8), "7.3:    ");
    EXPECT_EQ(lines[6].substr(0, 8), "7.2:    ");
}

// The chain has five nodes per side, and its two stages differ by position. Iteration therefore
// pairs every node with its counterpart, leaving five perfect classes and no automorphic one.
TEST(ClassListingsTest, ReportOfATypeWithNoClassWritesNothingButRaisesTheLimit)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterChain(engine, kSideLayout, 2, "L");
    gAddInverterChain(engine, kSideSchematic, 2, "S");
    engine.Build();
    gIterateAndClassify();
    const TVerbosityScope listed(kDefaultVerbosity | kMaskListAutomorphic | kMaskListPerfect);
    // Starting at -1 shows that the report sets the count itself, even when it finds no class;
    // adding to it would leave -1.
    std::int32_t count = -1;
    gReportClasses(kNodeClasses, kListAutomorphic, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskListAutomorphic), kNothing);
    EXPECT_EQ(gMessageLimit, kDefaultMessageLimit + 100);
    // Type 0 lists the perfect classes on their own mask.
    gReportClasses(kNodeClasses, kListPerfectAndAutomorphic, count);
    EXPECT_EQ(count, 5);
    const std::vector<std::string> perfect = gRecordedLines(engine.Output(), kMaskListPerfect);
    EXPECT_EQ(std::count(perfect.begin(), perfect.end(), "1: Perfect class of nodes"), 1);
    EXPECT_EQ(std::count(perfect.begin(), perfect.end(), "5: Perfect class of nodes"), 1);
    // The second call raises the limit by another 100, so repeated reports add up.
    EXPECT_EQ(gMessageLimit, kDefaultMessageLimit + 200);
}

// A listing whose verbosity is off writes nothing and still counts its classes.
TEST(ClassListingsTest, AListingSwitchedOffOnlyCounts)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterArray(engine, kSideLayout, 2, "L");
    gAddInverterArray(engine, kSideSchematic, 2, "S");
    engine.Build();
    gIterateAndClassify();
    // The default verbosity does not include the automorphic mask, which is what switches this
    // listing off.
    const TVerbosityScope quiet(kDefaultVerbosity);
    std::int32_t count = 0;
    gReportClasses(kElementClasses, kListAutomorphic, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskListAutomorphic), kNothing);
}

// A fragmented node class: layout nodes x1, x2 and schematic nodes x1, x2, x3 driven by the
// gates of inverters (one gate each), x3 of the schematic by two gates.
class FragmentedNodes : public ::testing::Test
{
protected:
    // The tests get a class that no iteration would be needed to produce: the x nodes are moved by
    // hand out of the first node class, which holds all nodes after Build.
    void SetUp() override
    {
        gDefineDevices(engine.circuit);
        for (NetlistSide side : {kSideLayout, kSideSchematic})
        {
            const int count = side == kSideLayout ? 2 : 3;
            for (int i = 1; i <= count; ++i)
                engine.circuit.Device(side, "MN", "M" + std::to_string(i),
                                      {"y", "x" + std::to_string(i), "vss", "vss"});
        }
        // This second gate gives x3 the neighbourhood of 2 MN_G, where the other x nodes have 1,
        // so it ends up in a group of its own.
        engine.circuit.Device(kSideSchematic, "MN", "M9", {"y", "x3", "vss", "vss"});
        engine.Build();
        // All x nodes in one class given up.
        cls = gNewClass(gNodeClasses->first->name, 7);
        for (NetlistSide side : {kSideLayout, kSideSchematic})
        {
            for (int i = 1; i <= 3; ++i)
            {
                NodeRec* n = gFindNodeByName(("x" + std::to_string(i)).c_str(), side);
                // The layout has no x3, so the lookup returns null for it and the loop goes on.
                if (n == nullptr)
                    continue;
                // The node leaves its old class before it joins the new one, so that it is a
                // member of one class at a time.
                gRemoveClassMember(gNodeClasses->first, n);
                gAddClassMember(cls, n);
            }
        }
        // These are the flags classification gives to a class whose sides do not balance, here 2
        // layout nodes against 3 schematic ones.
        cls->flags = DONE | BAD;
        gAppendClass(kNodeClasses, cls);
    }

    // The test framework builds a new fixture for each test, so changes to the class in one test
    // do not reach the next.
    TEngineScope engine;
    ClassRec* cls = nullptr;
};

TEST_F(FragmentedNodes, GroupsByNeighbourhoodLayoutFirstAndClosesEachGroup)
{
    // Positions read class, group, member: 4 is the number passed in, and the member number
    // restarts for each side and each group. Though x1 was added first, x2 is listed before it,
    // since member order runs from the newest member back.
    gListFragmentedNodeClass(kNodeClasses, cls, 4);
    const std::vector<std::string> lines = gRecordedLines(engine.Output(), kMaskListFragmented);
    const std::vector<std::string> expected = {
        "layout.sp: 2 nodes", "schematic.sp: 3 nodes", "",
        // Equal neighbourhoods: layout nodes first, each side in member order.
        "4.1.1:  layout.sp     x2                    connected to     1 MN_G   ",
        "4.1.2:  layout.sp     x1                    connected to     1 MN_G   ",
        "4.1.1:  schematic.sp  x2                    connected to     1 MN_G   ",
        "4.1.2:  schematic.sp  x1                    connected to     1 MN_G   ",
        "     ***** (layout.sp: 2; schematic.sp: 2) *****", " ",
        "4.2.1:  schematic.sp  x3                    connected to     2 MN_G   ",
        "     ***** (layout.sp: 0; schematic.sp: 1) *****", " "};
    EXPECT_EQ(lines, expected);
}

TEST_F(FragmentedNodes, OneGroupGetsNoGroupLine)
{
    // Without the schematic's x3 every node has the same neighbourhood.
    NodeRec* x3 = gFindNodeByName("x3", kSideSchematic);
    // Taking x3 out leaves 2 + 2 nodes. It goes back to the first class so that it still belongs
    // to one.
    gRemoveClassMember(cls, x3);
    gAddClassMember(gNodeClasses->first, x3);
    gListFragmentedNodeClass(kNodeClasses, cls, 1);
    const std::vector<std::string> lines = gRecordedLines(engine.Output(), kMaskListFragmented);
    // Four lines for four members: with a class this small the count lines are gone too, not just
    // the group line.
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("*****"), std::string::npos);
}

TEST_F(FragmentedNodes, WrongKindWarnsAndListsNothingMore)
{
    // The count lines are written before the kind is checked, so they speak of elements while
    // counting the class's 2 and 3 nodes.
    gListFragmentedElementClass(kNodeClasses, cls, 1);
    EXPECT_EQ(engine.Output().Texts(TDelivery::kWarning),
              (std::vector<std::string>{"Internal error: only elements allowed here"}));
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskListFragmented),
              (std::vector<std::string>{"layout.sp: 2 elements", "schematic.sp: 3 elements", ""}));
}

TEST(ClassListingsTest, FragmentedElementsAreGroupedByParameters)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    // One row per side, layout first. The schematic has two capacitors, so the loop stops before
    // the last 0, which just fills the row.
    const double values[2][3] = {{10, 20, 10}, {10, 10, 0}};
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        for (int i = 0; i < (side == kSideLayout ? 3 : 2); ++i)
        {
            const std::string name = "C" + std::to_string(i + 1);
            engine.circuit.Device(side, "C", name, {"a", "b"});
            engine.Param(side, name, kParamValue, "C", values[side][i]);
        }
    }
    engine.Build();
    // All five capacitors share a type and no iteration has run, so they are together in the first
    // element class.
    ClassRec* cls = gElementClasses->first;
    cls->flags = DONE | BAD;
    gListFragmentedElementClass(kElementClasses, cls, 2);
    std::vector<std::string> lines = gRecordedLines(engine.Output(), kMaskListFragmented);
    // Three heading lines, five members, and for each of the two groups a closing line and a blank
    // one: 12 lines.
    ASSERT_EQ(lines.size(), 3u + 5u + 2u * 2u);
    EXPECT_EQ(lines[0], "layout.sp: 3 elements");
    EXPECT_EQ(lines[1], "schematic.sp: 2 elements");
    // Value 10 first, in member order (schematic C2, C1, layout C3, C1), then value 20.
    EXPECT_EQ(lines[3].substr(0, 30), "2.1.1:  schematic.sp  C2      ");
    EXPECT_EQ(lines[4].substr(0, 30), "2.1.2:  schematic.sp  C1      ");
    EXPECT_EQ(lines[5].substr(0, 30), "2.1.1:  layout.sp     C3      ");
    EXPECT_EQ(lines[6].substr(0, 30), "2.1.2:  layout.sp     C1      ");
    EXPECT_EQ(lines[7], "     ***** (layout.sp: 2; schematic.sp: 2) *****");
    // Only the layout has a capacitor of value 20, so the second group has one member and its
    // closing line counts 0 for the schematic.
    EXPECT_EQ(lines[9].substr(0, 30), "2.2.1:  layout.sp     C2      ");
    EXPECT_EQ(lines[10], "     ***** (layout.sp: 1; schematic.sp: 0) *****");
}

TEST(ClassListingsTest, SinglePinNodesOfOneSide)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    engine.circuit.Device(kSideSchematic, "R", "R1", {"a", "c"});
    engine.circuit.Device(kSideSchematic, "R", "R2", {"c", "d"});
    engine.Build();
    // The run file selects the side. In the schematic c joins R1 and R2 and so has two pins, while
    // a and d have one each; the layout's b also has one but must not appear.
    gListSinglePinNodes(gRunFiles[kRunFileSchematic]);
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskScreenDetails | kMaskFileDetails),
              (std::vector<std::string>{"d", "a"}));
}

TEST(NodeConnectionsTest, PinKindsAreCountedAndSortedWithoutCase)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Define("|| d r A B ;");
    engine.circuit.Device(kSideLayout, "R", "R1", {"n", "b"});
    engine.circuit.Device(kSideLayout, "MN", "M1", {"d", "n", "s", "s"});
    engine.circuit.Device(kSideLayout, "MN", "M2", {"d", "n", "s", "s"});
    engine.Build();
    NodeRec* n = gFindNodeByName("n", kSideLayout);
    // Node n is the gate of M1 and M2 and one end of R1, so three pins fold into two kinds, with
    // counts 2 and 1.
    PinKindRec* kinds = gCollectPinKinds(n);
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(std::string(kinds->text), "MN_G");
    EXPECT_EQ(kinds->number, 2);
    ASSERT_NE(kinds->next, nullptr);
    EXPECT_EQ(std::string(kinds->next->text), "R_A/B");
    EXPECT_EQ(kinds->next->number, 1);
    EXPECT_EQ(kinds->next->next, nullptr);
    // The caller owns the collected list and frees it, after the last look at its texts.
    gFreeNameNumberList(kinds);
}

TEST(NodeConnectionsTest, PositionsAndAnEmptyNode)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"n", "b"});
    engine.Build();
    NodeRec* n = gFindNodeByName("n", kSideLayout);
    // A last number of 0 shortens the position to 3.2, and a first number of 0 drops the position
    // altogether, even with 2 and 5 given. Both forms are padded to eight characters, so the file
    // names line up.
    gReportNodeConnections(n, 3, 2, 0, kMaskListAutomorphic);
    gReportNodeConnections(n, 3, 2, 5, kMaskListAutomorphic);
    gReportNodeConnections(n, 0, 2, 5, kMaskListAutomorphic);
    // Created directly after Build, this node has no pins, so its line ends after the words
    // connected to.
    NodeRec* lonely = gCreateNode("lonely", kSideLayout);
    gReportNodeConnections(lonely, 1, 1, 0, kMaskListAutomorphic);
    EXPECT_EQ(
        gRecordedLines(engine.Output(), kMaskListAutomorphic),
        (std::vector<std::string>{"3.2:    layout.sp     n                     connected to     1 R_A/B   ",
                                  "3.2.5:  layout.sp     n                     connected to     1 R_A/B   ",
                                  "layout.sp     n                     connected to     1 R_A/B   ",
                                  "1.1:    layout.sp     lonely                connected to "}));
}

TEST(NodeConnectionsTest, ListItemProbesTheNetWithTheCellOrTheFileTitle)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"n", "b"});
    engine.circuit.Device(kSideSchematic, "R", "R1", {"n", "b"});
    engine.Build();
    // The context taken from a path loses the folder and the last extension only, so
    // dir/chip.top.sp gives chip.top. Path and cell name must be set before the list items are
    // created from them.
    gRunFiles[kRunFileLayout].path = "dir/chip.top.sp";
    gRunFiles[kRunFileSchematic].cellName = "TOP";
    const TListItemPtr layout = gCreateNodeListItem(gFindNodeByName("n", kSideLayout));
    EXPECT_EQ(layout->probe.target, ProbeTargetLayout);
    EXPECT_EQ(layout->probe.kind, ProbeNet);
    EXPECT_EQ(layout->probe.context.Stored(), "chip.top");
    EXPECT_EQ(layout->probe.name.Stored(), "n");
    const TListItemPtr schematic = gCreateNodeListItem(gFindNodeByName("n", kSideSchematic));
    EXPECT_EQ(schematic->probe.target, ProbeTargetSchematic);
    EXPECT_EQ(schematic->probe.context.Stored(), "TOP");
}

} // namespace
