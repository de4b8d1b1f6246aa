// Tests of subcircuit flattening on reader records built in the test: flat names through
// instances, port mapping, multiplicity copies, pin arrays, the call errors, and the names
// that no fixed buffer or rename may change.
#include "netlist/Flatten.h"
#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/OutputServices.h"
#include "model/FlatModel.h"
#include "netlist/FlattenTestSupport.h"
#include "strings/Translate.h"
#include "support/ModelBuilders.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// The inverter cell used throughout: ports a, y; local node n; global vdd.
SubcktRec* gInverter(TReaderBuilder& netlist)
{
    netlist.Global("vdd");
    SubcktRec* inv = netlist.Subckt("inv", {"a", "y"});
    netlist.Mos(inv, "1", {"y", "a", "n", "0"}, "nch");
    netlist.Mos(inv, "2", {"y", "a", "vdd", "vdd"}, "pch");
    return inv;
}

TEST(FlattenTest, TopLevelNodesCountPinsInPassZeroAndFillThemInOrder)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    netlist.Mos(netlist.Root(), "1", {"1", "2", "0", "0"}, "nch");
    gFlattenSubckt(netlist.Root(), 0, kSideLayout);
    EXPECT_EQ(gDescribeNodes(kSideLayout), (TTexts{"0:2", "1:1", "2:1"}));
    EXPECT_EQ(gDescribeElements(kSideLayout), TTexts{});

    gFlattenSubckt(netlist.Root(), 1, kSideLayout);
    NodeRec* ground = gFindNodeByName("0", kSideLayout);
    ASSERT_EQ(ground->pinCount, 2);
    EXPECT_STREQ(ground->pins[0].element->name, "M1");
    EXPECT_EQ(ground->pins[0].terminal, 2);
    EXPECT_EQ(ground->pins[1].terminal, 3);
    EXPECT_EQ(gDescribeElements(kSideLayout), TTexts{"M1 1 2 0 0"});
    EXPECT_EQ(gCheckModel(), TTexts{});
}

TEST(FlattenTest, InstancesMapPortsAndNameLocalNodesWithTheirPath)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    SubcktRec* inv = gInverter(netlist);
    SubcktRec* buf = netlist.Subckt("buf", {"in", "out"});
    netlist.Call(buf, "1", {"in", "mid"}, inv);
    netlist.Call(buf, "2", {"mid", "out"}, inv);
    netlist.Call(netlist.Root(), "7", {"5", "0"}, buf);
    netlist.Call(netlist.Root(), "8", {"6", "0"}, buf);
    netlist.Call(netlist.Root(), "1", {"5", "6"}, inv);
    gFlattenBoth(netlist.Root(), kSideSchematic);
    // NOTE: buf's local net mid is met from both of its instances' inverters; it stays one
    // net within an instance of buf and another in the next.
    EXPECT_EQ(
        gDescribeElements(kSideSchematic),
        (TTexts{"M1(X1) 6 5 n(X1/) 0", "M1(X7/X1) mid(X7/) 5 n(X7/X1/) 0", "M1(X7/X2) 0 mid(X7/) n(X7/X2/) 0",
                "M1(X8/X1) mid(X8/) 6 n(X8/X1/) 0", "M1(X8/X2) 0 mid(X8/) n(X8/X2/) 0", "M2(X1) 6 5 vdd vdd",
                "M2(X7/X1) mid(X7/) 5 vdd vdd", "M2(X7/X2) 0 mid(X7/) vdd vdd",
                "M2(X8/X1) mid(X8/) 6 vdd vdd", "M2(X8/X2) 0 mid(X8/) vdd vdd"}));
    EXPECT_TRUE(scope.Warnings().empty());
    EXPECT_EQ(gCheckModel(), TTexts{});
    EXPECT_EQ(gInstancePath, "");
    EXPECT_EQ(inv->busy, 0);
    EXPECT_EQ(inv->firstPort->mapped, nullptr);
    EXPECT_EQ(inv->currentCall, nullptr);
    EXPECT_EQ(inv->caller, netlist.Root()); // the last caller stays linked
}

TEST(FlattenTest, MultiplicityGivesIndexedCopiesOfAnInstance)
{
    struct TCase
    {
        const char* multiplicity;
        TTexts elements;
        TTexts warnings; // once per call, in pass 0
    };
    // A multiplicity of 0, a negative or a fractional one warns once per call.
    const TCase cases[] = {
        {"3",
         {"M1(X1<0>) out in n(X1<0>/) 0", "M1(X1<1>) out in n(X1<1>/) 0", "M1(X1<2>) out in n(X1<2>/) 0"},
         {}},
        {"1", {"M1(X1) out in n(X1/) 0"}, {}},
        {"2.9",
         {"M1(X1<0>) out in n(X1<0>/) 0", "M1(X1<1>) out in n(X1<1>/) 0"},
         {"Multiplicity 2.9 of X1 is not a whole number; it is taken as 2"}},
        {"0.5", {}, {"Multiplicity 0.5 of X1 makes no instance"}},
        {"0", {}, {"Multiplicity 0 of X1 makes no instance"}},
        {"-2", {}, {"Multiplicity -2 of X1 makes no instance"}},
    };
    for (const TCase& c : cases)
    {
        TFlattenScope scope;
        TReaderBuilder netlist;
        SubcktRec* cell = netlist.Subckt("cell", {"a", "y"});
        netlist.Mos(cell, "1", {"y", "a", "n", "0"}, "nch");
        netlist.Call(netlist.Root(), "1", {"in", "out"}, cell, c.multiplicity);
        netlist.Mos(netlist.Root(), "9", {"out", "in", "0", "0"}, "nch");
        gFlattenBoth(netlist.Root(), kSideLayout);
        TTexts expected = c.elements;
        expected.push_back("M9 out in 0 0");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(gDescribeElements(kSideLayout), expected) << c.multiplicity;
        EXPECT_TRUE(scope.Errors().empty()) << c.multiplicity;
        EXPECT_EQ(scope.Warnings(), c.warnings) << c.multiplicity;
    }
}

// An X line with m=1e9, or a hierarchy that doubles at each of 40 levels, is refused by
// its count before any element is made, so memory never runs out.
TEST(FlattenTest, FlatNetlistBeyondTheLimitIsRefusedBeforeItIsMade)
{
    struct TLimitScope
    {
        TLimitScope() : previous(gSetFlatElementLimit(1000)) {}
        ~TLimitScope() { gSetFlatElementLimit(previous); }
        std::int64_t previous;
    } limit;
    struct TCase
    {
        const char* what;
        const char* leafMultiplicity; // of the one device of the leaf cell
        const char* callMultiplicity; // of each call of the level below
        int levels;
        std::string error;
    };
    const TCase cases[] = {
        {"doubling", "", "2", 40,
         "Flat netlist too large: more than 1000 elements and subcircuit instances at "},
        // Each cell's size is counted once; the line named is still the one at which a walk
        // of every instance would pass the limit.
        {"doubling to a device", "", "2", 10,
         "Flat netlist too large: more than 1000 elements and subcircuit instances at "
         "M1(X1/X1<0>/X1<1>/X1<0>/X1<1>/X1<0>/X1<0>/X1<1>/X1<0>/X1<0>/X1<1>)"},
        {"instances", "", "1e9", 1,
         "Flat netlist too large: more than 1000 elements and subcircuit instances at X1(X1)"},
        {"devices", "1e9", "", 1,
         "Flat netlist too large: more than 1000 elements and subcircuit instances at M1(X1/X1)"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TFlattenScope scope;
        TReaderBuilder netlist;
        SubcktRec* inner = netlist.Subckt("c0", {"a"});
        netlist.Mos(inner, "1", {"a", "n", "0", "0"}, "nch", {}, c.leafMultiplicity);
        for (int level = 1; level <= c.levels; ++level)
        {
            SubcktRec* outer = netlist.Subckt("c" + std::to_string(level), {"a"});
            netlist.Call(outer, "1", {"a"}, inner, c.callMultiplicity);
            inner = outer;
        }
        netlist.Call(netlist.Root(), "1", {"top"}, inner);
        EXPECT_THROW(gFlattenBoth(netlist.Root(), kSideLayout), std::runtime_error);
        const TTexts errors = scope.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].substr(0, c.error.size()), c.error) << errors[0];
        // Refused in the first pass: no element was made.
        EXPECT_EQ(gDescribeElements(kSideLayout), TTexts{});
        EXPECT_EQ(gInstancePath, "");
    }
}

TEST(FlattenTest, CallErrorsNameTheNodesAndTheSubcircuit)
{
    struct TCase
    {
        const char* name;
        std::vector<std::string> nodes;
        const char* multiplicity;
        std::string error;
    };
    const TCase cases[] = {
        {"few",
         {"p"},
         "",
         "Call Xfew to subckt inv with too few nodes. First unmapped node in subckt definition: \"y\""},
        {"many",
         {"p", "q", "r"},
         "",
         "Call Xmany to subckt inv with too many nodes. First surplus node in call: \"r\""},
        {"m", {"p", "q"}, "''", "Incomplete or illegal multiplicity parameter"},
        {"big", {"p", "q"}, "3e9", "Incomplete or illegal multiplicity parameter"},
    };
    for (const TCase& c : cases)
    {
        TFlattenScope scope;
        TReaderBuilder netlist;
        SubcktRec* inv = gInverter(netlist);
        SpiceCallRec* call = netlist.Call(netlist.Root(), c.name, c.nodes, inv, c.multiplicity);
        if (std::string(c.multiplicity) == "''")
            call->multiplicity->expression[0] = '\0';
        try
        {
            gFlattenBoth(netlist.Root(), kSideLayout);
            ADD_FAILURE() << c.name << ": no error";
        }
        catch (const TInternalError&)
        {
            ADD_FAILURE() << c.name << ": a netlist's error reported as an internal error";
        }
        catch (const std::runtime_error&)
        {
        }
        EXPECT_EQ(scope.Errors(), TTexts{c.error}) << c.name;
        EXPECT_EQ(scope.output.deliveries.back().kind, 0) << c.name;
        EXPECT_EQ(gInstancePath, "") << c.name;
        EXPECT_EQ(inv->busy, 0) << c.name;
    }
}

// A second pass that meets a node the first pass did not create is a fault of the program,
// which no netlist can cause: it is reported as an internal error, told apart from the
// errors of a netlist (above) by its second line and its exception.
TEST(FlattenTest, ANodeTheFirstPassDidNotCreateIsAnInternalError)
{
    struct TCase
    {
        const char* name;
        bool inInstance; // the node is local to an instance, else a top-level node
        const char* node;
    };
    for (const TCase& c : {TCase{"top level", false, "1"}, TCase{"instance", true, "n(X1/)"}})
    {
        TFlattenScope scope;
        TReaderBuilder netlist;
        if (c.inInstance)
        {
            SubcktRec* cell = netlist.Subckt("cell", {"p"});
            netlist.Mos(cell, "1", {"n", "p", "p", "p"}, "nch");
            netlist.Call(netlist.Root(), "1", {"top"}, cell);
        }
        else
            netlist.Mos(netlist.Root(), "1", {"1", "2", "0", "0"}, "nch");
        // NOTE: the second pass alone stands for a walk whose passes went apart.
        EXPECT_THROW(gFlattenSubckt(netlist.Root(), 1, kSideLayout), TInternalError) << c.name;
        EXPECT_EQ(scope.Errors(),
                  TTexts{std::string("Internal error: node ") + c.node +
                         " was not created in the first pass\n" + gTranslateU(kTextProgramFault).GetRaw()})
            << c.name;
        EXPECT_EQ(scope.output.deliveries.back().kind, kErrorPlain) << c.name;
        EXPECT_EQ(gInstancePath, "") << c.name;
    }
}

TEST(FlattenTest, SurplusNodeOfAnInstanceIsNamedAsTheCallerSeesIt)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    SubcktRec* inv = gInverter(netlist);
    SubcktRec* outer = netlist.Subckt("outer", {"p"});
    netlist.Call(outer, "2", {"p", "local", "extra"}, inv);
    netlist.Call(netlist.Root(), "1", {"top"}, outer);
    EXPECT_THROW(gFlattenBoth(netlist.Root(), kSideLayout), std::runtime_error);
    EXPECT_EQ(scope.Errors(), TTexts{"Call X2 to subckt inv with too many nodes. First surplus node in call: "
                                     "\"extra(X1/)\""});
}

TEST(FlattenTest, RecursiveCallStopsTheRun)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    SubcktRec* a = netlist.Subckt("a", {"p"});
    SubcktRec* b = netlist.Subckt("b", {"p"});
    netlist.Call(a, "1", {"p"}, b);
    netlist.Mos(b, "1", {"p", "p", "p"}, "nch");
    netlist.Call(b, "2", {"p"}, a);
    netlist.Call(netlist.Root(), "1", {"x"}, a);
    EXPECT_THROW(gFlattenBoth(netlist.Root(), kSideLayout), std::runtime_error);
    EXPECT_EQ(scope.Errors(), TTexts{"recursive call to subcircuit: a"});
    EXPECT_EQ(a->busy, 0);
    EXPECT_EQ(b->busy, 0);
    EXPECT_EQ(b->firstPort->port->link, nullptr);
}

TEST(FlattenTest, CallOfAnEmptySubcircuitBecomesADevice)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    SubcktRec* empty = netlist.Subckt("hole", {"p"});
    netlist.Call(netlist.Root(), "1", {"x"}, empty);
    netlist.Call(netlist.Root(), "2", {"x"}, empty, "0");
    gFlattenBoth(netlist.Root(), kSideLayout);
    EXPECT_EQ(gDescribeElements(kSideLayout), TTexts{"X1 x"});
    EXPECT_EQ(scope.Warnings().back(), "Multiplicity 0 of X2 makes no instance");
}

// A node whose own name holds parentheses keeps it inside the instance path and the same
// names come out in both passes: the pin arrays are exact.
TEST(FlattenTest, NamesWithParenthesesAreTheSameInBothPasses)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    SubcktRec* cell = netlist.Subckt("cell", {"a"});
    netlist.Mos(cell, "1", {"a", "n(1)", "n)", "(0"}, "nch");
    SubcktRec* outer = netlist.Subckt("outer", {"p"});
    netlist.Call(outer, "a(b", {"p"}, cell);
    netlist.Call(outer, "c)", {"q)"}, cell);
    netlist.Call(netlist.Root(), "1", {"top"}, outer);
    gFlattenBoth(netlist.Root(), kSideLayout);
    EXPECT_EQ(gDescribeElements(kSideLayout),
              (TTexts{"M1(X1/Xa(b) top n(1)(X1/Xa(b/) n)(X1/Xa(b/) (0(X1/Xa(b/)",
                      "M1(X1/Xc)) q)(X1/) n(1)(X1/Xc)/) n)(X1/Xc)/) (0(X1/Xc)/)"}));
    EXPECT_EQ(gCheckModel(), TTexts{});
}

// Paths longer than any fixed buffer: two instances whose paths differ only after 5000
// bytes keep distinct local nets.
TEST(FlattenTest, LongInstancePathsAreNeverCut)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    SubcktRec* leaf = netlist.Subckt("leaf", {"a"});
    netlist.Mos(leaf, "1", {"a", "n", "n"}, "nch");
    SubcktRec* mid = netlist.Subckt("mid", {"a"});
    netlist.Call(mid, "L1", {"a"}, leaf);
    netlist.Call(mid, "L2", {"a"}, leaf);
    const std::string longName(5000, 'w');
    netlist.Call(netlist.Root(), longName, {"top"}, mid);
    gFlattenBoth(netlist.Root(), kSideLayout);
    const std::string prefix = "X" + longName + "/";
    EXPECT_NE(gFindNodeByName(("n(" + prefix + "XL1/)").c_str(), kSideLayout), nullptr);
    EXPECT_NE(gFindNodeByName(("n(" + prefix + "XL2/)").c_str(), kSideLayout), nullptr);
    EXPECT_NE(gFindElementByName(("M1(" + prefix + "XL2)").c_str(), kSideLayout), nullptr);
    EXPECT_TRUE(scope.Warnings().empty());
    EXPECT_EQ(gCheckModel(), TTexts{});
}

TEST(FlattenTest, DeepHierarchyNeedsNoMachineStack)
{
    TFlattenScope scope;
    TReaderBuilder netlist;
    const int depth = 20000;
    SubcktRec* inner = netlist.Subckt("c0", {"a"});
    netlist.Mos(inner, "1", {"a", "a", "0"}, "nch");
    for (int level = 1; level < depth; ++level)
    {
        SubcktRec* outer = netlist.Subckt("c" + std::to_string(level), {"a"});
        netlist.Call(outer, "", {"a"}, inner);
        inner = outer;
    }
    netlist.Call(netlist.Root(), "", {"top"}, inner);
    gFlattenBoth(netlist.Root(), kSideLayout);
    ASSERT_EQ(gDescribeNodes(kSideLayout), (TTexts{"0:1", "top:2"}));
    EXPECT_EQ(gCheckModel(), TTexts{});
}

TEST(FlattenTest, ProgressNeverDividesByAZeroCount)
{
    TFlattenScope scope;
    TRecordingUiScope ui;
    const int saved = gRunMode;
    gRunMode = kRunModeInteractive;
    gProgressCount = 0;
    gFlattenStepCount = 0;
    for (int i = 0; i < 2000; ++i)
        gFlattenProgressStep();
    EXPECT_EQ(ui.currentBar.size(), 0u);
    gProgressCount = 4000;
    for (int i = 0; i < 1000; ++i)
        gFlattenProgressStep();
    ASSERT_FALSE(ui.currentBar.empty());
    EXPECT_EQ(ui.currentBar.back(), 75);
    gRunMode = saved;
}

} // namespace
