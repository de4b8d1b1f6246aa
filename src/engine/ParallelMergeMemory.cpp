// The memory side of the parallel merge. See ParallelMergeMemory.h.
#include "engine/ParallelMergeMemory.h"

#include "engine/MergedNames.h"
#include "model/ClassList.h"
#include "model/ParamList.h"
#include "model/SymbolTable.h"
#include "platform/Prefetch.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <functional>

namespace
{

// Asks for the first parameter of each of e's lists, whose list record must be loaded.
void gPrefetchParams(const ElementRec* e)
{
    if (const ParamListRec* lists = gElementParamLists(e))
    {
        ZMC_PREFETCH(lists->geometric);
        ZMC_PREFETCH(lists->values);
    }
}

// Asks for the second parameter of each of e's lists, whose first must be loaded.
void gPrefetchSecondParams(const ElementRec* e)
{
    if (const ParamListRec* lists = gElementParamLists(e))
    {
        for (const ParamRec* first : {lists->geometric, lists->values})
        {
            if (first != nullptr)
                ZMC_PREFETCH(first->next);
        }
    }
}

// How many merges ahead of the walk the records of a member and its first partner are asked
// for (gPrefetchMerge).
constexpr std::size_t kMergeAhead = 16;

// Nodes with at least this many pins (live and holes) have the pins of absorbed and moved
// members changed together when the merge ends (gChangeNodePins), in slot order.
constexpr std::int32_t kLargeNodePins = 4096;

bool gIsLargeNode(const NodeRec* node)
{
    return node->pinCount + node->pinHoles >= kLargeNodePins;
}

// Asks for the pin slots of e's terminals on small nodes, whose records must be loaded (the
// pins on large nodes are changed later, together).
void gPrefetchPinSlots(const ElementRec* e)
{
    for (std::uint32_t t = 0; t < e->terminalCount; ++t)
    {
        const NodeRec* node = e->terminals[t].node;
        const std::uint32_t slot = e->terminals[t].pinSlot;
        if (node != nullptr && node->pins != nullptr && !gIsLargeNode(node) &&
            slot < static_cast<std::uint32_t>(node->pinCount + node->pinHoles))
            ZMC_PREFETCH(node->pins + slot, 1);
    }
}

// Puts the records in address order, through scratch: a radix sort on the addresses'
// offsets from the lowest, a byte at a time from the low end (a merge frees a million
// records, and comparing sorts spend more on them than the frees that follow).
void gSortByAddress(std::vector<ElementRec*>& records, std::vector<ElementRec*>& scratch)
{
    if (records.size() < 2)
        return;
    const auto [lowest, highest] =
        std::minmax_element(records.begin(), records.end(), std::less<ElementRec*>());
    const auto base = reinterpret_cast<std::uintptr_t>(*lowest);
    const std::uintptr_t span = reinterpret_cast<std::uintptr_t>(*highest) - base;
    constexpr unsigned kDigitBits = 8;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
    scratch.resize(records.size());
    // NOTE: records are at least 8-byte aligned; the low bits never differ.
    for (unsigned shift = 3; shift < 64 && (span >> shift) != 0; shift += kDigitBits)
    {
        std::array<std::size_t, kBuckets + 1> start{};
        const auto digit = [base, shift](const ElementRec* e)
        { return ((reinterpret_cast<std::uintptr_t>(e) - base) >> shift) & (kBuckets - 1); };
        for (const ElementRec* e : records)
            ++start[digit(e) + 1];
        for (std::size_t b = 1; b <= kBuckets; ++b)
            start[b] += start[b - 1];
        for (ElementRec* e : records)
            scratch[start[digit(e)]++] = e;
        records.swap(scratch);
    }
    assert(std::is_sorted(records.begin(), records.end(), std::less<ElementRec*>()));
}

} // namespace

TMemberChain::TMemberChain(ClassRec* cls, const std::vector<ElementRec*>& members, TChainStorage& storage)
    : m_cls(cls), m_members(storage.members), m_previous(storage.previous), m_next(storage.next)
{
    assert(members.size() < static_cast<std::size_t>(INT32_MAX));
    const auto count = static_cast<TMemberIndex>(members.size());
    m_members.assign(members.begin(), members.end());
    m_previous.resize(members.size());
    m_next.resize(members.size());
    for (TMemberIndex i = 0; i < count; ++i)
    {
        m_previous[static_cast<std::size_t>(i)] = i - 1;
        m_next[static_cast<std::size_t>(i)] = i + 1 < count ? i + 1 : -1;
    }
    m_first = count > 0 ? 0 : -1;
}

TMemberChain::~TMemberChain()
{
    m_cls->members = m_first >= 0 ? m_members[static_cast<std::size_t>(m_first)] : nullptr;
    for (TMemberIndex i = m_first; i >= 0; i = m_next[static_cast<std::size_t>(i)])
    {
        const TMemberIndex next = m_next[static_cast<std::size_t>(i)];
        m_members[static_cast<std::size_t>(i)]->next =
            next >= 0 ? m_members[static_cast<std::size_t>(next)] : nullptr;
    }
}

void gPrefetchMerge(const TMemberChain& chain, const std::vector<TMemberIndex>& nextEqual,
                    const std::vector<TMemberIndex>& heads, std::size_t k)
{
    auto pair = [&](std::size_t ahead, auto ask)
    {
        if (k + ahead >= heads.size())
            return;
        const auto at = static_cast<std::size_t>(heads[k + ahead]);
        const ElementRec* a = chain.At(at);
        const ElementRec* b = chain.At(static_cast<std::size_t>(nextEqual[at]));
        if (a != nullptr && b != nullptr)
            ask(a, b);
    };
    pair(kMergeAhead,
         [](const ElementRec* a, const ElementRec* b)
         {
             ZMC_PREFETCH(a);
             ZMC_PREFETCH(b);
         });
    pair(kMergeAhead / 2,
         [](const ElementRec* a, const ElementRec* b)
         {
             for (const ElementRec* e : {a, b})
             {
                 ZMC_PREFETCH(e->name);
                 ZMC_PREFETCH(gElementParamLists(e));
             }
             for (std::uint32_t t = 0; t < b->terminalCount; ++t)
                 ZMC_PREFETCH(b->terminals[t].node);
         });
    pair(kMergeAhead / 4,
         [](const ElementRec* a, const ElementRec* b)
         {
             const SymbolTable* table = gElementNameTable[gElementSide(a)];
             for (const ElementRec* e : {a, b})
             {
                 gPrefetchParams(e);
                 gSymbolPrefetch(table, e->name);
             }
             gSymbolPrefetchJoined(table, a->name, kMergedElementsSuffix);
             gPrefetchPinSlots(a);
             gPrefetchPinSlots(b);
         });
    pair(kMergeAhead / 8,
         [](const ElementRec* a, const ElementRec* b)
         {
             gPrefetchSecondParams(a);
             gPrefetchSecondParams(b);
         });
}

void gReserveMergedNames(const std::vector<ElementRec*>& members, const std::vector<TMemberIndex>& nextEqual)
{
    std::array<std::size_t, kSideCount> absorbable{};
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        if (nextEqual[i] >= 0)
            ++absorbable[gElementSide(members[i])];
    }
    for (int side = 0; side < kSideCount; ++side)
    {
        if (absorbable[side] > 0)
            gMergedNameMaps[side].reserve(gMergedNameMaps[side].size() + absorbable[side]);
    }
}

void TAbsorbedElements::Reserve(std::size_t merges)
{
    m_elements.reserve(merges);
    m_movedFrom.reserve(merges);
}

void TAbsorbedElements::Flush()
{
    for (auto& [node, changes] : m_largeNodePins)
    {
        gChangeNodePins(node, changes);
        changes.clear();
    }
    gSortByAddress(m_elements, m_scratch);
    for (ElementRec* e : m_elements)
        gFreeElement(e);
    m_elements.clear();
    gSortByAddress(m_movedFrom, m_scratch);
    for (ElementRec* e : m_movedFrom)
        gFreeMovedRecord(e);
    m_movedFrom.clear();
}

void TAbsorbedElements::Add(ElementRec* e)
{
    for (std::uint32_t t = 0; t < e->terminalCount; ++t)
    {
        NodeRec* node = e->terminals[t].node;
        if (node != nullptr && gIsLargeNode(node))
            PinsOf(node).push_back(TPinChange{e->terminals[t].pinSlot, t, e, nullptr});
        else
            gRemoveElementPin(e, t);
    }
    m_elements.push_back(e);
}

void TAbsorbedElements::AddMoved(ElementRec* from, ElementRec* moved)
{
    for (std::uint32_t t = 0; t < from->terminalCount; ++t)
    {
        NodeRec* node = from->terminals[t].node;
        if (node != nullptr && gIsLargeNode(node))
            PinsOf(node).push_back(TPinChange{from->terminals[t].pinSlot, t, from, moved});
        else
            gRetargetElementPin(from, t, moved, t);
    }
    m_movedFrom.push_back(from);
}

std::vector<TPinChange>& TAbsorbedElements::PinsOf(NodeRec* node)
{
    // NOTE: the same supply net comes again and again; the last one is tried first.
    if (m_lastNode != node)
    {
        m_lastNode = node;
        m_lastPins = &m_largeNodePins[node];
    }
    return *m_lastPins;
}

std::vector<std::vector<ElementRec*>> gListMembersSideBySide(const std::vector<ClassRec*>& classes)
{
    constexpr std::size_t kWalks = 8;
    std::vector<std::vector<ElementRec*>> listed(classes.size());
    for (std::size_t first = 0; first < classes.size(); first += kWalks)
    {
        const std::size_t last = std::min(classes.size(), first + kWalks);
        std::array<ElementRec*, kWalks> at{};
        std::size_t active = 0;
        for (std::size_t c = first; c < last; ++c)
        {
            listed[c].reserve(static_cast<std::size_t>(std::max(classes[c]->memberCount, 0)));
            at[c - first] = gFirstElement(classes[c]);
            active += at[c - first] != nullptr ? 1 : 0;
        }
        while (active > 0)
        {
            for (std::size_t c = first; c < last; ++c)
            {
                ElementRec*& e = at[c - first];
                if (e == nullptr)
                    continue;
                listed[c].push_back(e);
                e = e->next;
                active -= e == nullptr ? 1 : 0;
            }
        }
    }
    return listed;
}
