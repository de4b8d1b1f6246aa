// Tests of device creation and of subcircuit calls as devices: names, definitions, copies
// and merged multiplicities, parameters with their scales and rules, and the errors.
#include "context/RunState.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "netlist/Flatten.h"
#include "netlist/FlattenTestSupport.h"
#include "support/ModelBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{

// One netlist and what flattening it must give. The expected elements and warnings are complete
// lists, so an extra element or warning fails the case just as a missing one does.
struct TDeviceCase
{
    const char* title;
    // Runs after the scope and the options are set up, so a case can change scale, dialect, merge
    // list or definitions before the netlist is flattened.
    std::function<void(TReaderBuilder&)> build;
    TTexts elements;
    // In the order they are raised, which need not be the order of the devices in the netlist: in
    // the mixed cases below the resistor warnings come before the capacitor's, although the
    // capacitor is added first.
    TTexts warnings;
};

// Builds and flattens each case on the layout side, then compares the elements, the warnings and
// the model's consistency. The checks are EXPECTs, so one failing case does not hide the later
// ones; the title tells which it was.
void gRunDeviceCases(const std::vector<TDeviceCase>& cases)
{
    for (const TDeviceCase& c : cases)
    {
        // A new scope for each case keeps its global settings from the next one: "copies" expects
        // L=1 right after "scale" has set the factor to 1e-6.
        TFlattenScope scope;
        // A parameter group that is not considered is neither evaluated nor warned about, so
        // without this the expected values and warnings would not appear.
        gEngineOptions.considerParams.fill(true);
        TReaderBuilder netlist;
        c.build(netlist);
        gFlattenBoth(netlist.Root(), kSideLayout);
        EXPECT_EQ(gDescribeElements(kSideLayout), c.elements) << c.title;
        EXPECT_EQ(scope.Warnings(), c.warnings) << c.title;
        EXPECT_EQ(gCheckModel(), TTexts{}) << c.title;
    }
}

TEST(DeviceCreationTest, MosfetsTakeScaledParametersAndMergeOrCopyTheirMultiplicity)
{
    gRunDeviceCases({
        {"scale",
         [](TReaderBuilder& n)
         {
             // Lengths take the plain factor and areas the squared one: L=1 becomes 1e-06 and AS=3
             // becomes 3e-12. NRD is a count of squares and stays 4.
             gSpiceScale = 1e-6;
             gSpiceScaleSquared = 1e-12;
             n.Mos(n.Root(), "1", {"d", "g", "s", "b"}, "nch",
                   {{"L", "1"}, {"W", "2"}, {"AS", "3"}, {"NRD", "4"}});
         },
         {"M1 d g s b L=1e-06 W=2e-06 AS=3e-12 NRD=4"},
         {}},
        {"copies",
         [](TReaderBuilder& n) {
             // With no merge list a whole multiplicity gives separate devices, numbered from _1,
             // each with the unchanged L and W.
             n.Mos(n.Root(), "1", {"d", "g", "s", "b"}, "nch", {{"L", "1"}, {"W", "2"}}, "2");
         },
         {"M1_1 d g s b L=1 W=2", "M1_2 d g s b L=1 W=2"},
         {}},
        {"merged by the list",
         [](TReaderBuilder& n)
         {
             // The list entry is the device letter and model name between slashes. Merging
             // multiplies by M what grows with it, W to 2*2=4 and NRD to 3*2=6, while L stays 1
             // and the name gets no suffix.
             gEngineOptions.mergeModels[kMergeMosfets] = "/M_nch/";
             n.Mos(n.Root(), "1", {"d", "g", "s", "b"}, "nch", {{"L", "1"}, {"W", "2"}, {"NRD", "3"}}, "2");
         },
         {"M1 d g s b L=1 W=4 NRD=6"},
         {}},
        {"fractional M merges",
         [](TReaderBuilder& n) {
             // A fraction cannot be made of copies, so the MOSFET is merged even without a list
             // entry: W is 2*1.5=3.
             n.Mos(n.Root(), "1", {"d", "g", "s"}, "nch", {{"W", "2"}}, "1.5");
         },
         {"M1 d g s W=3"},
         {}},
        {"bad parameter",
         [](TReaderBuilder& n) {
             // An empty L is dropped from the device with a warning and W is still kept. The T
             // line below differs: its empty TD is stored as 0.
             n.Mos(n.Root(), "1", {"d", "g", "s"}, "nch", {{"L", ""}, {"W", "2"}});
         },
         {"M1 d g s W=2"},
         {"Incomplete or illegal length parameter."}},
        {"inside an instance",
         [](TReaderBuilder& n)
         {
             // The copy number follows the instance path, M1(X1)_1. Pin a takes the caller's node
             // top, while node 0 keeps its name inside the instance.
             SubcktRec* cell = n.Subckt("cell", {"a"});
             n.Mos(cell, "1", {"a", "a", "0"}, "nch", {}, "2");
             n.Call(n.Root(), "1", {"top"}, cell);
         },
         {"M1(X1)_1 top top 0", "M1(X1)_2 top top 0"},
         {}},
    });
}

TEST(DeviceCreationTest, ResistorsCapacitorsAndLinesFollowTheirRules)
{
    gRunDeviceCases({
        {"R with fractional M",
         [](TReaderBuilder& n) {
             // Parallel resistors divide the value, so a fractional M merges to 10/2.5=4.
             n.TwoTerminal(n.Root(), 'R', "1", {"1", "2"}, "", {{"value", "10"}}, "2.5");
         },
         {"R1 1 2 R=4"},
         {}},
        {"C with M=0 and M=1.0",
         [](TReaderBuilder& n)
         {
             // M=0 still leaves one capacitor, with the copy suffix _1, whereas M=1.0 counts as
             // exactly one and leaves the name bare. A subcircuit call with multiplicity 0 behaves
             // differently and makes no device.
             n.TwoTerminal(n.Root(), 'C', "1", {"1", "2"}, "", {{"value", "1p"}}, "0");
             n.TwoTerminal(n.Root(), 'C', "2", {"1", "2"}, "", {{"value", "1p"}}, "1.0");
         },
         {"C1_1 1 2 C=1e-12", "C2 1 2 C=1e-12"},
         {}},
        {"T copies",
         [](TReaderBuilder& n) {
             // A line is not merged: 2.5 gives three full copies. TD is evaluated for each copy,
             // hence three equal warnings.
             n.Tline(n.Root(), "1", {"a", "b", "c", "d"}, {{"Z0", "50"}, {"TD", ""}}, "2.5");
         },
         {"T1_1 a b c d Z0=50 TD=0", "T1_2 a b c d Z0=50 TD=0", "T1_3 a b c d Z0=50 TD=0"},
         {"Incomplete or illegal TD parameter.", "Incomplete or illegal TD parameter.",
          "Incomplete or illegal TD parameter."}},
        {"C from the model's cox and capsw",
         [](TReaderBuilder& n)
         {
             // Area and edge both count: cox*L*W + capsw*2*(L+W) = 1*2*3 + 0.5*2*(2+3) = 6 + 5 =
             // 11.
             n.Model("cmod", 'C', {{"cox", "1"}, {"capsw", "0.5"}});
             n.TwoTerminal(n.Root(), 'C', "1", {"1", "2"}, "cmod", {{"L", "2"}, {"W", "3"}});
         },
         {"C1 1 2 C=11"},
         {}},
        {"C without length",
         [](TReaderBuilder& n)
         {
             // A width alone is not enough for the area, so the capacitor stays without a value
             // and a warning is given; it is not an error.
             n.Model("cmod", 'C', {{"cox", "1"}});
             n.TwoTerminal(n.Root(), 'C', "1", {"1", "2"}, "cmod", {{"W", "3"}});
         },
         {"C1 1 2"},
         {"Capacitor length parameter missing."}},
        {"C from the model's default",
         [](TReaderBuilder& n)
         {
             // The model's default serves a device with neither value nor size. Each of the three
             // copies gets the full 2e-12, since nothing is merged here.
             n.Model("cdef", 'C', {{"cap", "2p"}});
             n.TwoTerminal(n.Root(), 'C', "1", {"1", "2"}, "cdef", {}, "3");
         },
         {"C1_1 1 2 C=2e-12", "C1_2 1 2 C=2e-12", "C1_3 1 2 C=2e-12"},
         {}},
        {"R from rsh",
         [](TReaderBuilder& n)
         {
             // The value is rsh*L/W, for R1 5*10/2=25. A width of 0 must not be divided by: R2
             // comes out as 5*10=50.
             n.Model("rmod", 'R', {{"rsh", "5"}});
             n.TwoTerminal(n.Root(), 'R', "1", {"1", "2"}, "rmod", {{"L", "10"}, {"W", "2"}});
             n.TwoTerminal(n.Root(), 'R', "2", {"1", "2"}, "rmod", {{"L", "10"}, {"W", "0"}});
         },
         {"R1 1 2 R=25", "R2 1 2 R=50"},
         {}},
        {"R with value and size in HSPICE",
         [](TReaderBuilder& n) {
             n.TwoTerminal(n.Root(), 'R', "1", {"1", "2"}, "", {{"value", "10"}, {"L", "5"}});
         },
         {"R1 1 2 R=10"},
         {"Resistor has value AND length or width. L and W ignored."}},
        {"R with value and size in CDL",
         [](TReaderBuilder& n)
         {
             // The same resistor as in the case before, with the same value; only the dialect
             // differs, and with it the warning goes away.
             gSpiceDialect = kDialectCdl;
             n.TwoTerminal(n.Root(), 'R', "1", {"1", "2"}, "", {{"value", "10"}, {"L", "5"}});
         },
         {"R1 1 2 R=10"},
         {}},
        {"R model without res",
         [](TReaderBuilder& n)
         {
             n.Model("rm", 'R', {{"tc1", "1"}});
             n.TwoTerminal(n.Root(), 'R', "1", {"1", "2"}, "rm");
         },
         {"R1 1 2"},
         {"Missing resistor model default resistance value."}},
        // Where the capacitor and resistor rules differ: CDL warns of a capacitor's value and
        // size only, and a model default that cannot be evaluated adds 0 for a resistor only.
        {"C with value and size in CDL",
         [](TReaderBuilder& n)
         {
             gSpiceDialect = kDialectCdl;
             n.TwoTerminal(n.Root(), 'C', "1", {"1", "2"}, "", {{"value", "2"}, {"W", "5"}});
         },
         {"C1 1 2 C=2"},
         {"Capacitor has value AND length or width. L and W ignored."}},
        {"C and R model defaults that cannot be evaluated",
         [](TReaderBuilder& n)
         {
             n.Model("cbad", 'C', {{"cap", ""}});
             n.Model("rbad", 'R', {{"res", ""}});
             n.TwoTerminal(n.Root(), 'C', "1", {"1", "2"}, "cbad");
             n.TwoTerminal(n.Root(), 'R', "1", {"1", "2"}, "rbad");
         },
         {"C1 1 2", "R1 1 2 R=0"},
         {"Incomplete or illegal resistance value in model.",
          "Incomplete or illegal capacitance value in model."}},
        {"C and R of a size whose model lacks the sheet values",
         [](TReaderBuilder& n)
         {
             n.Model("cm", 'C', {{"cap", "1"}});
             n.Model("rm", 'R', {{"res", "1"}});
             // Once a size is given, the model's default cap or res is not used as a fallback: all
             // three devices stay without a value. R2 has no model and no width, and the width is
             // what the warning names.
             n.TwoTerminal(n.Root(), 'C', "1", {"1", "2"}, "cm", {{"L", "2"}, {"W", "3"}});
             n.TwoTerminal(n.Root(), 'R', "1", {"1", "2"}, "rm", {{"L", "2"}, {"W", "3"}});
             n.TwoTerminal(n.Root(), 'R', "2", {"1", "2"}, "", {{"L", "2"}});
         },
         {"C1 1 2", "R1 1 2", "R2 1 2"},
         {"Missing resistor model resistivity parameter.", "Resistor width parameter missing.",
          "Missing capacitor model parameters: cox or capsw required."}},
        {"zero-volt source in the V list",
         [](TReaderBuilder& n) {
             // The zero-volt source comes out as a resistor of 0 ohms; its name keeps the rest and
             // only the leading letter changes from V to R.
             n.TwoTerminal(n.Root(), 'V', "1_tobedeleted", {"a", "b"}, "SHORTED_VSOURCE", {{"value", "0"}});
         },
         {"R1_tobedeleted a b R=0"},
         {}},
    });
}

TEST(DeviceCreationTest, ParametersOfGroupsNotConsideredAreNeitherEvaluatedNorWarned)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    // Neither the empty L nor the unreadable W may be noticed, because this test leaves the
    // parameter groups as the scope sets them.
    netlist.Mos(netlist.Root(), "1", {"d", "g", "s"}, "nch", {{"L", ""}, {"W", "bad name"}});
    netlist.TwoTerminal(netlist.Root(), 'R', "1", {"a", "b"}, "", {{"value", ""}});
    gFlattenBoth(netlist.Root(), kSideLayout);
    EXPECT_EQ(gDescribeElements(kSideLayout), (TTexts{"M1 d g s", "R1 a b"}));
    EXPECT_TRUE(scope.Warnings().empty());
}

TEST(DeviceCreationTest, CopyNumbersBeyondSixteenBitsDoNotWrap)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    // 40000 is above 32767, the largest signed 16-bit number, so a narrow counter would give
    // negative copy numbers. Copies 32768 and 40000 are looked up by name, and node a must count
    // one pin for each copy.
    netlist.TwoTerminal(netlist.Root(), 'R', "1", {"a", "b"}, "", {}, "40000");
    gFlattenBoth(netlist.Root(), kSideLayout);
    EXPECT_NE(gFindElementByName("R1_32768", kSideLayout), nullptr);
    EXPECT_NE(gFindElementByName("R1_40000", kSideLayout), nullptr);
    EXPECT_EQ(gFindNodeByName("a", kSideLayout)->pinCount, 40000);
    EXPECT_TRUE(scope.Errors().empty());
}

// Each case must stop flattening with an exception, and the last error logged must match in its
// full text and its kind. An expression that cannot be parsed is reported with kind 11, the other
// cases with kind 9.
TEST(DeviceCreationTest, FlattenErrorsNameTheDevice)
{
    struct TCase
    {
        const char* title;
        std::function<void(TReaderBuilder&)> build;
        std::string error;
        int kind;
    };
    const TCase cases[] = {
        {"duplicate",
         [](TReaderBuilder& n)
         {
             n.Mos(n.Root(), "1", {"d", "g", "s"}, "nch");
             n.Mos(n.Root(), "1", {"d", "g", "s"}, "nch");
         },
         "Multiple instances of device M1 found.", 9},
        {"multiplicity",
         [](TReaderBuilder& n)
         {
             SpiceDeviceRec* m = n.Mos(n.Root(), "1", {"d", "g", "s"}, "nch", {}, "1");
             // Built with "1" so that there is a multiplicity record, whose expression is then
             // emptied in place.
             m->multiplicity->expression[0] = '\0';
         },
         "Incomplete or illegal multiplicity parameter.", 9},
        {"unreadable multiplicity",
         [](TReaderBuilder& n) {
             // The position in the message counts from 1: in "2 3" the unexpected 3 is the third
             // character.
             n.Mos(n.Root(), "1", {"d", "g", "s"}, "nch", {}, "2 3");
         },
         "Syntax error at position 3: unexpected '3' while resolving expr: 2 3 Device: M1\n\t\tCalled from "
         "line 1, "
         "expression: 2 3",
         11},
        {"resistor multiplicity",
         [](TReaderBuilder& n)
         {
             SpiceDeviceRec* r = n.TwoTerminal(n.Root(), 'R', "1", {"a", "b"}, "", {}, "1");
             r->multiplicity->expression[0] = '\0';
         },
         "Incomplete or illegal multiplicty parameter.", 9},
        {"too few terminals",
         [](TReaderBuilder& n)
         {
             // The definition must be known before flattening, as it sets the terminal count the
             // device is checked against: three here, while R1 has two.
             gParseElementDefinition(CStringU("|| d R A B C ;"), true);
             n.TwoTerminal(n.Root(), 'R', "1", {"a", "b"}, "");
         },
         "Too few terminals on device: R1 (R). Actual terminal count = 2, model terminal count = 3.", 9},
        {"too many terminals",
         [](TReaderBuilder& n)
         {
             gParseElementDefinition(CStringU("|| d M_nch D G ;"), true);
             n.Mos(n.Root(), "5", {"d", "g", "s", "b"}, "nch");
         },
         "Too many terminals on device: M5 (nch). Actual terminal count = 4, model terminal count = 2", 9},
        {"huge T multiplicity",
         [](TReaderBuilder& n) {
             // 1e12 does not fit a 32-bit integer, so it has to be refused before any copy is
             // made.
             n.Tline(n.Root(), "1", {"a", "b", "c", "d"}, {}, "1e12");
         },
         "Incomplete or illegal multiplicity parameter.", 9},
    };
    for (const TCase& c : cases)
    {
        TFlattenScope scope;
        TReaderBuilder netlist;
        c.build(netlist);
        EXPECT_THROW(gFlattenBoth(netlist.Root(), kSideLayout), std::runtime_error) << c.title;
        // An ASSERT, because calling back() on an empty list below would be undefined behaviour.
        ASSERT_FALSE(scope.Errors().empty()) << c.title;
        EXPECT_EQ(scope.Errors().back(), c.error) << c.title;
        EXPECT_EQ(scope.output.deliveries.back().kind, c.kind) << c.title;
    }
}

// ---- subcircuit calls as devices ----

TEST(SubcktDeviceTest, CustomDefinitionMakesACellWithElementsOneDevice)
{
    TFlattenScope scope;
    // The definition's name is X followed directly by the cell name. It wins over the cell's
    // contents: the MOSFET inside inv does not appear, only X1 with its two nodes.
    gParseElementDefinition(CStringU("|| d Xinv A Y ;"), true);
    TReaderBuilder netlist;
    SubcktRec* inv = netlist.Subckt("inv", {"a", "y"});
    netlist.Mos(inv, "1", {"y", "a", "0"}, "nch");
    netlist.Call(netlist.Root(), "1", {"a", "b"}, inv);
    gFlattenBoth(netlist.Root(), kSideLayout);
    EXPECT_EQ(gDescribeElements(kSideLayout), TTexts{"X1 a b"});
}

TEST(SubcktDeviceTest, EmptySubcircuitGetsAnImplicitDefinitionFromItsFirstCall)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    SubcktRec* buf = netlist.Subckt("buf", {});
    // The cell declares no pins, so this call's three nodes set the terminal count, and the
    // terminals are named from P1.
    netlist.Call(netlist.Root(), "2", {"a", "b", "c"}, buf);
    gFlattenBoth(netlist.Root(), kSideLayout);
    EXPECT_EQ(gDescribeElements(kSideLayout), TTexts{"X2 a b c"});
    EXPECT_EQ(scope.Warnings(), TTexts{"Implicit Subcircuit definition: Xbuf"});
    ElementDefRec* def = gFindElementDefinition(CStringU("Xbuf"));
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->terminalCount, 3);
    EXPECT_STREQ(def->firstTerminal->name, "P1");

    // The implicit definition outlives the first flattening. X2 still fits it on the other side,
    // but X3 brings two nodes for three terminals and is refused.
    netlist.Call(netlist.Root(), "3", {"a", "b"}, buf);
    EXPECT_THROW(gFlattenBoth(netlist.Root(), kSideSchematic), std::runtime_error);
    EXPECT_EQ(
        scope.Errors(),
        TTexts{
            "Too few terminals on device: X3 (buf). Actual terminal count = 2, model terminal count = 3."});
}

// Copies of a call are numbered from 0 in angle brackets before the instance path, unlike the _1
// suffix of the other devices. One copy gets no index, 2.5 gives three, and 0 gives none.
TEST(SubcktDeviceTest, CopiesAreIndexedInsideTheirInstance)
{
    struct TCase
    {
        const char* multiplicity;
        TTexts elements;
    };
    const TCase cases[] = {
        {"3", {"X1<0>(X7) top", "X1<1>(X7) top", "X1<2>(X7) top"}},
        {"1", {"X1(X7) top"}},
        {"2.5", {"X1<0>(X7) top", "X1<1>(X7) top", "X1<2>(X7) top"}},
        {"0", {}},
    };
    for (const TCase& c : cases)
    {
        TFlattenScope scope;
        TReaderBuilder netlist;
        SubcktRec* box = netlist.Subckt("box", {"p"});
        SubcktRec* wrap = netlist.Subckt("wrap", {"p"});
        netlist.Call(wrap, "1", {"p"}, box, c.multiplicity);
        // An element beside the call, so that wrap still yields something to compare when the
        // multiplicity is 0.
        netlist.Mos(wrap, "9", {"p", "p", "p"}, "nch");
        netlist.Call(netlist.Root(), "7", {"top"}, wrap);
        gFlattenBoth(netlist.Root(), kSideLayout);
        TTexts expected = c.elements;
        expected.push_back("M9(X7) top top top");
        // The descriptions are compared in sorted order, and M9 was appended after the X names.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(gDescribeElements(kSideLayout), expected) << c.multiplicity;
    }
}

TEST(SubcktDeviceTest, CallParametersAreKeptNewestFirstWhenConsidered)
{
    for (bool considered : {true, false})
    {
        TFlattenScope scope;
        gEngineOptions.considerParams[kParamSubcircuit] = considered;
        TReaderBuilder netlist;
        SubcktRec* box = netlist.Subckt("box", {"p"});
        // w is given before l, yet L is expected first, since each new parameter goes to the
        // front. The names appear in upper case.
        netlist.Call(netlist.Root(), "1", {"a"}, box, "", {{"w", "2"}, {"l", "1"}});
        gFlattenBoth(netlist.Root(), kSideLayout);
        EXPECT_EQ(gDescribeElements(kSideLayout), TTexts{considered ? "X1 a L=1 W=2" : "X1 a"});
    }
}

TEST(SubcktDeviceTest, ErrorsOfDeviceCalls)
{
    struct TCase
    {
        const char* title;
        std::function<void(TReaderBuilder&, SubcktRec*)> build;
        std::string error;
    };
    const TCase cases[] = {
        {"duplicate",
         [](TReaderBuilder& n, SubcktRec* box)
         {
             n.Call(n.Root(), "1", {"a"}, box);
             n.Call(n.Root(), "1", {"b"}, box);
         },
         "Multiple instances of subckt call X1 found."},
        {"parameter",
         [](TReaderBuilder& n, SubcktRec* box)
         {
             // Needed for the error to occur: with the group off, the emptied expression would not
             // be evaluated.
             gEngineOptions.considerParams[kParamSubcircuit] = true;
             SpiceCallRec* call = n.Call(n.Root(), "1", {"a"}, box, "", {{"w", "1"}});
             call->params->expression[0] = '\0';
         },
         "Incomplete or illegal parameter in subcircuit."},
        {"multiplicity", [](TReaderBuilder& n, SubcktRec* box) { n.Call(n.Root(), "1", {"a"}, box, "1e10"); },
         "Incomplete or illegal multiplicity parameter"},
    };
    for (const TCase& c : cases)
    {
        TFlattenScope scope;
        TReaderBuilder netlist;
        SubcktRec* box = netlist.Subckt("box", {"p"});
        c.build(netlist, box);
        EXPECT_THROW(gFlattenBoth(netlist.Root(), kSideLayout), std::runtime_error) << c.title;
        ASSERT_FALSE(scope.Errors().empty()) << c.title;
        EXPECT_EQ(scope.Errors().back(), c.error) << c.title;
    }
}

// A black box with more pins than a 16-bit index holds.
TEST(SubcktDeviceTest, TerminalIndicesOfWideCellsDoNotWrap)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    SubcktRec* wide = netlist.Subckt("wide", {});
    std::vector<std::string> nodes;
    for (int i = 0; i < 40000; ++i)
        nodes.push_back("n" + std::to_string(i));
    // The cell has no pins of its own, so this call defines all 40000. Each node name is used
    // once, which is why the last node must have exactly one pin.
    netlist.Call(netlist.Root(), "1", nodes, wide);
    gFlattenBoth(netlist.Root(), kSideLayout);
    ElementRec* box = gFindElementByName("X1", kSideLayout);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->terminalCount, 40000u);
    NodeRec* last = gFindNodeByName("n39999", kSideLayout);
    ASSERT_EQ(last->pinCount, 1);
    // Terminal indices start at 0, so the last is 39999; held in a signed 16-bit field it would
    // read -25537. The link is checked both ways, from the node's pin to the terminal and from the
    // terminal back to the node.
    EXPECT_EQ(last->pins[0].terminal, 39999);
    EXPECT_EQ(box->terminals[39999].node, last);
    EXPECT_EQ(gCheckModel(), TTexts{});
}

} // namespace
