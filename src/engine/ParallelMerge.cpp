// Parallel merging. See ParallelMerge.h.
#include "engine/ParallelMerge.h"

#include "context/EngineUi.h"
#include "context/ModelList.h"
#include "context/RunState.h"
#include "engine/Connectivity.h"
#include "engine/ElementHash.h"
#include "engine/MergedNames.h"
#include "engine/ParallelPair.h"
#include "engine/Refinement.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/SymbolTable.h"
#include "platform/Prefetch.h"
#include "util/HashMix.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace
{

// Every this many members visited the current-process bar moves.
constexpr std::size_t kProgressStride = 1000;
// Groups of at most this many members find their equal keys by comparing every pair.
constexpr std::size_t kSmallRun = 16;

// The -m list of a letter's parallel merge, or -1 for a letter that is not merged.
int gParallelListOf(char letter)
{
    switch (letter)
    {
    case 'B':
        return kMergeGaAsFets;
    case 'C':
        return kMergeCapacitors;
    case 'D':
        return kMergeDiodes;
    case 'J':
        return kMergeJfets;
    case 'L':
        return kMergeInductors;
    case 'M':
        return kMergeMosfets;
    case 'Q':
        return kMergeBjts;
    case 'R':
        return kMergeResistors;
    case 'Z':
        return kMergeMesfets;
    default:
        return -1;
    }
}

// Most elements have few terminals: their pairs are sorted on the stack.
constexpr std::uint32_t kFewTerminals = 8;

using TCodeNode = std::pair<std::int32_t, std::uintptr_t>;

// The key of the sorted pairs [first, last): each pair counted once.
std::uint64_t gKeyOfPairs(const ElementRec* e, TCodeNode* first, TCodeNode* last)
{
    std::sort(first, last);
    last = std::unique(first, last);
    std::uint64_t h = gHashCombine(
        gHashCombine(gHashCombine(kHashSeed, gElementSide(e)), static_cast<std::uint32_t>(e->hash)),
        e->terminalCount);
    for (const TCodeNode* p = first; p != last; ++p)
        h = gHashCombine(gHashCombine(h, static_cast<std::uint32_t>(p->first)), p->second);
    return h;
}

// For each member, the next later member with an equal key, or -1. Equal keys lie within a
// run of equal hash values (the key holds the hash), so each run is linked by itself: most
// runs are short and are compared pair by pair.
std::vector<std::int64_t> gNextWithEqualKey(const std::vector<ElementRec*>& members,
                                            const std::vector<std::uint64_t>& keys)
{
    const std::size_t n = keys.size();
    std::vector<std::int64_t> next(n, -1);
    std::vector<std::pair<std::uint64_t, std::size_t>> order;
    for (std::size_t begin = 0, end = 0; begin < n; begin = end)
    {
        while (end < n && members[end]->hash == members[begin]->hash)
            ++end;
        if (end - begin <= kSmallRun)
        {
            for (std::size_t i = begin; i < end; ++i)
            {
                for (std::size_t j = i + 1; j < end && next[i] < 0; ++j)
                    next[i] = keys[j] == keys[i] ? static_cast<std::int64_t>(j) : -1;
            }
            continue;
        }
        order.clear();
        for (std::size_t i = begin; i < end; ++i)
            order.emplace_back(keys[i], i);
        std::sort(order.begin(), order.end());
        for (std::size_t k = 0; k + 1 < order.size(); ++k)
        {
            if (order[k].first == order[k + 1].first)
                next[order[k].second] = static_cast<std::int64_t>(order[k + 1].second);
        }
    }
    return next;
}

// The members in list order with their neighbours, so that an absorbed member leaves the
// class list in constant time and the list stays sound at every step.
class TMemberChain
{
public:
    TMemberChain(ClassRec* cls, const std::vector<ElementRec*>& members)
        : m_cls(cls), m_members(members), m_previous(members.size())
    {
        for (std::size_t i = 0; i < members.size(); ++i)
            m_previous[i] = static_cast<std::int64_t>(i) - 1;
        m_next.resize(members.size());
        for (std::size_t i = 0; i < members.size(); ++i)
            m_next[i] = i + 1 < members.size() ? static_cast<std::int64_t>(i + 1) : -1;
    }

    ElementRec* At(std::size_t i) const { return m_members[i]; }

    // Unlinks member i from the class and returns it.
    ElementRec* Unlink(std::size_t i)
    {
        const std::int64_t previous = m_previous[i];
        const std::int64_t next = m_next[i];
        gUnlinkFromClass(m_cls, previous >= 0 ? m_members[static_cast<std::size_t>(previous)] : nullptr,
                         m_members[i]);
        if (previous >= 0)
            m_next[static_cast<std::size_t>(previous)] = next;
        if (next >= 0)
            m_previous[static_cast<std::size_t>(next)] = previous;
        ElementRec* unlinked = m_members[i];
        m_members[i] = nullptr;
        return unlinked;
    }

private:
    ClassRec* m_cls;
    std::vector<ElementRec*> m_members; // null once unlinked
    std::vector<std::int64_t> m_previous;
    std::vector<std::int64_t> m_next;
};

// How far ahead of the merge walk the records of a member and its first partner are asked
// for: the elements, then their names and the partner's nodes, then their name-table slots.
constexpr std::size_t kMergeAhead = 16;

// Asks for what the merge of member i and its first equal-key partner will read, in three
// steps at three distances ahead, so that each step finds what it reads loaded by the last.
// The records are scattered, and a merge that waited for each in turn would cost most of
// its time in waits.
void gPrefetchMerge(const TMemberChain& chain, const std::vector<std::int64_t>& nextEqual, std::size_t i,
                    std::size_t count)
{
    auto pair = [&](std::size_t at, auto ask)
    {
        if (at >= count || nextEqual[at] < 0)
            return;
        const ElementRec* a = chain.At(at);
        const ElementRec* b = chain.At(static_cast<std::size_t>(nextEqual[at]));
        if (a != nullptr && b != nullptr)
            ask(a, b);
    };
    pair(i + kMergeAhead,
         [](const ElementRec* a, const ElementRec* b)
         {
             ZMC_PREFETCH(a);
             ZMC_PREFETCH(b);
         });
    pair(i + kMergeAhead / 2,
         [](const ElementRec* a, const ElementRec* b)
         {
             ZMC_PREFETCH(a->name);
             ZMC_PREFETCH(b->name);
             for (std::uint32_t t = 0; t < b->terminalCount; ++t)
                 ZMC_PREFETCH(b->terminals[t].node);
         });
    pair(i + kMergeAhead / 4,
         [](const ElementRec* a, const ElementRec* b)
         {
             const SymbolTable* table = gElementNameTable[gElementSide(a)];
             gSymbolPrefetch(table, a->name);
             gSymbolPrefetch(table, b->name);
         });
}

// Makes room in each side's merged-name map for a record per member that may be absorbed
// (one with an earlier member of equal key), so that a million merges do not grow the map
// step by step.
void gReserveMergedNames(const std::vector<ElementRec*>& members, const std::vector<std::int64_t>& nextEqual)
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

// Member i absorbs its later parallel partners.
void gAbsorbPartners(TMemberChain& chain, std::size_t i, const std::vector<std::int64_t>& nextEqual,
                     char letter, bool& changed, std::int32_t& layoutCount, std::int32_t& schematicCount)
{
    ElementRec* a = chain.At(i);
    for (std::int64_t j = nextEqual[i]; j >= 0; j = nextEqual[static_cast<std::size_t>(j)])
    {
        ElementRec* b = chain.At(static_cast<std::size_t>(j));
        if (b == nullptr || gElementSide(a) != gElementSide(b) || a->hash != b->hash ||
            !gSameConnectivity(a, b) || !gMergeParallelPair(a, b, letter))
            continue;
        chain.Unlink(static_cast<std::size_t>(j));
        ++(gElementSide(b) == kSideLayout ? layoutCount : schematicCount);
        gUnregisterAndFreeElement(b);
        changed = true;
    }
}

// Links the class's members in the order of the vector.
void gRelinkMembers(ClassRec* cls, const std::vector<ElementRec*>& members)
{
    ElementRec* following = nullptr;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
    {
        (*it)->next = following;
        following = *it;
    }
    cls->members = following;
}

} // namespace

void gMergeParallelDevices(bool& changed, TReductionCounters& counters)
{
    gVisitElementClasses(
        [&](ClassRec* cls)
        {
            const char letter = gClassLetter(cls);
            if (!gIsClassInMergeList(cls, gParallelListOf(letter)))
                return;
            const int counter = gDeviceCounterIndex(letter);
            gMergeParallelInClass(cls, changed, letter, counters.At(kSideLayout, counter),
                                  counters.At(kSideSchematic, counter));
        });
}

void gMergeParallelInClass(ClassRec* cls, bool& changed, char letter, std::int32_t& layoutCount,
                           std::int32_t& schematicCount)
{
    if (cls->members == nullptr)
        return;
    std::vector<ElementRec*> listed;
    listed.reserve(static_cast<std::size_t>(std::max(cls->memberCount, 0)));
    for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
        listed.push_back(e);
    // NOTE: hash and key in one walk: the element and its nodes are read once.
    std::vector<std::uint64_t> listedKeys(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        gPrefetchHashInputs(listed, i);
        gComputeHashValue(listed[i]);
        listedKeys[i] = gConnectivityKey(listed[i]);
    }
    const std::vector<std::uint32_t> order = gOrderByHash(listed);
    std::vector<ElementRec*> members(listed.size());
    std::vector<std::uint64_t> keys(listed.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        members[i] = listed[order[i]];
        keys[i] = listedKeys[order[i]];
    }
    gRelinkMembers(cls, members);
    gMergeParallelMembers(cls, members, keys, letter, changed, layoutCount, schematicCount);
}

std::uint64_t gConnectivityKey(const ElementRec* e)
{
    std::array<TCodeNode, kFewTerminals> few;
    std::vector<TCodeNode> many;
    TCodeNode* pairs = few.data();
    if (e->terminalCount > kFewTerminals)
    {
        many.resize(e->terminalCount);
        pairs = many.data();
    }
    for (std::uint32_t t = 0; t < e->terminalCount; ++t)
        pairs[t] = TCodeNode{e->terminals[t].code, reinterpret_cast<std::uintptr_t>(e->terminals[t].node)};
    return gKeyOfPairs(e, pairs, pairs + e->terminalCount);
}

void gMergeParallelMembers(ClassRec* cls, const std::vector<ElementRec*>& members,
                           const std::vector<std::uint64_t>& keys, char letter, bool& changed,
                           std::int32_t& layoutCount, std::int32_t& schematicCount)
{
    assert(std::is_sorted(members.begin(), members.end(),
                          [](const ElementRec* x, const ElementRec* y) { return x->hash < y->hash; }));
    const std::vector<std::int64_t> nextEqual = gNextWithEqualKey(members, keys);
    if (gIsMergedNameRecordKept())
        gReserveMergedNames(members, nextEqual);
    TMemberChain chain(cls, members);
    std::size_t visited = 0;
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        gPrefetchMerge(chain, nextEqual, i, members.size());
        if (chain.At(i) == nullptr)
            continue;
        if (visited % kProgressStride == 0)
            gSetCurrentProgress(gProgressPercent(static_cast<double>(visited), gProgressCount));
        ++visited;
        gAbsorbPartners(chain, i, nextEqual, letter, changed, layoutCount, schematicCount);
    }
}
