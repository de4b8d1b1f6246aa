// Subcircuits and node names: node naming per dialect (ground aliases and their once-per-
// netlist notes, globals, HSPICE numeric names including those beyond 32 bits, illegal first
// characters), ports that keep their names, duplicate definitions in both passes, header
// defaults, implicit empty subcircuits, and node tables that grow.
#include "netlist/SpiceSubckts.h"
#include "model/ElementDefs.h"
#include "netlist/SpiceRecords.h"

#include "SpiceTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <strings.h>
#include <vector>

namespace
{

using TTexts = std::vector<std::string>;

// Replaces "#1", "#2" ... in the texts by the illegal-node numbers counted from first.
TTexts gNumbered(TTexts texts, int first)
{
    // Only marks 1 to 5 are known. With first = 12, "ILLEGAL_NODE_#2" becomes "ILLEGAL_NODE_13". A
    // text may hold marks higher than its own position suggests, since numbers follow the order of
    // the illegal names in the netlist and not the order of the lines.
    for (std::string& text : texts)
        for (int i = 1; i <= 5; ++i)
        {
            // The number put in holds no "#", so each replacement removes a mark and the search
            // below comes to an end. Marks of two digits would not work: "#1" also matches the
            // start of "#10".
            const std::string mark = "#" + std::to_string(i);
            for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), std::to_string(first + i - 1));
        }
    return texts;
}

// One netlist read under one dialect, with the root's element lines and the warnings it must give,
// both in order. Illegal nodes are written as "#n" marks because their real numbers depend on the
// counter when the test starts.
struct TNodeCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    int dialect;
    const char* text;
    TTexts elements;
    TTexts warnings;
};

// Tests and failure messages name a case by its name.
void PrintTo(const TNodeCase& c, std::ostream* out)
{
    *out << c.name;
}

// In the Hspice case 007 is noted at R1 and again at R8, while GND in R4 gives no second note
// after gnd in R2. 99999999999 and 5G (5000000000) lie beyond 4294967295, the largest 32-bit
// number, and keep their names; 5v is no number and stays as written. Under Ferrox 00 and -a are
// plain names, and the .global on the last line still marks the vdd used before it.
// PortsKeepTheirNames expects no warnings at all, so GND and 0 as ports give no alias note.
const TNodeCase kNodeCases[] = {
    {"Hspice",
     kDialectHspice,
     "R1 007 1k 1\nR2 0.4 gnd 1\nR3 -a GND! 1\nR4 GND ground 1\nR5 0 n1 1\nR6 99999999999 5G 1\nR7 ? 12 "
     "1\nR8 007 a!b 1\nR9 8[0] 8[1] 1\nRA 8_a 8@x 1\nRB 1e3 5v 1\n",
     {"R1 7 1000 value=1", "R2 GROUND:g GROUND:g value=1", "R3 ILLEGAL_NODE_#1 GROUND:g value=1",
      "R4 GROUND:g GROUND:g value=1", "R5 GROUND:g n1 value=1", "R6 99999999999 5G value=1",
      "R7 ILLEGAL_NODE_#2 12 value=1", "R8 7 a!b value=1", "R9 8[0] 8[1] value=1", "RA 8_a 8@x value=1",
      "RB 1000 5v value=1"},
     {"Node 007 aliased to 7", "Node 1k aliased to 1000", "Node 0.4 aliased to GROUND",
      "Node gnd aliased to GROUND", "Illegal node name: -a in netlist assigned name ILLEGAL_NODE_#1",
      "Node GND! aliased to GROUND", "Node 99999999999 is too large for a node number and keeps its name",
      "Node 5G is too large for a node number and keeps its name",
      "Illegal node name: ? in netlist assigned name ILLEGAL_NODE_#2", "Node 007 aliased to 7",
      "Node 1e3 aliased to 1000"}},
    // One node per illegal spelling, case ignored as in every node name; each "?" its own.
    {"HspiceIllegalSpellings",
     kDialectHspice,
     "R1 \\$4 a 1\nR2 a \\$4 1\nR3 \\$5 \\$4 1\nR4 b \\$A 1\nR5 \\$a c 1\nR6 ? ? 1\n",
     {"R1 ILLEGAL_NODE_#1 a value=1", "R2 a ILLEGAL_NODE_#1 value=1",
      "R3 ILLEGAL_NODE_#2 ILLEGAL_NODE_#1 value=1", "R4 b ILLEGAL_NODE_#3 value=1",
      "R5 ILLEGAL_NODE_#3 c value=1", "R6 ILLEGAL_NODE_#4 ILLEGAL_NODE_#5 value=1"},
     {"Illegal node name: \\$4 in netlist assigned name ILLEGAL_NODE_#1",
      "Illegal node name: \\$5 in netlist assigned name ILLEGAL_NODE_#2",
      "Illegal node name: \\$A in netlist assigned name ILLEGAL_NODE_#3",
      "Illegal node name: ? in netlist assigned name ILLEGAL_NODE_#4",
      "Illegal node name: ? in netlist assigned name ILLEGAL_NODE_#5"}},
    {"Ferrox",
     kDialectFerrox,
     "R1 00 gnd 1\nR2 0 GND! 1\nR3 vdd x 1\nR4 -a ground 1\n.global VDD\n",
     {"R1 00 GROUND:g value=1", "R2 GROUND:g GROUND:g value=1", "R3 vdd:g x value=1",
      "R4 -a GROUND:g value=1"},
     {"Node gnd aliased to GROUND", "Node 0 aliased to GROUND", "Node GND! aliased to GROUND"}},
    {"Pspice",
     kDialectPspice,
     "R1 $G_VDD vdd 1\nR2 GND 0 1\nR3 $g_x ? 1\n.global vdd\n",
     {"R1 $G_VDD:g vdd:g value=1", "R2 GND 0:g value=1", "R3 $g_x:g ILLEGAL_NODE_#1 value=1"},
     {"Illegal node name: ? in netlist assigned name ILLEGAL_NODE_#1"}},
    {"Cdl",
     kDialectCdl,
     "R1 GND 0 1\nR2 VDD X 1\n*.GLOBAL VDD\n",
     {"R1 GND 0:g value=1", "R2 VDD:g X value=1"},
     {}},
    {"PortsKeepTheirNames",
     kDialectHspice,
     ".subckt s GND 0 a\nR1 GND a 1\nR2 0 b 1\n.ends\nX1 1 2 3 s\n",
     {"X1 1 2 3 -> s"},
     {}},
};

class SpiceNodeNames : public testing::TestWithParam<TNodeCase>
{
};

TEST_P(SpiceNodeNames, PerDialect)
{
    const TNodeCase& c = GetParam();
    TSpiceFixture fixture;
    // Taken before the read, because reading moves the counter on. The expected texts then hold
    // whatever number the counter has reached.
    const int first = gIllegalNodeCounter;
    fixture.Write("main.sp", c.text);
    fixture.Read("main.sp", c.dialect);
    // Without an argument this lists the root's elements, so what a case puts inside a .subckt
    // shows only through its warnings.
    EXPECT_EQ(TSpiceFixture::Elements(), gNumbered(c.elements, first));
    EXPECT_EQ(fixture.Warnings(), gNumbered(c.warnings, first));
}

INSTANTIATE_TEST_SUITE_P(Dialects, SpiceNodeNames, testing::ValuesIn(kNodeCases),
                         testing::PrintToStringParamName());

// An illegal spelling names one net in each cell: the cell's own, as any local name does.
TEST(SpiceSubckts, IllegalSpellingIsOneNodePerCell)
{
    TSpiceFixture fixture;
    const int first = gIllegalNodeCounter;
    fixture.Write("main.sp", ".subckt s a\nR1 a \\$4 1\nR2 \\$4 c 1\n.ends\nR3 \\$4 b 1\nR4 d \\$4 1\n");
    fixture.Read("main.sp", kDialectHspice);
    // R1 and R2 of s share the first number. The root's R3 and R4 use the same spelling but share
    // the second, and each cell gives its own warning.
    EXPECT_EQ(TSpiceFixture::Elements(gSpiceFindSubckt("s")),
              gNumbered({"R1 a:p ILLEGAL_NODE_#1 value=1", "R2 ILLEGAL_NODE_#1 c value=1"}, first));
    EXPECT_EQ(TSpiceFixture::Elements(),
              gNumbered({"R3 ILLEGAL_NODE_#2 b value=1", "R4 d ILLEGAL_NODE_#2 value=1"}, first));
    EXPECT_EQ(fixture.Warnings(),
              gNumbered({"Illegal node name: \\$4 in netlist assigned name ILLEGAL_NODE_#1",
                         "Illegal node name: \\$4 in netlist assigned name ILLEGAL_NODE_#2"},
                        first));
}

TEST(SpiceSubckts, PortsAreNeverGroundOrGlobal)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp",
                  ".global vdd\n.subckt s GND 0 vdd a\nR1 GND a 1\nR2 0 vdd 1\nR3 gnd! x 1\n.ends\n");
    fixture.Read("main.sp", kDialectHspice);
    // The lookup by "S" finds s, as subcircuit names ignore case. GND, 0 and vdd are ports here
    // and carry ":p", even though vdd is also declared global. gnd! matches no port name, so it
    // still becomes ground.
    EXPECT_EQ(TSpiceFixture::Elements(gSpiceFindSubckt("S")),
              (TTexts{"R1 GND:p a:p value=1", "R2 0:p vdd:p value=1", "R3 GROUND:g x value=1"}));
}

TEST(SpiceSubckts, DuplicateDefinitionsInBothPasses)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp",
                  ".subckt s a\n.param w=1\nR1 a b 1\n.ends\n.SUBCKT S a\n.param v=2\nR2 a b 2\n.ends s\n"
                  "R3 x y 3\n");
    fixture.Read("main.sp", kDialectFerrox);
    const SubcktRec* s = gSpiceFindSubckt("s");
    ASSERT_NE(s, nullptr);
    // The .param of the ignored second definition still lands in s, next to the first one's w=1.
    EXPECT_EQ(TSpiceFixture::Header(s), "s ports: a:p defaults: params: v=2 w=1");
    // The second definition's R2 is dropped, unlike its parameter. R3, which follows its .ends,
    // must reach the root, so skipping the body has to stop there.
    EXPECT_EQ(TSpiceFixture::Elements(s), (TTexts{"R1 a:p b value=1"}));
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R3 x y value=3"}));
    // Two passes read the statements, yet the duplicate is reported once, with the name as the
    // second header spells it.
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Ignored duplicate subckt definition S."}));
}

TEST(SpiceSubckts, HeaderPortsDefaultsAndText)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".subckt s a b PARAMS: w=1 l=2 c TEXT: x y=3\n.ends\n.macro m\n.eom\n");
    fixture.Read("main.sp", kDialectFerrox);
    // A bare word after PARAMS: is still a port, so c joins a and b. TEXT: ends what the header
    // takes: x is no port and y=3 no default. The keywords themselves do not appear as ports.
    EXPECT_EQ(TSpiceFixture::Header(gSpiceFindSubckt("s")), "s ports: a:p b:p c:p defaults: l=2 w=1 params:");
    const SubcktRec* s = gSpiceFindSubckt("S");
    // The record names the file as RunFileRec's path does, without the folder.
    EXPECT_EQ(std::string(s->file), "main.sp");
    EXPECT_EQ(s->line, 1);
    // .macro and .eom define a subcircuit as .subckt and .ends do, and one without ports is
    // accepted.
    EXPECT_EQ(TSpiceFixture::Header(gSpiceFindSubckt("m")), "m ports: defaults: params:");
    // The root is opened by no statement, so it has neither a line nor a file.
    EXPECT_EQ(gRootSubckt->line, -1);
    EXPECT_EQ(gRootSubckt->file, nullptr);
}

TEST(SpiceSubckts, ImplicitEmptyDefinitions)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".subckt e a b\n.ends\n.subckt f a\nR1 a b 1\n.ends\n.subckt g c\n.ends\n"
                             "X1 n1 n2 e\nX2 n3 f\n");
    // Gives g a definition before the netlist is read, so that g, though empty, must not be
    // reported below. It has to follow the fixture's construction, which resets the element
    // definitions.
    gParseElementDefinition(CStringU("|| d Xg c ;"), false);
    fixture.Read("main.sp", kDialectFerrox);
    gSpiceImplicitEmptySubckts();
    // Of the three subcircuits only e gets a definition made for it, with its two ports as
    // terminals: f holds a resistor and g is defined already.
    const ElementDefRec* e = gFindElementDefinition(CStringU("Xe"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->terminalCount, 2);
    EXPECT_EQ(std::string(e->firstTerminal->name), "a");
    EXPECT_EQ(gFindElementDefinition(CStringU("Xf")), nullptr);
    EXPECT_EQ(gFindElementDefinition(CStringU("XROOT_OF_SPICE_FILE")), nullptr);
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Implicit empty subcircuit definition: Xe"}));
    EXPECT_EQ(fixture.output.deliveries.back().file.GetRaw(), "");
}

TEST(SpiceSubckts, NodeTablesGrowAndIgnoreCase)
{
    TSpiceFixture fixture;
    std::string text = ".subckt big p0\n";
    // Resistor i joins n<i> to N<i+1>, so the inner nodes are written once in each case and must
    // meet in one record.
    for (int i = 0; i < 2000; ++i)
        text += "R" + std::to_string(i) + " n" + std::to_string(i) + " N" + std::to_string(i + 1) + " 1\n";
    text += ".ends\n";
    fixture.Write("main.sp", text);
    fixture.Read("main.sp", kDialectPspice);
    SubcktRec* big = gSpiceFindSubckt("big");
    // n0 to n2000 make 2001 nodes, and the port p0 one more. If case counted, n0 to n1999, N1 to
    // N2000 and p0 would give 4001.
    EXPECT_EQ(big->nodeTable.count, 2002u);
    EXPECT_GE(big->nodeTable.bucketCount, 2002u);
    for (int i = 0; i <= 2000; ++i)
    {
        const SpiceNodeRec* node = gSpiceFindNode(big, "N" + std::to_string(i));
        ASSERT_NE(node, nullptr) << i;
        // The record keeps one of the two spellings, so the names are compared without regard to
        // case.
        EXPECT_EQ(::strcasecmp(node->name, ("n" + std::to_string(i)).c_str()), 0) << node->name;
    }
    // Looking up a name that no line uses returns null.
    EXPECT_EQ(gSpiceFindNode(big, "n2001"), nullptr);
    // Nothing was added to the root, and a subcircuit without nodes has no buckets.
    EXPECT_EQ(gRootSubckt->nodeTable.bucketCount, 0u);
}

// The look-ahead reads the bytes it is given and nothing past them (exact-size buffers, so
// that AddressSanitizer sees an overread), whatever they hold, and changes no table.
TEST(SpiceSubckts, NodeLookAheadReadsOnlyItsBytesAndChangesNothing)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".subckt s a b\nR1 a b 1\nR2 b c 2\n.ends\n");
    fixture.Read("main.sp", kDialectPspice);
    const SubcktRec* s = gSpiceFindSubckt("s");
    ASSERT_NE(s, nullptr);
    // Copied after the read and before the first step, so a difference at the end can only come
    // from the look-ahead.
    const SpiceNodeTable before = s->nodeTable;
    // Mixes what a step may meet: a continuation, a comment, blank lines, tabs, both line endings,
    // a parameter between nodes, and a last line without a newline.
    const std::string block = "M1 a b c d nmos w=1\n+ e f\n* note\n\r\n  \t\nR1 a w=2 b\nX1\ta\tb\r\n"
                              "M2 a b c d e f g h\n.ends\nM3 a b";
    // A std::string keeps a terminator after its text, which would hide a read one byte too far; a
    // vector of just the characters does not.
    const std::vector<char> bytes(block.begin(), block.end());
    // One object takes all the steps, so whatever it remembers from one buffer meets the next. The
    // stride of 7 also starts it inside lines and words: offset 14 falls on the "s" of "nmos".
    TSpiceNodeLookAhead lookAhead;
    // The read position moves forward line by line, then back (a new block), then to another
    // buffer, an empty one and a table-less subcircuit.
    for (std::size_t at = 0; at <= bytes.size(); at += 7)
        lookAhead.Step(s, std::string_view(bytes.data() + at, bytes.size() - at));
    lookAhead.Step(s, std::string_view(bytes.data(), bytes.size()));
    for (const std::string text : {"M1 a", "\n", "M1 a b c d e f g h i j k\n", "a\n\n\n\n\n\n\n\n\n\n"})
    {
        // This buffer is freed at the end of each turn while lookAhead lives on, so a step must
        // not go back to the bytes of an earlier one.
        const std::vector<char> other(text.begin(), text.end());
        lookAhead.Step(s, std::string_view(other.data(), other.size()));
    }
    // A default string_view has a null data pointer as well as a size of zero.
    lookAhead.Step(s, std::string_view());
    lookAhead.Step(gRootSubckt, std::string_view(bytes.data(), bytes.size()));
    EXPECT_EQ(s->nodeTable.slots, before.slots);
    EXPECT_EQ(s->nodeTable.count, before.count);
    EXPECT_EQ(s->nodeTable.bucketCount, before.bucketCount);
    EXPECT_NE(gSpiceFindNode(s, "c"), nullptr);
}

} // namespace
