// The grammar of the structural-Verilog parser. See VerilogParser.h.
//
// A recursive-descent parser over TVerilogLexer with one token of lookahead. Only
// expressions recurse, and their nesting is bounded (kVerilogMaxNesting brackets, a tree
// depth of kMaxExpressionDepth), so no input can exhaust the stack. Each module is checked
// when its `endmodule` is read: parameters are resolved in order, range bounds evaluated,
// every connection's selects and width checked, unnamed gates named, and, in a module
// that holds escaped names, the made net names its source also writes noted.
#include "verilog/VerilogParser.h"
#include "verilog/VerilogEval.h"
#include "verilog/VerilogLexer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace
{

using namespace VerilogDesign;
using TKind = TVerilogTokenKind;

// The error of a netlist too large for the memory left.

// The deepest expression tree accepted (a long chain of operators is as deep as it is long).
constexpr int kMaxExpressionDepth = 1000;

// Keywords of constructs outside the structural subset, refused where a module item starts.
constexpr std::array<std::string_view, 49> kRefusedItems = {
    "always", "always_comb", "always_ff", "always_latch", "initial",   "final",     "function",
    "task",   "generate",    "genvar",    "for",          "if",        "case",      "casex",
    "casez",  "begin",       "fork",      "defparam",     "specify",   "specparam", "integer",
    "real",   "realtime",    "time",      "event",        "force",     "release",   "while",
    "repeat", "forever",     "wait",      "disable",      "deassign",  "logic",     "bit",
    "byte",   "int",         "shortint",  "longint",      "string",    "typedef",   "struct",
    "enum",   "union",       "var",       "const",        "interface", "program",   "class"};

// ParseStrength and ParseGateInstances test words against this table inside a "(" after a keyword.
// "supply0" and "supply1" are net types as well: at the start of an item they open a declaration,
// and only within such brackets are they strengths.
constexpr std::array<std::string_view, 13> kStrengths = {"supply0", "strong0", "pull0", "weak0", "highz0",
                                                         "supply1", "strong1", "pull1", "weak1", "highz1",
                                                         "small",   "medium",  "large"};

// Pairs a type keyword with the declaration kind it is stored as. Several keywords may share one
// kind, so the keyword cannot be recovered from a stored declaration.
struct TNetType
{
    std::string_view keyword;
    TDeclarationKind kind;
};

// The kinds are coarser than the keywords: "wand", "wor", "uwire" and "wreal" are stored as plain
// wires, "tri0", "triand" and "trireg" as tri. "reg" stands here too, which is what lets
// SkipNetTypeAndSign pass over it in `output reg q`.
constexpr std::array<TNetType, 14> kNetTypes = {{{"wire", kDeclareWire},
                                                 {"tri", kDeclareTri},
                                                 {"tri0", kDeclareTri},
                                                 {"tri1", kDeclareTri},
                                                 {"wand", kDeclareWire},
                                                 {"wor", kDeclareWire},
                                                 {"triand", kDeclareTri},
                                                 {"trior", kDeclareTri},
                                                 {"trireg", kDeclareTri},
                                                 {"uwire", kDeclareWire},
                                                 {"supply0", kDeclareSupply0},
                                                 {"supply1", kDeclareSupply1},
                                                 {"reg", kDeclareReg},
                                                 {"wreal", kDeclareWire}}};

// Compares whole words, case included, by a linear search; the tables are short and need no order.
template <std::size_t N> bool gIsOneOf(std::string_view word, const std::array<std::string_view, N>& words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The pointer leads into the constant table, so it stays good for the whole run and nobody frees
// it; null means that the word is no net type.
const TNetType* gFindNetType(std::string_view word)
{
    for (const TNetType& type : kNetTypes)
        if (type.keyword == word)
            return &type;
    return nullptr;
}

// Gives the gate kind of a keyword, or kGateNone. The loop relies on the kinds from kGateAnd to
// kGatePulldown being consecutive integers.
int gGateKindOf(std::string_view word)
{
    // A cheap filter ahead of the loop, since most item words are cell names. It bounds the
    // keywords that can be found: a gate keyword shorter than 2 or longer than 8 characters, as
    // "pulldown" is, would not be recognised.
    if (word.size() < 2 || word.size() > 8)
        return kGateNone;
    for (int kind = kGateAnd; kind <= kGatePulldown; ++kind)
        if (gGateKeyword(kind) == word)
            return kind;
    return kGateNone;
}

// Writes kind only when it answers true, so a caller's value survives a miss. The test of the
// token kind keeps an escaped name whose text is "input" from being taken for the keyword.
bool gIsDirection(const TVerilogToken& token, TDeclarationKind& kind)
{
    if (token.kind != TKind::kIdentifier)
        return false;
    if (token.text == "input")
        kind = kDeclareInput;
    else if (token.text == "output")
        kind = kDeclareOutput;
    else if (token.text == "inout")
        kind = kDeclareInout;
    else
        return false;
    return true;
}

// Fills one Design from its own text. Names and connections are kept as pointers into that text
// and nodes come from the design's arena, so the parser itself owns nothing that must outlive it.
class TParser
{
public:
    // The lexer takes a view of design.text here, so the text must be in place before the parser
    // is built and must not change afterwards.
    TParser(Design& design) : m_design(design), m_lexer(design.text) {}

    void ParseDesign()
    {
        // A text with no tokens leaves the loop at once, which makes an empty netlist a success
        // with no modules.
        while (m_lexer.Peek().kind != TKind::kEnd)
        {
            const TVerilogToken token = m_lexer.Take();
            if (token.IsWord("module") || token.IsWord("macromodule"))
                ParseModule(token.line);
            else if (token.IsWord("primitive"))
                Fail(token.line, "user-defined primitives ('primitive') are not supported");
            else
                Fail(token.line, "expected 'module', found " + gDescribeVerilogToken(token));
        }
    }

private:
    // The single way out on a syntax error: the exception unwinds the recursion to
    // gParseVerilogBuffer, so no method has to return or test an error state.
    [[noreturn]] void Fail(int line, std::string text) { throw TVerilogSyntaxError{line, std::move(text)}; }

    // Reports the line of the offending token, not the line the lexer has reached, which may
    // already be further on.
    [[noreturn]] void Unexpected(const TVerilogToken& token, std::string_view expected)
    {
        Fail(token.line, "expected " + std::string(expected) + ", found " + gDescribeVerilogToken(token));
    }

    // The token is consumed even when it does not match; that does no harm, because a mismatch
    // throws and parsing does not resume.
    void Expect(char symbol)
    {
        const TVerilogToken token = m_lexer.Take();
        if (!token.Is(symbol))
            Unexpected(token, std::string("'") + symbol + "'");
    }

    // Consumes the token only on a match. This drives the comma lists: `while (Accept(','))` ends
    // with the closing token still current, and after a trailing comma the next round fails for
    // want of an item.
    bool Accept(char symbol)
    {
        if (!m_lexer.Peek().Is(symbol))
            return false;
        m_lexer.Take();
        return true;
    }

    // The returned view outlives the local token because it points into the source text, not into
    // the token.
    std::string_view ExpectName(std::string_view what)
    {
        const TVerilogToken token = m_lexer.Take();
        if (!token.IsName())
            Unexpected(token, what);
        return token.text;
    }

    // ---- modules ----

    void ParseModule(int line)
    {
        // The lexer counts escaped names over the whole text, so a module's share is a difference.
        // At this point the module name has not been lexed yet, since Take leaves no token
        // pending; an escaped module name is therefore counted in.
        const std::int64_t escapedBefore = m_lexer.EscapedCount();
        // Modules do not nest, so no other module is appended until this method returns, and both
        // the reference and m_module stay good for the whole body.
        Module& module = m_design.modules.emplace_back();
        m_module = &module;
        module.line = line;
        module.name = ExpectName("a module name");
        // The module was appended just before, so size() - 1 is its place: the third module is
        // entered with index 2.
        m_design.moduleIndex.emplace(module.name, static_cast<std::uint32_t>(m_design.modules.size() - 1));
        if (Accept('#'))
            ParseHeaderParameters();
        if (Accept('('))
            ParsePortList();
        Expect(';');
        for (;;)
        {
            // The end of the text is caught here, before ParseItem, so that the error names the
            // module left open. The name is cut to 40 characters to keep the message short.
            const TVerilogToken& token = m_lexer.Peek();
            if (token.kind == TKind::kEnd)
                Fail(token.line, "unexpected end of file: module '" + std::string(module.name.substr(0, 40)) +
                                     "' has no 'endmodule'");
            if (token.IsWord("endmodule"))
            {
                m_lexer.Take();
                break;
            }
            ParseItem();
        }
        // Runs only when the body is complete, so expressions are checked against the full set of
        // parameters and declarations, whatever order the items stood in.
        FinishModule(module);
        // Nothing after `endmodule` has been lexed yet, so an escaped name in the next module
        // cannot count for this one.
        module.hasEscapedNames = m_lexer.EscapedCount() != escapedBefore;
    }

    // Reads the list after "#". The keyword is optional before an entry, so `#(parameter A = 1, B
    // = 2)` gives two parameters; "localparam" is treated alike, and `#()` gives none.
    void ParseHeaderParameters()
    {
        Expect('(');
        if (Accept(')'))
            return;
        do
        {
            if (m_lexer.Peek().IsWord("parameter") || m_lexer.Peek().IsWord("localparam"))
                m_lexer.Take();
            ParseParameterAssignment();
        } while (Accept(','));
        Expect(')');
    }

    // The first token settles the style of the whole list: a direction keyword means ANSI ports,
    // anything else a list of bare names.
    void ParsePortList()
    {
        if (Accept(')'))
            return;
        // Used for the test alone. The keyword is only peeked at, and ParseAnsiPorts reads it
        // again.
        TDeclarationKind direction{};
        if (gIsDirection(m_lexer.Peek(), direction))
            return ParseAnsiPorts();
        do
        {
            const TVerilogToken token = m_lexer.Take();
            if (!token.IsName())
            {
                if (token.Is('.') || token.Is('{'))
                    Fail(token.line, "port expressions in a module header are not supported");
                Unexpected(token, "a port name");
            }
            if (m_lexer.Peek().Is('['))
                Fail(m_lexer.Peek().line, "port expressions in a module header are not supported");
            // Only the name and its place are known here; direction and range come from
            // declarations in the body, which ParseDirectionDeclaration adds without touching this
            // list.
            m_module->ports.push_back(token.text);
        } while (Accept(','));
        Expect(')');
    }

    // ANSI ports: a name without a direction of its own has the direction, type and range of
    // the name before it.
    void ParseAnsiPorts()
    {
        // The starting value is not used: ParsePortList comes here only when a direction is the
        // current token, so the first round replaces it.
        TDeclarationKind direction = kDeclareInput;
        const Expression* msb = nullptr;
        const Expression* lsb = nullptr;
        do
        {
            TDeclarationKind next{};
            if (gIsDirection(m_lexer.Peek(), next))
            {
                m_lexer.Take();
                direction = next;
                SkipNetTypeAndSign();
                // A new direction drops the range before it: in `input [3:0] a, b, output c` the
                // port b shares the range of a, while c has none.
                msb = lsb = nullptr;
                if (m_lexer.Peek().Is('['))
                    ParseRange(msb, lsb);
            }
            const TVerilogToken name = TakePortName();
            m_module->ports.push_back(name.text);
            AddDeclaration(name.text, direction, msb, lsb, name.line);
        } while (Accept(','));
        Expect(')');
    }

    // The name of a port declaration; a port array is refused.
    TVerilogToken TakePortName()
    {
        // The whole token is returned rather than its text because the declaration also needs its
        // line.
        const TVerilogToken name = m_lexer.Take();
        if (!name.IsName())
            Unexpected(name, "a port name");
        if (m_lexer.Peek().Is('['))
            Fail(m_lexer.Peek().line, "arrays of ports are not supported");
        return name;
    }

    // Both words are dropped, since a port is stored under its direction alone. The order is
    // fixed, type before sign, as in `output reg signed [7:0] q`; the range is left to the caller.
    void SkipNetTypeAndSign()
    {
        if (m_lexer.Peek().kind == TKind::kIdentifier && gFindNetType(m_lexer.Peek().text) != nullptr)
            m_lexer.Take();
        if (m_lexer.Peek().IsWord("signed"))
            m_lexer.Take();
    }

    // Dispatches on the first word of an item, which is consumed here, so each method called
    // starts at the token after it. A word that no test claims is taken as a cell name.
    void ParseItem()
    {
        const TVerilogToken token = m_lexer.Take();
        // An escaped identifier is never a keyword, so it can only be the name of a module to
        // instantiate, even when its text is "wire".
        if (token.kind == TKind::kEscaped)
            return ParseModuleInstances(token);
        if (token.kind != TKind::kIdentifier)
            Unexpected(token, "a declaration, an instance or 'endmodule'");
        const std::string_view word = token.text;
        TDeclarationKind direction{};
        if (gIsDirection(token, direction))
            return ParseDirectionDeclaration(direction);
        if (const TNetType* type = gFindNetType(word))
            return ParseNetDeclaration(*type);
        if (word == "parameter" || word == "localparam")
        {
            do
                ParseParameterAssignment();
            while (Accept(','));
            return Expect(';');
        }
        if (word == "assign")
            return ParseAssign();
        if (const int gate = gGateKindOf(word); gate != kGateNone)
            return ParseGateInstances(gate, token.line);
        // Must come before the fallback at the end: without it `always` or `initial` would be read
        // as a cell name and give a misleading error about an instance.
        if (gIsOneOf(word, kRefusedItems))
            Fail(token.line, "'" + std::string(word) + "' is not supported in a structural netlist");
        if (word == "module" || word == "macromodule")
            Fail(token.line, "'endmodule' is missing before the next 'module'");
        ParseModuleInstances(token);
    }

    // ---- declarations ----

    void AddDeclaration(std::string_view name, TDeclarationKind kind, const Expression* msb,
                        const Expression* lsb, int line)
    {
        Declaration& declaration = m_module->declarations.emplace_back();
        declaration.name = name;
        declaration.kind = kind;
        declaration.msb = msb;
        declaration.lsb = lsb;
        declaration.line = line;
        // Only declarations with a range are indexed. A name may be declared twice, as in `output
        // [3:0] q; reg q;`, and the index then leads to the entry that holds the range.
        if (msb != nullptr)
            m_module->rangeIndex.emplace(name, static_cast<std::uint32_t>(m_module->declarations.size() - 1));
    }

    // Sets both bounds or throws, so a declaration has either two bounds or none; FinishModule
    // tests msb alone and relies on this. Values are not worked out here, and `[0:7]` is as good
    // as `[7:0]`.
    void ParseRange(const Expression*& msb, const Expression*& lsb)
    {
        Expect('[');
        msb = ParseConstant();
        Expect(':');
        lsb = ParseConstant();
        Expect(']');
    }

    // The names of one declaration share the same two bound expressions: `input [7:0] a, b;`
    // parses the range once and adds two declarations.
    void ParseDirectionDeclaration(TDeclarationKind direction)
    {
        SkipNetTypeAndSign();
        const Expression* msb = nullptr;
        const Expression* lsb = nullptr;
        if (m_lexer.Peek().Is('['))
            ParseRange(msb, lsb);
        do
        {
            const TVerilogToken name = TakePortName();
            AddDeclaration(name.text, direction, msb, lsb, name.line);
        } while (Accept(','));
        Expect(';');
    }

    // The optional parts are taken in a fixed order: strength, sign, vectored or scalared, range,
    // delay, then the names. Only the kind and the range are stored.
    void ParseNetDeclaration(const TNetType& type)
    {
        if (m_lexer.Peek().Is('('))
            ParseStrength();
        if (m_lexer.Peek().IsWord("signed"))
            m_lexer.Take();
        if (m_lexer.Peek().IsWord("vectored") || m_lexer.Peek().IsWord("scalared"))
            m_lexer.Take();
        const Expression* msb = nullptr;
        const Expression* lsb = nullptr;
        if (m_lexer.Peek().Is('['))
            ParseRange(msb, lsb);
        if (m_lexer.Peek().Is('#'))
            SkipDelay();
        do
        {
            const TVerilogToken name = m_lexer.Take();
            if (!name.IsName())
                Unexpected(name, "a net name");
            if (m_lexer.Peek().Is('['))
                Fail(m_lexer.Peek().line, "arrays of nets or registers are not supported");
            AddDeclaration(name.text, type.kind, msb, lsb, name.line);
            if (m_lexer.Peek().Is('='))
            {
                // An initial value on a net is a continuous assignment, but on a register it is
                // not, so it cannot be turned into an Assign.
                if (type.kind == kDeclareReg)
                    Fail(m_lexer.Peek().line, "a 'reg' with an initial value is not supported");
                m_lexer.Take();
                // `wire w = a;` is stored as a declaration of w plus the assignment `w = a`. The
                // left side is built directly, because the name just declared stands for the whole
                // net and can have no select.
                Expression* lhs = NewNode(TExpressionKind::kIdentifier);
                lhs->text = name.text;
                m_module->assigns.push_back(Assign{lhs, ParseNet(), name.line});
            }
        } while (Accept(','));
        Expect(';');
    }

    // Sign, type and range are read for their syntax and then dropped; the range is not even
    // evaluated. The value stays an expression until FinishModule resolves it.
    void ParseParameterAssignment()
    {
        if (m_lexer.Peek().IsWord("signed"))
            m_lexer.Take();
        if (m_lexer.Peek().IsWord("integer"))
            m_lexer.Take();
        if (m_lexer.Peek().Is('['))
        {
            const Expression* msb = nullptr;
            const Expression* lsb = nullptr;
            ParseRange(msb, lsb);
        }
        const TVerilogToken name = m_lexer.Take();
        if (!name.IsName())
            Unexpected(name, "a parameter name");
        Expect('=');
        // The reference is held across ParseConstant, which adds no parameter and so cannot move
        // this one.
        Parameter& parameter = m_module->parameters.emplace_back();
        parameter.name = name.text;
        parameter.line = name.line;
        parameter.value = ParseConstant();
        m_module->parameterIndex.emplace(name.text,
                                         static_cast<std::uint32_t>(m_module->parameters.size() - 1));
    }

    // ---- strengths and delays, which change no connection ----

    // "(" strength {"," strength} ")": the "(" is the current token.
    void ParseStrength()
    {
        Expect('(');
        do
        {
            const TVerilogToken token = m_lexer.Take();
            if (token.kind != TKind::kIdentifier || !gIsOneOf(token.text, kStrengths))
                Unexpected(token, "a drive strength");
        } while (Accept(','));
        Expect(')');
    }

    // "#" followed by a number, a name or a parenthesised list, skipped.
    void SkipDelay()
    {
        // Accepts `#5`, `#1.5`, `#tpd` and `#(...)`.
        Expect('#');
        const TVerilogToken token = m_lexer.Take();
        if (token.kind == TKind::kDecimal || token.kind == TKind::kReal || token.IsName())
            return;
        if (!token.Is('('))
            Unexpected(token, "a delay");
        // NOTE: counted, not recursive: a delay may hold anything up to its closing ')'.
        for (int depth = 1; depth > 0;)
        {
            // In `#((1+2),3)` the depth goes 1, 2, 1 and then 0 at the last bracket. The test for
            // the end of the text is needed because an unclosed list would not bring the depth to
            // 0.
            const TVerilogToken inner = m_lexer.Take();
            if (inner.kind == TKind::kEnd)
                Unexpected(inner, "')'");
            depth += inner.Is('(') ? 1 : inner.Is(')') ? -1 : 0;
        }
    }

    // ---- assignments and instances ----

    void ParseAssign()
    {
        if (m_lexer.Peek().Is('('))
            ParseStrength();
        if (m_lexer.Peek().Is('#'))
            SkipDelay();
        do
        {
            // Taken before the left side is parsed, so an error in an assignment spread over
            // several lines is reported where it starts.
            const int line = m_lexer.Peek().line;
            const Expression* lhs = ParseNet();
            Expect('=');
            m_module->assigns.push_back(Assign{lhs, ParseNet(), line});
        } while (Accept(','));
        Expect(';');
    }

    // A "(" after the gate keyword is ambiguous with one token of lookahead: `and (strong0,
    // strong1) g(y, a, b);` opens strengths, `and (y, a, b);` the terminals of an unnamed gate.
    // The bracket is taken and the next word decides.
    void ParseGateInstances(int gate, int keywordLine)
    {
        bool isInTerminals = false;
        if (m_lexer.Peek().Is('('))
        {
            m_lexer.Take();
            const TVerilogToken& next = m_lexer.Peek();
            if (next.kind == TKind::kIdentifier && gIsOneOf(next.text, kStrengths))
            {
                do
                {
                    const TVerilogToken token = m_lexer.Take();
                    if (token.kind != TKind::kIdentifier || !gIsOneOf(token.text, kStrengths))
                        Unexpected(token, "a drive strength");
                } while (Accept(','));
                Expect(')');
            }
            else
                isInTerminals = true;
        }
        // Once the terminals are open the place for a delay has passed; in `and #3 (y, a, b);` the
        // "#" comes first.
        if (!isInTerminals && m_lexer.Peek().Is('#'))
            SkipDelay();
        for (;;)
        {
            Instance instance{};
            instance.gate = static_cast<std::int16_t>(gate);
            // An unnamed gate is reported at its keyword, or after a comma at its first token; a
            // named one at its name.
            instance.line = keywordLine;
            if (!isInTerminals)
            {
                if (m_lexer.Peek().IsName())
                {
                    const TVerilogToken name = m_lexer.Take();
                    instance.name = name.text;
                    instance.line = name.line;
                    RefuseInstanceArray();
                }
                Expect('(');
            }
            // The flag says that the "(" is already consumed, which can hold for the first gate of
            // the list only; the gates after it must bring their own.
            isInTerminals = false;
            ParseConnections(instance);
            // Looking at the first connection is enough, because ParseConnections lets no list mix
            // the two styles, and it marks named connections with position -1.
            if (instance.connectionCount > 0 && instance.connections[0].position < 0)
                Fail(instance.line, "the terminals of a gate are connected by position, not by name");
            if (instance.name.empty())
                instance.isUnnamed = true;
            m_module->instances.push_back(instance);
            if (!Accept(','))
                break;
            keywordLine = m_lexer.Peek().line;
        }
        Expect(';');
    }

    // The cell is stored by name and not looked up, so a module may be instantiated before the
    // text defines it. `INV u1(a, y), u2(b, z);` gives two instances of the same cell.
    void ParseModuleInstances(const TVerilogToken& cell)
    {
        if (m_lexer.Peek().Is('#'))
            Fail(m_lexer.Peek().line, "parameter values on an instance of '" +
                                          std::string(cell.text.substr(0, 40)) + "' are not supported");
        do
        {
            const TVerilogToken name = m_lexer.Take();
            if (!name.IsName())
                Unexpected(name, "an instance name");
            Instance instance{};
            instance.name = name.text;
            instance.moduleName = cell.text;
            instance.line = name.line;
            RefuseInstanceArray();
            Expect('(');
            ParseConnections(instance);
            m_module->instances.push_back(instance);
        } while (Accept(','));
        Expect(';');
    }

    // Called right after an instance name, where a "[" would otherwise end in a bare "expected
    // '('" error.
    void RefuseInstanceArray()
    {
        if (m_lexer.Peek().Is('['))
            Fail(m_lexer.Peek().line, "instance arrays are not supported in a structural netlist");
    }

    // The connections after the instance's "(", up to and with its ")".
    void ParseConnections(Instance& instance)
    {
        // One scratch list serves all instances and keeps its capacity between them. That works
        // because nothing called while it is being filled parses another instance.
        m_connections.clear();
        if (!Accept(')'))
        {
            const bool isNamed = m_lexer.Peek().Is('.');
            do
            {
                PortConnection connection{};
                const TVerilogToken& token = m_lexer.Peek();
                // "," and ")" are let through because a positional connection may be left out. In
                // a named list such a gap passes this test but then fails at the Expect('.')
                // below.
                if (token.Is('.') != isNamed && !(token.Is(',') || token.Is(')')))
                    Fail(token.line, "named and positional connections cannot be mixed");
                if (isNamed)
                {
                    Expect('.');
                    if (m_lexer.Peek().Is('*'))
                        Fail(m_lexer.Peek().line, "'.*' connections are not supported");
                    const std::string_view port = ExpectName("a port name");
                    connection.portText = port.data();
                    connection.portLength = static_cast<std::uint32_t>(port.size());
                    connection.position = -1;
                    Expect('(');
                    // `.Q()` is valid: the port is recorded, and the net fields stay at their
                    // initial values.
                    if (!m_lexer.Peek().Is(')'))
                        ParseConnectedNet(connection);
                    Expect(')');
                }
                else
                {
                    // A place left out still counts: `(a, , b)` stores three connections, with b
                    // at position 2.
                    connection.position = static_cast<std::int32_t>(m_connections.size());
                    if (!m_lexer.Peek().Is(',') && !m_lexer.Peek().Is(')'))
                        ParseConnectedNet(connection);
                }
                m_connections.push_back(connection);
            } while (Accept(','));
            Expect(')');
        }
        instance.connectionCount = static_cast<std::uint32_t>(m_connections.size());
        if (!m_connections.empty())
        {
            // The final array has its exact size and belongs to the design's arena, so copying an
            // Instance copies just the pointer. The elements are assigned into raw memory, so
            // PortConnection must stay a plain type that needs no constructor call.
            auto* stored = static_cast<PortConnection*>(m_design.arena.Allocate(
                sizeof(PortConnection) * m_connections.size(), alignof(PortConnection)));
            std::copy(m_connections.begin(), m_connections.end(), stored);
            instance.connections = stored;
        }
    }

    // A plain name is kept in the connection itself; anything else becomes an expression.
    void ParseConnectedNet(PortConnection& connection)
    {
        const TVerilogToken& token = m_lexer.Peek();
        if (token.IsName())
        {
            // Take copies the token, which matters here: the Peek that follows overwrites the
            // lexer's token, and the reference above then no longer refers to the name.
            const TVerilogToken name = m_lexer.Take();
            const TVerilogToken& next = m_lexer.Peek();
            // A "." is sent to ParseSelect too, which refuses it as a hierarchical name. A whole
            // net, the common case, costs no node.
            if (!next.Is('[') && !next.Is('.'))
            {
                // netData holds characters here and an Expression on the other paths; netLength is
                // set for a name alone.
                connection.netData = name.text.data();
                connection.netLength = static_cast<std::uint32_t>(name.text.size());
                return;
            }
            connection.netData = ParseSelect(name);
            return;
        }
        connection.netData = ParseNet();
    }

    // ---- expressions ----

    Expression* NewNode(TExpressionKind kind)
    {
        // Nodes belong to the design's arena and are not freed one by one. A node starts as a leaf
        // of depth 1; whoever attaches children must call SetDepth.
        Expression* node = m_design.arena.New<Expression>();
        node->kind = kind;
        node->depth = 1;
        return node;
    }

    // Keeps a node one deeper than its deepest child: `a+b+c+d` joins to the left and reaches
    // depth 4. Such chains are built by a loop, so TNesting does not see them, yet a recursive
    // walk of the tree would go that deep. A null child, like the missing right side of a bit
    // select, is passed over.
    void SetDepth(Expression* node, const Expression* child)
    {
        if (child != nullptr && child->depth + 1 > node->depth)
            node->depth = static_cast<std::uint16_t>(child->depth + 1);
        if (node->depth > kMaxExpressionDepth)
            Fail(m_lexer.Line(), "expression nested too deeply");
    }

    // Brackets of one expression opened and not yet closed, bounded.
    class TNesting
    {
    public:
        // Counts first and tests after. When this throws, the destructor does not run and the
        // count stays one higher, which no longer matters as the parse is over.
        TNesting(TParser& parser) : m_parser(parser)
        {
            if (++m_parser.m_nesting > kVerilogMaxNesting)
                m_parser.Fail(m_parser.m_lexer.Line(), "expression nested too deeply");
        }
        // Runs on each way out of the scope, so the count falls back without any call at the
        // return statements.
        ~TNesting() { --m_parser.m_nesting; }
        // A copy would lower the count a second time for one opened bracket.
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TParser& m_parser;
    };

    // A net expression: a name with an optional select, a number, a concatenation or a
    // replication.
    const Expression* ParseNet()
    {
        // Returns a node or throws, never null. Each result is a new node, which ParseItems relies
        // on when it links them.
        const TVerilogToken token = m_lexer.Take();
        if (token.IsName())
            return ParseSelect(token);
        if (token.kind == TKind::kDecimal || token.kind == TKind::kBased)
            return ParseNumber(token);
        if (token.Is('{'))
            return ParseBraces();
        Unexpected(token, "a net, a number or '{'");
    }

    // Begins after the name. `a` gives an identifier, `a[3]` a bit select with left 3, `a[7:4]` a
    // part select with left 7 and right 4, and `a[4+:2]` an indexed select with start 4 in left
    // and width 2 in right.
    const Expression* ParseSelect(const TVerilogToken& name)
    {
        if (m_lexer.Peek().Is('.'))
            Fail(m_lexer.Peek().line, "hierarchical names are not supported");
        Expression* node = NewNode(TExpressionKind::kIdentifier);
        node->text = name.text;
        if (!m_lexer.Peek().Is('['))
            return node;
        // Needed because an index is a full constant expression, which may open brackets of its
        // own.
        TNesting nesting(*this);
        m_lexer.Take();
        node->left = ParseConstant();
        node->kind = TExpressionKind::kBitSelect;
        if (Accept(':'))
        {
            node->kind = TExpressionKind::kPartSelect;
            node->right = ParseConstant();
        }
        else if (m_lexer.Peek().Is("+:") || m_lexer.Peek().Is("-:"))
        {
            node->kind =
                m_lexer.Take().Is("+:") ? TExpressionKind::kIndexedUp : TExpressionKind::kIndexedDown;
            node->right = ParseConstant();
        }
        Expect(']');
        SetDepth(node, node->left);
        SetDepth(node, node->right);
        if (m_lexer.Peek().Is('['))
            Fail(m_lexer.Peek().line, "selects of arrays are not supported");
        return node;
    }

    // After "{": a concatenation, or a replication when a constant followed by "{" comes first.
    const Expression* ParseBraces()
    {
        TNesting nesting(*this);
        Expression* node = NewNode(TExpressionKind::kConcatenation);
        if (IsReplicationAhead())
        {
            // `{4{a, b}}` keeps the count 4 in left and the list a, b in right, while `{a, b}`
            // keeps its list in left. The second guard stands for the second brace, and both
            // braces are closed separately.
            node->kind = TExpressionKind::kReplication;
            node->left = ParseConstant();
            SetDepth(node, node->left);
            TNesting inner(*this);
            Expect('{');
            node->right = ParseItems(node);
            Expect('}');
        }
        else
            node->left = ParseItems(node);
        Expect('}');
        return node;
    }

    // Chains the items through their next fields and returns the first. The parent's depth grows
    // with the deepest item, not with their number: `{a, b, c}` has depth 2. An empty `{}` fails,
    // as at least one item is parsed.
    const Expression* ParseItems(Expression* parent)
    {
        const Expression* first = nullptr;
        Expression* last = nullptr;
        do
        {
            // The cast is sound because ParseNet hands back a node created non-const a moment ago,
            // and the next field has to be written.
            auto* item = const_cast<Expression*>(ParseNet());
            SetDepth(parent, item);
            if (last == nullptr)
                first = item;
            else
                last->next = item;
            last = item;
        } while (Accept(','));
        return first;
    }

    // Whether the braces just opened hold a replication: the first "{" at this level comes
    // before any "," or "}". The lexer is copied for the look, so nothing is consumed.
    bool IsReplicationAhead()
    {
        // Working on a copy also leaves the line and the count of escaped names untouched, so
        // names passed in the look are not counted twice.
        TVerilogLexer look = m_lexer;
        int depth = 0;
        for (bool isFirst = true;; isFirst = false)
        {
            const TVerilogToken token = look.Take();
            if (token.kind == TKind::kEnd)
                return false;
            // `{4{a}}` meets the brace after the 4 and is a replication; in `{{a, b}, c}` the
            // brace is the first token, so it opens a nested concatenation.
            if (depth == 0 && token.Is('{'))
                return !isFirst;
            if (depth == 0 && (token.Is(',') || token.Is('}')))
                return false;
            // Separators inside brackets do not count, so the whole index in `{a[3:0], b}` is
            // passed before the comma answers false. A bracket closed too often also answers false
            // and leaves the error to the real parse.
            if (token.Is('(') || token.Is('['))
                ++depth;
            else if ((token.Is(')') || token.Is(']')) && --depth < 0)
                return false;
        }
    }

    // Handles three forms: `'h1F` without a size, `8'h1F`, which arrives as two tokens, and plain
    // `12`. The digits stay text here; only a size is turned into a number.
    const Expression* ParseNumber(const TVerilogToken& token)
    {
        Expression* node = NewNode(TExpressionKind::kNumber);
        if (token.kind == TKind::kBased)
        {
            node->base = token.base;
            node->isSigned = token.isSigned;
            node->text = token.text;
            return node;
        }
        if (m_lexer.Peek().kind == TKind::kBased)
        {
            // A size and its based number.
            const TVerilogToken based = m_lexer.Take();
            std::uint64_t size = 0;
            for (char c : token.text)
            {
                if (c == '_')
                    continue;
                size = size * 10 + static_cast<std::uint64_t>(c - '0');
                // Tested after each digit, so size is within the limit before it is multiplied
                // again and a long run of digits cannot overflow it. Underscores are skipped:
                // `1_6'hFF` has width 16.
                if (size > static_cast<std::uint64_t>(kVerilogMaxWidth))
                    Fail(token.line, "number wider than " + std::to_string(kVerilogMaxWidth) + " bits");
            }
            if (size == 0)
                Fail(token.line, "the size of a number must be 1 or more");
            node->width = static_cast<std::int32_t>(size);
            node->base = based.base;
            node->isSigned = based.isSigned;
            node->text = based.text;
            return node;
        }
        node->text = token.text;
        return node;
    }

    // A constant expression, by precedence: shifts, then + -, then * / %, then **, then
    // unary + -.
    const Expression* ParseConstant() { return ParseBinary(0); }

    Expression* MakeBinary(char op, const Expression* left, const Expression* right)
    {
        Expression* node = NewNode(TExpressionKind::kBinary);
        node->op = op;
        node->left = left;
        node->right = right;
        SetDepth(node, left);
        SetDepth(node, right);
        return node;
    }

    // The binary operator at the lexer of a precedence level (0 the loosest: shifts, then
    // + -, then * / %, then **), as the node stores it; 0 when there is none.
    char BinaryOperatorAt(int level)
    {
        // Only peeks; ParseBinary takes the operator once it knows that it belongs to its level.
        // "**" cannot pass for '*', because the one-character test also requires a text of length
        // 1.
        const TVerilogToken& token = m_lexer.Peek();
        switch (level)
        {
        case 0:
            return token.Is("<<") ? '<' : token.Is(">>") ? '>' : 0;
        case 1:
            return token.Is('+') ? '+' : token.Is('-') ? '-' : 0;
        case 2:
            return token.Is('*') ? '*' : token.Is('/') ? '/' : token.Is('%') ? '%' : 0;
        case 3:
            return token.Is("**") ? 'p' : 0;
        default:
            return 0;
        }
    }

    // The operands of one level joined left to right; the level below binds tighter.
    const Expression* ParseBinary(int level)
    {
        // Past the last level come the operands themselves. Without brackets or signs the
        // recursion is thus a fixed five calls deep, however long the expression.
        if (level > 3)
            return ParseUnary();
        const Expression* left = ParseBinary(level + 1);
        // `8-2-1` becomes (8-2)-1, and in `1+2*3` the right operand comes from the tighter level
        // as 2*3. The loop applies to "**" as well, so `2**3**2` is read as (2**3)**2.
        for (char op; (op = BinaryOperatorAt(level)) != 0;)
        {
            m_lexer.Take();
            left = MakeBinary(op, left, ParseBinary(level + 1));
        }
        return left;
    }

    // A sign binds tighter than any binary operator, so `-2**2` is read as (-2)**2.
    const Expression* ParseUnary()
    {
        if (m_lexer.Peek().Is('-') || m_lexer.Peek().Is('+'))
        {
            // A sign opens no bracket but does recurse, so a run of signs has to count against the
            // same bound.
            TNesting nesting(*this);
            Expression* node = NewNode(TExpressionKind::kUnary);
            node->op = m_lexer.Take().text[0];
            node->left = ParseUnary();
            SetDepth(node, node->left);
            return node;
        }
        const TVerilogToken token = m_lexer.Take();
        if (token.Is('('))
        {
            // Round brackets make no node, as the shape of the tree already holds the grouping;
            // the guard bounds the recursion they cause.
            TNesting nesting(*this);
            const Expression* inner = ParseConstant();
            Expect(')');
            return inner;
        }
        if (token.kind == TKind::kDecimal || token.kind == TKind::kBased)
            return ParseNumber(token);
        if (token.IsName())
        {
            if (m_lexer.Peek().Is('[') || m_lexer.Peek().Is('('))
                Fail(m_lexer.Peek().line, "only numbers and parameters may stand in a constant expression");
            // The name is not looked up here; it is resolved when FinishModule evaluates the
            // expression.
            Expression* node = NewNode(TExpressionKind::kIdentifier);
            node->text = token.text;
            return node;
        }
        Unexpected(token, "a constant");
    }

    // ---- the check at the end of a module ----

    void Check(bool isValid, int line, const std::string& error)
    {
        // The message must come by reference: callers fill it through the evaluation that yields
        // isValid in the same call, and a copy could be made before that evaluation ran.
        if (!isValid)
            Fail(line, error);
    }

    // The order matters: parameters first, since ranges may use them, then ranges, and only then
    // the connections and assignments whose selects are checked against them.
    void FinishModule(Module& module)
    {
        std::string error;
        for (Parameter& parameter : module.parameters)
        {
            Check(gEvaluateConstant(*parameter.value, module, parameter.resolved, error), parameter.line,
                  error);
            // Set only after the value is known, so a parameter that names itself or a later one
            // meets an entry still marked unresolved.
            parameter.isResolved = true;
        }
        for (Declaration& declaration : module.declarations)
        {
            if (declaration.msb == nullptr)
                continue;
            // When the first bound fails the second is not evaluated, so the message remains that
            // of the first.
            Check(gEvaluateConstant(*declaration.msb, module, declaration.msbValue, error) &&
                      gEvaluateConstant(*declaration.lsb, module, declaration.lsbValue, error),
                  declaration.line, error);
            // Either bound may be the larger one. The difference is the width less one, 7 for
            // `[7:0]` and `[0:7]` alike, which is why the test below refuses a difference equal to
            // the limit.
            const std::int64_t low = std::min(declaration.msbValue, declaration.lsbValue);
            const std::int64_t high = std::max(declaration.msbValue, declaration.lsbValue);
            // NOTE: a range across the sign is checked too (the difference taken without
            // overflow): it used to pass and leave its port out of the flat netlist.
            if (static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) >=
                static_cast<std::uint64_t>(kVerilogMaxWidth))
                Fail(declaration.line, "the range of '" + std::string(declaration.name.substr(0, 40)) +
                                           "' is wider than " + std::to_string(kVerilogMaxWidth) + " bits");
        }
        // Receives the width that the checks below work out; this method does not use it.
        std::int64_t width = 0;
        for (const Instance& instance : module.instances)
        {
            for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
                if (const Expression* net = instance.connections[i].Net())
                    Check(gCheckNetExpression(*net, module, width, error), instance.line, error);
        }
        for (const Assign& assign : module.assigns)
        {
            Check(gCheckNetExpression(*assign.lhs, module, width, error) &&
                      gCheckNetExpression(*assign.rhs, module, width, error),
                  assign.line, error);
            // ParseNet accepts a number on either side, so `assign 1'b0 = a;` gets through the
            // grammar and is refused here.
            if (assign.lhs->kind == TExpressionKind::kNumber)
                Fail(assign.line, "the left side of an 'assign' must be a net");
        }
    }

    Design& m_design;
    TVerilogLexer m_lexer;
    // Set by ParseModule before anything reads it; it points at the module being filled.
    Module* m_module = nullptr;
    std::vector<PortConnection> m_connections;
    // Open brackets and signs of the current expression; back at 0 whenever an expression has been
    // parsed.
    int m_nesting = 0;
};

} // namespace

// Turns exceptions into a result: on failure it carries a message and no design, and the
// half-built design is freed on return.
TVerilogParserReturn gParseVerilogBuffer(std::string text)
{
    TVerilogParserReturn result;
    // The design lives on the heap so that its text keeps its address when ownership passes to the
    // result. Moving a short std::string would move its characters and leave the views into it
    // dangling.
    auto design = std::make_unique<Design>();
    design->text = std::move(text);
    try
    {
        TParser parser(*design);
        parser.ParseDesign();
    }
    catch (const TVerilogSyntaxError& error)
    {
        result.errorText = error.text;
        result.errorLine = error.line;
        return result;
    }
    catch (const std::bad_alloc&)
    {
        // No line is set here, as running out of memory belongs to no place in the text.
        result.errorText = kTextNoMemoryForNetlist;
        return result;
    }
    result.success = true;
    result.design = std::move(design);
    return result;
}
