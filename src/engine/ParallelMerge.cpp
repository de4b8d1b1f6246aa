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
#include "model/ParamList.h"
#include "model/SymbolTable.h"
#include "platform/Prefetch.h"
#include "util/HashMix.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>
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

// The key of the pairs [first, last), sorted here: each pair counted as often as it occurs,
// as gSameConnectivity counts them.
std::uint64_t gKeyOfPairs(const ElementRec* e, TCodeNode* first, TCodeNode* last)
{
    std::sort(first, last);
    std::uint64_t h = gHashCombine(
        gHashCombine(gHashCombine(kHashSeed, gElementSide(e)), static_cast<std::uint32_t>(e->hash)),
        e->terminalCount);
    for (const TCodeNode* p = first; p != last; ++p)
        h = gHashCombine(gHashCombine(h, static_cast<std::uint32_t>(p->first)), p->second);
    return h;
}

// Member indexes of a walk: a class has fewer than 2^31 members (its count is 32-bit).
using TIndex = std::int32_t;

// For each member of the walk, the next later member with an equal key, or -1, into next.
// Equal keys lie within a run of equal hash values (the key holds the hash), so each run is
// linked by itself: short runs are compared pair by pair.
void gLinkEqualKeys(const TMergeWalk& walk, std::vector<TIndex>& next)
{
    const std::vector<std::uint64_t>& keys = walk.keys;
    const std::size_t n = keys.size();
    next.assign(n, -1);
    std::vector<std::pair<std::uint64_t, TIndex>> order;
    for (std::size_t begin = 0, end = 0; begin < n; begin = end)
    {
        while (end < n && walk.hashes[end] == walk.hashes[begin])
            ++end;
        if (end - begin <= kSmallRun)
        {
            for (std::size_t i = begin; i < end; ++i)
            {
                for (std::size_t j = i + 1; j < end && next[i] < 0; ++j)
                    next[i] = keys[j] == keys[i] ? static_cast<TIndex>(j) : -1;
            }
            continue;
        }
        order.clear();
        for (std::size_t i = begin; i < end; ++i)
            order.emplace_back(keys[i], static_cast<TIndex>(i));
        std::sort(order.begin(), order.end());
        for (std::size_t k = 0; k + 1 < order.size(); ++k)
        {
            if (order[k].first == order[k + 1].first)
                next[static_cast<std::size_t>(order[k].second)] = order[k + 1].second;
        }
    }
}

// The arrays of a member chain, kept from one class to the next so that a pass over a few
// large classes asks the heap for them once.
struct TChainStorage
{
    std::vector<ElementRec*> members; // null once unlinked
    std::vector<TIndex> previous;
    std::vector<TIndex> next;
};

// The members of a class being merged, in the order the class takes, with their neighbours,
// so that an absorbed member leaves in constant time. The class's list is linked in that
// order once, when the chain ends (normally or by an error), not at each step: the records
// lie scattered, and a link written into each as the order is set and again as a neighbour
// leaves would wait for each of them.
class TMemberChain
{
public:
    TMemberChain(ClassRec* cls, const std::vector<ElementRec*>& members, TChainStorage& storage)
        : m_cls(cls), m_members(storage.members), m_previous(storage.previous), m_next(storage.next)
    {
        assert(members.size() < static_cast<std::size_t>(INT32_MAX));
        const auto count = static_cast<TIndex>(members.size());
        m_members.assign(members.begin(), members.end());
        m_previous.resize(members.size());
        m_next.resize(members.size());
        for (TIndex i = 0; i < count; ++i)
        {
            m_previous[static_cast<std::size_t>(i)] = i - 1;
            m_next[static_cast<std::size_t>(i)] = i + 1 < count ? i + 1 : -1;
        }
        m_first = count > 0 ? 0 : -1;
    }
    TMemberChain(const TMemberChain&) = delete;
    TMemberChain& operator=(const TMemberChain&) = delete;

    ~TMemberChain()
    {
        m_cls->members = m_first >= 0 ? m_members[static_cast<std::size_t>(m_first)] : nullptr;
        for (TIndex i = m_first; i >= 0; i = m_next[static_cast<std::size_t>(i)])
        {
            const TIndex next = m_next[static_cast<std::size_t>(i)];
            m_members[static_cast<std::size_t>(i)]->next =
                next >= 0 ? m_members[static_cast<std::size_t>(next)] : nullptr;
        }
    }

    ElementRec* At(std::size_t i) const { return m_members[i]; }

    // Puts the moved record of member i in its place.
    void Replace(std::size_t i, ElementRec* moved) { m_members[i] = moved; }

    // Takes member i out of the class and returns it.
    ElementRec* Unlink(std::size_t i)
    {
        const TIndex previous = m_previous[i];
        const TIndex next = m_next[i];
        gCountOutOfClass(m_cls, m_members[i]);
        if (previous >= 0)
            m_next[static_cast<std::size_t>(previous)] = next;
        else
            m_first = next;
        if (next >= 0)
            m_previous[static_cast<std::size_t>(next)] = previous;
        ElementRec* unlinked = m_members[i];
        m_members[i] = nullptr;
        return unlinked;
    }

private:
    ClassRec* m_cls;
    std::vector<ElementRec*>& m_members;
    std::vector<TIndex>& m_previous;
    std::vector<TIndex>& m_next;
    TIndex m_first = -1;
};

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

// Asks for what the merges ahead of merge k (of the members that have a partner, heads) will
// read: for each, its member and first equal-key partner, in four steps at four distances
// ahead, so that each step finds what it reads loaded by the last:
// the records, then the names, parameter lists and the partner's nodes, then the
// name-table slots (the survivor's new name's too), the first parameters and the pins of both
// members, then the second parameters.
// The records are scattered, and a merge that waited for each in turn would cost most of
// its time in waits. The distances count merges, not members: members without a partner
// (and those absorbed already) take next to no time, and would make a distance in members
// too short.
void gPrefetchMerge(const TMemberChain& chain, const std::vector<TIndex>& nextEqual,
                    const std::vector<TIndex>& heads, std::size_t k)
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

// Makes room in each side's merged-name map for a record per member that may be absorbed
// (one with an earlier member of equal key), so that a million merges do not grow the map
// step by step.
void gReserveMergedNames(const std::vector<ElementRec*>& members, const std::vector<TIndex>& nextEqual)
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

// The elements absorbed by a class's merge, unlinked from their class and name table, and
// the records the survivors were moved from: their pins on large nodes are removed or handed
// to the moved records together, then the records freed together, in address order, when
// the class's merge ends (Flush) or by any other exit. The arrays are kept for the next class.
// NOTE: a supply net holds a pin of most devices of a class, and a merge that changed each
// pin on it at once would visit its pin array at random, waiting for memory at each change;
// in slot order the changes read the array front to back.
// The allocator merges each freed block with its free neighbours; freed in the merge's order
// (by hash, so scattered), a million merges spend about a second waiting for those
// neighbours, freed in address order they follow one another.
class TAbsorbedElements
{
public:
    TAbsorbedElements() = default;
    TAbsorbedElements(const TAbsorbedElements&) = delete;
    TAbsorbedElements& operator=(const TAbsorbedElements&) = delete;
    ~TAbsorbedElements() { Flush(); }

    // Room for a class's merges: each absorbs one member and moves at most one.
    void Reserve(std::size_t merges)
    {
        m_elements.reserve(merges);
        m_movedFrom.reserve(merges);
    }

    void Flush()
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

    // Takes e, merged into a partner: its pins on small nodes go now, the others wait.
    void Add(ElementRec* e)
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

    // Takes the record from which a survivor was moved: its pins on small nodes go to moved
    // now, the others wait.
    void AddMoved(ElementRec* from, ElementRec* moved)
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

private:
    std::vector<TPinChange>& PinsOf(NodeRec* node)
    {
        // NOTE: the same supply net comes again and again; the last one is tried first.
        if (m_lastNode != node)
        {
            m_lastNode = node;
            m_lastPins = &m_largeNodePins[node];
        }
        return *m_lastPins;
    }

    std::vector<ElementRec*> m_elements;
    std::vector<ElementRec*> m_movedFrom;
    std::vector<ElementRec*> m_scratch; // for gSortByAddress
    std::unordered_map<NodeRec*, std::vector<TPinChange>> m_largeNodePins;
    NodeRec* m_lastNode = nullptr;
    std::vector<TPinChange>* m_lastPins = nullptr;
};

// How many survivors of a set a member is offered to at most, beside the set's first member.
// NOTE: the survivors a member may join (of equal traits, lengths within the tolerance) are
// one or two unless merges were refused for a sum out of range or for the connectivity; the
// bound keeps a set of many such refusals linear, and only there may a member that a later
// survivor would take stay unmerged.
constexpr std::size_t kMostOffers = 64;

// The range of lengths that may equal x within the tolerance (gCompareWithTolerance): false
// when it is no bounded range (x not finite, a tolerance of a half or more).
bool gToleranceRange(double x, double tolerance, double& lowest, double& highest)
{
    const double t = tolerance == 0 ? kZeroToleranceReplacement : std::max(tolerance, 0.0);
    if (!std::isfinite(x) || !(t < 0.5))
        return false;
    // NOTE: |x - y| <= t max(|x|, |y|) gives |y| <= |x| / (1 - t), so y lies within
    // t |x| / (1 - t) of x; the widening covers the rounding of the comparison, subnormal
    // values included.
    const double reach = t * std::fabs(x) / (1 - t);
    const double slack = reach * 1e-6 + std::fabs(x) * 1e-12 + 4 * std::numeric_limits<double>::denorm_min();
    lowest = x - (reach + slack);
    highest = x + (reach + slack);
    return true;
}

// The drain node through which a partner's orientation is decided (gIsFlippedPartner), or
// null for an element that is never taken the other way round.
const NodeRec* gOrientingDrain(const ElementRec* e, char letter)
{
    return letter == 'M' && !(e->flags & kElementChain) && e->terminalCount > 2 ? e->terminals[0].node
                                                                                : nullptr;
}

// The survivors of one set of members of equal connectivity key, beside its first member,
// filed by their traits (gMergeTraits) and the drain node that orients a partner, so that a
// member finds the survivors that may take it without being offered to every one.
class TSurvivorIndex
{
public:
    void Clear()
    {
        m_buckets.clear();
        m_drains.clear();
    }

    // Files member index, a survivor; indexes come in ascending order.
    void Add(TIndex index, const ElementRec* e, char letter)
    {
        const NodeRec* drain = gOrientingDrain(e, letter);
        if (std::find(m_drains.begin(), m_drains.end(), drain) == m_drains.end())
            m_drains.push_back(drain);
        const TMergeTraits traits = gMergeTraits(e, letter, false);
        TBucket& bucket = m_buckets[TBucketKey{traits.presence, drain}];
        bucket.all.push_back({index, traits.length});
        if (!traits.hasLength)
            return;
        if (std::isfinite(traits.length))
            bucket.byLength[traits.length].push_back(index);
        else
            bucket.unbounded.push_back({index, traits.length});
        bucket.byExactLengths[traits.lengths].push_back(index);
    }

    // The survivors that may take b, at most kMostOffers, in member order, into offers.
    void Find(const ElementRec* b, char letter, std::vector<TIndex>& offers) const
    {
        offers.clear();
        for (const NodeRec* drain : m_drains)
        {
            const bool isFlipped = drain != nullptr && b->terminalCount > 2 && b->terminals[2].node == drain;
            const TMergeTraits traits = gMergeTraits(b, letter, isFlipped);
            const auto found = m_buckets.find(TBucketKey{traits.presence, drain});
            if (found != m_buckets.end())
                Gather(found->second, traits, offers);
        }
        std::sort(offers.begin(), offers.end());
        offers.erase(std::unique(offers.begin(), offers.end()), offers.end());
        if (offers.size() > kMostOffers)
            offers.resize(kMostOffers);
    }

private:
    struct TSurvivor
    {
        TIndex index;
        double length; // its compared length, when it has one
    };
    struct TBucket
    {
        std::vector<TSurvivor> all;                                            // in member order
        std::map<double, std::vector<TIndex>> byLength;                        // finite lengths
        std::vector<TSurvivor> unbounded;                                      // lengths not finite
        std::unordered_map<std::uint64_t, std::vector<TIndex>> byExactLengths; // every length
    };
    struct TBucketKey
    {
        std::uint64_t presence;
        const NodeRec* drain;
        bool operator==(const TBucketKey&) const = default;
    };
    struct TBucketKeyHash
    {
        std::size_t operator()(const TBucketKey& key) const
        {
            return static_cast<std::size_t>(gHashCombine(gHashCombine(kHashSeed, key.presence),
                                                         reinterpret_cast<std::uintptr_t>(key.drain)));
        }
    };

    // Appends the bucket's survivors whose lengths may equal b's: the first kMostOffers of
    // each kind of entry, so that the earliest of them all are among those appended.
    static void Gather(const TBucket& bucket, const TMergeTraits& traits, std::vector<TIndex>& offers)
    {
        const double tolerance = gEngineOptions.geometricTolerance;
        const auto isEqual = [&](double length)
        { return !traits.hasLength || gCompareWithTolerance(length, traits.length, tolerance) == 0; };
        const auto appendFirst = [&offers](const std::vector<TIndex>& indexes)
        {
            const std::size_t count = std::min(indexes.size(), kMostOffers);
            offers.insert(offers.end(), indexes.begin(),
                          indexes.begin() + static_cast<std::ptrdiff_t>(count));
        };
        const auto appendEqual = [&](const std::vector<TSurvivor>& survivors, std::size_t most)
        {
            std::size_t appended = 0;
            for (std::size_t i = 0; i < survivors.size() && i < most && appended < kMostOffers; ++i)
            {
                if (isEqual(survivors[i].length))
                {
                    offers.push_back(survivors[i].index);
                    ++appended;
                }
            }
        };
        double lowest = 0;
        double highest = 0;
        if (!traits.hasLength || !gToleranceRange(traits.length, tolerance, lowest, highest))
        {
            appendEqual(bucket.all, kMostOffers * kMostOffers);
            return;
        }
        std::size_t lengths = 0;
        for (auto it = bucket.byLength.lower_bound(lowest);
             it != bucket.byLength.end() && it->first <= highest && lengths < kMostOffers; ++it, ++lengths)
        {
            if (isEqual(it->first))
                appendFirst(it->second);
        }
        appendEqual(bucket.unbounded, kMostOffers);
        if (const auto exact = bucket.byExactLengths.find(traits.lengths);
            exact != bucket.byExactLengths.end())
            appendFirst(exact->second);
    }

    std::unordered_map<TBucketKey, TBucket, TBucketKeyHash> m_buckets;
    std::vector<const NodeRec*> m_drains; // the survivors' orienting drains, each once
};

// Flags of the members of a class's merge walk.
enum TMemberFlag : std::uint8_t
{
    kMemberFollows = 0x01, // an earlier member has an equal key: its set was merged there
    kMemberGrew = 0x02,    // the member survives and absorbed partners: it is to be moved
};

// What the merge of one set needs beside the chain and the keys.
struct TSetMerge
{
    char letter;
    bool& changed;
    std::int32_t& layoutCount;
    std::int32_t& schematicCount;
    TAbsorbedElements& absorbed;
    std::vector<std::uint8_t>& flags;
    TSurvivorIndex& survivors;
    std::vector<TIndex>& offers;
};

// Whether a and b may merge as far as their records go: one netlist, one hash, one
// connectivity.
bool gAreParallel(const ElementRec* a, const ElementRec* b)
{
    return gElementSide(a) == gElementSide(b) && a->hash == b->hash && gSameConnectivity(a, b);
}

// Merges the set of members of equal key whose first member is i, in member order: each
// member goes to the first earlier survivor that takes it (the first member tried first), or
// survives. Each absorbed member leaves its class and its name table at once and goes to
// absorbed, which removes its pins. A member that survives is reported once, with the first
// member's refusal of it (nothing when that refusal is silent); refusals by other survivors
// are not written. The first member, when it absorbed any, is moved (gMoveElementRecord): the
// survivors of a class merged in list order then lie in list order, and the walks of the
// refinement read them one after another. The other survivors move when the walk reaches them.
// NOTE: a survivor left in place sits among the freed records of its partners, scattered
// over the whole layout; the refinement walks each class many times.
void gMergeSet(TMemberChain& chain, std::size_t i, const std::vector<TIndex>& nextEqual, TSetMerge& set)
{
    ElementRec* first = chain.At(i);
    bool isIndexed = false;
    CStringU refusal;
    CStringU ignored;
    for (TIndex j = nextEqual[i]; j >= 0; j = nextEqual[static_cast<std::size_t>(j)])
    {
        const auto at = static_cast<std::size_t>(j);
        ElementRec* b = chain.At(at);
        assert(b != nullptr);
        if (!refusal.IsEmpty())
            refusal.Empty();
        std::size_t into = i;
        bool isMerged = gAreParallel(first, b) && gMergeParallelPair(first, b, set.letter, false, &refusal);
        if (!isMerged && isIndexed)
        {
            set.survivors.Find(b, set.letter, set.offers);
            for (std::size_t k = 0; k < set.offers.size() && !isMerged; ++k)
            {
                into = static_cast<std::size_t>(set.offers[k]);
                ElementRec* a = chain.At(into);
                isMerged = gAreParallel(a, b) && gMergeParallelPair(a, b, set.letter, false, &ignored);
            }
        }
        if (!isMerged)
        {
            if (!isIndexed)
                set.survivors.Clear();
            isIndexed = true;
            set.survivors.Add(j, b, set.letter);
            if (!refusal.IsEmpty())
                gWarnRefusedMerge(refusal, first, b);
            continue;
        }
        chain.Unlink(at);
        ++(gElementSide(b) == kSideLayout ? set.layoutCount : set.schematicCount);
        gSymbolRemoveIfData(gElementNameTable[gElementSide(b)], b->name, b);
        set.absorbed.Add(b);
        set.changed = true;
        set.flags[into] |= kMemberGrew;
    }
}

// Moves member i, a survivor that absorbed partners (gMergeSet).
void gMoveSurvivor(TMemberChain& chain, std::size_t i, TAbsorbedElements& absorbed)
{
    ElementRec* a = chain.At(i);
    ElementRec* moved = gMoveElementRecord(a);
    chain.Replace(i, moved);
    absorbed.AddMoved(a, moved);
}

// Lists of the classes' members in list order, one per class.
// NOTE: each list is a chain of scattered records, and a walk along one waits for each record
// in turn; walking several lists side by side overlaps those waits.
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

// What the merge of a class works in, kept from one class to the next.
// NOTE: arrays this large come from the system as fresh pages and go back to it when freed;
// kept, the next class's arrays cost no page faults, and the pass's peak is one class's.
struct TMergeScratch
{
    std::vector<std::int32_t> hashes;
    std::vector<std::uint64_t> keys;
    TMergeWalk walk;
    std::vector<TIndex> nextEqual;
    std::vector<TIndex> heads;
    TChainStorage chain;
    TAbsorbedElements absorbed;
    std::vector<std::uint8_t> flags; // TMemberFlag bits
    TSurvivorIndex survivors;
    std::vector<TIndex> offers;
};

// gMergeParallelMembers in the given scratch.
void gMergeWalk(ClassRec* cls, const TMergeWalk& walk, char letter, bool& changed, std::int32_t& layoutCount,
                std::int32_t& schematicCount, TMergeScratch& scratch)
{
    const std::vector<ElementRec*>& members = walk.members;
    assert(std::is_sorted(walk.hashes.begin(), walk.hashes.end()));
    std::vector<TIndex>& nextEqual = scratch.nextEqual;
    gLinkEqualKeys(walk, nextEqual);
    if (gIsMergedNameRecordKept())
        gReserveMergedNames(members, nextEqual);
    TMemberChain chain(cls, members, scratch.chain);
    std::vector<TIndex>& heads = scratch.heads;
    heads.clear();
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        if (nextEqual[i] >= 0)
            heads.push_back(static_cast<TIndex>(i));
    }
    TAbsorbedElements& absorbed = scratch.absorbed;
    absorbed.Reserve(heads.size());
    std::vector<std::uint8_t>& flags = scratch.flags;
    flags.assign(members.size(), 0);
    for (const TIndex head : heads)
        flags[static_cast<std::size_t>(nextEqual[static_cast<std::size_t>(head)])] |= kMemberFollows;
    TSetMerge set{letter,   changed, layoutCount,       schematicCount,
                  absorbed, flags,   scratch.survivors, scratch.offers};
    std::size_t visited = 0;
    for (std::size_t i = 0, k = 0; i < members.size(); ++i)
    {
        if (k < heads.size() && static_cast<std::size_t>(heads[k]) == i)
            gPrefetchMerge(chain, nextEqual, heads, k++);
        if (chain.At(i) == nullptr)
            continue;
        if (visited % kProgressStride == 0)
            gSetCurrentProgress(gProgressPercent(static_cast<double>(visited), gProgressCount));
        ++visited;
        if (!(flags[i] & kMemberFollows) && nextEqual[i] >= 0)
            gMergeSet(chain, i, nextEqual, set);
        if (flags[i] & kMemberGrew)
            gMoveSurvivor(chain, i, absorbed);
    }
    absorbed.Flush();
}

// Sorts the listed members by hash value, relinks the class in that order and merges.
void gMergeListedMembers(ClassRec* cls, const std::vector<ElementRec*>& listed, bool& changed, char letter,
                         std::int32_t& layoutCount, std::int32_t& schematicCount, TMergeScratch& scratch)
{
    if (listed.empty())
        return;
    // NOTE: hash and key in one walk: the element and its nodes are read once; the walk and
    // the sort after it read the values from here, not from the scattered records.
    std::vector<std::int32_t>& listedHashes = scratch.hashes;
    std::vector<std::uint64_t>& listedKeys = scratch.keys;
    listedHashes.resize(listed.size());
    listedKeys.resize(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
    {
        gPrefetchHashInputs(listed, i);
        listedHashes[i] = gComputeHashValue(listed[i]);
        listedKeys[i] = gConnectivityKey(listed[i]);
    }
    const std::vector<std::uint32_t> order = gOrderByHash(listedHashes);
    TMergeWalk& walk = scratch.walk;
    walk.members.resize(listed.size());
    walk.hashes.resize(listed.size());
    walk.keys.resize(listed.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        walk.members[i] = listed[order[i]];
        walk.hashes[i] = listedHashes[order[i]];
        walk.keys[i] = listedKeys[order[i]];
    }
    gMergeWalk(cls, walk, letter, changed, layoutCount, schematicCount, scratch);
}

} // namespace

void gMergeParallelDevices(bool& changed, TReductionCounters& counters)
{
    std::vector<ClassRec*> merged;
    for (ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        if (gIsClassInMergeList(cls, gParallelListOf(gClassLetter(cls))))
            merged.push_back(cls);
    }
    // NOTE: listed before any merge: a class's merge touches no other class's members.
    std::vector<std::vector<ElementRec*>> listed = gListMembersSideBySide(merged);
    TMergeScratch scratch;
    std::size_t next = 0;
    gVisitElementClasses(
        [&](ClassRec* cls)
        {
            if (next == merged.size() || merged[next] != cls)
                return;
            const char letter = gClassLetter(cls);
            const int counter = gDeviceCounterIndex(letter);
            std::vector<ElementRec*> members = std::move(listed[next++]);
            gMergeListedMembers(cls, members, changed, letter, counters.At(kSideLayout, counter),
                                counters.At(kSideSchematic, counter), scratch);
        });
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

void gMergeParallelMembers(ClassRec* cls, const TMergeWalk& walk, char letter, bool& changed,
                           std::int32_t& layoutCount, std::int32_t& schematicCount)
{
    TMergeScratch scratch;
    gMergeWalk(cls, walk, letter, changed, layoutCount, schematicCount, scratch);
}
