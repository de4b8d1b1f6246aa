// The SPICE reader's records: what a netlist becomes between reading and flattening. The
// reader's state that holds them (and the names it goes by) is in netlist/SpiceReaderState.h.
//
// Reading a netlist fills, for every subcircuit (and for the implicit root that holds the
// statements outside any .SUBCKT), a SubcktRec with its formal ports, its node names, its
// element lines grouped by letter, its .PARAM texts and header defaults. An element line is a
// device line, laid out by its letter's row (model/DeviceLetters.h), or a subcircuit call;
// its parameters stay unevaluated text (SpiceParamRec) until device creation. Models, .GLOBAL
// names and the input-file stack live beside them.
//
// Memory: every record here comes from one of the reader's two bump pools and dies with it.
// Subcircuits, element lines, nodes, models, parameters and every copied name come from
// the reader pool (Spc_MemAlloc, util/Memory); the input-file records, element lists and
// .GLOBAL names from gSpiceRecordPool. Both pools are released at the start of each netlist,
// after it has been flattened and at the end of a run. The few heap objects (a file's byte source, its folder
// text) are owned by their input-file record and released when the file ends; the slot
// arrays of large node tables are the reader pool's large blocks (gSpcLargeAlloc), which
// go with the pool.
//
// Everything is single-threaded and process-wide, like all engine state.
#pragma once

#include "context/Memory.h"
#include "netlist/SpiceReaderState.h"
#include "strings/CStringU.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct SpiceElementRec;
struct SpiceCallRec;
struct SubcktRec;
struct ModelRec;
struct SpiceParamRec;
struct SpiceNodeRec;

// ======================================================================================
// Input files
// ======================================================================================

// Bytes read from a file at a time.
inline constexpr int kSpiceBlockSize = 65536;
// The first size of a push-back stack.
inline constexpr int kSpiceUngetFirstSize = 2048;
// What the byte source returns at the end of the input (and what may be pushed back).
inline constexpr int kSpiceEndOfInput = -1;

// The buffered byte source of one input file.
struct BufferedReaderRec
{
    std::int32_t count;                   // valid bytes in block
    std::int32_t position;                // index of the next byte of block
    unsigned char block[kSpiceBlockSize]; // the last block read from the file
    std::int64_t fileSize;                // the file's size in bytes when the reader was made; 64-bit
    std::int64_t blockOffset;             // the file offset of block[0]
    std::int32_t* ungetStack;             // pushed-back values (bytes 0-255 or kSpiceEndOfInput),
                                          // read again last-in first-out; heap, owned
    std::int32_t ungetCapacity;           // entries of ungetStack; doubled when a push finds it full
    std::int32_t ungetCount;              // entries in use
};

// One open input file of the reader: the netlist itself or an included file.
struct InputFileRec
{
    InputFileRec* parent;      // the file that included this one; null for the netlist file
    std::FILE* file;           // the open stream; an included file's stream is owned and closed
                               // when the file ends, the netlist's belongs to its run file
    char* name;                // the netlist's run-file path (its file name by then) or the full
                               // path that opened an included file; reader-pool copy
    std::int32_t line;         // line number of the byte being read, from 1
    BufferedReaderRec* reader; // the file's byte source; heap, owned
    CStringU* folder;          // the folder relative includes of this file start from; heap,
                               // owned; restored as the current folder when an include ends
    char* section;             // the .LIB label whose section is sought in this file, or null
                               // (the netlist, an .INCLUDE); reader-pool copy
    bool hasIdentity;          // the stream's device and inode are known:
    std::uint64_t device;      // taken once when the file is opened, so that the include
    std::uint64_t inode;       // checks walk the stack without asking the system
    bool isReadAgain;          // an included file opened before in the same pass: its lines
                               // count against the reader's bound on text read again
    std::int32_t firstLine;    // the line its reading began at (1, or a library section's)
};

// ======================================================================================
// Parameters, nodes and models
// ======================================================================================

// One parameter as text: a .PARAM entry, a header default, a call parameter, a model
// parameter or one value of an element line.
struct SpiceParamRec
{
    SpiceParamRec* next; // next entry of the list it belongs to (lists are newest first)
    char* name;          // the parameter name; reader-pool copy
    char* expression;    // the text after the '=', unevaluated (may be empty); reader-pool copy
};

// The kinds of SpiceNodeRec::kind.
enum SpiceNodeKind : std::int32_t
{
    kSpiceNodeLocal = 0,  // a node of the subcircuit's own
    kSpiceNodeGlobal = 1, // a global node: keeps its name at every depth
    kSpiceNodePort = 2,   // a formal port of the subcircuit
};

// One node name used in one subcircuit.
struct SpiceNodeRec
{
    void* link;         // free for the flattener; null at creation
    char* name;         // the name as read (the flattener never renames it); reader-pool copy
    std::int32_t kind;  // a SpiceNodeKind
    std::uint32_t hash; // gSymbolHashValue of the name, as its subcircuit's table filed it
};

// A list entry pointing at a node.
struct SpiceNodeLinkRec
{
    SpiceNodeLinkRec* next; // next entry of the list
    SpiceNodeRec* node;     // the node; not owned (the subcircuit's)
};

// One formal port of a subcircuit.
struct PortMapRec
{
    PortMapRec* next;     // next port, in header order
    SpiceNodeRec* port;   // the formal node (kind kSpiceNodePort)
    SpiceNodeRec* mapped; // the caller's node while an instance is expanded, else null
};

// One slot of a subcircuit's node table: a node and the hash of its name, so that a probe
// looks at a node only when the hashes agree.
struct SpiceNodeSlot
{
    SpiceNodeRec* node; // null for a free slot
    std::uint32_t hash; // node->hash
};

// A subcircuit's node names: an open-addressing hash table (linear probing) that starts
// empty and doubles while it is more than half full (a cell library holds many small
// subcircuits, a flat layout one with hundreds of thousands of names). Small slot arrays
// come from the reader pool, large ones are gSpcLargeAlloc blocks that die with it. Names
// compare with ASCII letters folded (the symbol tables' order, model/SymbolTable.h).
struct SpiceNodeTable
{
    SpiceNodeSlot* slots;      // bucketCount slots, null until the first name
    std::uint32_t bucketCount; // a power of two, or 0
    std::uint32_t count;       // names filed
};

// A device model of the netlist.
struct ModelRec
{
    ModelRec* next;            // next model of gModelList (newest first)
    char* name;                // the model name after .MALIAS resolution; reader-pool copy
    char kind;                 // 'R' or 'C' for a .MODEL of type R or C, '?' otherwise
    SpiceParamRec* parameters; // name=value tokens of an R or C .MODEL, newest first
};

// ======================================================================================
// Element lines
// ======================================================================================

// The fields every element line starts with. The record of a line of the X list is a
// SpiceCallRec, of any other list a SpiceDeviceRec; a zero-volt source in a V list is a
// device line of letter 'R'.
struct SpiceElementRec
{
    SpiceElementRec* next;   // next element of the subcircuit's list of this letter (line order)
    char letter;             // the device letter, upper case ('R' for a zero-volt source)
    std::uint8_t nodeSlots;  // a device line's node slots (gDeviceNodes); 0 for a call
    std::uint8_t paramSlots; // a device line's parameter slots (gDeviceParams); 0 for a call
    char* name;              // the element name without its letter (M12 gives 12); reader-pool copy
    const char* file;        // the input file's name (the input record's pooled copy)
    std::int32_t line;       // the line of the statement (the input's line counter less one)
};

// A device line (every letter but X). Its slots follow the record in the same allocation,
// laid out by the row of its list's letter: a node slot for each of the row's terminals and
// one for its optional terminal (null without one on the line, or when bulk terminals are
// excluded), the nodes interned in the enclosing subcircuit; then a parameter slot for each
// of the row's parameters, in row order, each an unevaluated text, null when the line does
// not give it.
struct SpiceDeviceRec : SpiceElementRec
{
    ModelRec* model;             // the bound model (after .MALIAS), or null
    SpiceParamRec* multiplicity; // M=, name as written; null when not given
};
static_assert(sizeof(SpiceDeviceRec) % alignof(void*) == 0);

// The node slots of a device line.
inline std::span<SpiceNodeRec*> gDeviceNodes(SpiceDeviceRec* device)
{
    return {std::launder(reinterpret_cast<SpiceNodeRec**>(device + 1)), device->nodeSlots};
}
inline std::span<SpiceNodeRec* const> gDeviceNodes(const SpiceDeviceRec* device)
{
    return gDeviceNodes(const_cast<SpiceDeviceRec*>(device));
}
// The parameter slots of a device line.
inline std::span<SpiceParamRec*> gDeviceParams(SpiceDeviceRec* device)
{
    SpiceNodeRec** const nodes = gDeviceNodes(device).data() + device->nodeSlots;
    return {std::launder(reinterpret_cast<SpiceParamRec**>(nodes)), device->paramSlots};
}
inline std::span<SpiceParamRec* const> gDeviceParams(const SpiceDeviceRec* device)
{
    return gDeviceParams(const_cast<SpiceDeviceRec*>(device));
}

// X (subcircuit call); parameter names as written.
struct SpiceCallRec : SpiceElementRec
{
    SpiceNodeLinkRec* firstNode; // the actual nodes, in statement order
    SpiceNodeLinkRec* lastNode;
    SubcktRec* subckt;           // the called subcircuit (an implicit one for an undefined name)
    SpiceParamRec* multiplicity; // the last M=, or null
    SpiceParamRec* params;       // every other name=value token, newest first
    SubcktRec* caller;           // the subcircuit the call stands in
};

// The element lines of one letter in one subcircuit.
struct ElementListRec
{
    ElementListRec* next;  // next letter's list (a new letter's list is put in front)
    char letter;           // the statement letter, upper case (V for zero-volt sources)
    SpiceElementRec* head; // the elements in statement order
    SpiceElementRec* tail;
    std::int64_t count; // the elements in the list
};

// ======================================================================================
// Subcircuits
// ======================================================================================

// One subcircuit: a .SUBCKT or .MACRO definition, an implicit one made for a call of an
// undefined name, or the root "ROOT_OF_SPICE_FILE".
struct SubcktRec
{
    char* name;            // reader-pool copy
    PortMapRec* firstPort; // the formal ports, in header order
    PortMapRec* lastPort;
    SpiceNodeLinkRec* globalNodes; // global nodes used here, newest first
    SpiceNodeLinkRec* localNodes;  // local nodes used here, newest first
    ElementListRec* elementLists;  // one list per letter; null while no element line was read
    SpiceNodeTable nodeTable;      // every node name used here
    SpiceParamRec* defaults;       // name=value defaults of the header, newest first
    const char* file;              // the header statement's file (pooled), null for the root
    std::int32_t line;             // its line; -1 for the root
    SubcktRec* caller;             // set by the flattener: the subcircuit holding the instance
                                   // being expanded; null for the root
    SpiceCallRec* currentCall;     // the X line being expanded by the flattener, else null
    SpiceParamRec* parameters;     // .PARAM entries read while this was current, newest first
    std::uint8_t busy;             // set by the flattener while expanding (recursion check)
};

// The name of the implicit root subcircuit.
inline constexpr const char* kSpiceRootName = "ROOT_OF_SPICE_FILE";

// One .GLOBAL name.
struct GlobalNodeRec
{
    GlobalNodeRec* next; // next of gGlobalNodeList (newest first)
    char* name;          // reader-pool copy
    std::int32_t mark;   // always 1: the pass that read it, plus one
};

// ======================================================================================
// Pool operations
// ======================================================================================

// size bytes from gSpiceRecordPool, 8-byte aligned, zero-filled; a record that does not fit
// in the rest of the tail chunk starts a new one. Fatal "Requested Spc_MemAlloc too large
// (%Id)" above kSpcMemBlockSize.
void* gSpiceRecordAlloc(std::size_t size);

// A zero-filled record of type T from the reader pool (Spc_MemAlloc).
template <class T> T* gSpcNew()
{
    void* memory = Spc_MemAlloc(sizeof(T));
    return new (memory) T{};
}
// The same from gSpiceRecordPool.
template <class T> T* gSpiceRecordNew()
{
    void* memory = gSpiceRecordAlloc(sizeof(T));
    return new (memory) T{};
}
// A device line of that many node and parameter slots from the reader pool (Spc_MemAlloc),
// every field and slot zero.
SpiceDeviceRec* gSpiceNewDevice(std::uint32_t nodeSlots, std::uint32_t paramSlots);
