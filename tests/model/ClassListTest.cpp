// Class lists: linking and sweeping with the list's first and last
// pointers, work lists and HOT, member unlinking and its internal errors, flags and derived
// states, and the class-name index after splits and sweeps.
#include "model/ClassList.h"

#include "context/Output.h"
#include "context/OutputServices.h"
#include "model/ElementDefs.h"
#include "strings/Translate.h"
#include "support/ModelBuilders.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

const std::vector<std::string> kSound{};

// The text of the internal error whose first line is the given one.
std::string gInternal(const std::string& line)
{
    return line + "\n" + gTranslateU(kTextProgramFault).GetRaw();
}

// The names and magics of a kind's classes in list order, as "name:magic".
std::vector<std::string> gListed(int kind)
{
    std::vector<std::string> listed;
    const ClassListRec* list = gClassList(kind);
    for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
        listed.push_back(std::string(gClassName(cls) ? gClassName(cls) : "-") + ":" +
                         std::to_string(cls->magic));
    return listed;
}

// A temporary list of new classes sharing the name of cls, with the given magics.
ClassListRec* gSplitOff(const ClassRec* cls, std::initializer_list<std::int32_t> magics)
{
    ClassListRec* temporary = gNewClassList();
    for (std::int32_t magic : magics)
    {
        ClassRec* made = gNewClass(cls->name, magic);
        if (temporary->last)
            temporary->last->next = made;
        else
            temporary->first = made;
        temporary->last = made;
        ++temporary->count;
    }
    return temporary;
}

void gLink(int kind, ClassListRec* temporary)
{
    gLinkNewClasses(kind, temporary);
    gFreeClassListHead(temporary);
}

// Three element classes A, B, C made from definitions, in this order.
struct TThreeClasses
{
    TThreeClasses()
    {
        for (const char* name : {"A", "B", "C"})
            classes.push_back(gGetOrCreateElementClass(gCreateElementDefinition(name, false)));
    }
    std::vector<ClassRec*> classes;
};

} // namespace

TEST(ClassListTest, LinkingNewClassesPutsThemInFrontInTheirOrder)
{
    TModelScope model;
    TThreeClasses three;
    ClassRec* a = three.classes[0];
    gLink(kElementClasses, gNewClassList()); // empty: nothing changes
    EXPECT_EQ(gElementClasses->count, 3);
    gLink(kElementClasses, gSplitOff(a, {10, 20}));
    EXPECT_EQ(gListed(kElementClasses), (std::vector<std::string>{"A:10", "A:20", "A:65", "B:66", "C:67"}));
    EXPECT_EQ(gElementClasses->count, 5);
    EXPECT_EQ(gClassListTail(kElementClasses), three.classes[2]);
    EXPECT_EQ(gCheckModel(), kSound);
}

TEST(ClassListTest, SweepFreesEmptiedClassesAndMendsBothEnds)
{
    const struct
    {
        const char* what;
        std::vector<int> emptied; // indexes of A, B, C
        std::vector<std::string> left;
    } cases[] = {
        {"first", {0}, {"B:66", "C:67"}},
        {"last", {2}, {"A:65", "B:66"}},
        {"middle", {1}, {"A:65", "C:67"}},
        {"all", {0, 1, 2}, {}},
    };
    for (const auto& c : cases)
    {
        TModelScope model;
        TThreeClasses three;
        for (ClassRec* cls : three.classes)
            gSetClassHot(cls, true);
        for (int i : c.emptied)
            gSetClassEmptied(three.classes[i], true);
        gSweepEmptiedClasses(kElementClasses);
        EXPECT_EQ(gListed(kElementClasses), c.left) << c.what;
        EXPECT_EQ(gElementClasses->count, static_cast<std::int32_t>(c.left.size())) << c.what;
        for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
            EXPECT_FALSE(gIsClassHot(cls)) << c.what;
        EXPECT_EQ(gCheckModel(), kSound) << c.what;
        // The list still takes appends at its tail.
        gAppendClass(kElementClasses, gNewClass(nullptr, 1));
        EXPECT_EQ(gListed(kElementClasses).back(), "-:1") << c.what;
        EXPECT_EQ(gCheckModel(), kSound) << c.what;
    }
}

TEST(ClassListTest, SweepFreesMembersStillOnAnEmptiedClass)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Define("|| d C A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"}).Device(kSideLayout, "C", "C1", {"a", "b"});
    circuit.Build();
    ClassRec* resistors = circuit.Element(kSideLayout, "R1")->cls;
    // Unbind the resistor so that no pin is left pointing at it.
    gRemoveElementPin(circuit.Element(kSideLayout, "R1"), 0);
    gRemoveElementPin(circuit.Element(kSideLayout, "R1"), 1);
    gElementCount = 2;
    gSetClassEmptied(resistors, true);
    gSweepEmptiedClasses(kElementClasses);
    EXPECT_EQ(gElementCount, 1);
    EXPECT_EQ(gFindElementByName("R1", kSideLayout), nullptr);
    EXPECT_EQ(gListed(kElementClasses), (std::vector<std::string>{"C:67"}));
    EXPECT_EQ(gCheckModel(), kSound);
}

TEST(ClassListTest, SweepingTheRootNodeClassForgetsIt)
{
    TModelScope model;
    gSetClassEmptied(gRootNodeClass, true);
    gSweepEmptiedClasses(kNodeClasses);
    EXPECT_EQ(gRootNodeClass, nullptr);
    EXPECT_EQ(gNodeClasses->count, 0);
    TRecordingOutputScope output;
    EXPECT_THROW(gCreateNode("late", kSideLayout), TInternalError);
    EXPECT_EQ(output.Texts(TDelivery::kError),
              (std::vector<std::string>{gInternal("Internal Error: Corrupted Database")}));
}

TEST(ClassListTest, WorkListsQueueEachClassOnceAndNeverABadOne)
{
    TModelScope model;
    TThreeClasses three;
    ClassRec* a = three.classes[0];
    ClassRec* b = three.classes[1];
    ClassRec* c = three.classes[2];
    gQueueClass(kElementClasses, a);
    gQueueClass(kElementClasses, b);
    gQueueClass(kElementClasses, a); // HOT: not again
    gSetClassBad(c, true);
    EXPECT_TRUE(gClassMismatchFound);
    gQueueClass(kElementClasses, c); // BAD: never
    ASSERT_NE(gElementWorkList, nullptr);
    EXPECT_EQ(gElementWorkList->cls, b); // pushed at the front
    EXPECT_EQ(gElementWorkList->next->cls, a);
    EXPECT_EQ(gElementWorkList->next->next, nullptr);
    EXPECT_TRUE(gIsClassHot(a));
    EXPECT_FALSE(gIsClassHot(c));
    EXPECT_EQ(gNodeWorkList, nullptr);

    gQueueClass(kNodeClasses, gRootNodeClass);
    gSetClassEmptied(a, true);
    gFreeWorkLists();
    EXPECT_EQ(gElementWorkList, nullptr);
    EXPECT_EQ(gNodeWorkList, nullptr);
    EXPECT_FALSE(gIsClassHot(a)); // also on an EMPTIED class
    EXPECT_FALSE(gIsClassHot(b));
    EXPECT_FALSE(gIsClassHot(gRootNodeClass));
    EXPECT_EQ(gClassRecordStats.workEntriesReleased, gClassRecordStats.workEntriesAllocated);
}

TEST(ClassListTest, UnlinkingChecksThatTheMemberBelongs)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Define("|| d C A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"})
        .Device(kSideLayout, "R", "R2", {"a", "b"})
        .Device(kSideLayout, "C", "C1", {"a", "b"});
    circuit.Build();
    ElementRec* r1 = circuit.Element(kSideLayout, "R1");
    ElementRec* r2 = circuit.Element(kSideLayout, "R2");
    ElementRec* c1 = circuit.Element(kSideLayout, "C1");
    ClassRec* resistors = r1->cls;
    ASSERT_EQ(gFirstElement(resistors), r2); // pushed at the head

    TRecordingOutputScope output;
    EXPECT_THROW(gUnlinkFromClass(resistors, nullptr, c1), TInternalError);
    EXPECT_THROW(gUnlinkFromClass(resistors, nullptr, r1), TInternalError); // not the first
    EXPECT_THROW(gUnlinkFromClass(resistors, c1, r1), TInternalError);
    EXPECT_EQ(output.Texts(TDelivery::kError),
              (std::vector<std::string>{gInternal("Internal error #57"), gInternal("Internal error #57"),
                                        gInternal("Internal error #56")}));
    EXPECT_EQ(resistors->memberCount, 2);

    EXPECT_EQ(gUnlinkFromClass(resistors, r2, r1), r1);
    EXPECT_EQ(resistors->memberCount, 1);
    EXPECT_EQ(r1->cls, resistors); // keeps its class pointer
    EXPECT_EQ(gRemoveClassMember(resistors, r1), nullptr);
    gAddClassMember(resistors, r1);
    EXPECT_EQ(gRemoveClassMember(resistors, r2), r2);
    gAddClassMember(resistors, r2);
    EXPECT_EQ(gCheckModel(), kSound);
}

TEST(ClassListTest, FlagsAndDerivedStates)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"}).Device(kSideSchematic, "R", "R1", {"a", "b"});
    circuit.Device(kSideSchematic, "R", "R2", {"a", "c"});
    circuit.Build();
    ClassRec* resistors = circuit.Element(kSideLayout, "R1")->cls;
    std::int32_t layout = 0;
    std::int32_t schematic = 0;
    gCountClassSides(resistors, layout, schematic);
    EXPECT_EQ(layout, 1);
    EXPECT_EQ(schematic, 2);
    gCountClassSides(gRootNodeClass, layout, schematic);
    EXPECT_EQ(layout, 2);
    EXPECT_EQ(schematic, 3);

    EXPECT_FALSE(gAllClassesPerfect(kElementClasses));
    gSetClassDone(resistors, true);
    EXPECT_TRUE(gAllClassesPerfect(kElementClasses));
    EXPECT_EQ(gCountPerfectClasses(kElementClasses), 1);
    gSetClassSwizzled(resistors, true);
    EXPECT_TRUE(gSwizzleFound);
    EXPECT_EQ(gCountPerfectClasses(kElementClasses), 0);
    gSetClassSwizzled(resistors, false);
    gSetClassSeries(resistors, true);
    gSetClassChainChecked(resistors, true);
    EXPECT_EQ(resistors->flags, DONE | SERIES | CHAINCHECKED);
    EXPECT_EQ(gCountPerfectClasses(kElementClasses), 1);
    gResetClassResultFlags();
    EXPECT_FALSE(gSwizzleFound);
}

TEST(ClassListTest, MissingClassListIsACorruptedDatabase)
{
    TModelScope model;
    TRecordingOutputScope output;
    EXPECT_THROW(gClassListTail(kElementClasses), TInternalError);
    EXPECT_EQ(output.Texts(TDelivery::kError),
              (std::vector<std::string>{gInternal("Internal Error: Corrupted Database")}));
    EXPECT_EQ(gClassListTail(kNodeClasses), gRootNodeClass);
}

// NOTE: split classes are linked in front of the old ones and share their name; a lookup by
// name must find the first of them in list order, as a walk from the first class would,
// also once the class the index named has been swept away.
TEST(ClassListTest, ClassLookupAfterRefinementFindsTheFirstClassInListOrder)
{
    TModelScope model;
    TThreeClasses three;
    ElementDefRec* bDef = gFindElementDefinition(CStringU("B"));
    ClassRec* b = three.classes[1];
    EXPECT_EQ(gGetOrCreateElementClass(bDef), b);

    ClassListRec* split = gSplitOff(b, {100, 200});
    ClassRec* firstSplit = split->first;
    ClassRec* secondSplit = split->last;
    gLink(kElementClasses, split);
    EXPECT_EQ(gGetOrCreateElementClass(bDef), firstSplit);
    EXPECT_TRUE(gClassNameIndexAgreesWithList());

    gSetClassEmptied(b, true);
    gSetClassEmptied(firstSplit, true);
    gSweepEmptiedClasses(kElementClasses);
    EXPECT_EQ(gFindClassByName("b", gElementClasses), secondSplit);
    EXPECT_EQ(gGetOrCreateElementClass(bDef), secondSplit);

    // A list changed behind the index's back is walked again.
    gElementClasses->first = gElementClasses->first->next; // drops "B:200" from view
    EXPECT_EQ(gFindClassByName("B", gElementClasses), nullptr);
    EXPECT_TRUE(gClassNameIndexAgreesWithList());
    gElementClasses->first = secondSplit;
    EXPECT_EQ(gFindClassByName("B", gElementClasses), secondSplit);
    EXPECT_EQ(gCheckModel(), kSound);

    // Other lists are walked.
    EXPECT_EQ(gFindClassByName("cga", gNodeClasses), gRootNodeClass);
    EXPECT_EQ(gFindClassByName("X", gNodeClasses), nullptr);
    EXPECT_EQ(gFindClassByName(nullptr, gNodeClasses), nullptr);
}

// NOTE: a pass may take a class off the list by hand and then append or link classes through
// the class-list functions; the index must not take the hand-made change as seen and keep
// naming the class that left the list.
TEST(ClassListTest, ClassLookupAfterAHandMadeUnlinkAndAnAppendFindsOnlyListedClasses)
{
    TModelScope model;
    TThreeClasses three;
    ClassRec* b = three.classes[1];
    ClassListRec* split = gSplitOff(b, {100, 200});
    ClassRec* firstSplit = split->first;
    ClassRec* secondSplit = split->last;
    gLink(kElementClasses, split);
    ASSERT_EQ(gFindClassByName("B", gElementClasses), firstSplit);

    // Unlinked by hand, without the class-list functions.
    gElementClasses->first = firstSplit->next;
    --gElementClasses->count;
    firstSplit->next = nullptr;
    gAppendClass(kElementClasses, gNewClass(nullptr, 1));
    EXPECT_EQ(gFindClassByName("B", gElementClasses), secondSplit);
    EXPECT_TRUE(gClassNameIndexAgreesWithList());

    // The same after a link in front and after a sweep.
    gElementClasses->first = secondSplit->next;
    --gElementClasses->count;
    secondSplit->next = nullptr;
    gLink(kElementClasses, gSplitOff(three.classes[0], {300}));
    EXPECT_EQ(gFindClassByName("B", gElementClasses), b);
    ClassRec* c = three.classes[2];
    ClassRec* beforeC = b;
    ASSERT_EQ(beforeC->next, c);
    beforeC->next = c->next;
    --gElementClasses->count;
    c->next = nullptr;
    gSweepEmptiedClasses(kElementClasses);
    EXPECT_EQ(gFindClassByName("C", gElementClasses), nullptr);
    EXPECT_TRUE(gClassNameIndexAgreesWithList());
    EXPECT_EQ(gCheckModel(), kSound);

    for (ClassRec* off : {firstSplit, secondSplit, c})
        gFreeClass(off, kElementClasses);
}

TEST(ClassListTest, ResetFreesWhatARunLeftBehind)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    circuit.Build();
    gQueueClass(kElementClasses, gElementClasses->first);
    gMessageLimit = 5;
    gMessageCount = 9;
    gReportedPercent = 40;
    gResetClassState();
    EXPECT_EQ(gElementClasses, nullptr);
    EXPECT_EQ(gNodeClasses, nullptr);
    EXPECT_EQ(gRootNodeClass, nullptr);
    EXPECT_EQ(gElementWorkList, nullptr);
    EXPECT_EQ(gMessageLimit, 1000);
    EXPECT_EQ(gMessageCount, 0);
    EXPECT_EQ(gReportedPercent, 0);
}
