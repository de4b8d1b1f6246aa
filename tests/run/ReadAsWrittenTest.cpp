// Netlists, definitions and prematch files are read as they are written: a value that is no
// number is an error, never 0; a negative value keeps its sign; every spelling of a 0 V
// source shorts it; a name is what it spells; a byte-order mark, a comment or a first line
// takes nothing with it; and what the reader cannot make sense of is said. Each pair runs
// through the program and must get its verdict, or its error.
#include "platform/AddressSanitizer.h"
#include "run/RunTestSupport.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const std::string kEqual = "Circuits are equal.";
const std::string kNotEqual = "Circuits are not equal.";
const std::string kOnlyTopologically = "Circuits are only topologically equal.";
const std::string kBom = "\xEF\xBB\xBF";

struct TFile
{
    std::string name;
    std::string text;
};

struct TCase
{
    const char* what;               // the verdict or error the input must get, and why
    std::vector<TFile> files;       // l.sp and s.sp, and what else the arguments name
    std::string options;            // after "l.sp s.sp"
    int status;                     // the exit status
    std::vector<std::string> lines; // lines of the output, each whole
    std::string absent = {};        // a text the output must not hold
};

bool gHasLine(const std::string& output, const std::string& line)
{
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

// A netlist pair: the layout's and the schematic's text.
std::vector<TFile> gPair(const std::string& layout, const std::string& schematic)
{
    return {{"l.sp", layout}, {"s.sp", schematic}};
}

// A source between a and b of the value, beside resistors that the short puts in parallel.
std::vector<TFile> gSourcePair(const std::string& value)
{
    return gPair("* l\nV1 a b " + value + "\nR1 a c 1\nR2 b c 2\n", "* s\nR1 a c 1\nR2 a c 2\n");
}

// A pair whose cell x calls are devices when the definitions file defines Xx: the two cells'
// bodies differ, so the pair is equal only when that definition is read.
std::vector<TFile> gDefinitionsPair(const std::string& definitions)
{
    return {{"l.sp", "* l\n.subckt x a b\nR1 a b 1\nR2 a b 2\n.ends\nX1 p q x\n"},
            {"s.sp", "* s\n.subckt x a b\nR1 a b 1\n.ends\nX1 p q x\n"},
            {"d.def", definitions}};
}

// Two instances of a cell whose resistor ends on the net: equal to two resistors on one net
// only when the declaration makes that net global.
std::vector<TFile> gGlobalPair(const std::string& declaration, const std::string& net)
{
    return gPair(declaration + ".subckt c a\nR1 a " + net + " 1\n.ends\nX1 p c\nX2 q c\n",
                 "* s\nR1 p n 1\nR2 q n 1\n");
}

} // namespace

TEST(ReadAsWritten, EachInputGetsTheVerdictOfWhatItSays)
{
    const TCase cases[] = {
        // ---- values that are no number ----
        {"a scale that is no number is an error",
         gPair("* l\n.option scale=abc\nM1 d g s b nch W=1 L=1\n", "* s\nM1 d g s b nch W=2 L=1\n"),
         "-hhSPICE -c 2",
         2,
         {"Expression Parse Error: l.sp(2) Unknown symbolic reference abc while resolving expr: abc"}},
        {"a scale in quotes is its value",
         gPair("* l\n.option scale='1u'\nM1 d g s b nch W=1 L=2\n", "* s\nM1 d g s b nch W=1u L=2u\n"),
         "-hhSPICE -c 2",
         0,
         {kEqual}},
        {"a scale naming a parameter read after it is the parameter's value",
         gPair("* l\n.option scale=sc\n.param sc=2u\nM1 d g s b nch W=1 L=2\n",
               "* s\nM1 d g s b nch W=2u L=4u\n"),
         "-hhSPICE -c 2",
         0,
         {kEqual}},
        // ---- leading zeros ----
        {"leading zeros are no digits of a value",
         gPair("* l\nC1 a b 0.000000000000001209\n", "* s\nC1 a b 1.2f\n"),
         "-c 1 -dv 0.1",
         0,
         {kOnlyTopologically}},
        {"a value after many leading zeros keeps its digits",
         gPair("* l\nR1 a b 0000000000000000012k\n", "* s\nR1 a b 12k\n"),
         "-c 1",
         0,
         {kEqual}},
        // ---- negative values ----
        {"negative values keep their sign",
         gPair("* l\nR1 a b -1k\n", "* s\nR1 a b -2k\n"),
         "-c 1",
         0,
         {kOnlyTopologically}},
        {"a bare negative value is its keyword form",
         gPair("* l\nC1 a b -1p\nL1 a b -1u\n", "* s\nC1 a b C=-1p\nL1 a b L=-1u\n"),
         "-c 1",
         0,
         {kEqual},
         "Ignoring unrecognizable"},
        // ---- 0 V sources ----
        {"DC=0 shorts the source", gSourcePair("DC=0"), "-hhSPICE", 0, {kEqual}},
        {"{0} shorts the source", gSourcePair("{0}"), "-hhSPICE", 0, {kEqual}},
        {"'0' shorts the source", gSourcePair("'0'"), "-hhSPICE", 0, {kEqual}},
        {"DC={0} shorts the source", gSourcePair("DC={0}"), "-hhSPICE", 0, {kEqual}},
        {"dc '0' shorts the source", gSourcePair("dc '0'"), "-hhSPICE", 0, {kEqual}},
        {"0.0 shorts the source", gSourcePair("0.0"), "-hhSPICE", 0, {kEqual}},
        {"0mV shorts the source", gSourcePair("0mV"), "-hhSPICE", 0, {kEqual}},
        {".0 shorts the source", gSourcePair(".0"), "-hhSPICE", 0, {kEqual}},
        {"a source of 5 V is dropped and says why",
         gSourcePair("DC 5"),
         "-hhSPICE",
         0,
         {"Warning: l.sp(2) Ignoring device V1: its value 5 is not 0 V (only a source of 0 V is kept, as a "
          "short)",
          kNotEqual}},
        {"a source of a parameter is dropped and says why",
         gSourcePair("'v'"),
         "-hhSPICE",
         0,
         {"Warning: l.sp(2) Ignoring device V1: its value 'v' is not a constant number (only a source of 0 V "
          "is "
          "kept, as a short)",
          kNotEqual}},
        // ---- names ----
        // The schematic shorts two nets that the layout keeps apart.
        {"two bits of a bus are two nets",
         gPair("* l\nR1 8[0] a 1k\nR2 8[1] b 1k\n", "* s\nR1 8[0] a 1k\nR2 8[0] b 1k\n"),
         "-hhSPICE",
         0,
         {kNotEqual}},
        {"two nets named from one digit are two nets at instance ports too",
         gPair("* l\n.subckt r a b\nR1 a b 1k\n.ends\nX1 8_a p r\nX2 8@x q r\n",
               "* s\n.subckt r a b\nR1 a b 1k\n.ends\nX1 8_a p r\nX2 8_a q r\n"),
         "-hhSPICE",
         0,
         {kNotEqual}},
        {"a name wholly a number is that number",
         gPair("* l\nR1 007 c 1\nR2 7 c 1\n", "* s\nR1 n c 1\nR2 n c 1\n"),
         "-hhSPICE",
         0,
         {kEqual}},
        {"a name wholly a number keeps its digits after leading zeros",
         gPair("* l\nR1 0000000000000000012 c 1\nR2 12 c 1\n", "* s\nR1 n c 1\nR2 n c 1\n"),
         "-hhSPICE",
         0,
         {kEqual}},
        {"a .GLOBAL name with a bracket is global",
         gGlobalPair("* l\n.global 8[0]\n", "8[0]"),
         "-hhSPICE",
         0,
         {kEqual}},
        {"a byte that is no UTF-8 ends with its name",
         gPair("* l\nR1 a\xe2 b 1k\n", "* s\nR1 a\xe2 b 5k\n"),
         "-ccSPICE -c 1",
         0,
         {kOnlyTopologically}},
        {"an illegal HSPICE name is one net wherever the cell uses it",
         gPair("* l\nM1 \\$4 a vdd vdd p\nM2 \\$4 a 0 0 n\nM3 y \\$4 vdd vdd p\nM4 y \\$4 0 0 n\n",
               "* s\nM1 n4 a vdd vdd p\nM2 n4 a 0 0 n\nM3 y n4 vdd vdd p\nM4 y n4 0 0 n\n"),
         "-hhSPICE",
         0,
         {"Warning: l.sp(2) Illegal node name: \\$4 in netlist assigned name ILLEGAL_NODE_1", kEqual},
         "ILLEGAL_NODE_2"},
        {"a zero byte in a name is refused",
         gPair(std::string("* l\nR1 a n\0x 1k\nR2 a b 1k\n", 26), "* s\nR1 a n 1k\nR2 a b 1k\n"),
         "",
         2,
         {"Parse Error: l.sp(2)  Unexpected byte 0x00 (NUL) in a statement: this is no netlist text"}},
        {"a zero byte in a comment takes nothing",
         gPair(std::string("* l\nR1 a b 1k $ x\0y\n* c\0d\nR2 b c 1k\n", 36), "* s\nR1 a b 1k\nR2 b c 1k\n"),
         "",
         0,
         {kEqual}},
        {"*.GLOBAL on the first line of a CDL file declares the net",
         gGlobalPair("*.GLOBAL G\n", "g"),
         "-ccSPICE",
         0,
         {kEqual}},
        {"PSpice applies .GLOBAL", gGlobalPair("* l\n.global g\n", "g"), "-ppSPICE", 0, {kEqual}},
        // ---- byte-order marks ----
        {"a byte-order mark does not hide the first statement",
         gPair(kBom + ".subckt x a b\nR1 a b 1\n.ends\nX1 p q x\n", "* s\nR1 p q 1\n"),
         "",
         0,
         {kEqual},
         "Did not recognize"},
        {"a byte-order mark of an included file does not hide its first statement",
         {{"l.sp", "* l\n.include 'i.inc'\nX1 p q x\n"},
          {"i.inc", kBom + ".subckt x a b\nR1 a b 1\n.ends\n"},
          {"s.sp", "* s\nR1 p q 1\n"}},
         "",
         0,
         {kEqual},
         "Did not recognize"},
        {"a byte-order mark of the definitions file hides no definition",
         gDefinitionsPair(kBom + "|| d Xx A B ;\n"),
         "-e d.def",
         0,
         {kEqual}},
        {"a byte-order mark of the prematch file hides no name",
         {{"l.sp", "* l\nR1 vdd a 1\nR2 a b 1\n"},
          {"s.sp", "* s\nR1 vdd a 1\nR2 a b 1\n"},
          {"p.pre", kBom + "vdd vdd\n"}},
         "-p p.pre",
         0,
         {kEqual},
         "Ignoring match attempt"},
        // ---- comments of the definitions file ----
        {"a // comment line hides no definition",
         gDefinitionsPair("// cells\n|| d Xx A B ;\n"),
         "-e d.def",
         0,
         {kEqual}},
        {"a * comment line hides no definition",
         gDefinitionsPair("* cells\n|| d Xx A B ;\n"),
         "-e d.def",
         0,
         {kEqual}},
        {"a comment after a definition hides none",
         gDefinitionsPair("|| d Xy A B ; // y\n|| d Xx A B ; * x\n"),
         "-e d.def",
         0,
         {kEqual}},
        // ---- what the reader says ----
        {"a call with too many nodes is named as written",
         gPair("* l\n.subckt x a b\nR1 a b 1\n.ends\nX1 p q r x\n", "* s\nR1 p q 1\n"),
         "",
         2,
         {"Error: l.sp(5)  Call X1 to subckt x with too many nodes. First surplus node in call: \"r\""}},
        {"a subcircuit the netlist does not close is warned about",
         gPair("* l\nR1 p q 1\n.subckt x a b\nR2 a b 1\n", "* s\nR1 p q 1\n"),
         "",
         0,
         {"Warning: l.sp(3) Subcircuit x is not closed: the netlist ends before its .ENDS", kEqual}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        for (const TFile& file : c.files)
            gWriteWholeFile(file.name, file.text);
        const TProgramRun result =
            gRunProgramBounded("l.sp s.sp " + c.options, kMostProcessorSeconds, kMostMegabytes);
        EXPECT_EQ(result.status, c.status) << result.output;
        for (const std::string& line : c.lines)
        {
            EXPECT_TRUE(gHasLine(result.output, line)) << line << "\n" << result.output;
        }
        if (!c.absent.empty())
        {
            EXPECT_EQ(result.output.find(c.absent), std::string::npos) << result.output;
        }
        if (c.lines.back() != kEqual)
        {
            EXPECT_FALSE(gHasLine(result.output, kEqual)) << result.output;
        }
    }
}
