// Refinement: splits of one class (the matched-pair shortcut, the one-signature replacement,
// a real split with its classification and queueing), the order of the work lists, the
// random magics of a step, the signatures, the progress lines of the iteration and their
// arithmetic. Each behaviour is checked on the record walk and inside a refinement session.
#include "engine/Refinement.h"
#include "context/Output.h"
#include "engine/Classification.h"
#include "engine/Iteration.h"
#include "engine/RefinementSession.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "platform/Random.h"
#include "support/EngineCircuits.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The members of a class in order, as "L:name"/"S:name".
std::vector<std::string> gMembers(const ClassRec* cls, int kind)
{
    std::vector<std::string> names;
    if (kind == kElementClasses)
    {
        for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
            names.push_back(std::string(gElementSide(e) == kSideLayout ? "L:" : "S:") + e->name);
    }
    else
    {
        for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
            names.push_back(std::string(gNodeSide(n) == kSideLayout ? "L:" : "S:") + n->name);
    }
    return names;
}

std::vector<const ClassRec*> gWorkClasses(int kind)
{
    std::vector<const ClassRec*> classes;
    for (const WorkListRec* entry = gWorkList(kind); entry != nullptr; entry = entry->next)
        classes.push_back(entry->cls);
    return classes;
}

// Where a test's engine calls run: on the record walk or in a session.
struct TWalkCase
{
    const char* name;
    TSessionMode mode;
};

void PrintTo(const TWalkCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs the engine calls of a test on the record walk or in a session, as its case says.
class RefinementTest : public ::testing::TestWithParam<TWalkCase>
{
protected:
    RefinementTest() : m_mode(GetParam().mode) {}

    // A session for the calls that follow, when the test runs with sessions; End closes it.
    void Begin()
    {
        m_scope = std::make_unique<TRefinementScope>();
        if (GetParam().mode == TSessionMode::kAlways)
        {
            ASSERT_NE(gRefinementSession(), nullptr);
        }
    }
    void End() { m_scope.reset(); }

    TEngineScope engine;

private:
    TSessionModeGuard m_mode;
    std::unique_ptr<TRefinementScope> m_scope;
};

// Two resistors on each side between a and b, and one more from b to c on each side.
void gBuildResistors(TEngineScope& engine)
{
    gDefineDevices(engine.circuit);
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        const std::string p = side == kSideLayout ? "L" : "S";
        engine.circuit.Device(side, "R", "R" + p + "1", {"a", "b"});
        engine.circuit.Device(side, "R", "R" + p + "2", {"a", "b"});
        engine.circuit.Device(side, "R", "R" + p + "3", {"b", "c"});
    }
    engine.Build();
}

TEST_P(RefinementTest, MatchedPairWhoseMembersAgreeIsLeftAsItIs)
{
    gBuildResistors(engine);
    ClassRec* cls = gElementClasses->first;
    // Make the class a matched pair of the two a-b resistors of each side.
    cls->flags = DONE | CHAINCHECKED | HOT;
    ElementRec* l3 = gFindElementByName("RL3", kSideLayout);
    ElementRec* s3 = gFindElementByName("RS3", kSideSchematic);
    ElementRec* l1 = gFindElementByName("RL1", kSideLayout);
    ElementRec* s1 = gFindElementByName("RS1", kSideSchematic);
    gRemoveClassMember(cls, l3);
    gRemoveClassMember(cls, s3);
    gRemoveClassMember(cls, l1);
    gRemoveClassMember(cls, s1);
    ClassRec* rest = gNewClass(cls->name, 5);
    for (ElementRec* e : {l3, s3, l1, s1})
        gAddClassMember(rest, e);
    gAppendClass(kElementClasses, rest);
    const std::vector<std::string> before = gMembers(cls, kElementClasses);

    Begin();
    bool changed = false;
    gSplitClass(cls, kElementClasses, changed);
    End();
    EXPECT_FALSE(changed);
    EXPECT_EQ(gElementClasses->first, cls);
    EXPECT_EQ(cls->flags, DONE | CHAINCHECKED | HOT);
    EXPECT_EQ(gMembers(cls, kElementClasses), before);
}

TEST_P(RefinementTest, ClassWhoseMembersAllAgreeIsReplacedInReverseOrderWithoutClassification)
{
    gBuildResistors(engine);
    // Only the a-b resistors in one class: they all see the same neighbourhood.
    ClassRec* cls = gElementClasses->first;
    ElementRec* l3 = gFindElementByName("RL3", kSideLayout);
    ElementRec* s3 = gFindElementByName("RS3", kSideSchematic);
    gRemoveClassMember(cls, l3);
    gRemoveClassMember(cls, s3);
    ClassRec* other = gNewClass(cls->name, 5);
    gAddClassMember(other, l3);
    gAddClassMember(other, s3);
    gAppendClass(kElementClasses, other);
    cls->flags = SERIES | HOT;
    const std::vector<std::string> before = gMembers(cls, kElementClasses);

    Begin();
    bool changed = false;
    gSplitClass(cls, kElementClasses, changed);
    gSweepClasses(kElementClasses);
    End();
    EXPECT_FALSE(changed);
    ASSERT_EQ(gElementClasses->count, 2);
    const ClassRec* replaced = gElementClasses->first;
    EXPECT_EQ(replaced->flags, SERIES); // not classified: no DONE, no HOT
    const std::vector<std::string> reversed(before.rbegin(), before.rend());
    EXPECT_EQ(gMembers(replaced, kElementClasses), reversed);
    EXPECT_EQ(gElementClasses->last, other);
    EXPECT_EQ(gNodeWorkList, nullptr); // nothing was queued
}

TEST_P(RefinementTest, SplitClassifiesTheNewClassesAndQueuesTheirNeighbours)
{
    gBuildResistors(engine);
    // Every node its own class with its own magic, so the resistors differ by their nodes.
    ClassRec* root = gNodeClasses->first;
    ClassRec* made[3];
    for (int i = 0; i < 3; ++i)
    {
        made[i] = gNewClass(root->name, 1000 * (i + 1));
        for (NetlistSide side : {kSideLayout, kSideSchematic})
        {
            NodeRec* n = gFindNodeByName(i == 0 ? "a" : i == 1 ? "b" : "c", side);
            gRemoveClassMember(root, n);
            gAddClassMember(made[i], n);
        }
        gAppendClass(kNodeClasses, made[i]);
    }
    gMarkClassEmptied(kNodeClasses, root);
    gSweepClasses(kNodeClasses);
    ClassRec* cls = gElementClasses->first;
    const std::vector<std::string> before = gMembers(cls, kElementClasses);
    ASSERT_EQ(before.front(), "S:RS3");

    Begin();
    bool changed = false;
    gSplitClass(cls, kElementClasses, changed);
    gSweepClasses(kElementClasses);
    End();
    EXPECT_TRUE(changed);
    ASSERT_EQ(gElementClasses->count, 2);
    // First appearance: RS3 (b-c) comes first in the old order.
    const ClassRec* first = gElementClasses->first;
    const ClassRec* second = first->next;
    EXPECT_EQ(gMembers(first, kElementClasses), (std::vector<std::string>{"L:RL3", "S:RS3"}));
    EXPECT_EQ(gMembers(second, kElementClasses),
              (std::vector<std::string>{"L:RL1", "L:RL2", "S:RS1", "S:RS2"}));
    EXPECT_EQ(first->flags, DONE);
    EXPECT_EQ(second->flags, 0);
    // The pair queues b then c; the open class finds b and c HOT and queues a.
    EXPECT_EQ(gWorkClasses(kNodeClasses), (std::vector<const ClassRec*>{made[0], made[2], made[1]}));
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

TEST_P(RefinementTest, NodeWorkListGoesFirstAndTheElementListWaits)
{
    gBuildResistors(engine);
    gQueueClass(kElementClasses, gElementClasses->first);
    gQueueClass(kNodeClasses, gNodeClasses->first);
    Begin();
    bool changed = false;
    gRefineStep(changed);
    EXPECT_EQ(gNodeWorkList, nullptr);
    EXPECT_EQ(gWorkClasses(kElementClasses).size(), 1u);
    End();
}

TEST_P(RefinementTest, StepGivesEveryClassOfTheOtherKindTwoDrawsInListOrder)
{
    gBuildResistors(engine);
    ClassRec* extra = gNewClass(gElementClasses->first->name, 1);
    gAppendClass(kElementClasses, extra);
    gQueueClass(kNodeClasses, gNodeClasses->first);
    const std::uint32_t start = gRandState();
    Begin();
    bool changed = false;
    gRefineStep(changed);
    End();
    std::uint32_t state = start;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        EXPECT_EQ(static_cast<std::uint32_t>(cls->magic), gRand32ValueFrom(state));
        EXPECT_EQ(cls->magic & 0x80008000, 0);
        state = gRandAdvance(state, 2);
    }
    EXPECT_EQ(gRandState(), state);
}

TEST_P(RefinementTest, BothWorkListsEmptyMakesAStepDoNothing)
{
    gBuildResistors(engine);
    const std::uint32_t start = gRandState();
    Begin();
    bool changed = true;
    gRefineStep(changed);
    End();
    EXPECT_FALSE(changed);
    EXPECT_EQ(gRandState(), start);
}

TEST_P(RefinementTest, IterationLeavesNoWorkAndNoHotClass)
{
    gBuildResistors(engine);
    gBeginIteration();
    gIterateUntilStable();
    EXPECT_EQ(gElementWorkList, nullptr);
    EXPECT_EQ(gNodeWorkList, nullptr);
    for (int kind : {kElementClasses, kNodeClasses})
    {
        for (const ClassRec* cls = gClassList(kind)->first; cls != nullptr; cls = cls->next)
            EXPECT_FALSE(gIsClassHot(cls));
    }
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(RecordWalkAndSession, RefinementTest,
                         ::testing::Values(TWalkCase{"RecordWalk", TSessionMode::kNever},
                                           TWalkCase{"Session", TSessionMode::kAlways}),
                         ::testing::PrintToStringParamName());

TEST(SignatureTest, InterchangeableTerminalsSwappedGiveTheSameSignature)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "MN", "M1", {"d", "g", "s", "b"});
    engine.circuit.Device(kSideLayout, "MN", "M2", {"s", "g", "d", "b"});
    engine.Build();
    // Three node classes with their own magics: d and s together, g, b.
    ClassRec* root = gNodeClasses->first;
    for (const char* name : {"g", "b"})
    {
        ClassRec* cls = gNewClass(root->name, gRandomMagic());
        NodeRec* n = gFindNodeByName(name, kSideLayout);
        gRemoveClassMember(root, n);
        gAddClassMember(cls, n);
        gAppendClass(kNodeClasses, cls);
    }
    EXPECT_EQ(gComputeMagicNumber(gFindElementByName("M1", kSideLayout)),
              gComputeMagicNumber(gFindElementByName("M2", kSideLayout)));
    // A BAD node class is left out of the sum.
    ElementRec* m1 = gFindElementByName("M1", kSideLayout);
    const std::int32_t before = gComputeMagicNumber(m1);
    gSetClassBad(gFindNodeByName("b", kSideLayout)->cls, true);
    EXPECT_EQ(static_cast<std::uint32_t>(gComputeMagicNumber(m1)),
              static_cast<std::uint32_t>(before) -
                  static_cast<std::uint32_t>(m1->terminals[3].code ^
                                             gFindNodeByName("b", kSideLayout)->cls->magic));
    // A null element draws a random magic.
    const std::uint32_t state = gRandState();
    EXPECT_EQ(static_cast<std::uint32_t>(gComputeMagicNumber(nullptr)), gRand32ValueFrom(state));
}

TEST(SignatureTest, UnboundTerminalIsAFatalErrorNamingTheElement)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Device(kSideSchematic, "R", "R9", {"a", "b"});
    engine.Build();
    ElementRec* e = gFindElementByName("R9", kSideSchematic);
    e->terminals[1].node = nullptr;
    EXPECT_THROW(gComputeMagicNumber(e), std::runtime_error);
    EXPECT_EQ(engine.Output().Texts(TDelivery::kError),
              (std::vector<std::string>{"schematic.sp: Illegal node at terminal position 1 of element R9"}));
    e->terminals[1].node = gFindNodeByName("b", kSideSchematic); // so that the model frees soundly
}

TEST(SignatureTest, UnboundTerminalStopsTheIterationInsideASessionToo)
{
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    engine.circuit.Device(kSideSchematic, "R", "R1", {"a", "b"});
    engine.Build();
    ElementRec* e = gFindElementByName("R1", kSideLayout);
    NodeRec* b = e->terminals[1].node;
    e->terminals[1].node = nullptr;
    gBeginIteration();
    EXPECT_THROW(gIterateUntilStable(), std::runtime_error);
    EXPECT_EQ(engine.Output().Texts(TDelivery::kError).size(), 1u);
    e->terminals[1].node = b;
    // The split that met the unbound terminal moved no member: every class is whole.
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
    std::int32_t members = 0;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
        members += cls->memberCount;
    EXPECT_EQ(members, 2);
}

// Progress lines of the iteration: the arithmetic and what is written.
struct ProgressCase
{
    const char* name;
    int granularity;
    int elements; // gElementCount
    int nodes;    // gNodeCount
    std::vector<std::string> lines;
};

// Tests and failure messages name a case by its name.
void PrintTo(const ProgressCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProgressTest : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(ProgressTest, WritesALinePerStepReached)
{
    const ProgressCase& c = GetParam();
    TEngineScope engine;
    gDefineDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    engine.Build(); // 1 element class and 1 node class
    gEngineOptions.granularity = c.granularity;
    gElementCount = c.elements;
    gNodeCount = c.nodes;
    gReportIterationProgress();
    EXPECT_EQ(gRecordedLines(engine.Output(), kMaskRunLog), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Iteration, ProgressTest,
                         ::testing::Values(
                             // 2 classes over (3 + 8) / 2 = 5: 40 %.
                             ProgressCase{"FortyPercentInFives",
                                          5,
                                          3,
                                          8,
                                          {"  5% done.", " 10% done.", " 15% done.", " 20% done.",
                                           " 25% done.", " 30% done.", " 35% done.", " 40% done."}},
                             ProgressCase{"GranularityZeroWritesNothing", 0, 3, 8, {}},
                             ProgressCase{"NegativeGranularityWritesNothing", -5, 3, 8, {}},
                             // No nodes and no elements counted: nothing to divide by, no progress.
                             ProgressCase{"NothingCountedWritesNothing", 5, 0, 0, {}},
                             // Far more classes than half the records: kept at 100 %.
                             ProgressCase{"KeptAtOneHundred", 50, 1, 1, {" 50% done.", "100% done."}}),
                         ::testing::PrintToStringParamName());

TEST(ProgressTest, PercentOfItemsNeverDividesByZero)
{
    EXPECT_EQ(gProgressPercent(5, 0), 0);
    EXPECT_EQ(gProgressPercent(0, 0), 0);
    EXPECT_EQ(gProgressPercent(5, -3), 0);
    EXPECT_EQ(gProgressPercent(1, 3), 33);
    EXPECT_EQ(gProgressPercent(7, 3), 100);
    EXPECT_EQ(gProgressPercent(-1, 3), 0);
}

TEST(ProgressTest, SplitsWithNoProgressCountKeepTheBarAtZero)
{
    TEngineScope engine;
    TRecordingUiScope ui;
    gRunMode = kRunModeInteractive;
    gDefineDevices(engine.circuit);
    gAddInverterChain(engine, kSideLayout, 3, "L");
    gAddInverterChain(engine, kSideSchematic, 3, "S");
    engine.Build();
    gProgressCount = 0; // nothing was counted while loading
    gEngineOptions.granularity = 0;
    gBeginIteration();
    gIterateUntilStable();
    ASSERT_FALSE(ui.currentBar.empty());
    for (int position : ui.currentBar)
        EXPECT_EQ(position, 0);
    gClassifyAllClasses();
    EXPECT_TRUE(gAllClassesPerfect(kElementClasses));
    EXPECT_TRUE(gAllClassesPerfect(kNodeClasses));
}

} // namespace
