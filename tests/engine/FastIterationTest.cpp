// Fast iteration: the split of the node classes by fanout and the bad-class report that
// follows it, with its summary, its question and the fanout-mismatch line.
#include "engine/BadClassReport.h"
#include "engine/FanoutSplit.h"

#include "context/Output.h"
#include "engine/ClassListings.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Resistors on both sides: a star around x on the layout (fanouts 3, 1, 1, 1), a chain on the
// schematic (fanouts 1, 2, 2, 1). Every fanout class comes out unbalanced.
void gBuildStarAgainstChain(TEngineScope& engine)
{
    gDefineDevices(engine.circuit);
    // Node x meets all three resistors, so its fanout is 3 and that of a, b and c is 1. In the
    // schematic chain b and c each join two resistors. No fanout has as many nodes on one side as
    // on the other: 3 against 2 for fanout 1, 0 against 2 for fanout 2, 1 against 0 for fanout 3.
    engine.circuit.Device(kSideLayout, "R", "R1", {"x", "a"});
    engine.circuit.Device(kSideLayout, "R", "R2", {"x", "b"});
    engine.circuit.Device(kSideLayout, "R", "R3", {"x", "c"});
    engine.circuit.Device(kSideSchematic, "R", "R1", {"a", "b"});
    engine.circuit.Device(kSideSchematic, "R", "R2", {"b", "c"});
    engine.circuit.Device(kSideSchematic, "R", "R3", {"c", "d"});
    engine.Build();
}

// Walks the class's own member list, so the result shows the order as well as the membership. The
// side prefix keeps apart nodes that both netlists name alike: node a gives L:a and S:a. A class
// without members gives an empty vector.
std::vector<std::string> gNodeNames(ClassRec* cls)
{
    std::vector<std::string> names;
    for (NodeRec* node = gFirstNode(cls); node != nullptr; node = node->next)
        names.push_back(std::string(gNodeSide(node) == kSideLayout ? "L:" : "S:") + node->name);
    return names;
}

// The three resistors form a ring on each side, so each of the six nodes meets two pins and the
// root class holds the single fanout 2. The split then has nothing to separate, yet it still moves
// the members to a new class.
TEST(FastIterationTest, ClassOfOneFanoutIsReplacedByOneUnclassifiedClass)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        engine.circuit.Device(side, "R", "R1", {"a", "b"});
        engine.circuit.Device(side, "R", "R2", {"b", "c"});
        engine.circuit.Device(side, "R", "R3", {"c", "a"});
    }
    engine.Build();
    ClassRec* root = gNodeClasses->first;
    // The names must be taken before the split, which leaves root without members.
    const std::vector<std::string> before = gNodeNames(root);
    bool changed = false;
    gSplitNodeClassByFanout(root, changed);
    // Replacing the class does not count as a change, because the nodes are still together in one
    // class.
    EXPECT_FALSE(changed);
    EXPECT_TRUE(gIsClassEmptied(root));
    ClassRec* made = gNodeClasses->first;
    // The made class stands at the head of the list and carries the common fanout, 2, as its
    // magic.
    EXPECT_EQ(made->magic, 2);
    EXPECT_EQ(made->flags, 0);
    EXPECT_EQ(gClassName(made), std::string("CGA"));
    // The members come out in the reverse of their old order, so a caller must not rely on the
    // member order surviving this split.
    EXPECT_EQ(gNodeNames(made), std::vector<std::string>(before.rbegin(), before.rend()));
    EXPECT_EQ(gElementWorkList, nullptr); // not classified: nothing queued
    gSweepEmptiedClasses(kNodeClasses);
    // The count is taken after the sweep, when the emptied root no longer stands beside its
    // replacement.
    EXPECT_EQ(gNodeClasses->count, 1);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

TEST(FastIterationTest, ClassesOfEachFanoutComeInOrderOfFirstAppearanceAndAreClassified)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterChain(engine, kSideLayout, 3, "L");
    gAddInverterChain(engine, kSideSchematic, 3, "S");
    engine.Build();
    // The order of first appearance follows the root class's member order.
    std::vector<std::int32_t> fanouts;
    // The expected order has to be gathered while the root class still holds all the nodes. The
    // linear search adds a fanout only when it is first met, so members of fanouts 1, 2, 1, 3
    // would give 1, 2, 3 without any sorting.
    for (NodeRec* node = gFirstNode(gNodeClasses->first); node != nullptr; node = node->next)
    {
        if (std::find(fanouts.begin(), fanouts.end(), gNodePinCount(node)) == fanouts.end())
            fanouts.push_back(gNodePinCount(node));
    }
    gSplitNodeClassesByFanout();
    std::vector<std::int32_t> magics;
    for (ClassRec* cls = gNodeClasses->first; cls != nullptr; cls = cls->next)
    {
        magics.push_back(cls->magic);
        for (NodeRec* node = gFirstNode(cls); node != nullptr; node = node->next)
            EXPECT_EQ(gNodePinCount(node), cls->magic) << node->name;
        EXPECT_FALSE(gIsClassBad(cls)) << cls->magic; // equal chains: every class balanced
    }
    // No sweep is called in this test, so the comparison also shows that the split leaves no
    // emptied root on the list: its magic would be one entry too many.
    EXPECT_EQ(magics, fanouts);
    EXPECT_NE(gElementWorkList, nullptr); // the classification queued the element classes
    EXPECT_FALSE(gClassMismatchFound);
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

TEST(FastIterationTest, BadNodeClassesAreReportedWithTheirSummaryAndTheQuestion)
{
    TEngineScope engine;
    gBuildStarAgainstChain(engine);
    gSplitNodeClassesByFanout();
    EXPECT_TRUE(gClassMismatchFound);
    int asked = 0;
    // Starts as true so that the false seen afterwards can only come from the answer of the
    // callback.
    bool goOn = true;
    gReportBadClasses(goOn,
                      [&asked]
                      {
                          ++asked;
                          return false;
                      });
    // Three classes are bad, but the question is put once for the whole report, not once per
    // class.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(goOn);

    std::vector<std::string> classLines;
    for (const std::string& line : gRecordedLines(engine.Output(), kMaskListFragmented))
    {
        // Element lines are let through as well, so that a report on an element class would show
        // up as an extra line and fail the comparison.
        if (line.rfind("Report", 0) == 0 || line.rfind("Node class", 0) == 0 || line.rfind("Element", 0) == 0)
            classLines.push_back(line);
    }
    // Members of both sides are counted together: fanout 1 has three layout and two schematic
    // nodes, fanout 2 has b and c of the schematic, fanout 3 has x of the layout.
    EXPECT_EQ(classLines, (std::vector<std::string>{"Report of bad node classes*********************",
                                                    "Node class: members = 5  fanout=1",
                                                    "Node class: members = 2  fanout=2",
                                                    "Node class: members = 1  fanout=3"}));
    // Both sides hold three resistors, yet no element class counts as perfectly matched.
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskRunLog),
              (std::vector<std::string>{
                  "", "************ SUMMARY *************", "     0 perfectly matched element class(es)",
                  "     0 perfectly matched node class(es)", "     3 fragmented node class(es)", ""}));
}

TEST(FastIterationTest, WithoutBadClassesTheReportWritesAndAsksNothing)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    gAddInverterChain(engine, kSideLayout, 2, "L");
    gAddInverterChain(engine, kSideSchematic, 2, "S");
    engine.Build();
    gSplitNodeClassesByFanout();
    // Building and splitting may already have written something, so the report is measured against
    // this count and not against zero.
    const std::size_t written = engine.Output().deliveries.size();
    // Starts as false: the report itself must set it to true when there is nothing to ask about.
    bool goOn = false;
    bool asked = false;
    gReportBadClasses(goOn,
                      [&asked]
                      {
                          asked = true;
                          return false;
                      });
    EXPECT_TRUE(goOn);
    EXPECT_FALSE(asked);
    EXPECT_EQ(engine.Output().deliveries.size(), written);
}

TEST(FastIterationTest, FanoutMismatchWarningIsWrittenAsItsOwnFlushedLine)
{
    TEngineScope engine;
    gBuildStarAgainstChain(engine);
    // The root class, given up before any split, holds nodes of three fanouts.
    ClassRec* root = gNodeClasses->first;
    gGiveUpClass(root);
    // The first member's fanout is the reference the others are held against. The eight nodes have
    // fanout 1 five times, 2 twice and 3 once, so three, six or seven nodes differ, depending on
    // which node comes first.
    const std::int32_t firstFanout = gNodePinCount(gFirstNode(root));
    int differing = 0;
    for (NodeRec* node = gFirstNode(root); node != nullptr; node = node->next)
        differing += gNodePinCount(node) != firstFanout ? 1 : 0;
    // Without a differing node the final comparison would hold with zero warnings and prove
    // nothing.
    ASSERT_GT(differing, 0);

    bool goOn = false;
    gReportBadClasses(goOn, [] { return true; });
    EXPECT_TRUE(goOn);
    // Each warning is a whole run-log line, flushed at once, ahead of its class's line: a
    // piece waiting for the next run-log line would be dropped by the class line's flush.
    int warnings = 0;
    bool isClassLineWritten = false;
    for (const TDelivery& delivery : engine.Output().deliveries)
    {
        if (delivery.text.GetRaw().rfind("Node class:", 0) == 0)
            isClassLineWritten = true;
        // The whole text is compared, not its beginning, so a warning joined to other text in one
        // delivery would not be counted.
        if (delivery.text.GetRaw() != "WARNING: Node classlist fanout mismatch:")
            continue;
        EXPECT_EQ(delivery.mask, kMaskRunLog);
        EXPECT_TRUE(delivery.flush);
        EXPECT_FALSE(isClassLineWritten);
        ++warnings;
    }
    EXPECT_EQ(warnings, differing);
}

} // namespace
