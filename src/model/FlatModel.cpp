// The flat model's records: elements, nodes, pins, shared names, the name tables of both
// sides and the classes the flat model creates.
//
// Pin arrays and holes. gRemoveElementPin finds the pin through the terminal's pin hint (one
// probe, a scan only when the hint is stale) and turns it into a hole; holes are squeezed
// out in one pass once they outnumber the live pins, or before any read by index. Every
// pass that moves pins rewrites the hints of the pins it moved, so hints stay right as long
// as pins are written through these functions.
#include "model/FlatModel.h"

#include "context/FormatReport.h"
#include "context/Memory.h"
#include "context/Output.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/ParamList.h"
#include "model/RecordPool.h"
#include "model/SymbolTable.h"
#include "platform/AddressSanitizer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

ClassRec* gRootNodeClass = nullptr;
std::array<SymbolTable*, kSideCount> gElementNameTable{};
std::array<SymbolTable*, kSideCount> gNodeNameTable{};
std::array<MergedNameMap, kSideCount> gMergedNameMaps;
std::int32_t gElementCount = 0;
std::int32_t gNodeCount = 0;
std::int32_t gNodesAwaitingPurge = 0;
std::array<std::vector<std::string>, kSideCount> gCellPortNames;
TModelRecordStats gModelRecordStats{};

namespace
{

constexpr const char* kInstancingClassText = "Instancing class %s";
constexpr const char* kRootNodeClassName = "CGA";
constexpr std::int32_t kRootNodeClassMagic = 3178;
constexpr int kInstancingClassMask = 0x40;

std::size_t gElementSize(std::uint32_t terminalCount)
{
    return offsetof(ElementRec, terminals) + std::size_t{terminalCount} * sizeof(TerminalRec);
}

// Element records of fewer terminals than this come from a pool per terminal count; a record
// with more (a cell kept whole has a terminal per pin) comes from the heap.
constexpr std::uint32_t kPooledTerminalCounts = 8;

template <std::size_t... counts>
std::array<TCellPool, sizeof...(counts)> gMakeElementPools(std::index_sequence<counts...>)
{
    return {TCellPool(gElementSize(counts), alignof(ElementRec))...};
}

std::array<TCellPool, kPooledTerminalCounts> gElementPools =
    gMakeElementPools(std::make_index_sequence<kPooledTerminalCounts>());
TRecordPool<NodeRec> gNodePool;

ElementRec* gAllocElement(std::uint32_t terminalCount)
{
    auto* e = static_cast<ElementRec*>(terminalCount < kPooledTerminalCounts
                                           ? gElementPools[terminalCount].Take()
                                           : gMemAlloc(gElementSize(terminalCount)));
    e->next = nullptr;
    e->name = nullptr;
    e->cls = nullptr;
    e->hash = 0;
    e->indexNumber = -1;
    e->params = nullptr;
    e->flags = 0;
    e->terminalCount = terminalCount;
    for (std::uint32_t i = 0; i < terminalCount; ++i)
        e->terminals[i] = TerminalRec{0, 0, nullptr};
    ++gModelRecordStats.elementsAllocated;
    return e;
}

// An area of large blocks handed out front to back. A piece given back is not handed out
// again; the blocks go back to the heap together once every piece is given back
// (ReleaseIfIdle).
template <std::size_t kAlignment, std::size_t kBlockBytes> class TBumpPool
{
public:
    TBumpPool() = default;
    TBumpPool(const TBumpPool&) = delete;
    TBumpPool& operator=(const TBumpPool&) = delete;

    void* Take(std::size_t bytes)
    {
        bytes = Rounded(bytes);
        if (bytes > m_left)
            Grow(bytes);
        unsigned char* record = m_next;
        m_next += bytes;
        m_left -= bytes;
        ++m_live;
        gUnpoisonMemory(record, bytes);
        return record;
    }
    void Give(void* record, std::size_t bytes)
    {
        assert(m_live > 0);
        --m_live;
        gPoisonMemory(record, Rounded(bytes));
    }
    void ReleaseIfIdle()
    {
        if (m_live != 0)
            return;
        for (const TBlock& block : m_blocks)
        {
            gUnpoisonMemory(block.start, block.bytes);
            std::free(block.start);
        }
        m_blocks.clear();
        m_next = nullptr;
        m_left = 0;
    }

private:
    struct TBlock
    {
        unsigned char* start; // owned, from gMemAlloc
        std::size_t bytes;
    };

    void Grow(std::size_t bytes)
    {
        const std::size_t size = std::max(bytes, kBlockBytes);
        auto* start = static_cast<unsigned char*>(gMemAlloc(size));
        m_blocks.push_back(TBlock{start, size});
        gPoisonMemory(start, size);
        m_next = start;
        m_left = size;
    }
    static std::size_t Rounded(std::size_t bytes)
    {
        return (bytes + kAlignment - 1) / kAlignment * kAlignment;
    }

    std::vector<TBlock> m_blocks;
    unsigned char* m_next = nullptr; // the next piece handed out
    std::size_t m_left = 0;          // bytes left in the current block
    std::size_t m_live = 0;          // pieces handed out and not given back
};

// The area that gMoveElementRecord copies records into.
// NOTE: a million merges fill a few dozen blocks.
using TMovedRecordPool = TBumpPool<alignof(ElementRec), std::size_t{4} << 20>;

// The names of elements and nodes, packed end to end.
// NOTE: a run names millions of records; a heap block each cost a rounded-up block and its
// header (32 bytes for a name of a dozen characters) and the heap's bookkeeping at every
// creation and release.
TBumpPool<1, std::size_t{1} << 20> gNamePool;

TMovedRecordPool gMovedRecords;

// A copy of the text (empty for null) from the name pool.
char* gTakeName(const char* text)
{
    if (text == nullptr)
        text = "";
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(gNamePool.Take(size));
    std::memcpy(copy, text, size);
    return copy;
}

// Gives a name of gTakeName back; null is ignored.
void gGiveName(char* name)
{
    if (name != nullptr)
        gNamePool.Give(name, std::strlen(name) + 1);
}

// Releases e's record alone: to the moved-record area, the pool or the heap it came from.
void gFreeRecord(ElementRec* e)
{
    if (e->flags & kElementMoved)
        gMovedRecords.Give(e, gElementSize(e->terminalCount));
    else if (e->terminalCount < kPooledTerminalCounts)
        gElementPools[e->terminalCount].Give(e);
    else
        std::free(e);
}

// Releases an element without touching gElementCount.
void gReleaseElement(ElementRec* e)
{
    gGiveName(e->name);
    if (e->flags & kElementChain)
    {
        for (ElementRec* member = e->members; member != nullptr;)
        {
            ElementRec* following = member->next;
            gReleaseElement(member);
            member = following;
        }
    }
    else
    {
        gFreeParameterList(e->params);
    }
    gFreeRecord(e);
    ++gModelRecordStats.elementsReleased;
}

// The name in text's place when it is no longer than text, else a new name; text (from
// gTakeName, may be null) is given up either way.
// NOTE: a merge renames a million survivors, many to a name no longer than their own.
char* gReplaceText(char* text, const char* name)
{
    if (name == nullptr)
        name = "";
    const std::size_t size = std::strlen(name) + 1;
    if (text != nullptr)
    {
        const std::size_t room = std::strlen(text) + 1;
        if (size <= room)
        {
            // NOTE: memmove, since the new name may be a part of the old one.
            std::memmove(text, name, size);
            return text;
        }
    }
    char* copy = gTakeName(name);
    gGiveName(text);
    return copy;
}

// Removes the table's record of the name when it files this record (a duplicate name stays
// filed for the record that holds it).
void gUnfileOwnName(SymbolTable* table, const char* name, const void* record)
{
    gSymbolRemoveIfData(table, name, record);
}

void gSetPinHint(const PinRec& pin, std::int32_t slot)
{
    if (pin.element != nullptr && pin.terminal >= 0 &&
        static_cast<std::uint32_t>(pin.terminal) < pin.element->terminalCount)
        pin.element->terminals[pin.terminal].pinSlot = static_cast<std::uint32_t>(slot);
}

std::int32_t gPhysicalPinCount(const NodeRec* n)
{
    return n->pinCount + n->pinHoles;
}

bool gPinIs(const PinRec& pin, const ElementRec* e, std::uint32_t t)
{
    return pin.element == e && pin.terminal >= 0 && static_cast<std::uint32_t>(pin.terminal) == t;
}

// The physical index of the first pin {e, t} of the node, trying the hint first; -1. The
// element itself is not read.
std::int32_t gLocatePinFrom(const NodeRec* n, const ElementRec* e, std::uint32_t t, std::uint32_t hint)
{
    if (n->pins == nullptr)
        return -1;
    const std::int32_t length = gPhysicalPinCount(n);
    if (hint < static_cast<std::uint32_t>(length) && gPinIs(n->pins[hint], e, t))
        return static_cast<std::int32_t>(hint);
    for (std::int32_t i = 0; i < length; ++i)
    {
        if (gPinIs(n->pins[i], e, t))
            return i;
    }
    return -1;
}

// gLocatePinFrom with the hint of e's terminal t.
std::int32_t gLocatePin(const NodeRec* n, const ElementRec* e, std::uint32_t t)
{
    return gLocatePinFrom(n, e, t, e->terminals[t].pinSlot);
}

// Turns the pin at the slot into a hole.
void gMakePinHole(NodeRec* n, std::int32_t slot)
{
    n->pins[slot].element = nullptr;
    --n->pinCount;
    ++n->pinHoles;
}

// Puts the changes in slot order (a stable order: changes of one slot keep theirs). A list
// that covers a good part of the array is sorted by counting slots, in linear time.
void gSortChangesBySlot(std::vector<TPinChange>& changes, std::int32_t length)
{
    const auto bySlot = [](const TPinChange& x, const TPinChange& y) { return x.slot < y.slot; };
    if (length <= 0 || changes.size() * 8 < static_cast<std::size_t>(length))
    {
        std::stable_sort(changes.begin(), changes.end(), bySlot);
        return;
    }
    // NOTE: a slot beyond the array (a stale hint) is counted in the last bucket; its change
    // is located by a walk anyway.
    const auto bucket = [length](const TPinChange& c)
    { return std::min<std::size_t>(c.slot, static_cast<std::size_t>(length)); };
    std::vector<std::uint32_t> start(static_cast<std::size_t>(length) + 2, 0);
    for (const TPinChange& c : changes)
        ++start[bucket(c) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<TPinChange> sorted(changes.size());
    for (const TPinChange& c : changes)
        sorted[start[bucket(c)]++] = c;
    // Stale slots beyond the array share one bucket: order them among themselves.
    const auto stale =
        std::find_if(sorted.begin(), sorted.end(),
                     [length](const TPinChange& c) { return c.slot >= static_cast<std::uint32_t>(length); });
    std::stable_sort(stale, sorted.end(), bySlot);
    changes.swap(sorted);
}

NodeRec* gBoundNode(const ElementRec* e, std::uint32_t t)
{
    return t < e->terminalCount ? e->terminals[t].node : nullptr;
}

} // namespace

// ---- shared names ----

SharedNameRec* gNewSharedName(const char* text, std::int32_t refCount)
{
    auto* name = static_cast<SharedNameRec*>(gMemAlloc(sizeof(SharedNameRec)));
    *name = SharedNameRec{gStrDup(text), refCount};
    return name;
}

void gRetainSharedName(SharedNameRec* name)
{
    if (name != nullptr)
        ++name->refCount;
}

void gReleaseSharedName(SharedNameRec* name)
{
    if (name == nullptr)
        return;
    if (name->refCount < 2)
    {
        std::free(name->text);
        std::free(name);
        return;
    }
    --name->refCount;
}

// ---- elements ----

ElementRec* gCreateElement(ElementDefRec* def, ClassRec* cls, NetlistSide side, const char* name)
{
    assert(cls != nullptr);
    const std::uint32_t terminalCount =
        (def != nullptr && def->terminalCount > 0) ? static_cast<std::uint32_t>(def->terminalCount) : 0;
    ElementRec* e = gAllocElement(terminalCount);
    e->name = gTakeName(name);
    e->flags = side == kSideSchematic ? kElementSchematic : 0;
    gAddClassMember(cls, e);
    if (def != nullptr)
        ++def->instanceCount;
    gCreateElementNameTables();
    gSymbolInsert(gElementNameTable[side], ELEMENT_SYM, e->name, e);
    return e;
}

ElementRec* gCloneElement(const ElementRec* e)
{
    ElementRec* clone = gAllocElement(e->terminalCount);
    clone->name = e->name ? gTakeName(e->name) : nullptr;
    clone->flags = e->flags & kElementSchematic;
    for (std::uint32_t i = 0; i < e->terminalCount; ++i)
        clone->terminals[i] = e->terminals[i];
    // NOTE: a chain element's params slot holds its members, which a clone does not take.
    clone->params = (e->flags & kElementChain) ? nullptr : gCopyParameterLists(e->params);
    return clone;
}

TerminalRec* gBindTerminal(const ElementDefRec* def, std::uint32_t i, ElementRec* e, NodeRec* node)
{
    const TerminalDefRec* terminal = gGetTerminalDef(def, i);
    if (terminal == nullptr || terminal->code == -1 || i >= e->terminalCount)
        return nullptr;
    e->terminals[i].code = terminal->code;
    e->terminals[i].node = node;
    return &e->terminals[i];
}

void gSetElementParam(int which, ElementRec* e, const char* name, double value)
{
    // A chain element's params slot holds its members; its parameters live on them.
    assert(!(e->flags & kElementChain));
    if (e->flags & kElementChain)
        return;
    gAddParameter(&e->params, which, name, value);
}

const ParamRec* gElementParam(const ElementRec* e, int which, const char* name)
{
    return gFindParameter(gElementParamLists(e), which, name);
}

ParamRec* gOwnElementParam(ElementRec* e, int which, const char* name)
{
    return (e->flags & kElementChain) ? nullptr : gOwnParameter(&e->params, which, name);
}

void gShareElementParams(ElementRec* e)
{
    if (!(e->flags & kElementChain))
        gShareParameterLists(&e->params);
}

void gFreeElement(ElementRec* e)
{
    assert(e != nullptr);
    gReleaseElement(e);
    --gElementCount;
}

ElementRec* gMoveElementRecord(ElementRec* e)
{
    const std::size_t bytes = gElementSize(e->terminalCount);
    auto* moved = static_cast<ElementRec*>(gMovedRecords.Take(bytes));
    std::memcpy(static_cast<void*>(moved), e, bytes);
    moved->flags |= kElementMoved;
    gSymbolReplaceData(gElementNameTable[gElementSide(e)], e->name, e, moved);
    return moved;
}

void gFreeMovedRecord(ElementRec* e)
{
    gFreeRecord(e);
}

void gReleaseIdleRecords()
{
    gMovedRecords.ReleaseIfIdle();
    gNamePool.ReleaseIfIdle();
    for (TCellPool& pool : gElementPools)
        pool.ReleaseIfIdle();
    gNodePool.ReleaseIfIdle();
    gReleaseIdleParameterRecords();
}

void gUnregisterAndFreeElement(ElementRec* e)
{
    gUnfileOwnName(gElementNameTable[gElementSide(e)], e->name, e);
    gFreeElement(e);
}

void gSetElementName(ElementRec* e, const char* name)
{
    e->name = gReplaceText(e->name, name);
}

void gRenameElement(ElementRec* e, const char* name)
{
    SymbolTable* table = gElementNameTable[gElementSide(e)];
    gUnfileOwnName(table, e->name, e);
    e->name = gReplaceText(e->name, name);
    if (table != nullptr)
        gSymbolInsert(table, ELEMENT_SYM, e->name, e);
}

bool gAllTerminalsOnOneNode(const ElementRec* e, NodeRec*& node)
{
    node = e->terminalCount > 0 ? e->terminals[0].node : nullptr;
    for (std::uint32_t i = 1; i < e->terminalCount; ++i)
    {
        if (e->terminals[i].node != node)
            return false;
    }
    return true;
}

// ---- element name tables ----

void gCreateElementNameTables()
{
    for (SymbolTable*& table : gElementNameTable)
    {
        if (table == nullptr)
            table = gSymbolTableNew();
    }
}

void gResetElementNameTables()
{
    for (int side = 0; side < kSideCount; ++side)
        gCloseElementNameTable(static_cast<NetlistSide>(side));
    gCreateElementNameTables();
}

void gCloseElementNameTable(NetlistSide side)
{
    gSymbolTableFree(gElementNameTable[side]);
    gElementNameTable[side] = nullptr;
    gMergedNameMaps[side].clear();
}

ElementRec* gFindElementByName(const char* name, NetlistSide side)
{
    return static_cast<ElementRec*>(gSymbolData(gSymbolFind(gElementNameTable[side], name)));
}

// ---- nodes ----

NodeRec* gCreateNode(const char* name, NetlistSide side)
{
    if (gRootNodeClass == nullptr)
        gCreateRootNodeClass();
    // The root class is gone once refinement has split and swept it; no node is made after.
    if (gRootNodeClass == nullptr)
        gReportCorruptedDatabase();
    NodeRec* n = gNodePool.Take();
    *n = NodeRec{
        nullptr, gTakeName(name), nullptr, nullptr, 0, 0, static_cast<std::uint16_t>(gSymbolHash(name)), 0,
        -1};
    n->flags = side == kSideSchematic ? kNodeSchematic : 0;
    gAddClassMember(gRootNodeClass, n);
    ++gModelRecordStats.nodesAllocated;
    gCreateNodeNameTables();
    gSymbolInsert(gNodeNameTable[side], NODE_SYM, n->name, n);
    return n;
}

void gFreeNode(NodeRec* n)
{
    gUnfileOwnName(gNodeNameTable[gNodeSide(n)], n->name, n);
    gFreeNodeRecord(n);
}

void gFreeNodeRecord(NodeRec* n)
{
    if (gNodeDeleted(n))
        --gNodesAwaitingPurge;
    gGiveName(n->name);
    std::free(n->pins);
    gNodePool.Give(n);
    ++gModelRecordStats.nodesReleased;
    --gNodeCount;
}

SymbolRec* gRefileNode(NodeRec* n)
{
    SymbolTable*& table = gNodeNameTable[gNodeSide(n)];
    gSymbolRemove(table, n->name);
    return gSymbolInsert(table, NODE_SYM, n->name, n);
}

void gCreateNodeNameTables()
{
    for (SymbolTable*& table : gNodeNameTable)
    {
        if (table == nullptr)
            table = gSymbolTableNew();
    }
}

void gResetNodeTables()
{
    for (int side = 0; side < kSideCount; ++side)
    {
        gCloseNodeNameTable(static_cast<NetlistSide>(side));
        gCellPortNames[side].clear();
    }
    gCreateNodeNameTables();
}

void gMarkCellPorts(NetlistSide side, std::vector<std::string> names)
{
    for (const std::string& name : names)
        if (NodeRec* node = gFindNodeByName(name.c_str(), side))
            node->flags |= kNodePort;
    gCellPortNames[side] = std::move(names);
}

void gCloseNodeNameTable(NetlistSide side)
{
    gSymbolTableFree(gNodeNameTable[side]);
    gNodeNameTable[side] = nullptr;
}

NodeRec* gFindNodeByName(const char* name, NetlistSide side)
{
    return static_cast<NodeRec*>(gSymbolData(gSymbolFind(gNodeNameTable[side], name)));
}

// ---- pins ----

void gAppendPin(NodeRec* n, ElementRec* e, std::int32_t t)
{
    assert(n->pins != nullptr);
    gSettlePins(n);
    n->pins[n->pinCount] = PinRec{e, t};
    gSetPinHint(n->pins[n->pinCount], n->pinCount);
    ++n->pinCount;
}

void gRemovePinAt(NodeRec* n, std::int32_t i)
{
    gSettlePins(n);
    if (i < 0 || i >= n->pinCount || n->pinCount == 0)
        return;
    for (std::int32_t j = i; j + 1 < n->pinCount; ++j)
    {
        n->pins[j] = n->pins[j + 1];
        gSetPinHint(n->pins[j], j);
    }
    --n->pinCount;
}

bool gRemoveElementPin(ElementRec* e, std::uint32_t t)
{
    NodeRec* n = gBoundNode(e, t);
    if (n == nullptr)
        return false;
    const std::int32_t slot = gLocatePin(n, e, t);
    if (slot < 0)
        return false;
    gMakePinHole(n, slot);
    // NOTE: squeezing the holes out only when they outnumber the live pins keeps a removal
    // constant time on average, however many pins a power net has.
    if (n->pinHoles > n->pinCount)
        gSettlePins(n);
    return true;
}

void gChangeNodePins(NodeRec* n, std::vector<TPinChange>& changes)
{
    gSortChangesBySlot(changes, gPhysicalPinCount(n));
    for (const TPinChange& change : changes)
    {
        // NOTE: the hint kept with the change is tried, not the element's: the elements are
        // scattered, and a hint that is right (the common case) needs only the pin array.
        const std::int32_t slot = gLocatePinFrom(n, change.element, change.terminal, change.slot);
        if (slot < 0)
            continue;
        if (change.replacement == nullptr)
        {
            gMakePinHole(n, slot);
            continue;
        }
        n->pins[slot].element = change.replacement;
        // NOTE: the replacement already holds the change's hint (see TPinChange); rewritten
        // only when the pin was found elsewhere, so that a million replacements scattered
        // over memory are not each read and written again.
        if (static_cast<std::uint32_t>(slot) != change.slot)
            gSetPinHint(n->pins[slot], slot);
    }
    if (n->pinHoles > n->pinCount)
        gSettlePins(n);
}

PinRec* gFindPin(ElementRec* e, std::uint32_t t, std::int32_t& index)
{
    NodeRec* n = gBoundNode(e, t);
    if (n == nullptr)
        return nullptr;
    gSettlePins(n);
    // NOTE: a node holds one pin per bound terminal, so the pin the hint names is the first.
    const std::int32_t slot = gLocatePin(n, e, t);
    if (slot < 0)
        return nullptr;
    index = slot;
    return &n->pins[slot];
}

TerminalRec* gPinTerminal(const PinRec* p)
{
    if (p == nullptr || p->element == nullptr || p->terminal < 0 ||
        static_cast<std::uint32_t>(p->terminal) >= p->element->terminalCount)
        return nullptr;
    return &p->element->terminals[p->terminal];
}

void gCompactPins(NodeRec* n, bool& empty)
{
    const std::int32_t length = gPhysicalPinCount(n);
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < length; ++i)
    {
        if (n->pins[i].element != nullptr && !gElementDeleted(n->pins[i].element))
            ++kept;
    }
    PinRec* pins = nullptr;
    if (kept > 0)
    {
        pins = static_cast<PinRec*>(gMemAlloc(std::size_t(kept) * sizeof(PinRec)));
        std::int32_t j = 0;
        for (std::int32_t i = 0; i < length; ++i)
        {
            if (n->pins[i].element != nullptr && !gElementDeleted(n->pins[i].element))
            {
                pins[j] = n->pins[i];
                gSetPinHint(pins[j], j);
                ++j;
            }
        }
    }
    std::free(n->pins);
    n->pins = pins;
    n->pinCount = kept;
    n->pinHoles = 0;
    empty = kept == 0;
    gSetNodePinsToCompact(n, false);
}

void gSettlePins(NodeRec* n)
{
    if (n->pinHoles == 0)
        return;
    const std::int32_t length = gPhysicalPinCount(n);
    std::int32_t j = 0;
    for (std::int32_t i = 0; i < length; ++i)
    {
        if (n->pins[i].element == nullptr)
            continue;
        if (j != i)
        {
            n->pins[j] = n->pins[i];
            gSetPinHint(n->pins[j], j);
        }
        ++j;
    }
    assert(j == n->pinCount);
    n->pinHoles = 0;
}

PinRec* gNodePins(NodeRec* n)
{
    gSettlePins(n);
    return n->pins;
}

PinRec* gNodePinAt(NodeRec* n, std::int32_t i)
{
    gSettlePins(n);
    return (i >= 0 && i < n->pinCount) ? &n->pins[i] : nullptr;
}

void gSetNodePin(NodeRec* n, std::int32_t i, ElementRec* e, std::int32_t t)
{
    gSettlePins(n);
    if (i < 0 || i >= n->pinCount)
        return;
    n->pins[i] = PinRec{e, t};
    gSetPinHint(n->pins[i], i);
}

bool gRetargetElementPin(ElementRec* from, std::uint32_t t, ElementRec* to, std::uint32_t u)
{
    NodeRec* n = gBoundNode(from, t);
    if (n == nullptr || u >= to->terminalCount)
        return false;
    const std::int32_t slot = gLocatePin(n, from, t);
    if (slot < 0)
        return false;
    n->pins[slot] = PinRec{to, static_cast<std::int32_t>(u)};
    gSetPinHint(n->pins[slot], slot);
    return true;
}

void gAdoptPinArray(NodeRec* n, PinRec* pins, std::int32_t count)
{
    if (pins != n->pins)
        std::free(n->pins);
    n->pins = pins;
    n->pinCount = count;
    n->pinHoles = 0;
    for (std::int32_t i = 0; i < count; ++i)
        gSetPinHint(pins[i], i);
}

std::int32_t gPinArraySignature(const PinRec* pins, std::int32_t count)
{
    std::uint32_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const TerminalRec* terminal = gPinTerminal(&pins[i]);
        const ClassRec* cls = pins[i].element ? pins[i].element->cls : nullptr;
        if (terminal == nullptr || cls == nullptr || (cls->flags & BAD))
            continue;
        sum += static_cast<std::uint32_t>(terminal->code ^ cls->magic);
    }
    return static_cast<std::int32_t>(sum);
}

// ---- classes of the flat model ----

std::int32_t gNameByteSum(const char* name)
{
    std::uint32_t sum = 0;
    for (const char* p = name ? name : ""; *p != 0; ++p)
        sum += static_cast<std::uint32_t>(std::int32_t{static_cast<signed char>(*p)});
    return static_cast<std::int32_t>(sum);
}

ClassRec* gGetOrCreateElementClass(ElementDefRec* def)
{
    const char* name = def->name->text;
    if (ClassRec* existing = gFindClassByName(name, gElementClasses))
        return existing;
    gFormatOutput(kInstancingClassMask, true, kInstancingClassText, name);
    ClassRec* cls = gNewClass(def->name, gNameByteSum(name));
    gAppendClass(kElementClasses, cls);
    return cls;
}

void gCreateRootNodeClass()
{
    if (gNodeClasses != nullptr)
        return;
    ClassRec* cls = gNewClass(gNewSharedName(kRootNodeClassName, 0), kRootNodeClassMagic);
    gRootNodeClass = cls;
    gAppendClass(kNodeClasses, cls);
}
