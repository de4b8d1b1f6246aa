// The Verilog import through the reader: a wrapper netlist's .hdl statement reads a small
// Verilog file, and the subcircuits and element lines it leaves are compared with what the
// import must make of it: the worked example, module pins, gate subcircuits named by pin
// count, unconnected pins, calls of netlist subcircuits by pin name, assigns, the warnings
// (width mismatch, missing pin, names differing only in case) and the errors.
#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"

#include "SpiceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using TTexts = std::vector<std::string>;

// Reads the Verilog text through a wrapper ".hdl "top.v" <operands>", after the netlist
// text given before it.
void gReadVerilog(TSpiceFixture& fixture, const std::string& verilog, const std::string& operands = "",
                  const std::string& before = "")
{
    fixture.Write("top.v", verilog);
    fixture.Write("main.sp", before + ".hdl \"top.v\"" + (operands.empty() ? "" : " " + operands) + "\n");
    fixture.Read("main.sp", kDialectVerilog);
}

std::string gHeaderOf(const char* name)
{
    const SubcktRec* subckt = gSpiceFindSubckt(name);
    return subckt != nullptr ? TSpiceFixture::Header(subckt) : std::string("(none)");
}

TTexts gElementsOf(const char* name)
{
    const SubcktRec* subckt = gSpiceFindSubckt(name);
    return subckt != nullptr ? TSpiceFixture::Elements(subckt) : TTexts{"(none)"};
}

TEST(VerilogImport, WorkedExample)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module top (a, y);\n"
                          "  input [1:0] a;\n"
                          "  output y;\n"
                          "  and u1 (netA, netB, y);\n"
                          "endmodule\n");
    EXPECT_EQ(gHeaderOf("top"), "top ports: a<1>:p a<0>:p y:p defaults: params:");
    EXPECT_EQ(gHeaderOf("VERILOG_AND"), "VERILOG_AND ports: P1:p P2:p P3:p defaults: params:");
    EXPECT_EQ(gElementsOf("top"), (TTexts{"Xu1 netA netB y:p -> VERILOG_AND"}));
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Implicit Subcircuit definition: VERILOG_AND"}));
    ASSERT_EQ(fixture.output.deliveries.size(), 2u);
    EXPECT_EQ(fixture.output.deliveries[0].text.GetRaw(),
              "Reading HDL file " + (fixture.dir / "top.v").string() + "...");
    EXPECT_EQ(fixture.output.deliveries[1].file.GetRaw(), (fixture.dir / "top.v").string());
    EXPECT_EQ(fixture.output.deliveries[1].line, 4);
}

TEST(VerilogImport, ModulePinsFollowTheirRanges)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module m (up, down, plain, undeclared, negative);\n"
                          "  input [0:3] up;\n"
                          "  input [3:0] down;\n"
                          "  input plain;\n"
                          "  input [-1:0] negative;\n"
                          "endmodule\n"
                          "module n (x); input x; endmodule\n");
    EXPECT_EQ(gHeaderOf("m"),
              "m ports: up<0>:p up<1>:p up<2>:p up<3>:p down<3>:p down<2>:p down<1>:p "
              "down<0>:p plain:p undeclared:p negative<-1>:p negative<0>:p defaults: params:");
    EXPECT_EQ(gHeaderOf("n"), "n ports: x:p defaults: params:");
}

TEST(VerilogImport, ModuleAndSubcircuitOperands)
{
    {
        TSpiceFixture fixture;
        gReadVerilog(fixture, "module a (x); input x; endmodule\nmodule b (y); input y; endmodule\n",
                     "b renamed");
        EXPECT_EQ(gHeaderOf("a"), "(none)");
        EXPECT_EQ(gHeaderOf("b"), "(none)");
        EXPECT_EQ(gHeaderOf("renamed"), "renamed ports: y:p defaults: params:");
    }
    {
        TSpiceFixture fixture;
        gReadVerilog(fixture, "module a (x); input x; endmodule\n", "nosuch");
        EXPECT_EQ(gHeaderOf("a"), "(none)");
        EXPECT_TRUE(fixture.Warnings().empty());
        EXPECT_TRUE(fixture.Errors().empty());
    }
}

// Unconnected pins get nets of their own, numbered in each module from 1; a gate kind's
// subcircuit is defined once.
TEST(VerilogImport, UnconnectedPinsAreNumberedPerModule)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module leaf (a, b, c); input a, b, c; endmodule\n"
                          "module m1; leaf u1 (.a(x)); leaf u2 (.b(), .c(y)); nand (p, q, r); nand (p, r, q);"
                          " endmodule\n"
                          "module m2; leaf u3 (x, , y); endmodule\n");
    EXPECT_EQ(gElementsOf("m1"), (TTexts{"Xu1 x NoConn1 NoConn2 -> leaf", "Xu2 NoConn3 NoConn4 y -> leaf",
                                         "Xnand_1 p q r -> VERILOG_NAND", "Xnand_2 p r q -> VERILOG_NAND"}));
    EXPECT_EQ(gElementsOf("m2"), (TTexts{"Xu3 x NoConn1 y -> leaf"}));
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Implicit Subcircuit definition: VERILOG_NAND"}));
}

TEST(VerilogImport, GateKeepsEveryInputWhenWiderThanTheFirst)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module m (y, a, b, c);\n"
                          "  output y; input a, b, c;\n"
                          "  and (y, a, b);\n"
                          "  and g2 (y, a, b, c);\n"
                          "  and g3 (y, b, a);\n"
                          "endmodule\n");
    EXPECT_EQ(gElementsOf("m"),
              (TTexts{"Xand_1 y:p a:p b:p -> VERILOG_AND", "Xg2 y:p a:p b:p c:p -> VERILOG_AND_4",
                      "Xg3 y:p b:p a:p -> VERILOG_AND"}));
    EXPECT_EQ(gHeaderOf("VERILOG_AND_4"), "VERILOG_AND_4 ports: P1:p P2:p P3:p P4:p defaults: params:");
}

// A gate whose subcircuit the netlist defines already takes its pin count from it.
TEST(VerilogImport, GateNamesFollowASubcircuitOfTheNetlist)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module m; or (y, a, b); or (y, a, b, c); endmodule\n", "",
                 ".subckt VERILOG_OR y a b c\n.ends\n");
    EXPECT_EQ(gElementsOf("m"), (TTexts{"Xor_1 y a b -> VERILOG_OR_3", "Xor_2 y a b c -> VERILOG_OR"}));
}

TEST(VerilogImport, ConnectionWidthMismatchIsReported)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module leaf (a, b); input [1:0] a; input b; endmodule\n"
                          "module m; wire x; wire [2:0] z;\n"
                          "  leaf u (.a(x), .b(z[1]));\n"
                          "  leaf v (.a(z[2:1]), .b(z));\n"
                          "endmodule\n");
    EXPECT_EQ(gElementsOf("m"), (TTexts{"Xu NoConn1 NoConn2 z<1> -> leaf", "Xv z<2> z<1> NoConn3 -> leaf"}));
    EXPECT_EQ(fixture.Warnings(),
              (TTexts{"Module leaf, instance u: Mismatch in connection width (2 pins and 1 nets)",
                      "Module leaf, instance v: Mismatch in connection width (1 pins and 3 nets)"}));
    ASSERT_EQ(fixture.output.deliveries.size(), 3u);
    EXPECT_EQ(fixture.output.deliveries[1].line, 3);
    EXPECT_EQ(fixture.output.deliveries[2].line, 4);
}

// A range with a negative bound is a vector as any other: named whole it connects all its
// bits, and a bit select names one of them.
TEST(VerilogImport, VectorWithNegativeBoundConnectsEveryBit)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module leaf (a); input [0:-1] a; endmodule\n"
                          "module m; wire [1:0] w; wire [-2:-1] n;\n"
                          "  leaf u (.a(w));\n"
                          "  leaf v (.a(n));\n"
                          "  leaf x (.a({n[-1], w[0]}));\n"
                          "endmodule\n");
    EXPECT_EQ(gHeaderOf("leaf"), "leaf ports: a<0>:p a<-1>:p defaults: params:");
    EXPECT_EQ(gElementsOf("m"),
              (TTexts{"Xu w<1> w<0> -> leaf", "Xv n<-2> n<-1> -> leaf", "Xx n<-1> w<0> -> leaf"}));
    EXPECT_EQ(fixture.Warnings(), TTexts{});
}

// By position, an empty connection leaves its pins open and the later nets keep their pins;
// nets beyond the last pin are reported.
TEST(VerilogImport, EmptyPositionalConnectionKeepsLaterPinsInPlace)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture,
                 "module leaf (a, b, c); input [1:0] a; input b, c; endmodule\n"
                 "module m; wire [1:0] w;\n"
                 "  cell u1 (x, , z);\n"
                 "  leaf u2 (, y, z);\n"
                 "  leaf u3 (w, y, z, extra);\n"
                 "  cell u4 (x, y, z, extra);\n"
                 "endmodule\n",
                 "", ".subckt cell p1 p2 p3\n.ends\n");
    EXPECT_EQ(gElementsOf("m"), (TTexts{"Xu1 x NoConn1 z -> cell", "Xu2 NoConn2 NoConn3 y z -> leaf",
                                        "Xu3 w<1> w<0> y z -> leaf", "Xu4 x y z -> cell"}));
    EXPECT_EQ(fixture.Warnings(),
              (TTexts{"Module leaf, instance u3: Mismatch in connection width (4 pins and 5 nets)",
                      "Module cell, instance u4: Mismatch in connection width (3 pins and 4 nets)"}));
}

// A subcircuit of the netlist is called by its pin names: a bus port reaches the pins of its
// bits, written with <> or [], highest bit first; a port it does not have is reported.
TEST(VerilogImport, NetlistSubcircuitsAreCalledByPinName)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture,
                 "module m; wire [2:0] x;\n"
                 "  bb u (.q(y), .d(x[1:0]), .e(x), .nosuch(z));\n"
                 "endmodule\n",
                 "", ".subckt bb e<0> d[0] q e<2> d[1] e<1>\n.ends\n");
    EXPECT_EQ(gElementsOf("m"), (TTexts{"Xu x<0> x<0> y x<2> x<1> x<1> -> bb"}));
    EXPECT_EQ(fixture.Warnings(),
              (TTexts{"Module m, instance u: bb has no pin nosuch; the connection is left out"}));
}

// The same through the index of a long pin list.
TEST(VerilogImport, LongPinListsAreFoundByName)
{
    TSpiceFixture fixture;
    std::string header = ".subckt wide";
    std::string expected = "Xv";
    for (int bit = 0; bit < 40; ++bit)
    {
        header += " d[" + std::to_string(bit) + "]";
        expected += " x<" + std::to_string(39 - bit) + ">";
    }
    gReadVerilog(fixture, "module m; wire [0:39] x; wide v (.e(y), .d(x)); endmodule\n", "",
                 header + " e\n.ends\n");
    EXPECT_EQ(gElementsOf("m"), (TTexts{expected + " y -> wide"}));
    EXPECT_TRUE(fixture.Warnings().empty());
}

// An undefined cell has every pin its calls by name name, an open one too, in name order
// whatever order the calls write them in; one called by position has P1 .. Pn.
TEST(VerilogImport, UndefinedCellsTakeThePinsOfAllTheirCalls)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module m; wire [1:0] w;\n"
                          "  cell u1 (.D(d), .B(w), .C());\n"
                          "  cell u2 (.B(w), .A(b));\n"
                          "  pos u3 (w, a);\n"
                          "endmodule\n");
    EXPECT_EQ(gHeaderOf("cell"), "cell ports: A:p B<1>:p B<0>:p C:p D:p defaults: params:");
    EXPECT_EQ(gHeaderOf("pos"), "pos ports: P1:p P2:p P3:p defaults: params:");
    EXPECT_EQ(gElementsOf("m"),
              (TTexts{"Xu1 NoConn1 w<1> w<0> NoConn2 d -> cell", "Xu2 b w<1> w<0> NoConn3 NoConn4 -> cell",
                      "Xu3 w<1> w<0> a -> pos"}));
    EXPECT_EQ(fixture.Warnings(),
              (TTexts{"Implicit Subcircuit definition: cell", "Implicit Subcircuit definition: pos"}));
}

// A later .hdl file of the netlist follows a cell that an earlier one made only as far as it
// is known: pins put in name order take no call by position, numbered pins no call by name.
TEST(VerilogImport, ALaterFileFollowsAnUndefinedCellOnlyAsFarAsItIsKnown)
{
    struct TCase
    {
        const char* first;
        const char* second;
        const char* error;
    };
    for (const TCase& c :
         {TCase{"module a; INV u1 (.A(x), .Y(y)); endmodule\n", "module b;\n INV u2 (y, z);\nendmodule\n",
                "Module b, instance u2: INV is connected by position, but no module, subcircuit or element "
                "definition gives the order of its pins"},
          TCase{"module a; INV u1 (x, y); endmodule\n", "module b;\n INV u2 (.A(y), .Y(z));\nendmodule\n",
                "Module b, instance u2: INV has no pin A; no module, subcircuit or element definition names "
                "its "
                "pins, which are known only by position"}})
    {
        TSpiceFixture fixture;
        fixture.Write("first.v", c.first);
        EXPECT_THROW(gReadVerilog(fixture, c.second, "", ".hdl \"first.v\"\n"), std::runtime_error);
        EXPECT_EQ(fixture.Errors(), (TTexts{c.error}));
        EXPECT_EQ(fixture.output.deliveries.back().line, 2);
    }
}

TEST(VerilogImport, InstancesWithoutPinsAreLeftOutWithOneWarning)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module m (a); input a; fill f1 (); fill f2 (); buf (a, a); endmodule\n");
    EXPECT_EQ(gElementsOf("m"), (TTexts{"Xbuf_1 a:p a:p -> VERILOG_BUF"}));
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Module m, instance f1: fill has no pins; the instance is left out",
                                          "Implicit Subcircuit definition: VERILOG_BUF"}));
}

// Each bit of an assign is a zero-volt source between its nets, which the reader turns into
// a short the reduction removes.
TEST(VerilogImport, AssignJoinsItsNetsByAShort)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module m (y, a);\n"
                          "  output [1:0] y; input a;\n"
                          "  assign y = {a, 1'b1};\n"
                          "  assign a = a;\n"
                          "  assign y[0] = 2'b10;\n"
                          "endmodule\n");
    EXPECT_EQ(gElementsOf("m"),
              (TTexts{"[V]Rassign_1_tobedeleted y<1>:p a:p model=SHORTED_VSOURCE value=0",
                      "[V]Rassign_2_tobedeleted y<0>:p 1'b1 model=SHORTED_VSOURCE value=0",
                      "[V]Rassign_3_tobedeleted y<0>:p 1'b0 model=SHORTED_VSOURCE value=0"}));
    EXPECT_NE(gEngineOptions.shortModels.find("/R_SHORTED_VSOURCE/"), std::string::npos);
    EXPECT_EQ(fixture.Warnings(),
              (TTexts{"Zero volt voltage source converted to zero ohm resistor of type R_SHORTED_VSOURCE",
                      "Module m: assign of 2 bits to 1 bits; only the low 1 bits are connected"}));
}

TEST(VerilogImport, NamesDifferingOnlyInCaseAreWarnedAbout)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module m (a);\n"
                          "  input a;\n"
                          "  cell u1 (.X(A), .Y(a), .Z(A));\n"
                          "  cell U1 (.X(b[0]), .Y(B));\n"
                          "endmodule\n");
    EXPECT_EQ(fixture.Warnings(),
              (TTexts{"Module m: the names a and A differ only in case; netlist names do not tell "
                      "them apart",
                      "Module m: the names b and B differ only in case; netlist names do not tell "
                      "them apart",
                      "Module m: the names u1 and U1 differ only in case; netlist names do not tell "
                      "them apart",
                      "Implicit Subcircuit definition: cell"}));
}

// The nets the import makes (bits, constants, open pins) never take a name the module's own
// source writes for another net, whatever its case: the made net is named apart, and the
// module's pins and the calls of it agree on that name.
TEST(VerilogImport, MadeNetsNeverTakeANameTheModuleWrites)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module sub (a, y);\n"
                          "  input [1:0] a; output y;\n"
                          "  wire \\a<1> , \\a<1>#1 , \\A<0> ;\n"
                          "  cell u1 (.i(a[1]), .o(\\a<1> ));\n"
                          "  cell u2 (.i(a[0]), .o(\\A<0> ));\n"
                          "endmodule\n"
                          "module top (y);\n"
                          "  output y;\n"
                          "  wire \\1'b0 , NoConn1, noconn2;\n"
                          "  sub s1 (.a(2'b01), .y(y));\n"
                          "  cell u3 (.i(\\1'b0 ), .o(NoConn1));\n"
                          "  cell u4 (.i(noconn2));\n"
                          "endmodule\n");
    EXPECT_EQ(gHeaderOf("sub"), "sub ports: a<1>#2:p a<0>#1:p y:p defaults: params:");
    EXPECT_EQ(gElementsOf("sub"), (TTexts{"Xu1 a<1>#2:p a<1> -> cell", "Xu2 a<0>#1:p A<0> -> cell"}));
    EXPECT_EQ(gElementsOf("top"), (TTexts{"Xs1 1'b0#1 1'b1 y:p -> sub", "Xu3 1'b0 NoConn1 -> cell",
                                          "Xu4 noconn2 NoConn3 -> cell"}));
    EXPECT_EQ(
        fixture.Warnings(),
        (TTexts{
            "Implicit Subcircuit definition: cell",
            "Module sub: A<0> is the name of a net of the module; the net made for a<0> is named a<0>#1",
            "Module sub: a<1> is the name of a net of the module; the net made for a<1> is named a<1>#2",
            "Module top: NoConn1 is the name of a net of the module; no unconnected pin is named so",
            "Module top: NoConn2 is the name of a net of the module; no unconnected pin is named so",
            "Module top: 1'b0 is the name of a net of the module; the net made for 1'b0 is named 1'b0#1"}));
}

// Unnamed gates are numbered through the module, passing over the names its instances are
// given in any case, since netlist names ignore it.
TEST(VerilogImport, UnnamedGatesPassOverTheNamesOfInstances)
{
    TSpiceFixture fixture;
    gReadVerilog(fixture, "module m;\n"
                          "  and AND_1 (y, a, b);\n"
                          "  and (y, a, b);\n"
                          "  or (y, a, b), or_3 (y, b, a), (y, a, a);\n"
                          "endmodule\n");
    EXPECT_EQ(gElementsOf("m"), (TTexts{"XAND_1 y a b -> VERILOG_AND", "Xand_2 y a b -> VERILOG_AND",
                                        "Xor_4 y a b -> VERILOG_OR", "Xor_3 y b a -> VERILOG_OR",
                                        "Xor_5 y a a -> VERILOG_OR"}));
}

// Element lines point into the Verilog file, and every converted line counts as progress
// (a Verilog layout netlist would otherwise leave the count at zero while it is flattened).
TEST(VerilogImport, VerilogLayoutNetlistCountsProgress)
{
    TSpiceFixture fixture;
    gProgressCount = 0;
    gReadVerilog(fixture,
                 "module m (a);\n input a;\n cell u1 (a);\n cell u2 (a);\n assign b = a;\nendmodule\n");
    EXPECT_EQ(gProgressCount, 3);
    const SubcktRec* m = gSpiceFindSubckt("m");
    ASSERT_NE(m, nullptr);
    const SpiceElementRec* call = m->elementLists->next->head;
    ASSERT_EQ(call->letter, 'X');
    EXPECT_EQ(std::string(call->file), (fixture.dir / "top.v").string());
    EXPECT_EQ(call->line, 3);
    EXPECT_EQ(call->next->line, 4);
}

struct TErrorCase
{
    const char* name;
    const char* verilog;
    int line; // of the error in the Verilog file
    const char* text;
};

// A case prints as its name, which names its test too.
void PrintTo(const TErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class VerilogImportError : public ::testing::TestWithParam<TErrorCase>
{
};

TEST_P(VerilogImportError, EndsTheRunAtTheVerilogLine)
{
    TSpiceFixture fixture;
    EXPECT_THROW(gReadVerilog(fixture, GetParam().verilog), std::runtime_error);
    ASSERT_EQ(fixture.Errors(), (TTexts{GetParam().text}));
    const TDelivery& error = fixture.output.deliveries.back();
    EXPECT_EQ(error.file.GetRaw(), (fixture.dir / "top.v").string());
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_EQ(error.kind, kErrorParse);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, VerilogImportError,
    ::testing::Values(TErrorCase{"SyntaxError", "module m (a);\n input a\nendmodule\n", 3,
                                 "expected ';', found 'endmodule'"},
                      TErrorCase{"Construct", "module m;\n\n initial begin end\nendmodule\n", 3,
                                 "'initial' is not supported in a structural netlist"},
                      TErrorCase{"DuplicatePort", "module m (a, A);\n input a, A;\nendmodule\n", 1,
                                 "Formal node name A already in use in .SUBCKT definition"},
                      TErrorCase{"NameALineCannotCarry", "module m;\n cell u (.A(\\x=1 ));\nendmodule\n", 2,
                                 "Module m: the name x=1 cannot stand in a netlist line"}),
    [](const ::testing::TestParamInfo<TErrorCase>& info) { return info.param.name; });

// A file that cannot be opened is named with the system's reason, at the statement.
TEST(VerilogImport, UnreadableFileEndsTheRunAtTheStatement)
{
    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {{"missing.v", "No such file or directory"}, {"folder.v", "Is a directory"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TSpiceFixture fixture;
        std::filesystem::create_directory(fixture.dir / "folder.v");
        fixture.Write("main.sp", std::string("* wrapper\n.hdl \"") + c.name + "\"\n");
        EXPECT_THROW(fixture.Read("main.sp", kDialectVerilog), std::runtime_error);
        EXPECT_EQ(fixture.Errors(),
                  (TTexts{"Can't open file " + (fixture.dir / c.name).string() + ": " + c.reason}));
        EXPECT_EQ(fixture.output.deliveries.back().line, 2);
    }
}

} // namespace
