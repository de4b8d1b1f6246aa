// Subcircuit definitions and node names of the SPICE reader.
//
// Each netlist is kept as parsed subcircuits before flattening: one SubcktRec per .SUBCKT or
// .MACRO definition, per implicit subcircuit made for a call of an undefined name, and the
// root "ROOT_OF_SPICE_FILE" for the statements outside any definition. gSubcktMap finds
// them by name, case ignored, and orders them for gSpiceImplicitEmptySubckts.
//
// Node names: gSpiceInternNode turns a terminal name of an element line into the node it
// denotes in the current subcircuit, with the dialect's rules:
//   - "?" is illegal everywhere; a formal port keeps its name and never becomes global;
//   - HSPICE: a first character outside letters, digits and "#_!%" is illegal; GND, GND!
//     and GROUND become GROUND; a name that is wholly a number (scale suffixes allowed)
//     becomes that integer ("007" is 7, "1k" 1000, "0.4" GROUND), while a name that only
//     begins with one ("8[0]", "8_a") stays as written; a number beyond 32 bits keeps the
//     name as written, with a warning;
//   - Ferrox: GND, GND!, GROUND and 0 become GROUND;
//   - PSpice, CDL, Verilog: names stay as written;
//   - global: "0" always; .GLOBAL names in Ferrox, HSPICE, PSpice and CDL; "$G_..." in
//     PSpice; GROUND in Ferrox and HSPICE. Every other name is local to its subcircuit.
// Illegal names become ILLEGAL_NODE_<n> with a warning: an HSPICE name the first-character
// rule refuses gets one such node per spelling (case ignored) in each subcircuit, warned
// about at its first use, so that all its uses stay one net; each "?" stays a node of its
// own, since "?" names no net and joining them would connect every terminal written so.
//
// Each subcircuit's node table is an open-addressing hash table that starts empty and grows
// with its names (small arrays in the reader pool, large ones as the pool's large blocks),
// so a cell library of many small subcircuits costs little and a flat layout's hundreds of
// thousands of names stay one or two probes each; interning a name probes once. Subcircuit
// lookups cost a logarithm of their count.
#pragma once

#include "netlist/SpiceRecords.h"

#include <string>
#include <string_view>

// ---- messages ----
inline constexpr const char16_t* kTextMissingSubcktName = u"__$$Translatable$$_Missing subcircuit name";
inline constexpr const char16_t* kTextDuplicateSubckt =
    u"__$$Translatable$$_Ignored duplicate subckt definition %s.";
inline constexpr const char16_t* kTextFormalNodeInUse =
    u"__$$Translatable$$_Formal node name %s already in use in .SUBCKT definition";
inline constexpr const char16_t* kTextImplicitEmptySubckt =
    u"__$$Translatable$$_Implicit empty subcircuit definition: %s";
inline constexpr const char16_t* kTextNodeAliased = u"__$$Translatable$$_Node %s aliased to %s";
inline constexpr const char16_t* kTextIllegalNode =
    u"__$$Translatable$$_Illegal node name: %s in netlist assigned name %s";
inline constexpr const char16_t* kTextNodeNumberTooLarge =
    u"__$$Translatable$$_Node %s is too large for a node number and keeps its name";

// The name the ground aliases become in the Ferrox and HSPICE dialects.
inline constexpr const char* kSpiceGroundName = "GROUND";
// The first characters of a legal HSPICE node name.
inline constexpr std::string_view kHspiceFirstCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#_!%";

// The subcircuit of the name (new or existing), as a .SUBCKT header text defines it: its
// formal ports and PARAMS: defaults (TEXT: ends the header). A duplicate definition with
// ports is warned about in pass 0 and its body skipped (gSkipSubcktBody); in pass 1 the
// subcircuit read in pass 0 is returned. file is kept as given (a pooled name), or null.
// Fatal parse errors "Missing subcircuit name" and "Formal node name %s already in use in
// .SUBCKT definition".
SubcktRec* gSpiceParseSubckt(std::string_view name, std::string_view text, const char* file, int line);
// The subcircuit of the name (case ignored), or null.
SubcktRec* gSpiceFindSubckt(std::string_view name);
// After both passes: every subcircuit without element lines (the root aside) that has no
// definition "X<name>" gets one, "|| d X<name> <ports> ;", with the warning "Implicit empty
// subcircuit definition: %s".
void gSpiceImplicitEmptySubckts();

// The node the name denotes in the subcircuit, made when needed (see above).
SpiceNodeRec* gSpiceInternNode(SubcktRec* subckt, std::string_view name);
// The node filed under the name in the subcircuit, or a new one of the kind filed there.
SpiceNodeRec* gSpiceNewNode(SubcktRec* subckt, std::string_view name, int kind);
// The node filed under the name (any kind), or a new local node on the local-node list.
SpiceNodeRec* gSpiceNewLocalNode(SubcktRec* subckt, std::string_view name);
// The node filed under the name (any kind), or a new global node on the global-node list.
SpiceNodeRec* gSpiceNewGlobalNode(SubcktRec* subckt, std::string_view name);

// Fetches ahead, for the element lines that follow the one being read, the node-table slots
// their terminal names lead to and then the nodes those slots hold, so that interning a
// line's terminals finds them loaded: the nodes of a large flat subcircuit lie far apart in
// memory, and line after line would otherwise wait for them. A hint only: it reads the bytes
// of the input block as they stand, changes nothing, and a line it reads wrongly (a
// continuation, a CDL rewrite) costs a wasted fetch.
class TSpiceNodeLookAhead
{
public:
    // Called as each element line of subckt is parsed, with the unread bytes of the input
    // block (gSpiceUnreadBlock).
    void Step(const SubcktRec* subckt, std::string_view unread);

private:
    // Lines fetched ahead, and how far ahead (in lines) their nodes are asked for.
    static constexpr std::size_t kLinesAhead = 16;
    static constexpr std::size_t kNodesAhead = 6;
    static constexpr std::size_t kNamesPerLine = 4;
    // Slots looked at for a name's node, and bytes of its name (beside the node) fetched.
    static constexpr int kSlotsProbed = 4;
    static constexpr std::size_t kNameBytesFetched = 16;

    struct TLine
    {
        const char* start;
        std::uint32_t hashes[kNamesPerLine];
        std::uint32_t count;
        bool nodesAsked;
    };

    TLine& At(std::size_t i) { return m_lines[(m_first + i) % kLinesAhead]; }

    TLine m_lines[kLinesAhead] = {};
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    const char* m_scanned = nullptr; // the start of the first line not yet fetched
    const char* m_unread = nullptr;  // the unread bytes' start at the last step
};

// The node filed under the name in the subcircuit's table (ASCII case folded), or null.
SpiceNodeRec* gSpiceFindNode(const SubcktRec* subckt, std::string_view name);
// True when the name is a .GLOBAL name (case ignored).
bool gSpiceIsGlobalName(std::string_view name);
