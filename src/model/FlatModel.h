// The flat netlist model: the element, node, pin and class records of both netlists of a
// run, their creation, binding, lookup by name and release, the two name tables of each
// side, and the two starting points of the partition (one element class per element
// definition, one root node class holding every new node).
//
// Element and node records come from pools (model/RecordPool.h; an element of many
// terminals from the heap) and go back to them, the element records that gMoveElementRecord
// copied into its area (flagged kElementMoved) to that area; the pools go back to the heap
// together once no record of theirs is in use (gReleaseIdleRecords), as do the pools of the
// parameter lists (model/ParamList.h) and of the names. Pin arrays are plain gMemAlloc
// blocks released with std::free. Ownership: the class lists own their classes
// (model/ClassList.h), a class owns its members, an element owns its name and, for a chain
// element, its member elements, and holds its parameter lists (a shared list counts its
// holders, model/ParamList.h); a node owns its name and its pin array. The name tables own
// only their slot arrays and borrow the records' names.
//
// Pin arrays are exact-size arrays filled in the flattener's second pass. Removing a pin
// through gRemoveElementPin leaves a hole in the array instead of shifting it (see NodeRec),
// so that merging thousands of devices on a power net stays linear; the live pins keep their
// order, and every indexed read settles the holes first.
//
// Creation is constant time apart from the hash-chain insert of the name; the class of a
// definition is found through the class-name index of model/ClassList.h.
#pragma once

#include "context/RunState.h"
#include "model/ModelFwd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// A reference-counted name shared by an element definition and all element classes made
// from it. The holder that drops the last reference frees the text and the record.
struct SharedNameRec
{
    char* text;            // the name, owned
    std::int32_t refCount; // number of holders
};

// One terminal entry of an element, stored inline at the end of the element.
struct TerminalRec
{
    std::int32_t code;     // the definition's code of the terminal; 0 until bound
    std::uint32_t pinSlot; // where the terminal's pin was last seen in its node's pin array: a
                           // hint that makes gRemoveElementPin constant time (checked before use)
    NodeRec* node;         // the node the terminal is bound to; null until bound; not owned
};

// One flat element (device instance).
struct ElementRec
{
    ElementRec* next;         // next member of the same class, or of a chain element's member list
    char* name;               // flat instance name, owned (from the model's name pool)
    ClassRec* cls;            // the element class; null for a clone not yet placed; not owned
    std::int32_t hash;        // 0 at creation; filled by the parallel-merge pass
    std::int32_t indexNumber; // the element's number in the open refinement session's index;
                              // stale once that session closes (checked before use)
    union
    {
        ParamListRec* params; // the element's parameters, owned; null when it has none
        ElementRec* members;  // chain element (kElementChain): its replaced elements,
                              // linked through their next fields, owned
    };
    std::uint8_t flags;          // ElementFlags
    std::uint32_t terminalCount; // number of terminals, from the element definition
    TerminalRec terminals[];     // terminalCount entries in the definition's terminal order
};

// One connection of a node.
struct PinRec
{
    ElementRec* element;   // the connected element; null marks a hole left by a removal
    std::int32_t terminal; // index of the element's terminal that the pin stands for
};

// One flat node (net).
//
// The pin array holds pinCount live pins and pinHoles holes (pins with a null element) left
// by gRemoveElementPin, in their original order. While pinHoles is 0 the array is exactly
// the live pins; read pins through gNodePins or gNodePinAt, which settle the holes first.
struct NodeRec
{
    NodeRec* next;            // next member of the same class
    char* name;               // flat node name, owned (from the model's name pool)
    ClassRec* cls;            // the node class; not owned
    PinRec* pins;             // the pin array, owned; null until its size is known
    std::int32_t pinCount;    // number of live pins (the node's fanout)
    std::uint8_t flags;       // NodeFlags
    std::uint16_t nameHash;   // gSymbolHash of name, kept from creation (names never change)
    std::int32_t pinHoles;    // holes among the first pinCount + pinHoles entries of pins
    std::int32_t indexNumber; // the node's number in the open refinement session's index;
                              // stale once that session closes (checked before use)
};

// An equivalence class of elements or of nodes.
struct ClassRec
{
    ClassRec* next;           // next class of the same class list
    void* members;            // first member: an ElementRec or a NodeRec by the list's kind;
                              // members are linked through their next fields and owned
    std::int32_t memberCount; // number of members
    std::int32_t layoutCount; // members from the layout netlist (the rest are schematic's)
    SharedNameRec* name;      // the class's name; the class holds one reference
    std::int32_t magic;       // the class's signature (magic number)
    std::uint8_t flags;       // ClassFlags; 0 at creation
    std::int32_t indexSlot;   // the class's slot in the open refinement session's index;
                              // stale once that session closes (checked before use)
};

// A class list: the classes of one kind, in list order.
struct ClassListRec
{
    ClassRec* first;    // first class; owned with the whole list
    ClassRec* last;     // last class
    std::int32_t count; // number of classes on the list
};

// The merged-name map of one side: the current name of a merged element to the names of
// all flat elements it stands for (ordered by byte comparison). The names of merged elements
// are looked up once per merge, a million times in a large run, so the map is hashed; the
// merged-devices report sorts them.
using MergedNameMap = std::unordered_map<std::string, std::set<std::string>>;

// ---- globals of the model ----
extern ClassRec* gRootNodeClass;                               // receives every new node; null before
extern std::array<SymbolTable*, kSideCount> gElementNameTable; // ELEMENT_SYM name -> ElementRec
extern std::array<SymbolTable*, kSideCount> gNodeNameTable;    // NODE_SYM name -> NodeRec
extern std::array<MergedNameMap, kSideCount> gMergedNameMaps;  // kept by the parallel merge
extern std::int32_t gElementCount; // elements of both netlists; set by the totals, lowered by releases
extern std::int32_t gNodeCount;    // nodes of both netlists; likewise
// Live nodes flagged deleted (gSetNodeDeleted) and not yet freed: the purge of deleted nodes
// skips its walk over every node when there are none.
extern std::int32_t gNodesAwaitingPurge;
// The ports of the compared cell of each side (the subcircuit named by -1/-2, or the Verilog
// module), as its header writes them and in its order; empty when a side compares its
// netlist's top level, which has none. Kept until the next run's reset of the node tables.
extern std::array<std::vector<std::string>, kSideCount> gCellPortNames;

// Allocation counts of the model's records; nothing in a run reads them, the tests compare
// allocations with releases.
struct TModelRecordStats
{
    std::int64_t elementsAllocated;
    std::int64_t elementsReleased;
    std::int64_t nodesAllocated;
    std::int64_t nodesReleased;
};
extern TModelRecordStats gModelRecordStats;

// ---- sides ----
inline NetlistSide gElementSide(const ElementRec* e)
{
    return (e->flags & kElementSchematic) ? kSideSchematic : kSideLayout;
}
inline NetlistSide gNodeSide(const NodeRec* n)
{
    return (n->flags & kNodeSchematic) ? kSideSchematic : kSideLayout;
}
// The netlist run file of a side (slot 0 or 1 of gRunFiles).
inline RunFileRec& gRunFileOfSide(NetlistSide side)
{
    return gRunFiles[side == kSideLayout ? kRunFileLayout : kRunFileSchematic];
}
// Layout for the layout netlist's run file, schematic for any other.
inline NetlistSide gSideOfRunFile(const RunFileRec& runFile)
{
    return &runFile == &gRunFiles[kRunFileLayout] ? kSideLayout : kSideSchematic;
}

// ---- record accessors ----
inline bool gElementDeleted(const ElementRec* e)
{
    return (e->flags & kElementDeleted) != 0;
}
inline void gSetElementDeleted(ElementRec* e, bool on)
{
    e->flags = on ? (e->flags | kElementDeleted) : (e->flags & ~kElementDeleted);
}
inline bool gNodeDeleted(const NodeRec* n)
{
    return (n->flags & kNodeDeleted) != 0;
}
inline void gSetNodeDeleted(NodeRec* n, bool on)
{
    if (on != gNodeDeleted(n))
        gNodesAwaitingPurge += on ? 1 : -1;
    n->flags = on ? (n->flags | kNodeDeleted) : (n->flags & ~kNodeDeleted);
}
inline bool gNodePinsToCompact(const NodeRec* n)
{
    return (n->flags & kNodePinsToCompact) != 0;
}
// Whether n is (or took over, when nodes were joined) a port of the compared cell.
inline bool gIsPortNode(const NodeRec* n)
{
    return (n->flags & kNodePort) != 0;
}
// Whether a series merge may pass through n: exactly two pins, and no port of the compared
// cell (a port is a connection to the outside, which a merge through it would take away).
// False for a null node.
inline bool gIsSeriesLink(const NodeRec* n)
{
    return n != nullptr && n->pinCount == 2 && !gIsPortNode(n);
}
// Whether n is a loose end: exactly one pin, and no port of the compared cell (a port is
// connected outside, whatever touches it inside). False for a null node.
inline bool gIsLooseEnd(const NodeRec* n)
{
    return n != nullptr && n->pinCount == 1 && !gIsPortNode(n);
}
// Whether the prematch file paired n (kNodePrematched).
inline bool gIsPrematchedNode(const NodeRec* n)
{
    return (n->flags & kNodePrematched) != 0;
}
// Whether n stands for two or more ports joined by a short (kNodeJoinedPorts).
inline bool gJoinsPorts(const NodeRec* n)
{
    return (n->flags & kNodeJoinedPorts) != 0;
}
inline void gSetNodePinsToCompact(NodeRec* n, bool on)
{
    n->flags = on ? (n->flags | kNodePinsToCompact) : (n->flags & ~kNodePinsToCompact);
}
// The mark bit 0x20 as 0 or 1, and its setter; the other flag bits stay.
inline int gElementMark(const ElementRec* e)
{
    return (e->flags & kElementMark) ? 1 : 0;
}
inline void gSetElementMark(ElementRec* e, bool on)
{
    e->flags = on ? (e->flags | kElementMark) : (e->flags & ~kElementMark);
}
// The element's parameter lists; null for a chain element, whose slot holds its members.
inline ParamListRec* gElementParamLists(const ElementRec* e)
{
    return (e->flags & kElementChain) ? nullptr : e->params;
}
inline std::uint32_t gElementTerminalCount(const ElementRec* e)
{
    return e->terminalCount;
}
// Terminal i of e; null when i is out of range.
inline TerminalRec* gElementTerminal(ElementRec* e, std::uint32_t i)
{
    return i < e->terminalCount ? &e->terminals[i] : nullptr;
}
inline std::int32_t gNodePinCount(const NodeRec* n)
{
    return n->pinCount;
}

// ---- shared names ----
// A new name record holding a copy of the text, with the given reference count.
SharedNameRec* gNewSharedName(const char* text, std::int32_t refCount);
// Takes one more reference; null is ignored.
void gRetainSharedName(SharedNameRec* name);
// Drops one reference: a count below 2 frees the text and the record, otherwise the count
// goes down by one. Null is ignored.
void gReleaseSharedName(SharedNameRec* name);

// ---- elements ----
// A new element of def's terminal count, every terminal {0, null}, filed as ELEMENT_SYM in
// the side's element name table (a name already filed stays with its first element) and
// pushed at the head of cls's members; cls's member count and def's instance count go up.
ElementRec* gCreateElement(ElementDefRec* def, ClassRec* cls, NetlistSide side, const char* name);
// A copy of e with its name, side bit, terminal entries and parameters (gCopyParameterLists);
// no class, no next, hash 0, not filed in a name table.
ElementRec* gCloneElement(const ElementRec* e);
// Binds terminal i of e to node with the code of def's i-th terminal and returns the entry;
// null (nothing set) when def has no such terminal, its code is -1, or e has no terminal i.
TerminalRec* gBindTerminal(const ElementDefRec* def, std::uint32_t i, ElementRec* e, NodeRec* node);
// gAddParameter on e's list of kind which (kParamGeometric or kParamValue); a chain element
// takes none (its params slot holds its members).
void gSetElementParam(int which, ElementRec* e, const char* name, double value);
// The parameter of that name in e's list of kind which (gFindParameter), for reading; null
// when absent or for a chain element.
const ParamRec* gElementParam(const ElementRec* e, int which, const char* name);
// The parameter of that name in e's list of kind which, made e's own first (gOwnParameter) so
// that it can be changed; null when absent or for a chain element.
ParamRec* gOwnElementParam(ElementRec* e, int which, const char* name);
// Offers e's finished parameter lists for sharing (gShareParameterLists); nothing for a chain
// element.
void gShareElementParams(ElementRec* e);
// Releases e (not null) and lowers gElementCount by one: its name, its parameter lists, and
// for a chain element its member elements (which do not count). The caller unlinks e from
// its class and its name table first.
void gFreeElement(ElementRec* e);
// Copies e's record, as it stands, to the end of the moved-record area and returns the
// copy, which takes e's place in e's name table; e's class list, its pins and whoever else
// holds e must be pointed at the copy by the caller, which then releases e with
// gFreeMovedRecord. The copies of one pass lie one after another in the order they were
// made, so that a pass that moves the survivors of a merge in list order gives the walks
// of the list a record after the next instead of a record here and there.
ElementRec* gMoveElementRecord(ElementRec* e);
// Releases the record e was copied from by gMoveElementRecord: the record only, not what it
// points to (the copy holds that now).
void gFreeMovedRecord(ElementRec* e);
// Gives the element, node and parameter pools, the name pool and the moved-record area back
// to the heap, each once no record of it is in use.
void gReleaseIdleRecords();
// Removes e's name from its side's element name table, then gFreeElement.
void gUnregisterAndFreeElement(ElementRec* e);
// Gives e a copy of the name: the old name leaves its side's element name table (when it is
// filed for e) and is given up, and e is filed under the new one as ELEMENT_SYM (a name already
// filed stays with its element).
void gRenameElement(ElementRec* e, const char* name);
// Gives the element (a member of a chain, or a record outside the name table) a copy of the
// name; element and node names come from the model's name pool, never from the heap.
void gSetElementName(ElementRec* e, const char* name);
// Stores the node of terminal 0 in node (null without terminals); true when e has fewer
// than two terminals or all of them are bound to that node.
bool gAllTerminalsOnOneNode(const ElementRec* e, NodeRec*& node);

// ---- element name tables ----
void gCreateElementNameTables();
// Frees both tables, empties both merged-name maps, creates both tables again.
void gResetElementNameTables();
// Frees one side's table (the global becomes null) and empties that side's merged-name map.
void gCloseElementNameTable(NetlistSide side);
ElementRec* gFindElementByName(const char* name, NetlistSide side);

// ---- nodes ----
// A new node in gRootNodeClass (created when missing), no pins, filed as NODE_SYM in the
// side's node name table (a name already filed stays with its first node). Fatal "Internal
// Error: Corrupted Database" once the root class has been swept away.
NodeRec* gCreateNode(const char* name, NetlistSide side);
// Removes n's name from its side's table, frees name, pins and record; gNodeCount - 1.
void gFreeNode(NodeRec* n);
// gFreeNode without touching the name table.
void gFreeNodeRecord(NodeRec* n);
// Files n's name again as NODE_SYM with data n; the insertion's result (null when taken).
SymbolRec* gRefileNode(NodeRec* n);
void gCreateNodeNameTables();
// Frees both node tables and creates both anew.
void gResetNodeTables();
void gCloseNodeNameTable(NetlistSide side);
NodeRec* gFindNodeByName(const char* name, NetlistSide side);
// Records the compared cell's port names of a side (gCellPortNames) and flags the flat node
// of each (kNodePort); a port that no device of the cell reached has no flat node and is
// only recorded.
void gMarkCellPorts(NetlistSide side, std::vector<std::string> names);

// ---- pins ----
// Stores {e, t} after the node's pins and counts it. The caller reserved the array.
void gAppendPin(NodeRec* n, ElementRec* e, std::int32_t t);
// Removes the pin at index i keeping the others' order; nothing for an index outside
// 0..pinCount-1.
void gRemovePinAt(NodeRec* n, std::int32_t i);
// Removes the pin {e, t} from the node bound to e's terminal t without shifting the array:
// the pin becomes a hole, and the holes are squeezed out once they outnumber the live pins
// or when the pins are next read by index. Returns false when there is no such pin.
bool gRemoveElementPin(ElementRec* e, std::uint32_t t);
// A change to a pin of a node: the element and terminal, with the pin hint taken when the
// change was decided, and the element that takes the pin over (same terminal), or null to
// remove the pin. A replacement's own hint for the terminal must equal slot (a copy of the
// element made when the change was decided has it).
struct TPinChange
{
    std::uint32_t slot;
    std::uint32_t terminal;
    ElementRec* element;
    ElementRec* replacement;
};
// Applies the changes of the list to node n: a removed pin becomes a hole as
// gRemoveElementPin makes it, a replaced pin keeps its place and hands its hint to the
// replacement; a pin not found is passed over. The list is put in slot order first, so that
// a large pin array is visited front to back instead of at random.
void gChangeNodePins(NodeRec* n, std::vector<TPinChange>& changes);
// The pin {e, t} in the pin array of the node bound to e's terminal t, with its index in
// index; null when there is none or the terminal is unbound. Found through the terminal's
// pin hint in constant time, by a walk from index 0 when the hint is stale; a node holds one
// pin per bound terminal, so either way it is the first such pin.
PinRec* gFindPin(ElementRec* e, std::uint32_t t, std::int32_t& index);
// The terminal entry of p's element that p stands for.
TerminalRec* gPinTerminal(const PinRec* p);
// Rebuilds the pin array from the pins whose element is not flagged deleted, in order, in
// an exact-size array (none when empty); empty tells whether no pin remains. Clears the
// node's kNodePinsToCompact flag.
void gCompactPins(NodeRec* n, bool& empty);
// Squeezes the holes out of the pin array in place; the live pins keep their order.
void gSettlePins(NodeRec* n);
// The node's pins with the holes settled: pinCount entries.
PinRec* gNodePins(NodeRec* n);
// Pin i of the node with the holes settled; null outside 0..pinCount-1.
PinRec* gNodePinAt(NodeRec* n, std::int32_t i);
// Rewrites pin i of the node to {e, t}, keeping e's pin hint.
void gSetNodePin(NodeRec* n, std::int32_t i, ElementRec* e, std::int32_t t);
// Rewrites the pin {from, t} of the node bound to from's terminal t into {to, u} where it
// stands, holes left as they are, and makes it to's terminal u's pin hint; false when there
// is no such pin. The caller binds to's terminal u to the node. Constant time through the
// hint, so rewiring the pins of a net with a million pins stays linear.
bool gRetargetElementPin(ElementRec* from, std::uint32_t t, ElementRec* to, std::uint32_t u);
// Gives the node a new pin array of count live pins (no holes), freeing the old one, and
// rewrites the pin hints of the pins in it.
void gAdoptPinArray(NodeRec* n, PinRec* pins, std::int32_t count);
// Sum, with 32-bit wrap-around, of (terminal code XOR the magic of the element's class)
// over the pins whose element's class is not BAD (holes and unplaced elements skipped).
std::int32_t gPinArraySignature(const PinRec* pins, std::int32_t count);

// ---- classes of the flat model ----
// The first class of gElementClasses named like def (ASCII case ignored), or a new class
// appended to it: "Instancing class %s" (mask 0x40), def's shared name, flags 0, magic = sum
// of the name's bytes as signed 8-bit values.
ClassRec* gGetOrCreateElementClass(ElementDefRec* def);
// Only when gNodeClasses does not exist: the root node class "CGA" with magic 3178, made
// gRootNodeClass and appended to gNodeClasses.
void gCreateRootNodeClass();
// The magic of a new element class: the sum of the name's bytes as signed 8-bit values.
std::int32_t gNameByteSum(const char* name);
