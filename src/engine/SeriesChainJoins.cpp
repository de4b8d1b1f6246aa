// Series-chain joins. See SeriesChainJoins.h.
#include "engine/SeriesChainJoins.h"

#include "engine/DeletedRecords.h"
#include "engine/MergedNames.h"
#include "engine/ReductionDriver.h"
#include "engine/SeriesChains.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/AsciiChars.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

constexpr std::uint32_t kDrain = 0;
constexpr std::uint32_t kGate = 1;
constexpr std::uint32_t kSource = 2;
constexpr std::uint32_t kBulk = 3;

// One piece of a stack: a device of the stack's MOSFET class, or a chain element of that
// class. Its end 0 is a device's drain or a chain element's first free end (terminal n), its
// end 1 the source or the far free end (terminal n + 1).
struct TPiece
{
    ElementRec* element = nullptr;
    std::uint32_t length = 0; // the devices it stands for: 1, or a chain element's members
    bool isChain = false;
};

// A piece placed in a stack: entry is its end toward the stack's first free end.
struct TPlaced
{
    TPiece piece;
    int entry = 0;
};

// The device at an end of a piece and its terminal on the end's node: the device itself, or
// the member copy of a chain element at that end.
struct TEndDevice
{
    ElementRec* device = nullptr;
    std::uint32_t terminal = 0;
};

// The class whose chains a chain class holds ("%dxSERIES_%s" read back), or null.
const ClassRec* gChainBaseClass(const ClassRec* cls)
{
    if (cls == nullptr || !gIsClassSeries(cls) || gClassName(cls) == nullptr)
        return nullptr;
    const char* name = gClassName(cls);
    const char* p = name;
    while (gIsAsciiDigit(*p))
        ++p;
    constexpr const char* kInfix = "xSERIES_";
    if (p == name || std::strncmp(p, kInfix, std::strlen(kInfix)) != 0)
        return nullptr;
    return gFindClassByName(p + std::strlen(kInfix), gElementClasses);
}

// The element as a piece of a stack of the base class; false when it is none (deleted, of
// another class, or too short to have both ends).
bool gPieceOf(ElementRec* e, const ClassRec* base, TPiece& piece)
{
    if (e == nullptr || gElementDeleted(e))
        return false;
    if (!(e->flags & kElementChain))
    {
        piece = TPiece{e, 1, false};
        return e->cls == base && e->terminalCount > kSource;
    }
    piece = TPiece{e, gChainMemberCount(e), true};
    return gChainBaseClass(e->cls) == base && piece.length > 0 && e->terminalCount >= piece.length + 2;
}

// The terminal of the piece's end (0 or 1).
std::uint32_t gEndTerminal(const TPiece& piece, int end)
{
    if (piece.isChain)
        return piece.length + static_cast<std::uint32_t>(end);
    return end == 0 ? kDrain : kSource;
}

// The end whose terminal this is, or -1 for a gate or a bulk.
int gEndOfTerminal(const TPiece& piece, std::uint32_t terminal)
{
    for (int end : {0, 1})
    {
        if (gEndTerminal(piece, end) == terminal)
            return end;
    }
    return -1;
}

NodeRec* gEndNode(const TPiece& piece, int end)
{
    return piece.element->terminals[gEndTerminal(piece, end)].node;
}

TEndDevice gEndDevice(const TPiece& piece, int end, const NodeRec* node)
{
    if (!piece.isChain)
        return TEndDevice{piece.element, gEndTerminal(piece, end)};
    ElementRec* member = piece.element->members;
    if (end == 1)
    {
        while (member->next != nullptr)
            member = member->next;
    }
    for (std::uint32_t t : {kDrain, kSource})
    {
        if (member->terminalCount > kSource && member->terminals[t].node == node)
            return TEndDevice{member, t};
    }
    return TEndDevice{};
}

// The piece across the node of p's end, with its end on that node, when the node links the
// two into one stack: two pins, no port, and devices at the two ends that the chain builder
// would link (equal codes and terminal counts, one bulk node).
bool gPieceAcross(const TPiece& p, int end, const ClassRec* base, TPiece& q, int& qEnd)
{
    NodeRec* node = gEndNode(p, end);
    if (!gIsSeriesLink(node) || gNodeDeleted(node))
        return false;
    const PinRec* first = gNodePinAt(node, 0);
    const PinRec* second = gNodePinAt(node, 1);
    if (first->element != p.element && second->element != p.element)
        return false;
    const PinRec* other = first->element == p.element ? second : first;
    if (other->element == p.element || !gPieceOf(other->element, base, q))
        return false;
    qEnd = gEndOfTerminal(q, static_cast<std::uint32_t>(other->terminal));
    if (qEnd < 0)
        return false;
    const TEndDevice a = gEndDevice(p, end, node);
    const TEndDevice b = gEndDevice(q, qEnd, node);
    return a.device != nullptr && b.device != nullptr &&
           gIsLikeLink(a.device, a.terminal, b.device, b.terminal);
}

// The stack through the chain element in order from one free end to the other; empty when
// the element links to nothing or the stack closes into a ring.
std::vector<TPlaced> gStackThrough(const TPiece& start, const ClassRec* base)
{
    std::unordered_set<const ElementRec*> seen{start.element};
    std::vector<TPlaced> toStart; // from the start element toward the first free end
    std::vector<TPlaced> toEnd;   // from the start element toward the far free end
    for (int direction : {0, 1})
    {
        std::vector<TPlaced>& out = direction == 0 ? toStart : toEnd;
        TPiece current = start;
        int exit = direction;
        TPiece next;
        int nextEnd = 0;
        while (gPieceAcross(current, exit, base, next, nextEnd))
        {
            if (!seen.insert(next.element).second)
                return {};
            out.push_back(TPlaced{next, direction == 0 ? 1 - nextEnd : nextEnd});
            current = next;
            exit = 1 - nextEnd;
        }
    }
    if (toStart.empty() && toEnd.empty())
        return {};
    std::vector<TPlaced> stack(toStart.rbegin(), toStart.rend());
    stack.push_back(TPlaced{start, 0});
    stack.insert(stack.end(), toEnd.begin(), toEnd.end());
    return stack;
}

// Unbinds the piece's terminal at the link node (and its end member copy's), and flags the
// node deleted.
void gCutLink(const TPiece& piece, int end, NodeRec* link)
{
    const TEndDevice device = gEndDevice(piece, end, link);
    if (piece.isChain && device.device != nullptr)
        device.device->terminals[device.terminal].node = nullptr;
    piece.element->terminals[gEndTerminal(piece, end)].node = nullptr;
    gSetNodeDeleted(link, true);
}

// The new chain element being built and the stack's length.
struct TJoin
{
    ElementRec* chain;
    std::vector<std::int32_t> codes; // the chain definition's terminal codes by index
    std::uint32_t n;
    ElementRec* lastMember = nullptr;
};

// The new chain's terminal for terminal t of the piece placed at offset o, or -1 for a
// terminal that has no place (a link end, already unbound).
std::int64_t gJoinedTerminal(const TJoin& join, const TPlaced& placed, std::uint32_t o, std::uint32_t t)
{
    const TPiece& piece = placed.piece;
    const std::uint32_t m = piece.length;
    const bool isReversed = placed.entry == 1;
    const auto along = [&](std::uint32_t i) { return std::int64_t{o} + (isReversed ? m - 1 - i : i); };
    const int end = gEndOfTerminal(piece, t);
    if (end >= 0)
        return end == placed.entry ? std::int64_t{join.n} : std::int64_t{join.n} + 1;
    if (piece.isChain)
    {
        if (t < m)
            return along(t);
        if (t >= m + 2 && t < 2 * m + 2)
            return std::int64_t{join.n} + 2 + along(t - m - 2);
        return -1;
    }
    if (t == kGate)
        return along(0);
    if (t == kBulk)
        return std::int64_t{join.n} + 2 + along(0);
    return -1;
}

// Moves every bound terminal of the placed piece to the new chain element.
void gMoveTerminals(TJoin& join, const TPlaced& placed, std::uint32_t o)
{
    ElementRec* e = placed.piece.element;
    for (std::uint32_t t = 0; t < e->terminalCount; ++t)
    {
        if (e->terminals[t].node != nullptr)
            gMoveToChainTerminal(join.chain, join.codes, e, t, gJoinedTerminal(join, placed, o, t));
    }
}

void gAppendMember(TJoin& join, ElementRec* member)
{
    if (join.lastMember == nullptr)
        join.chain->members = member;
    else
        join.lastMember->next = member;
    join.lastMember = member;
}

// Appends the piece's devices to the new chain's members in stack order: a copy of a device,
// or a chain element's own member copies, taken over from it.
void gTakeMembers(TJoin& join, const TPlaced& placed)
{
    ElementRec* e = placed.piece.element;
    if (!placed.piece.isChain)
    {
        gAppendMember(join, gCloneElement(e));
        return;
    }
    std::vector<ElementRec*> members;
    for (ElementRec* m = e->members; m != nullptr; m = m->next)
        members.push_back(m);
    e->members = nullptr;
    if (placed.entry == 1)
        std::reverse(members.begin(), members.end());
    for (ElementRec* m : members)
    {
        m->next = nullptr;
        gAppendMember(join, m);
    }
}

void gNoteClass(std::vector<ClassRec*>& classes, ClassRec* cls)
{
    if (std::find(classes.begin(), classes.end(), cls) == classes.end())
        classes.push_back(cls);
}

// Joins the stack through the chain element into one new chain element; false when it links
// to nothing.
bool gJoinStackAt(ElementRec* e, const ClassRec* base, std::array<std::int32_t, kSideCount>& merged,
                  std::array<std::int32_t, kSideCount>& eliminated, std::vector<ClassRec*>& touched)
{
    TPiece start;
    if (!gPieceOf(e, base, start))
        return false;
    const std::vector<TPlaced> stack = gStackThrough(start, base);
    if (stack.empty())
        return false;
    std::uint32_t n = 0;
    for (const TPlaced& placed : stack)
        n += placed.piece.length;
    // NOTE: the links saw one terminal count at every device of the stack.
    const TPiece& head = stack.front().piece;
    const bool withBulk = gHasChainBulk(head.isChain ? head.element->members : head.element);
    const NetlistSide side = gElementSide(e);
    ElementDefRec* def = gGetSeriesChainDefinition(base, static_cast<std::int32_t>(n), withBulk);
    ClassRec* cls = gGetOrCreateElementClass(def);
    TJoin join{gCreateSeriesChainElement(def, cls, side), gChainTerminalCodes(def), n};
    for (std::size_t i = 0; i + 1 < stack.size(); ++i)
    {
        const TPlaced& upper = stack[i];
        const TPlaced& lower = stack[i + 1];
        NodeRec* link = gEndNode(lower.piece, lower.entry);
        gCutLink(upper.piece, 1 - upper.entry, link);
        gCutLink(lower.piece, lower.entry, link);
    }
    std::set<std::string> names;
    std::uint32_t offset = 0;
    for (const TPlaced& placed : stack)
    {
        ElementRec* piece = placed.piece.element;
        gMoveTerminals(join, placed, offset);
        gTakeMembers(join, placed);
        if (placed.piece.isChain)
            names.merge(gTakeMergedNames(piece));
        else
        {
            names.insert(piece->name);
            ++merged[side];
        }
        gSetElementDeleted(piece, true);
        gNoteClass(touched, piece->cls);
        offset += placed.piece.length;
    }
    gSetMergedNames(join.chain, std::move(names));
    eliminated[side] += static_cast<std::int32_t>(stack.size() - 1);
    return true;
}

} // namespace

bool gJoinSeriesChains(std::array<std::int32_t, kSideCount>& merged,
                       std::array<std::int32_t, kSideCount>& eliminated)
{
    bool isJoined = false;
    std::vector<ClassRec*> touched;
    for (ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        const ClassRec* base = gChainBaseClass(cls);
        if (base == nullptr || !gIsSeriesMergeMosfet(base))
            continue;
        for (ElementRec* e = gFirstElement(cls); e != nullptr;)
        {
            ElementRec* following = e->next;
            if (gJoinStackAt(e, base, merged, eliminated, touched))
                isJoined = true;
            e = following;
        }
    }
    for (ClassRec* cls : touched)
        gPurgeDeletedElements(cls);
    return isJoined;
}
