// The structural-Verilog parser on a table of small netlists: each parsed design is written
// out as text (modules, ports, declarations with their evaluated ranges, parameters,
// instances with the net names of every connection, assigns) and compared with the
// expected text. A second table holds the inputs that must fail, with their line and the
// words of their error; then bad input of every kind (truncated, binary, unbalanced, deeply
// nested, very long) must end in an error or a design, never in a crash.
#include "verilog/VerilogParser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace VerilogDesign;

namespace
{

// Joins the names with single spaces and writes an empty name as "-". An x, z or ? bit of a
// constant expands to an empty name, so 4'b10xz reads "1'b1 1'b0 - -" and the bit keeps its place.
// Every name adds at least one character, so an empty `text` can only mean that no name has been
// written yet. An empty list gives empty text, which is how the unconnected .B() shows as ".B()".
std::string gJoin(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " ") + (name.empty() ? std::string("-") : name);
    return text;
}

// The words are spelled out here and not taken from the parser. A kind without a case becomes "?",
// which no expected text contains, so it fails the comparison. A port declared with both a
// direction and a net type shows its direction: "output reg q" is expected as "output q".
std::string gKindName(TDeclarationKind kind)
{
    switch (kind)
    {
    case kDeclareInput:
        return "input";
    case kDeclareOutput:
        return "output";
    case kDeclareInout:
        return "inout";
    case kDeclareWire:
        return "wire";
    case kDeclareTri:
        return "tri";
    case kDeclareSupply0:
        return "supply0";
    case kDeclareSupply1:
        return "supply1";
    case kDeclareReg:
        return "reg";
    default:
        return "?";
    }
}

// The design as text: what the netlist reader takes from it.
std::string gDump(const Design& design)
{
    std::string text;
    for (const Module& module : design.modules)
    {
        // Within a module the text is grouped by kind and does not follow the source: parameters,
        // declarations, instances, then assigns. A localparam in the body therefore prints before
        // the ports of the header. Each "@" gives the source line, which pins the position of
        // every item except parameters.
        text += "module " + std::string(module.name) + " @" + std::to_string(module.line) + " (";
        for (std::size_t i = 0; i < module.ports.size(); ++i)
            text.append(i == 0 ? "" : " ").append(module.ports[i]);
        text += ")\n";
        // Prints the evaluated value, not the expression, and a localparam looks the same as a
        // parameter.
        for (const Parameter& parameter : module.parameters)
            text += "  parameter " + std::string(parameter.name) + "=" + std::to_string(parameter.resolved) +
                    "\n";
        for (const Declaration& declaration : module.declarations)
        {
            text += "  " + gKindName(declaration.kind) + " " + std::string(declaration.name);
            // A null `msb` marks a declaration without a range. Testing the pointer and not the
            // values keeps a scalar apart from a one-bit bus such as [0:0]. The bounds print in
            // declared order, so [0:3] stays ascending.
            if (declaration.msb != nullptr)
                text.append("[")
                    .append(std::to_string(declaration.msbValue))
                    .append(":")
                    .append(std::to_string(declaration.lsbValue))
                    .append("]");
            text += " @" + std::to_string(declaration.line) + "\n";
        }
        for (const Instance& instance : module.instances)
        {
            // A gate primitive is known by its kind and has an empty `moduleName`, so the word has
            // to come from the keyword table.
            const std::string cell = instance.gate != kGateNone ? std::string(gGateKeyword(instance.gate))
                                                                : std::string(instance.moduleName);
            // NOTE: an unnamed gate has no name until the import names it.
            text += "  " + cell + (instance.isUnnamed ? std::string() : " " + std::string(instance.name)) +
                    " @" + std::to_string(instance.line) + ":";
            // The count is zero for "u3()", which leaves nothing after the colon, but two for
            // "u4(,)", which gives "() ()": a comma separates two empty connections.
            for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
            {
                const PortConnection& connection = instance.connections[i];
                std::vector<std::string> nets;
                // Bits come out in the order the connection lists them: with x declared [7:0],
                // x[5:4] gives "x<5> x<4>", x[1:2] gives "x<1> x<2>" and x[3 +: 2] gives "x<4>
                // x<3>". A sized constant is padded with zeros on the left, and one without a size
                // fills 32 bits, so 'b1? is thirty 1'b0, then 1'b1 and "-". `nets` is new for each
                // connection, so the names of one cannot run into the next.
                gExpandVerilogNets(connection, module, nullptr, nets);
                text += ' ';
                // A negative position marks a connection made by name. A positional one prints its
                // nets only, and its place in the list tells the port.
                if (connection.position < 0)
                    text.append(".").append(connection.PortName());
                text.append("(").append(gJoin(nets)).append(")");
            }
            text += "\n";
        }
        for (const Assign& assign : module.assigns)
        {
            // Both sides are expanded bit by bit, so "assign y = {p, q}" with a two-bit y reads
            // "y<1> y<0> = p q". A declaration with a value, such as "wire t = s", is expected
            // here as an assign as well as among the declarations.
            std::vector<std::string> left;
            std::vector<std::string> right;
            gExpandVerilogNets(*assign.lhs, module, nullptr, left);
            gExpandVerilogNets(*assign.rhs, module, nullptr, right);
            text +=
                "  assign " + gJoin(left) + " = " + gJoin(right) + " @" + std::to_string(assign.line) + "\n";
        }
    }
    return text;
}

// One row of the table. The name becomes part of a GoogleTest test name, so it must be unique
// within the table and hold only letters, digits and underscores.
struct TParseCase
{
    const char* name;
    const char* source;
    const char* design;
};

// A case prints as its name, which names its test too.
void PrintTo(const TParseCase& c, std::ostream* out)
{
    *out << c.name;
}

// Carries only the parameter. The table runs as "Fixtures/VerilogParse" while the plain tests
// further down run as "VerilogParse", so a filter on "VerilogParse.*" picks only the plain ones.
class VerilogParse : public ::testing::TestWithParam<TParseCase>
{
};

TEST_P(VerilogParse, ReadsTheDesign)
{
    const TVerilogParserReturn result = gParseVerilogBuffer(GetParam().source);
    // This has to stop the test: a failed parse returns a null design, which the next line would
    // dereference.
    ASSERT_TRUE(result.success) << result.errorLine << ": " << result.errorText;
    EXPECT_EQ(gDump(*result.design), GetParam().design);
}

// The values in ParameterSizedRanges follow from W=4: D = 4*2 = 8, H = (8>>1) + 2**2 - 1 = 4 + 4 -
// 1 = 7, N = 'h10 = 16 and P = -16 % 5 = -1. The ranges use them: [N-1:N-4] is [15:12] and
// [1<<2:+P+2] is [4:1]. In the case before the constants, port b has no range of its own and takes
// [3:0] from a, while y starts a new direction and is a scalar.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, VerilogParse,
    ::testing::Values(
        TParseCase{"NonAnsiPortsAndBuses",
                   "module top(a, b, y);\n"
                   "  input [3:0] a;\n"
                   "  input [0:3] b;\n"
                   "  output y;\n"
                   "  wire [1:0] w;\n"
                   "  cell u1 (.A(a), .B(b), .Y(y), .W(w));\n"
                   "endmodule\n",
                   "module top @1 (a b y)\n"
                   "  input a[3:0] @2\n"
                   "  input b[0:3] @3\n"
                   "  output y @4\n"
                   "  wire w[1:0] @5\n"
                   "  cell u1 @6: .A(a<3> a<2> a<1> a<0>) .B(b<0> b<1> b<2> b<3>) .Y(y) .W(w<1> w<0>)\n"},
        TParseCase{"AnsiPortsTakeTheDirectionAndRangeBefore",
                   "module top(input [3:0] a, b, output y, inout wire [0:1] z, output reg q);\n"
                   "endmodule\n",
                   "module top @1 (a b y z q)\n"
                   "  input a[3:0] @1\n"
                   "  input b[3:0] @1\n"
                   "  output y @1\n"
                   "  inout z[0:1] @1\n"
                   "  output q @1\n"},
        TParseCase{
            "SelectsConcatenationsAndConstants",
            "module m(x);\n"
            "  input [7:0] x;\n"
            "  wire [3:0] v;\n"
            "  c u(.A(x[2]), .B(x[5:4]), .C(x[1:2]), .D(x[3 +: 2]), .E(x[3 -: 2]),\n"
            "      .F({v[0], x[7]}), .G({2{v[1:0]}}), .H(4'b10xz), .I(1'b0), .J(2'h3), .K(3'd5),\n"
            "      .L({1'b1, {v[3], {x[0]}}}), .M(8'b1), .N('b1?));\n"
            "endmodule\n",
            "module m @1 (x)\n"
            "  input x[7:0] @2\n"
            "  wire v[3:0] @3\n"
            "  c u @4: .A(x<2>) .B(x<5> x<4>) .C(x<1> x<2>) .D(x<4> x<3>) .E(x<3> x<2>) .F(v<0> x<7>) "
            ".G(v<1> v<0> v<1> v<0>) .H(1'b1 1'b0 - -) .I(1'b0) .J(1'b1 1'b1) .K(1'b1 1'b0 1'b1) "
            ".L(1'b1 v<3> x<0>) .M(1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b1) "
            ".N(1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 "
            "1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b0 1'b1 -)\n"},
        TParseCase{"EscapedIdentifiers",
                   "module \\top.m (\\p[0] , q);\n"
                   "  input \\p[0] ; output q;\n"
                   "  \\cell$x \\u/1 (.A(\\a.b ), .B(\\bus[3] ), .C(\\q ));\n"
                   "endmodule\n",
                   "module top.m @1 (p[0] q)\n"
                   "  input p[0] @2\n"
                   "  output q @2\n"
                   "  cell$x u/1 @3: .A(a.b) .B(bus[3]) .C(q)\n"},
        TParseCase{"NamedPositionalAndUnconnected",
                   "module m(a, c);\n"
                   "  input a, c;\n"
                   "  cell u1(.A(a), .B(), .C(c));\n"
                   "  cell u2(a, , c), u3(), u4(,);\n"
                   "endmodule\n",
                   "module m @1 (a c)\n"
                   "  input a @2\n"
                   "  input c @2\n"
                   "  cell u1 @3: .A(a) .B() .C(c)\n"
                   "  cell u2 @4: (a) () (c)\n"
                   "  cell u3 @4:\n"
                   "  cell u4 @4: () ()\n"},
        TParseCase{"ParameterSizedRanges",
                   "module m #(parameter W = 4, parameter D = W * 2) (input [W-1:0] a, output [D-1:0] y);\n"
                   "  localparam H = (D >> 1) + 2 ** 2 - 1;\n"
                   "  parameter [7:0] N = 'h10, P = -N % 5;\n"
                   "  wire [H:0] w;\n"
                   "  wire [N-1:N-4] t;\n"
                   "  wire [1<<2:+P+2] s;\n"
                   "endmodule\n",
                   "module m @1 (a y)\n"
                   "  parameter W=4\n"
                   "  parameter D=8\n"
                   "  parameter H=7\n"
                   "  parameter N=16\n"
                   "  parameter P=-1\n"
                   "  input a[3:0] @1\n"
                   "  output y[7:0] @1\n"
                   "  wire w[7:0] @4\n"
                   "  wire t[15:12] @5\n"
                   "  wire s[4:1] @6\n"},
        TParseCase{"AttributesDirectivesCommentsDelaysAndStrengths",
                   "`timescale 1ns/1ps\n"
                   "`celldefine\n"
                   "(* keep *) module m (a, /* comment */ y); // trailing\n"
                   "  (* src = \"x.v:1\" *) input a;\n"
                   "  output y;\n"
                   "  (* keep *) buf #(1, 2) b1 (y, a), b2 (y, a);\n"
                   "  and (strong0, weak1) #3 g1 (y, a, a);\n"
                   "  pullup (strong1) (y);\n"
                   "  c u1 (.A(a) /* c */, (* x *) .Y(y));\n"
                   "  nand n1 (y, a, a), (y, a,\n"
                   "    a);\n"
                   "endmodule\n"
                   "`endcelldefine\n",
                   "module m @3 (a y)\n"
                   "  input a @4\n"
                   "  output y @5\n"
                   "  buf b1 @6: (y) (a)\n"
                   "  buf b2 @6: (y) (a)\n"
                   "  and g1 @7: (y) (a) (a)\n"
                   "  pullup @8: (y)\n"
                   "  c u1 @9: .A(a) .Y(y)\n"
                   "  nand n1 @10: (y) (a) (a)\n"
                   "  nand @10: (y) (a) (a)\n"},
        TParseCase{"AssignsAndDeclarationAssignments",
                   "module m(y);\n"
                   "  output [1:0] y;\n"
                   "  wire p, q, r, s;\n"
                   "  wire t = s;\n"
                   "  assign y = {p, q};\n"
                   "  assign #1 {p, q} = 2'b01, r = s;\n"
                   "endmodule\n",
                   "module m @1 (y)\n"
                   "  output y[1:0] @2\n"
                   "  wire p @3\n"
                   "  wire q @3\n"
                   "  wire r @3\n"
                   "  wire s @3\n"
                   "  wire t @4\n"
                   "  assign t = s @4\n"
                   "  assign y<1> y<0> = p q @5\n"
                   "  assign p q = 1'b0 1'b1 @6\n"
                   "  assign r = s @6\n"},
        TParseCase{"ModulesInFileOrder",
                   "module b(x); input x; endmodule\n"
                   "macromodule a(x); inout x; b inst(x); endmodule\n",
                   "module b @1 (x)\n"
                   "  input x @1\n"
                   "module a @2 (x)\n"
                   "  inout x @2\n"
                   "  b inst @2: (x)\n"}),
    [](const ::testing::TestParamInfo<TParseCase>& info) { return info.param.name; });

// Writes one unnamed gate of each kind, one to a line, and expects them back in the same order.
// The loops need the gate kinds to be consecutive, with kGateAnd equal to 1 and kGatePulldown the
// last.
TEST(VerilogParse, EveryGateKeywordHasItsKind)
{
    std::string source = "module m;\n";
    for (int kind = kGateAnd; kind <= kGatePulldown; ++kind)
        source += "  " + std::string(gGateKeyword(kind)) + " (y, a);\n";
    source += "endmodule\n";
    const TVerilogParserReturn result = gParseVerilogBuffer(source);
    ASSERT_TRUE(result.success) << result.errorText;
    const Module& module = result.design->modules.at(0);
    // The count is a literal, so a kind added inside the range fails here until the number is
    // raised. It must stop the test, since the loop below indexes the instances without a bounds
    // check.
    ASSERT_EQ(module.instances.size(), 26u);
    for (int kind = kGateAnd; kind <= kGatePulldown; ++kind)
    {
        const Instance& instance = module.instances[kind - 1];
        EXPECT_EQ(instance.gate, kind);
        EXPECT_EQ(instance.line, kind + 1);
        EXPECT_TRUE(instance.name.empty());
        EXPECT_TRUE(instance.isUnnamed);
        EXPECT_TRUE(instance.moduleName.empty());
    }
    // The source above was built with gGateKeyword itself, so these two lines compare the ends of
    // the table with words written out independently.
    EXPECT_EQ(std::string(gGateKeyword(kGateAnd)), "and");
    EXPECT_EQ(std::string(gGateKeyword(kGatePulldown)), "pulldown");
}

// The pins of a connection by name: from the instantiated module's declared range, or from
// the connection's own width when the module is not known.
TEST(VerilogParse, PinsFollowThePortRangeOrTheConnectionWidth)
{
    const TVerilogParserReturn result =
        gParseVerilogBuffer("module leaf(a, b, c); input [0:2] a; input [-1:0] b;\n"
                            "input c; endmodule\n"
                            "module top; wire [5:4] w;\n"
                            "leaf u(.a(w), .b(w), .c(w[4]), .d(w), .e(w[5]), .f());\n"
                            "endmodule\n");
    ASSERT_TRUE(result.success) << result.errorText;
    const Module& top = result.design->modules.at(1);
    const Module* leaf = result.design->FindModule("leaf");
    // A null module would not just break the last two checks: passed to gExpandVerilogPins, it
    // selects the expansion by connection width.
    ASSERT_NE(leaf, nullptr);
    std::vector<std::string> known;
    std::vector<std::string> unknown;
    const Instance& instance = top.instances.at(0);
    for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
    {
        // Both calls append to their list, so the results follow the order of the connections
        // across the whole loop.
        gExpandVerilogPins(instance.connections[i], leaf, top, nullptr, known);
        gExpandVerilogPins(instance.connections[i], nullptr, top, nullptr, unknown);
    }
    // The declared range wins over the connection: a has three pins although w has two bits. The
    // leaf has no d, e or f, so those give their bare names, even d with its two-bit net.
    EXPECT_EQ(gJoin(known), "a<0> a<1> a<2> b<-1> b<0> c d e f");
    // Without a module the pins count down to 0 from the width of the connection: w gives <1> and
    // <0>, a single bit gives the bare name, and the empty .f() gives no pin at all.
    EXPECT_EQ(gJoin(unknown), "a<1> a<0> b<1> b<0> c d<1> d<0> e");
    // Declarations keep source order, so index 1 is b with [-1:0] and index 0 is a with [0:2].
    EXPECT_EQ(gGetVerilogExpressionAsInt(*leaf->declarations.at(1).msb, *leaf), -1);
    EXPECT_EQ(gGetVerilogExpressionAsInt(*leaf->declarations.at(0).lsb, *leaf), 2);
}

struct TErrorCase
{
    const char* name;
    // A view with its own length, because the ZeroByte source holds a zero byte at which a plain C
    // string would end. Its 21 bytes are 10 for the first line, 1 for the zero and 10 for
    // "endmodule" with its newline.
    std::string_view source;
    // Counted from 1. A missing token is reported where the unexpected one stands, so
    // MissingSemicolon expects 2 and not 1. An unterminated comment or attribute is reported where
    // it opens. MissingEndmodule expects 3, the empty line after the last newline.
    int line;
    // A part of the message, not the whole of it.
    const char* words;
};

// A case prints as its name, which names its test too.
void PrintTo(const TErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class VerilogParseError : public ::testing::TestWithParam<TErrorCase>
{
};

TEST_P(VerilogParseError, NamesTheFaultAndItsLine)
{
    // The copy is made from the view and so keeps its full length, including a zero byte in the
    // middle.
    const TVerilogParserReturn result = gParseVerilogBuffer(std::string(GetParam().source));
    ASSERT_FALSE(result.success);
    EXPECT_EQ(result.design, nullptr);
    EXPECT_EQ(result.errorLine, GetParam().line) << result.errorText;
    EXPECT_NE(result.errorText.find(GetParam().words), std::string::npos) << result.errorText;
}

// The limits are crossed by plain arithmetic: [2000000:0] is 2000001 bits, and 4096 copies of a
// 1024-bit x are 4194304, both above 1048576. In BinaryBytes the space after \x02 is needed: a hex
// escape takes every hex digit that follows, so the "e" of "endmodule" would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, VerilogParseError,
    ::testing::Values(
        TErrorCase{"Always", "module m(a);\n  always @(a) b = a;\nendmodule\n", 2,
                   "'always' is not supported in a structural netlist"},
        TErrorCase{"Initial", "module m;\n\n  initial x = 1;\nendmodule\n", 3, "'initial' is not supported"},
        TErrorCase{"Function", "module m;\n function f;\n endfunction\nendmodule\n", 2,
                   "'function' is not supported"},
        TErrorCase{"Generate", "module m;\n generate\n endgenerate\nendmodule\n", 2,
                   "'generate' is not supported"},
        TErrorCase{"InstanceArray", "module m;\n cell u[3:0] (a);\nendmodule\n", 2,
                   "instance arrays are not supported"},
        TErrorCase{"ParameterValues", "module m;\n cell #(.W(2)) u (a);\nendmodule\n", 2,
                   "parameter values on an instance of 'cell' are not supported"},
        TErrorCase{"Defparam", "module m;\n defparam u.W = 2;\nendmodule\n", 2,
                   "'defparam' is not supported"},
        TErrorCase{"MissingSemicolon", "module m(a)\n input a;\nendmodule\n", 2,
                   "expected ';', found 'input'"},
        TErrorCase{"Truncated", "module m(a);\n input a;\n cell u1(.A(a)", 3, "found end of file"},
        TErrorCase{"UnbalancedParentheses", "module m(a);\n cell u1(.A((a));\nendmodule\n", 2, "found '('"},
        TErrorCase{"ExtraClosingParenthesis", "module m(a);\n cell u1(.A(a)));\nendmodule\n", 2,
                   "expected ';', found ')'"},
        TErrorCase{"MissingEndmodule", "module m(a);\n input a;\n", 3, "module 'm' has no 'endmodule'"},
        TErrorCase{"NestedModule", "module a;\nmodule b;\nendmodule\n", 2, "'endmodule' is missing"},
        TErrorCase{"UnterminatedComment", "module m;\n/* open\n\n", 2, "unterminated comment"},
        TErrorCase{"UnterminatedAttribute", "module m;\n\n(* keep\n", 3, "unterminated attribute"},
        TErrorCase{"BinaryBytes", "module m;\n\x01\x02 endmodule\n", 2, "unexpected byte 0x01"},
        TErrorCase{"ZeroByte", std::string_view("module m;\n\0endmodule\n", 21), 2, "unexpected byte 0x00"},
        TErrorCase{"Macro", "module m;\nendmodule\n`define W 4\n", 3,
                   "compiler directive `define is not supported"},
        TErrorCase{"Conditional", "`ifdef X\nmodule m;\nendmodule\n`endif\n", 1, "`ifdef is not supported"},
        TErrorCase{"HierarchicalName", "module m;\n cell u(.A(top.x));\nendmodule\n", 2,
                   "hierarchical names"},
        TErrorCase{"UnknownParameter", "module m;\n wire [W:0] x;\nendmodule\n", 2, "unknown parameter 'W'"},
        TErrorCase{"DivisionByZero", "module m;\n parameter P = 1 / 0;\nendmodule\n", 2, "division by zero"},
        TErrorCase{"Overflow", "module m;\n parameter P = 2 ** 70;\nendmodule\n", 2, "overflow"},
        TErrorCase{"RangeTooWide", "module m;\n\n wire [2000000:0] x;\nendmodule\n", 3,
                   "wider than 1048576 bits"},
        TErrorCase{"ReplicationTooWide", "module m;\n wire [1023:0] x;\n c u(.A({4096{x}}));\nendmodule\n", 3,
                   "connection wider than 1048576 bits"},
        TErrorCase{"NumberTooWide", "module m;\n c u(.A(9999999'b0));\nendmodule\n", 2, "number wider than"},
        TErrorCase{"BadDigit", "module m;\n c u(.A(4'b102));\nendmodule\n", 2, "invalid digit '2'"},
        TErrorCase{"MixedConnections", "module m;\n cell u(a, .B(b));\nendmodule\n", 2,
                   "named and positional connections cannot be mixed"},
        TErrorCase{"GateByName", "module m;\n and g(.A(a));\nendmodule\n", 2, "connected by position"},
        TErrorCase{"OperatorInConnection", "module m;\n cell u(.A(a & b));\nendmodule\n", 2, "found '&'"},
        TErrorCase{"NotAModule", "wire x;\n", 1, "expected 'module', found 'wire'"},
        TErrorCase{"Primitive", "primitive p(o, i);\n", 1, "user-defined primitives"},
        TErrorCase{"AssignToConstant", "module m;\n assign 1'b0 = a;\nendmodule\n", 2, "must be a net"}),
    [](const ::testing::TestParamInfo<TErrorCase>& info) { return info.param.name; });

std::string gRepeat(const std::string& piece, std::size_t count)
{
    std::string text;
    // Reserves the full size at once, since the callers build texts of up to ten million bytes.
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Nesting and long operator chains end in an error instead of deep recursion.
TEST(VerilogParseInput, DeepNestingIsAnError)
{
    const std::size_t depth = 100000;
    // Each source reaches the depth in its own way: parentheses, unary operators, a chain of
    // binary operators and concatenations. The chain has no brackets, yet it must count as nesting
    // too. Brackets are balanced throughout, so depth is the only error left to report.
    const std::vector<std::string> sources = {
        "module m;\n wire [" + gRepeat("(", depth) + "1" + gRepeat(")", depth) + ":0] x;\nendmodule\n",
        "module m;\n wire [" + gRepeat("-", depth) + "1:0] x;\nendmodule\n",
        "module m;\n wire [1" + gRepeat("+1", depth) + ":0] x;\nendmodule\n",
        "module m;\n c u(.A(" + gRepeat("{", depth) + "a" + gRepeat("}", depth) + "));\nendmodule\n",
    };
    for (const std::string& source : sources)
    {
        const TVerilogParserReturn result = gParseVerilogBuffer(source);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.errorLine, 2);
        EXPECT_NE(result.errorText.find("nested too deeply"), std::string::npos) << result.errorText;
    }
}

// A line of ten million bytes is read whole, and an error in it is told in a short text.
TEST(VerilogParseInput, TenMegabyteLines)
{
    const std::size_t count = 1000000;
    // A million pieces of ten bytes make the ten million. Each piece is one positional connection,
    // and the closing "a" adds one more, hence count + 1 below.
    const TVerilogParserReturn good =
        gParseVerilogBuffer("module m;\n c u(" + gRepeat("abcdefghi,", count) + "a);\nendmodule\n");
    ASSERT_TRUE(good.success) << good.errorText;
    EXPECT_EQ(good.design->modules.at(0).instances.at(0).connectionCount, count + 1);

    // Here the long text is a single identifier standing where the ';' is due. The message may
    // name what it found, but must stay below 200 bytes, so it cannot quote the identifier in
    // full.
    const TVerilogParserReturn bad =
        gParseVerilogBuffer("module m;\n c u(.A(a)) " + gRepeat("x", 10000000) + ";\nendmodule\n");
    ASSERT_FALSE(bad.success);
    EXPECT_EQ(bad.errorLine, 2);
    EXPECT_LT(bad.errorText.size(), 200u);
}

// Every prefix of a netlist, and random damage to it, parses or fails with a line within
// the text; nothing crashes (the sanitizer build checks every access).
TEST(VerilogParseInput, TruncatedAndDamagedTextNeverCrashes)
{
    const std::string source = "`timescale 1ns/1ps\n"
                               "module top #(parameter W = 2) (input [W-1:0] a, output y);\n"
                               "  wire [3:0] v; /* block */ wire \\odd.name ;\n"
                               "  (* keep *) cell u1 (.A(a[1]), .B({v[2:1], 1'b0}), .C({2{a}}), .Y(y));\n"
                               "  nand #(1) (y, a[0], v[3 -: 2]);\n"
                               "  assign v = 4'hA;\n"
                               "endmodule\n";
    const int lines = 8;
    // Runs from the empty text to the whole one, both included, so the cut also falls inside the
    // comment, the attribute, the escaped name and the numbers. Either outcome is accepted; only a
    // failure has its line and message checked.
    for (std::size_t length = 0; length <= source.size(); ++length)
    {
        const TVerilogParserReturn result = gParseVerilogBuffer(source.substr(0, length));
        if (!result.success)
        {
            EXPECT_GE(result.errorLine, 1) << length;
            EXPECT_LE(result.errorLine, lines) << length;
            EXPECT_FALSE(result.errorText.empty()) << length;
        }
    }
    // The fixed seed makes each run damage the text in the same way, so the round printed on a
    // failure can be repeated. The standard fixes the output of mt19937 but not that of the
    // distributions, which is why plain remainders are used. Adding or removing a call to `random`
    // changes all later rounds.
    std::mt19937 random(4660);
    for (int round = 0; round < 3000; ++round)
    {
        std::string damaged = source;
        // One to four bytes are overwritten, and the length stays the same. Two changes may hit
        // the same place or write the byte already there, so `changes` is an upper bound.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
        const TVerilogParserReturn result = gParseVerilogBuffer(damaged);
        // Each overwritten byte can add at most one newline, so the last possible line is 8 +
        // changes, or 12 after four changes.
        EXPECT_TRUE(result.success || (result.errorLine >= 1 && result.errorLine <= lines + changes))
            << round;
    }
}

} // namespace
