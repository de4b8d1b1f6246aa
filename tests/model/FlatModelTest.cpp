// The flat model: elements and nodes with their name tables and classes, binding, cloning,
// release, the pin arrays (two-pass fill, removal, holes, compaction, signature) and the
// classes the flat model creates.
#include "model/FlatModel.h"

#include "context/Memory.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/ModelLifetime.h"
#include "model/ParamList.h"
#include "support/ModelBuilders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{

// Compared with the list gCheckModel returns: an empty list passes, and a failing EXPECT_EQ prints
// the strings that were returned, which a plain emptiness test would not show.
const std::vector<std::string> kSound{};

// The element names of a node's pins in pin order, with their terminal indexes.
std::vector<std::string> gPinTexts(NodeRec* n)
{
    // The pins are read through gNodePinCount and gNodePinAt, not from the raw array, because that
    // can contain holes after gRemoveElementPin. The reading also settles those holes, so a test
    // that looks at pinHoles or at raw slots must do so before it calls this.
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < gNodePinCount(n); ++i)
    {
        const PinRec* pin = gNodePinAt(n, i);
        texts.push_back(std::string(pin->element->name) + "." + std::to_string(pin->terminal));
    }
    return texts;
}

// Resistors R<i> on a chain of nodes n<i>, n<i+1>, every one also on the shared node.
void gBuildLadder(TCircuitBuilder& circuit, int count)
{
    // The terminals are A=0, B=1 and C=2, so the shared node holds terminal 2 of every resistor.
    // With count 3, vdd gets R0.2, R1.2 and R2.2, while the inner node n1 gets R0.1 and R1.0.
    circuit.Define("|| d R A B C ;");
    for (int i = 0; i < count; ++i)
        circuit.Device(kSideLayout, "R", "R" + std::to_string(i),
                       {"n" + std::to_string(i), "n" + std::to_string(i + 1), "vdd"});
    circuit.Build();
}

} // namespace

TEST(FlatModelTest, TwoPassBuildFillsExactPinArraysInTerminalOrder)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d M D G S B (D=S) ;");
    // Node "0" is named for both S and B, so one element gives it two pins, and they must lie in
    // terminal order: M1.2 before M1.3.
    circuit.Device(kSideLayout, "M", "M1", {"1", "2", "0", "0"});
    circuit.Build();

    EXPECT_EQ(gNodePinCount(circuit.Node(kSideLayout, "1")), 1);
    EXPECT_EQ(gNodePinCount(circuit.Node(kSideLayout, "2")), 1);
    EXPECT_EQ(gPinTexts(circuit.Node(kSideLayout, "0")), (std::vector<std::string>{"M1.2", "M1.3"}));
    ElementRec* m1 = circuit.Element(kSideLayout, "M1");
    EXPECT_EQ(m1->terminals[0].code, m1->terminals[2].code); // D=S
    EXPECT_NE(m1->terminals[0].code, m1->terminals[1].code);
    EXPECT_EQ(gCheckModel(), kSound);
}

TEST(FlatModelTest, CreatedElementIsFiledAndCountedInItsClass)
{
    TModelScope model;
    TCircuitBuilder circuit;
    ElementDefRec* def = circuit.Define("|| d R A B ;");
    ClassRec* cls = gGetOrCreateElementClass(def);
    ElementRec* first = gCreateElement(def, cls, kSideSchematic, "R1");
    EXPECT_STREQ(first->name, "R1");
    EXPECT_EQ(first->cls, cls);
    // A new element has its terminal records at once, but they have no node until gBindTerminal
    // gives them one. The side is a flag bit, and with nothing else set the flags equal
    // kElementSchematic exactly.
    EXPECT_EQ(first->hash, 0);
    EXPECT_EQ(first->params, nullptr);
    EXPECT_EQ(first->flags, kElementSchematic);
    EXPECT_EQ(first->terminalCount, 2u);
    EXPECT_EQ(first->terminals[1].node, nullptr);
    EXPECT_EQ(gElementSide(first), kSideSchematic);

    // A duplicate name: both exist and count, the lookup keeps the first.
    ElementRec* duplicate = gCreateElement(def, cls, kSideSchematic, "r1");
    EXPECT_EQ(cls->memberCount, 2);
    // New members go to the front of the class list, so the first element is the one created last,
    // even though the name table still answers with the older one.
    EXPECT_EQ(gFirstElement(cls), duplicate);
    EXPECT_EQ(def->instanceCount, 2);
    EXPECT_EQ(gFindElementByName("R1", kSideSchematic), first);
    // The same name on the other side is that side's own.
    ElementRec* layout = gCreateElement(def, cls, kSideLayout, "R1");
    EXPECT_EQ(gFindElementByName("R1", kSideLayout), layout);
    EXPECT_EQ(gFindElementByName("R1", kSideSchematic), first);
    EXPECT_EQ(gCheckModel(), kSound);
}

// NOTE: removing the name of an element that never got it filed (a duplicate) must not
// take the name away from the element that holds it.
TEST(FlatModelTest, UnregisteringADuplicateKeepsTheNameOfTheFiledElement)
{
    TModelScope model;
    TCircuitBuilder circuit;
    ElementDefRec* def = circuit.Define("|| d R A B ;");
    ClassRec* cls = gGetOrCreateElementClass(def);
    ElementRec* first = gCreateElement(def, cls, kSideLayout, "R1");
    ElementRec* duplicate = gCreateElement(def, cls, kSideLayout, "R1");
    // The removal works on the element's pointer, so it has to come before the call that frees the
    // element. The same order is kept for the second element below.
    gRemoveClassMember(cls, duplicate);
    gUnregisterAndFreeElement(duplicate);
    EXPECT_EQ(gFindElementByName("R1", kSideLayout), first);
    gRemoveClassMember(cls, first);
    gUnregisterAndFreeElement(first);
    EXPECT_EQ(gFindElementByName("R1", kSideLayout), nullptr);
    EXPECT_EQ(gCheckModel(), kSound);
}

// A rename reuses the name's block where it can: the new name must come out whole whether
// it grows past the block, shrinks, or is cut from the element's own name.
TEST(FlatModelTest, RenamingFilesTheNewNameWhole)
{
    TModelScope model;
    TCircuitBuilder circuit;
    ElementDefRec* def = circuit.Define("|| d R A B ;");
    ClassRec* cls = gGetOrCreateElementClass(def);
    ElementRec* e = gCreateElement(def, cls, kSideLayout, "R1");
    const std::string longName = "R1_Merged_Elements" + std::string(300, 'x');
    // The name lengths run from 2 to 18, to 318 and back to 2, so the block is outgrown twice and
    // then holds far more room than the name needs. After each step the former name must find
    // nothing, or the table would keep a stale entry for a renamed element.
    const std::string renames[] = {"R1_Merged_Elements", longName, "R9"};
    std::string previous = "R1";
    for (const std::string& name : renames)
    {
        gRenameElement(e, name.c_str());
        EXPECT_EQ(std::string(e->name), name);
        EXPECT_EQ(gFindElementByName(name.c_str(), kSideLayout), e);
        EXPECT_EQ(gFindElementByName(previous.c_str(), kSideLayout), nullptr) << previous;
        previous = name;
    }
    gRenameElement(e, e->name + 1); // "9", read from the block being replaced
    EXPECT_STREQ(e->name, "9");
    EXPECT_EQ(gFindElementByName("9", kSideLayout), e);
    EXPECT_EQ(gCheckModel(), kSound);
}

TEST(FlatModelTest, BindingFollowsTheDefinitionsTerminals)
{
    TModelScope model;
    TCircuitBuilder circuit;
    ElementDefRec* def = circuit.Define("|| d D A K ;");
    ElementRec* e = gCreateElement(def, gGetOrCreateElementClass(def), kSideLayout, "D1");
    NodeRec* node = gCreateNode("a", kSideLayout);
    TerminalRec* bound = gBindTerminal(def, 1, e, node);
    // The result is the address of the element's own terminal record, not a copy, so the code and
    // node checked below are the ones the element keeps.
    ASSERT_EQ(bound, &e->terminals[1]);
    EXPECT_EQ(bound->code, gGetTerminalCode(def, 1));
    EXPECT_EQ(bound->node, node);
    EXPECT_EQ(gBindTerminal(def, 2, e, node), nullptr); // beyond the definition
    // gGetTerminalCode answers -1 for an index outside the definition. A stored code of -1 looks
    // the same to a caller, so the bind must be refused and leave the terminal's node unset,
    // although index 0 is in range.
    def->firstTerminal->code = -1;                      // no such terminal
    EXPECT_EQ(gBindTerminal(def, 0, e, node), nullptr);
    EXPECT_EQ(e->terminals[0].node, nullptr);
}

TEST(FlatModelTest, TerminalIndexesAbove32767DoNotWrap)
{
    TModelScope model;
    // The index of the last terminal, 39999, does not fit a signed 16-bit number: it would turn
    // into 39999 - 65536 = -25537. The checks below follow it through binding, the pin record and
    // the lookup.
    constexpr std::uint32_t kTerminals = 40000;
    std::string statement = "|| d BIG ";
    for (std::uint32_t i = 0; i < kTerminals; ++i)
        statement += "P" + std::to_string(i) + " ";
    statement += ";";
    ElementDefRec* def = gParseElementDefinition(CStringU(statement.c_str()), false);
    ASSERT_EQ(def->terminalCount, std::int32_t{kTerminals});
    ElementRec* e = gCreateElement(def, gGetOrCreateElementClass(def), kSideLayout, "X1");
    EXPECT_EQ(e->terminalCount, kTerminals);
    NodeRec* node = gCreateNode("far", kSideLayout);
    // No Build runs here to size the pin arrays, so the single slot that gAppendPin fills is
    // allocated by hand.
    node->pins = static_cast<PinRec*>(gMemAlloc(sizeof(PinRec)));
    // The terminal has to be bound before the lookup below: gFindPin is given only the element and
    // the index, so it can reach the node only through the terminal.
    ASSERT_NE(gBindTerminal(def, kTerminals - 1, e, node), nullptr);
    gAppendPin(node, e, kTerminals - 1);
    std::int32_t index = -1;
    const PinRec* pin = gFindPin(e, kTerminals - 1, index);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->terminal, std::int32_t{kTerminals - 1});
    EXPECT_EQ(gPinTerminal(pin), &e->terminals[kTerminals - 1]);
    EXPECT_EQ(gPinTerminal(pin)->code, gGetTerminalCode(def, kTerminals - 1));
}

TEST(FlatModelTest, LongElementAndTerminalNamesStayWhole)
{
    TModelScope model;
    // The names in each pair have the first 5000 characters or more in common and differ only in
    // the last one. A copy cut off anywhere before the end would make the two terminals, or the
    // two resistors, look alike.
    const std::string stem(5000, 'n');
    TCircuitBuilder circuit;
    const std::string statement = "|| d R " + stem + "A " + stem + "B ;";
    ElementDefRec* def = circuit.Define(statement.c_str());
    EXPECT_EQ(def->terminalCount, 2);
    EXPECT_EQ(std::string(def->firstTerminal->name), stem + "A");
    circuit.Device(kSideLayout, "R", "R" + stem + "1", {"a", "b"})
        .Device(kSideLayout, "R", "R" + stem + "2", {"a", "b"});
    circuit.Build();
    ElementRec* first = circuit.Element(kSideLayout, "R" + stem + "1");
    ElementRec* second = circuit.Element(kSideLayout, "R" + stem + "2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::string(second->name), "R" + stem + "2");
    // The lookup by code reads the collected list, so collecting must come first. A and B are in
    // no group and have separate codes, so the second code yields one whole name with no "/" in
    // it.
    gCollectAllTerminalNames();
    EXPECT_EQ(std::string(gFindTerminalNames(first->terminals[1].code)), stem + "B");
}

TEST(FlatModelTest, CloneCopiesNameSideTerminalsAndParametersButNoClass)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideSchematic, "R", "R7", {"a", "b"});
    circuit.Build();
    ElementRec* original = circuit.Element(kSideSchematic, "R7");
    // Both a parameter and the mark are set before cloning, to show which of them is carried over:
    // the clone has its own copy of the parameter list, while its flags come out as the side bit
    // alone, without the mark.
    gSetElementParam(kParamValue, original, "R", 100.0);
    gSetElementMark(original, true);

    ElementRec* clone = gCloneElement(original);
    EXPECT_STREQ(clone->name, "R7");
    // The pointers are compared here, not the texts: each element owns its name block, so freeing
    // the clone cannot take the original's name with it.
    EXPECT_NE(clone->name, original->name);
    EXPECT_EQ(clone->flags, kElementSchematic);
    EXPECT_EQ(clone->cls, nullptr);
    EXPECT_EQ(clone->next, nullptr);
    EXPECT_EQ(clone->terminals[1].node, original->terminals[1].node);
    EXPECT_EQ(clone->terminals[1].code, original->terminals[1].code);
    ASSERT_NE(clone->params, nullptr);
    EXPECT_NE(clone->params, original->params);
    EXPECT_DOUBLE_EQ(gFindParameter(clone->params, kParamValue, "r")->value, 100.0);
    // The clone has the same name but is not filed under it, and it is in no class. That is why it
    // can be released with gFreeElement alone, with no class removal or unregistering before it.
    EXPECT_EQ(gFindElementByName("R7", kSideSchematic), original);
    const std::int32_t before = gElementCount;
    gFreeElement(clone);
    EXPECT_EQ(gElementCount, before - 1);
}

TEST(FlatModelTest, ReleasingAChainElementCountsOnce)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d M D G S (D=S) ;");
    circuit.Device(kSideLayout, "M", "M1", {"a", "g1", "b"})
        .Device(kSideLayout, "M", "M2", {"b", "g2", "c"})
        .Device(kSideLayout, "M", "M3", {"c", "g3", "d"});
    circuit.Build();
    ElementDefRec* chainDef = circuit.Define("|| d 3xSERIES_M G G G DS DS (G==,DS==) ;");
    ElementRec* chain =
        gCreateElement(chainDef, gGetOrCreateElementClass(chainDef), kSideLayout, "3xSERIES_M_0");
    chain->flags |= kElementChain;
    // tail points at the link to be filled next: first the chain's members field, then the next
    // field of the copy just added. The members thus end up in the order M1, M2, M3 without a walk
    // to the end of the list.
    ElementRec** tail = &chain->members;
    for (const char* name : {"M1", "M2", "M3"})
    {
        ElementRec* copy = gCloneElement(circuit.Element(kSideLayout, name));
        // Each member also has a parameter list of its own, so releasing the chain has to reach
        // the members' data and not just their records.
        gSetElementParam(kParamGeometric, copy, "W", 1e-6);
        *tail = copy;
        tail = &copy->next;
    }
    ClassRec* cls = chain->cls;
    gRemoveClassMember(cls, chain);
    // The count is set by hand to make the drop plain: four records go, the chain and its three
    // members, yet the count falls from 10 to 9 because the chain stands for one element.
    gElementCount = 10;
    gUnregisterAndFreeElement(chain);
    EXPECT_EQ(gElementCount, 9);
    EXPECT_EQ(gFindElementByName("3xSERIES_M_0", kSideLayout), nullptr);
}

TEST(FlatModelTest, MarkBitAndAllTerminalsOnOneNode)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Define("|| d T A ;");
    circuit.Device(kSideLayout, "R", "Rshort", {"x", "x"})
        .Device(kSideLayout, "R", "Ropen", {"x", "y"})
        .Device(kSideLayout, "T", "T1", {"y"});
    circuit.Build();

    NodeRec* node = nullptr;
    EXPECT_TRUE(gAllTerminalsOnOneNode(circuit.Element(kSideLayout, "Rshort"), node));
    EXPECT_EQ(node, circuit.Node(kSideLayout, "x"));
    EXPECT_FALSE(gAllTerminalsOnOneNode(circuit.Element(kSideLayout, "Ropen"), node));
    // An element with a single terminal passes trivially. The node is written on this call too: it
    // held x from the first call and must now be y.
    EXPECT_TRUE(gAllTerminalsOnOneNode(circuit.Element(kSideLayout, "T1"), node));
    EXPECT_EQ(node, circuit.Node(kSideLayout, "y"));

    ElementRec* e = circuit.Element(kSideLayout, "Ropen");
    gSetElementDeleted(e, true);
    gSetElementMark(e, true);
    EXPECT_EQ(gElementMark(e), 1);
    // The two bits are independent: setting the mark keeps the deleted bit, and clearing it below
    // does the same. The flags can be compared whole because a layout element has no side bit.
    EXPECT_EQ(e->flags, kElementMark | kElementDeleted);
    gSetElementMark(e, false);
    EXPECT_EQ(gElementMark(e), 0);
    EXPECT_EQ(e->flags, kElementDeleted);
}

TEST(FlatModelTest, NodesStartInTheRootClassAndKeepTheirFirstName)
{
    TModelScope model;
    NodeRec* first = gCreateNode("out", kSideLayout);
    // Node names are compared without case, so "OUT" is a duplicate of "out". It still becomes a
    // full member of the root class and goes to the front of the list, but the name stays with the
    // first node.
    NodeRec* duplicate = gCreateNode("OUT", kSideLayout);
    EXPECT_EQ(first->cls, gRootNodeClass);
    EXPECT_EQ(gFirstNode(gRootNodeClass), duplicate);
    EXPECT_EQ(gRootNodeClass->memberCount, 2);
    EXPECT_EQ(gFindNodeByName("Out", kSideLayout), first);
    EXPECT_EQ(gFindNodeByName("out", kSideSchematic), nullptr);
    // Refiling points the name at the refiled node.
    EXPECT_NE(gRefileNode(duplicate), nullptr);
    EXPECT_EQ(gFindNodeByName("out", kSideLayout), duplicate);
    EXPECT_NE(gRefileNode(first), nullptr);
    EXPECT_EQ(gFindNodeByName("out", kSideLayout), first);

    // At this point the name is filed for the first node, so freeing the duplicate must leave the
    // entry alone. Only freeing the node that holds the name, further down, removes it.
    gRemoveClassMember(gRootNodeClass, duplicate);
    gNodeCount = 2;
    gFreeNode(duplicate);
    EXPECT_EQ(gNodeCount, 1);
    EXPECT_EQ(gFindNodeByName("out", kSideLayout), first);
    gRemoveClassMember(gRootNodeClass, first);
    gFreeNode(first);
    EXPECT_EQ(gFindNodeByName("out", kSideLayout), nullptr);
}

TEST(FlatModelTest, NodesFlaggedDeletedAreCountedUntilFreed)
{
    TModelScope model;
    const std::int32_t before = gNodesAwaitingPurge;
    NodeRec* a = gCreateNode("a", kSideLayout);
    NodeRec* b = gCreateNode("b", kSideLayout);
    gSetNodeDeleted(a, true);
    // Setting the flag again must not count the node twice, and clearing it takes the node off the
    // count. The four calls therefore add 1 + 0 + 1 - 1 = 1, which is node a alone, and freeing a
    // takes it back.
    gSetNodeDeleted(a, true);
    gSetNodeDeleted(b, true);
    gSetNodeDeleted(b, false);
    EXPECT_EQ(gNodesAwaitingPurge, before + 1);
    gRemoveClassMember(gRootNodeClass, a);
    gFreeNode(a);
    EXPECT_EQ(gNodesAwaitingPurge, before);
}

TEST(FlatModelTest, RemovingPinsByIndexKeepsTheOrder)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"n", "a"})
        .Device(kSideLayout, "R", "R2", {"n", "b"})
        .Device(kSideLayout, "R", "R3", {"n", "c"});
    circuit.Build();
    NodeRec* n = circuit.Node(kSideLayout, "n");

    // With three pins the valid indexes are 0 to 2, so 3 and -1 are both ignored. The last removal
    // of this test does the same on an empty array, where even 0 is out of range.
    gRemovePinAt(n, 3);
    gRemovePinAt(n, -1);
    EXPECT_EQ(gPinTexts(n), (std::vector<std::string>{"R1.0", "R2.0", "R3.0"}));
    gRemovePinAt(n, 2); // the last pin: only the count drops
    EXPECT_EQ(gPinTexts(n), (std::vector<std::string>{"R1.0", "R2.0"}));
    EXPECT_EQ(n->pins[2].element, circuit.Element(kSideLayout, "R3"));
    // This removal shifts: R2's pin moves from slot 1 to slot 0. The lookup below must report the
    // new slot, not the one where the pin was first placed.
    gRemovePinAt(n, 0);
    EXPECT_EQ(gPinTexts(n), (std::vector<std::string>{"R2.0"}));
    std::int32_t index = -1;
    EXPECT_NE(gFindPin(circuit.Element(kSideLayout, "R2"), 0, index), nullptr);
    EXPECT_EQ(index, 0);
    gRemovePinAt(n, 0);
    gRemovePinAt(n, 0);
    EXPECT_EQ(gNodePinCount(n), 0);
}

TEST(FlatModelTest, RemovingElementPinsMatchesShiftingRemovals)
{
    TModelScope model;
    TCircuitBuilder circuit;
    constexpr int kDevices = 500;
    gBuildLadder(circuit, kDevices);
    NodeRec* vdd = circuit.Node(kSideLayout, "vdd");
    std::vector<std::string> expected = gPinTexts(vdd);

    // The fixed seed gives the same random sequence on each run, so a failing step can be
    // reproduced.
    std::mt19937 random(7);
    std::vector<int> order(kDevices);
    for (int i = 0; i < kDevices; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (int step = 0; step < kDevices; ++step)
    {
        const std::string name = "R" + std::to_string(order[step]);
        ASSERT_TRUE(gRemoveElementPin(circuit.Element(kSideLayout, name), 2));
        // The plain vector serves as the model: erase closes the gap at once and keeps the order,
        // which is what readers of the pin array must see even if the array itself closes its gaps
        // later.
        expected.erase(std::find(expected.begin(), expected.end(), name + ".2"));
        // Reading the pins settles the holes, so a comparison after each removal would never let
        // more than one hole build up. Comparing at steps 0, 37, 74 and so on lets up to 37
        // removals pile up between two readings.
        if (step % 37 == 0)
        {
            ASSERT_EQ(gPinTexts(vdd), expected) << step;
            // A pin found after the holes were settled is where the shifting removal puts it.
            if (!expected.empty())
            {
                std::int32_t index = -1;
                const std::string& last = expected.back();
                ElementRec* e = circuit.Element(kSideLayout, last.substr(0, last.size() - 2));
                ASSERT_NE(gFindPin(e, 2, index), nullptr);
                EXPECT_EQ(index, static_cast<std::int32_t>(expected.size() - 1));
            }
        }
    }
    EXPECT_EQ(gNodePinCount(vdd), 0);
    // The pin of R0 went during the loop, so a second removal finds nothing and reports false
    // instead of taking another pin.
    EXPECT_FALSE(gRemoveElementPin(circuit.Element(kSideLayout, "R0"), 2));
}

// NOTE: a removal that shifts the pins after it costs the whole pin array of a power net, and
// one such removal per merged device is quadratic on VDD and GND. A removal must leave the
// other pins where they are until the holes outnumber the live pins.
TEST(FlatModelTest, RemovingThePinsOfAPowerNetMovesNoOtherPin)
{
    TModelScope model;
    TCircuitBuilder circuit;
    constexpr int kDevices = 100000;
    gBuildLadder(circuit, kDevices);
    NodeRec* vdd = circuit.Node(kSideLayout, "vdd");
    // The address is kept to show later that the array was not reallocated. The raw checks on pins
    // and pinHoles have to come before gNodePinCount and gNodePinAt, since reading settles the
    // holes.
    const PinRec* array = vdd->pins;
    // Removing every even resistor leaves 50000 holes and 50000 live pins. That is the most the
    // array may hold without being compacted, as holes must outnumber live pins first; one more
    // removal would tip it.
    for (int i = 0; i < kDevices; i += 2)
        ASSERT_TRUE(gRemoveElementPin(circuit.Element(kSideLayout, "R" + std::to_string(i)), 2));
    // Holes as many as the live pins: nothing was moved, and the array is the same.
    EXPECT_EQ(vdd->pins, array);
    EXPECT_EQ(vdd->pinHoles, kDevices / 2);
    EXPECT_EQ(vdd->pins[kDevices - 1].element,
              circuit.Element(kSideLayout, "R" + std::to_string(kDevices - 1)));
    // From here on the array is seen without its holes: live pin 0 is R1, and live pin 49999 is
    // R99999, which lay in raw slot 99999 a moment ago.
    ASSERT_EQ(gNodePinCount(vdd), kDevices / 2);
    EXPECT_STREQ(gNodePinAt(vdd, 0)->element->name, "R1");
    EXPECT_STREQ(gNodePinAt(vdd, kDevices / 2 - 1)->element->name,
                 ("R" + std::to_string(kDevices - 1)).c_str());
    EXPECT_EQ(vdd->pinHoles, 0);
}

TEST(FlatModelTest, CompactingDropsPinsOfDeletedElements)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"n", "a"})
        .Device(kSideLayout, "R", "R2", {"n", "b"})
        .Device(kSideLayout, "R", "R3", {"n", "c"});
    circuit.Build();
    NodeRec* n = circuit.Node(kSideLayout, "n");
    gSetElementDeleted(circuit.Element(kSideLayout, "R2"), true);
    gSetNodePinsToCompact(n, true);
    // The flag starts with the opposite of the expected answer, so the check fails if gCompactPins
    // does not write it.
    bool empty = true;
    gCompactPins(n, empty);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(gNodePinsToCompact(n));
    EXPECT_EQ(gPinTexts(n), (std::vector<std::string>{"R1.0", "R3.0"}));

    // A hole counts as gone too; with every remaining element deleted nothing is left.
    gRemoveElementPin(circuit.Element(kSideLayout, "R1"), 0);
    gSetElementDeleted(circuit.Element(kSideLayout, "R3"), true);
    gSetNodePinsToCompact(n, true);
    gCompactPins(n, empty);
    EXPECT_TRUE(empty);
    // When nothing is left the array itself is given up and the pointer becomes null, so code that
    // reads pins directly must be ready for a node without an array.
    EXPECT_EQ(n->pins, nullptr);
    EXPECT_EQ(gNodePinCount(n), 0);
    EXPECT_FALSE(gNodePinsToCompact(n));
}

TEST(FlatModelTest, PinSignatureSumsCodesAgainstClassMagicsWithoutBadClasses)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Define("|| d C A B ;");
    // C1 is connected the other way round, so its pin on n is terminal 1. The signature must use
    // the code of the terminal that touches the node, not the first code of the element.
    circuit.Device(kSideLayout, "R", "R1", {"n", "a"}).Device(kSideLayout, "C", "C1", {"a", "n"});
    circuit.Build();
    ElementRec* r1 = circuit.Element(kSideLayout, "R1");
    ElementRec* c1 = circuit.Element(kSideLayout, "C1");
    r1->cls->magic = 0x7fff0000;
    c1->cls->magic = 0x7fff1234;
    NodeRec* n = circuit.Node(kSideLayout, "n");
    // Each pin adds its terminal code XOR the magic of its element's class. The terms are added as
    // unsigned numbers because a sum beyond the signed range then wraps, while signed overflow is
    // undefined in C++.
    const std::uint32_t sum = static_cast<std::uint32_t>(r1->terminals[0].code ^ r1->cls->magic) +
                              static_cast<std::uint32_t>(c1->terminals[1].code ^ c1->cls->magic);
    EXPECT_EQ(gPinArraySignature(gNodePins(n), gNodePinCount(n)), static_cast<std::int32_t>(sum));
    // Pins of a bad class are left out of the sum altogether, so the signature shrinks to the
    // single term of R1.
    gSetClassBad(c1->cls, true);
    EXPECT_EQ(gPinArraySignature(gNodePins(n), gNodePinCount(n)), r1->terminals[0].code ^ r1->cls->magic);
}

TEST(FlatModelTest, ElementClassesAreFoundByNameWithoutCase)
{
    TModelScope model;
    TRecordingOutputScope output;
    ElementDefRec* upper = gCreateElementDefinition("NMOS", false);
    ClassRec* cls = gGetOrCreateElementClass(upper);
    EXPECT_EQ(gRecordedLines(output, 0x40), (std::vector<std::string>{"Instancing class NMOS"}));
    EXPECT_EQ(cls->magic, 'N' + 'M' + 'O' + 'S');
    EXPECT_EQ(cls->name, upper->name);
    // The class takes no copy of the name: it points at the definition's name record, which
    // therefore counts two holders, the definition and the class.
    EXPECT_EQ(upper->name->refCount, 2);
    EXPECT_EQ(gClassListTail(kElementClasses), cls);

    // This definition is built on the stack with a name record of its own, so it can match the
    // existing class only by its text. No second "Instancing class" line may appear. The literal
    // behind the const_cast must never be written to.
    SharedNameRec lower{const_cast<char*>("nmos"), 1};
    ElementDefRec lowerDef{&lower, nullptr, nullptr, 0, 0};
    EXPECT_EQ(gGetOrCreateElementClass(&lowerDef), cls);
    EXPECT_EQ(output.deliveries.size(), 1u);
}

TEST(FlatModelTest, ClassMagicIsTheSignedByteSumOfTheName)
{
    EXPECT_EQ(gNameByteSum("M"), 77);
    // Bytes from 0x80 up count as negative: 0xC3 is 195 - 256 = -61 and 0xA9 is 169 - 256 = -87,
    // together -148. Summed as unsigned bytes they would give 364 and so a different class magic.
    EXPECT_EQ(gNameByteSum("\xC3\xA9"), -148);
    EXPECT_EQ(gNameByteSum(""), 0);
}

TEST(FlatModelTest, TheRootNodeClassIsMadeOncePerRun)
{
    TModelScope model; // makes it
    ClassRec* root = gRootNodeClass;
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(gClassName(root), "CGA");
    // The root class does not get its magic from its name: the byte sum of "CGA" would be 67 + 71
    // + 65 = 203.
    EXPECT_EQ(root->magic, 3178);
    EXPECT_EQ(root->name->refCount, 1);
    // A further call must change nothing: the nodes created so far belong to the existing root
    // class, and a second one would split them over two lists.
    gCreateRootNodeClass();
    EXPECT_EQ(gRootNodeClass, root);
    EXPECT_EQ(gNodeClasses->count, 1);
}

TEST(FlatModelTest, ResettingTheNameTablesEmptiesTablesAndMergedNames)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"}).Device(kSideSchematic, "R", "R1", {"a", "b"});
    circuit.Build();
    gMergedNameMaps[kSideLayout]["R1_Merged_Elements"] = {"R1", "R2"};
    // Closing works on one side: the layout table pointer becomes null and the layout's merged
    // names go, while schematic lookups still work. The reset below covers both sides and leaves
    // empty tables in place, so lookups are possible again.
    gCloseElementNameTable(kSideLayout);
    EXPECT_EQ(gElementNameTable[kSideLayout], nullptr);
    EXPECT_TRUE(gMergedNameMaps[kSideLayout].empty());
    EXPECT_NE(gFindElementByName("R1", kSideSchematic), nullptr);
    gResetElementNameTables();
    EXPECT_NE(gElementNameTable[kSideLayout], nullptr);
    EXPECT_EQ(gFindElementByName("R1", kSideSchematic), nullptr);
    gResetNodeTables();
    EXPECT_EQ(gFindNodeByName("a", kSideLayout), nullptr);
}

TEST(FlatModelTest, CreateBindAndFreeAHundredThousandElementsCleanly)
{
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R A B (A=B) ;");
    constexpr int kDevices = 100000;
    // Devices come in pairs: 0 and 1 both connect n0 to n1, one on the layout and one on the
    // schematic. Each side thus gets a chain of 50000 resistors, but both sides share one class,
    // which counts all 100000.
    for (int i = 0; i < kDevices; ++i)
        circuit.Device(i % 2 ? kSideSchematic : kSideLayout, "R", "R" + std::to_string(i),
                       {"n" + std::to_string(i / 2), "n" + std::to_string(i / 2 + 1)});
    circuit.Build();
    // Only every third element gets a parameter, so the release meets elements with and without a
    // parameter list.
    for (int i = 0; i < kDevices; i += 3)
        gSetElementParam(kParamValue,
                         circuit.Element(i % 2 ? kSideSchematic : kSideLayout, "R" + std::to_string(i)), "R",
                         i);
    EXPECT_EQ(gElementClasses->first->memberCount, kDevices);
    EXPECT_EQ(gModelRecordStats.elementsAllocated, kDevices);
    gFreeModelData();
    EXPECT_EQ(gModelRecordStats.elementsReleased, kDevices);
    EXPECT_EQ(gModelRecordStats.nodesReleased, gModelRecordStats.nodesAllocated);
    EXPECT_EQ(gClassRecordStats.classesReleased, gClassRecordStats.classesAllocated);
    EXPECT_EQ(gClassRecordStats.listsReleased, gClassRecordStats.listsAllocated);
}

// A batch of pin changes on one node removes pins and hands others over in place, whatever
// the order of the batch and however stale its hints; a batch covering much of the array
// is ordered by counting slots, a short one by sorting.
TEST(FlatModelTest, ChangingNodePinsRemovesAndHandsOverInPlace)
{
    constexpr int kDevices = 64;
    // Step 1 changes all 64 pins, the dense case; step 16 changes only those of R63, R47, R31 and
    // R15, the sparse one. In the sparse case R63 and R15 are handed over and the other two
    // removed, which leaves 62 pins.
    for (const int step : {1, 16})
    {
        TModelScope model;
        TCircuitBuilder circuit;
        gBuildLadder(circuit, kDevices);
        NodeRec* vdd = circuit.Node(kSideLayout, "vdd");
        std::vector<std::string> expected = gPinTexts(vdd);
        std::vector<TPinChange> changes;
        std::vector<ElementRec*> clones;
        // Counting down puts the batch in the reverse of slot order, so gChangeNodePins cannot
        // depend on receiving its changes sorted.
        for (int i = kDevices - 1; i >= 0; i -= step)
        {
            ElementRec* e = circuit.Element(kSideLayout, "R" + std::to_string(i));
            std::uint32_t hint = e->terminals[2].pinSlot;
            // R10 gets a hint far beyond the array, while R15, in slot 15, gets 16, which is the
            // slot of R16. A wrong hint must lead to a search for the real pin, never to a change
            // of the pin it happens to name.
            if (i % 5 == 0)
                hint = i % 10 == 0 ? 1000000 : (hint + 1) % kDevices; // stale: beyond, or another pin's
            ElementRec* replacement = nullptr;
            if (i % 3 == 0)
            {
                replacement = gCloneElement(e);
                gSetElementName(replacement, ("C" + std::to_string(i)).c_str());
                clones.push_back(replacement);
            }
            // A null replacement means that the pin is removed. Otherwise the clone takes over the
            // same slot, which is why the expected list overwrites the text in place instead of
            // erasing it and adding one at the end.
            changes.push_back(TPinChange{hint, 2, e, replacement});
            auto at = std::find(expected.begin(), expected.end(), "R" + std::to_string(i) + ".2");
            if (replacement != nullptr)
                *at = "C" + std::to_string(i) + ".2";
            else
                expected.erase(at);
        }
        gChangeNodePins(vdd, changes);
        EXPECT_EQ(gPinTexts(vdd), expected) << "every " << step;
        for (ElementRec* clone : clones)
        {
            std::int32_t index = -1;
            ASSERT_NE(gFindPin(clone, 2, index), nullptr);
            // Removals before a clone's pin move it forward, so the slot stored in its terminal
            // has to be brought up to date as well. Both the stored slot and the one found must
            // agree with the position in the expected list.
            EXPECT_EQ(clone->terminals[2].pinSlot, static_cast<std::uint32_t>(index));
            EXPECT_EQ(expected[static_cast<std::size_t>(index)], std::string(clone->name) + ".2");
            gFreeElement(clone);
        }
    }
}
