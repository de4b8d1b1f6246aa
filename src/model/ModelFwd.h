// Forward declarations of the flat model's records and the small enumerations that every
// file of the model and of the engine above it passes around: the netlist side, the kind
// of a class list, the kind of a parameter list, and the flag bits of elements, nodes and
// classes. Include this where a record is only named; include the record's own header
// where its fields are read.
#pragma once

#include <cstdint>

struct ElementRec;
struct TerminalRec;
struct NodeRec;
struct PinRec;
struct SharedNameRec;
struct ClassRec;
struct ClassListRec;
struct WorkListRec;
struct SymbolRec;
struct SymbolTable;
struct ElementDefRec;
struct TerminalDefRec;
struct TerminalNamesRec;
struct ParamListRec;
struct ParamRec;
struct NameNumberRec;
class ClassTable;

// The netlist a record belongs to; bit 0 of every element's and node's flags.
enum NetlistSide : int
{
    kSideLayout = 0,
    kSideSchematic = 1,
};

inline constexpr int kSideCount = 2;

// The kind argument of the class-list operations.
enum ClassKind : int
{
    kElementClasses = 0,
    kNodeClasses = 1,
};

// Which of an element's two parameter lists.
enum ParamKind : int
{
    kParamGeometric = 0,
    kParamValue = 1,
};

// Flag bits of ElementRec::flags.
enum ElementFlags : std::uint8_t
{
    kElementSchematic = 0x01,   // side bit: set for the schematic netlist
    kElementChain = 0x02,       // a series-MOSFET chain element; params holds its members
    kElementMergedEntry = 0x04, // the merged-name map holds an entry under the element's name
    kElementMark = 0x20,        // a mark bit for the passes (gElementMark)
    kElementMoved = 0x40,       // the record lies in the moved-record area (gMoveElementRecord)
    kElementDeleted = 0x80,     // deleted, waiting for the purge of the reduction passes
};

// Flag bits of NodeRec::flags.
enum NodeFlags : std::uint8_t
{
    kNodeSchematic = 0x01,     // side bit: set for the schematic netlist
    kNodeInstanceName = 0x02,  // named by the flattener after a local net of an instance
    kNodePort = 0x04,          // a port of the compared cell: a connection to the outside that
                               // no reduction may take away
    kNodeJoinedPorts = 0x08,   // two or more ports joined by a short: kept even without pins, as
                               // the join itself is a connection between the ports
    kNodePrematched = 0x10,    // paired by the prematch file: the user's pairing, which the
                               // pairing of the compared cells' pins by name leaves as it is
    kNodePinsToCompact = 0x40, // some pin refers to a deleted element (gCompactPins clears it)
    kNodeDeleted = 0x80,       // lost its last pin or was merged; waits for the purge
};

// Bits of ClassRec::flags.
enum ClassFlags : std::uint8_t
{
    DONE = 0x01,         // resolved: a matched pair, or given up together with BAD
    BAD = 0x02,          // cannot match; never queued; left out of the neighbours' sums
    SWIZZLED = 0x04,     // matched series chains whose gates differ in order
    SERIES = 0x08,       // class of series-MOSFET chain elements; copied to split classes
    EMPTIED = 0x10,      // lost its members; freed by the next sweep
    REVERSED = 0x20,     // the second member's chain list was reversed
    CHAINCHECKED = 0x40, // the chain order and parameter check of the pair is done
    HOT = 0x80,          // on a work list
};
