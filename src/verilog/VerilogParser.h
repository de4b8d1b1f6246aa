// The structural-Verilog parser: a gate-level netlist (modules, their ports and declarations,
// module and gate instances, continuous assignments of nets) read into a design that the
// netlist reader converts into subcircuits and calls.
//
// Accepted: `module`/`macromodule` with ANSI or non-ANSI port lists and header parameters;
// input, output, inout, wire, tri, tri0, tri1, wand, wor, triand, trior, trireg, uwire,
// supply0, supply1 and reg declarations with constant ranges; parameter and localparam
// declarations; module instances with named or positional connections (several per
// statement); the 26 gate primitives with optional drive strength, delay and instance name
// (unnamed gates are named "<gate>_<n>" within their module); `assign` of nets; `//` and
// `/* */` comments, attributes `(* ... *)`, escaped identifiers (`\name ` is the name), and
// the compiler directives that do not change the text (`timescale, `celldefine,
// `default_nettype, ...), which are skipped to the end of their line. Constant expressions
// (ranges, selects, parameter values, replication counts) use numbers, parameters, + - * /
// % ** << >>, unary + and -, and parentheses.
//
// Refused, with the construct and its line: always, initial, function, task, generate,
// specify, defparam and the other behavioural constructs, instance arrays, parameter
// values on instances, arrays of nets, hierarchical names, macros and conditional
// compilation, user-defined primitives. A syntax error names what was expected and what
// was found. Bad input of any kind (binary bytes, a truncated file, unbalanced brackets,
// very long lines) ends in such an error: nesting is bounded (kVerilogMaxNesting), a range,
// a replication and a sized number are at most kVerilogMaxWidth bits wide, and numbers are
// checked for overflow.
//
// The design keeps the file's text: every name is a view into it (or into the design's own
// arena for generated names), so a design costs the file plus a few dozen bytes per
// connection. Parsing is one pass over the bytes; expressions are checked and their
// constants evaluated at the end of each module. Everything here depends on the string
// layer alone (how a bus bit is named, how ASCII case folds), never on the run's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Nesting of parentheses, brackets and braces in one expression, at most.
inline constexpr int kVerilogMaxNesting = 200;
// Bits of a range, a replication, a sized number or one connection, at most.
inline constexpr std::int64_t kVerilogMaxWidth = std::int64_t{1} << 20;

namespace VerilogDesign
{

// The gate primitives, numbered as the netlist reader names their subcircuits; 0 is no gate.
enum TGateKind : std::int16_t
{
    kGateNone = 0,
    kGateAnd = 1,
    kGateNand,
    kGateOr,
    kGateNor,
    kGateXor,
    kGateXnor,
    kGateNot,
    kGateBuf,
    kGateBufif0,
    kGateBufif1,
    kGateNotif0,
    kGateNotif1,
    kGateNmos,
    kGatePmos,
    kGateCmos,
    kGateRnmos,
    kGateRpmos,
    kGateRcmos,
    kGateTran,
    kGateTranif0,
    kGateTranif1,
    kGateRtran,
    kGateRtranif0,
    kGateRtranif1,
    kGatePullup,
    kGatePulldown = 26,
};

// The keyword of a gate kind ("and", ...); empty for kGateNone or an unknown kind.
std::string_view gGateKeyword(int kind);

enum class TExpressionKind : std::uint8_t
{
    kIdentifier,    // text
    kBitSelect,     // text[left]
    kPartSelect,    // text[left:right]
    kIndexedUp,     // text[left +: right]
    kIndexedDown,   // text[left -: right]
    kConcatenation, // {left, left->next, ...}
    kReplication,   // {left{right, right->next, ...}}
    kNumber,        // a literal: text holds its digits, base and width below
    kUnary,         // op left ('-' or '+')
    kBinary,        // left op right: '+' '-' '*' '/' '%' 'p' (**), '<' (<<), '>' (>>)
};

// One node of an expression. Nodes live in the design's arena.
struct Expression
{
    TExpressionKind kind;
    char op;                 // the operator of kUnary and kBinary
    char base;               // kNumber: 'b', 'o', 'd' or 'h'; 0 for a plain decimal
    bool isSigned;           // kNumber: the 's' of a based literal
    std::uint16_t depth;     // 1 for a leaf, else one more than its deepest operand or item
    std::int32_t width;      // kNumber: the size given before the base; 0 when unsized
    std::string_view text;   // the identifier of kIdentifier and the selects; the digits of a
                             // number, underscores included
    const Expression* left;  // operand, index, left bound, replication count, first item
    const Expression* right; // second operand, right bound, width, first replicated item
    const Expression* next;  // the next item of a concatenation or replication
};

// One connection of an instance, in 32 bytes: the common connection to one plain name keeps
// the name itself rather than an expression node.
struct PortConnection
{
    const char* portText; // the port a connection by name names (portLength bytes); null by position
    const void* netData;  // the connected name's bytes (netLength of them), or the connected
                          // Expression when netLength is 0; null when the connection is empty
    std::uint32_t portLength;
    std::uint32_t netLength;
    std::int32_t position; // -1 for a connection by name, else its 0-based position

    std::string_view PortName() const { return {portText, portLength}; }
    // The one plain name connected, or empty.
    std::string_view NetName() const
    {
        return netLength > 0 ? std::string_view(static_cast<const char*>(netData), netLength)
                             : std::string_view();
    }
    // Any other connected expression, or null.
    const Expression* Net() const
    {
        return netLength == 0 ? static_cast<const Expression*>(netData) : nullptr;
    }
    bool IsEmpty() const { return netData == nullptr; }
};

enum TDeclarationKind : std::uint8_t
{
    kDeclareInput,
    kDeclareOutput,
    kDeclareInout,
    kDeclareWire, // wire and the other net types
    kDeclareTri,
    kDeclareSupply0,
    kDeclareSupply1,
    kDeclareReg,
};

// One declared name (a port direction or a net).
struct Declaration
{
    std::string_view name;
    const Expression* msb; // the range's left bound, null without a range
    const Expression* lsb; // its right bound
    std::int64_t msbValue; // the bounds' values (known once the module is parsed); 0 without
    std::int64_t lsbValue; // a range
    std::int32_t line;
    TDeclarationKind kind;
};

struct Parameter
{
    std::string_view name;
    const Expression* value;
    std::int64_t resolved; // the value, known once the module is parsed
    std::int32_t line;
    bool isResolved; // resolved holds the value (parameters are resolved in order)
};

struct Instance
{
    std::string_view name;       // as written; empty for an unnamed gate
    std::string_view moduleName; // the instantiated module; empty for a gate primitive
    const PortConnection* connections;
    std::uint32_t connectionCount;
    std::int32_t line; // the line of the instance's name (of its gate keyword when unnamed)
    std::int16_t gate; // a TGateKind; kGateNone for a module instance
    bool isUnnamed;    // a gate the source gives no name (the caller names it)
};

// A continuous assignment of one net expression to another.
struct Assign
{
    const Expression* lhs;
    const Expression* rhs;
    std::int32_t line;
};

struct Module
{
    std::string_view name;
    std::int32_t line = 0;               // the line of `module`
    std::vector<std::string_view> ports; // in header order
    std::vector<Declaration> declarations;
    std::vector<Parameter> parameters;
    std::vector<Instance> instances;
    std::vector<Assign> assigns;

    // The first declaration of the name that has a range, or null. (A name declared twice,
    // as port and as net, repeats its range in valid Verilog; scalar names are not indexed,
    // which keeps the index as small as the module's buses.)
    const Declaration* FindRange(std::string_view name) const;
    // The parameter of the name, or null.
    const Parameter* FindParameter(std::string_view name) const;

    std::unordered_map<std::string_view, std::uint32_t> rangeIndex; // declarations with a range
    std::unordered_map<std::string_view, std::uint32_t> parameterIndex;
    // The source writes an escaped name in the module: only then can a name it writes be
    // spelled like a net name the expansion makes (see IVerilogMadeNets).
    bool hasEscapedNames = false;
};

// Blocks of memory that live as long as the design: expression nodes, connection arrays
// and generated names. Only trivially destructible things are put here.
class TArena
{
public:
    void* Allocate(std::size_t size, std::size_t alignment);
    template <class T> T* New() { return new (Allocate(sizeof(T), alignof(T))) T{}; }
    std::string_view Copy(std::string_view text);

private:
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
};

struct Design
{
    std::string text; // the file's bytes; every name views them or the arena
    TArena arena;
    std::vector<Module> modules;                                     // in file order
    std::unordered_map<std::string_view, std::uint32_t> moduleIndex; // the first of each name

    // The first module of the name (exact bytes), or null.
    const Module* FindModule(std::string_view name) const;
};

} // namespace VerilogDesign

// What a parse gives.
struct TVerilogParserReturn
{
    bool success = false;
    std::string errorText;                         // the syntax error, plain ASCII
    int errorLine = 0;                             // its line, from 1
    std::unique_ptr<VerilogDesign::Design> design; // on success
};

// The error of a text the memory cannot hold, or whose parse it cannot hold.
inline constexpr const char* kTextNoMemoryForNetlist = "not enough memory to read the netlist";

// Names the nets the expansion makes in a module whose source writes an escaped name (a bit
// "name<k>", a constant "1'b0" or "1'b1"): that source may write the same name for a net of
// its own, and the caller keeps the two apart.
class IVerilogMadeNets
{
public:
    // The name of a net made in the module, whose made name is made.
    virtual std::string NetName(const VerilogDesign::Module& module, std::string made) = 0;

protected:
    ~IVerilogMadeNets() = default;
};

// Parses the text of a netlist (the caller reads the file).
TVerilogParserReturn gParseVerilogBuffer(std::string text);

// The value of a constant expression in the module (its parameters), or -1 when it is not a
// number of 0 or more that fits an int.
int gGetVerilogExpressionAsInt(const VerilogDesign::Expression& expression,
                               const VerilogDesign::Module& module);
// The number of bits an expression connects in the module: a declared vector its range, a
// select its bits, a number its size (32 unsized), a parameter 32.
std::int64_t gVerilogExpressionWidth(const VerilogDesign::Expression& expression,
                                     const VerilogDesign::Module& module);
// The net names of an expression in the module, one per bit, most significant first,
// appended to nets: a scalar "name"; a vector declared [m:l] (either bound may be
// negative) "name<m>" ... "name<l>"; a select the bits it names, "name<bit>"; a constant bit "1'b0" or
// "1'b1"; a bit x or z (or ?) an empty name, which is no connection; a parameter its value's
// 32 bits. In a module whose source writes an escaped name, madeNets (when not null) names
// the bit and constant nets.
void gExpandVerilogNets(const VerilogDesign::Expression& expression, const VerilogDesign::Module& module,
                        IVerilogMadeNets* madeNets, std::vector<std::string>& nets);
// The same for what a connection connects (nothing for an empty connection).
void gExpandVerilogNets(const VerilogDesign::PortConnection& connection, const VerilogDesign::Module& module,
                        IVerilogMadeNets* madeNets, std::vector<std::string>& nets);
// The bits a connection connects (0 for an empty connection).
std::int64_t gVerilogConnectionWidth(const VerilogDesign::PortConnection& connection,
                                     const VerilogDesign::Module& module);
// The pin names of the port a connection names, one per bit, from the declared range's left
// bound to its right, appended to pins: "port<bit>" for a port declared with a range in
// the instantiated module (named by madeNets as that module's nets are), else "port". Without the
// instantiated module the width is the connected expression's in the containing module: "port" for one bit,
// "port<w-1>" ... "port<0>" for w bits, nothing for an empty connection.
void gExpandVerilogPins(const VerilogDesign::PortConnection& connection,
                        const VerilogDesign::Module* instantiated, const VerilogDesign::Module& containing,
                        IVerilogMadeNets* madeNets, std::vector<std::string>& pins);
// The number of pin names the module's ports expand into, as above: what the pin names cost
// to list, known without listing them.
std::int64_t gVerilogModulePinCount(const VerilogDesign::Module& module);
