// Parallel merging. See ParallelMerge.h.
#include "engine/ParallelMerge.h"

#include "context/EngineUi.h"
#include "context/ErrorReport.h"
#include "context/ModelList.h"
#include "context/RunState.h"
#include "engine/Connectivity.h"
#include "engine/ElementHash.h"
#include "engine/MergedNames.h"
#include "engine/ParallelMergeMemory.h"
#include "engine/ParallelPair.h"
#include "engine/Refinement.h"
#include "model/ClassList.h"
#include "model/Descriptions.h"
#include "model/DeviceLetters.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "model/SymbolTable.h"
#include "strings/Format.h"
#include "strings/Translate.h"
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

// For each member of the walk, the next later member with an equal key, or -1, into next.
// Equal keys lie within a run of equal hash values (the key holds the hash), so each run is
// linked by itself: short runs are compared pair by pair.
void gLinkEqualKeys(const TMergeWalk& walk, std::vector<TMemberIndex>& next)
{
    const std::vector<std::uint64_t>& keys = walk.keys;
    const std::size_t n = keys.size();
    next.assign(n, -1);
    std::vector<std::pair<std::uint64_t, TMemberIndex>> order;
    for (std::size_t begin = 0, end = 0; begin < n; begin = end)
    {
        while (end < n && walk.hashes[end] == walk.hashes[begin])
            ++end;
        if (end - begin <= kSmallRun)
        {
            for (std::size_t i = begin; i < end; ++i)
            {
                for (std::size_t j = i + 1; j < end && next[i] < 0; ++j)
                    next[i] = keys[j] == keys[i] ? static_cast<TMemberIndex>(j) : -1;
            }
            continue;
        }
        order.clear();
        for (std::size_t i = begin; i < end; ++i)
            order.emplace_back(keys[i], static_cast<TMemberIndex>(i));
        std::sort(order.begin(), order.end());
        for (std::size_t k = 0; k + 1 < order.size(); ++k)
        {
            if (order[k].first == order[k + 1].first)
                next[static_cast<std::size_t>(order[k].second)] = order[k + 1].second;
        }
    }
}

// How many survivors of a set a member is offered to at most, beside the set's first member
// (ParallelMerge.h).
// NOTE: the survivors a member may join (of equal traits, lengths within the tolerance) are
// one or two unless merges were refused for a sum out of range or for the connectivity; the
// bound keeps a set of many such refusals linear, and only there may a member that a later
// survivor would take stay unmerged. That member is named in a warning.
constexpr std::size_t kMostOffers = 64;
const char16_t kTextOffersCut[] = u"__$$Translatable$$_Parallel device left unmerged after it was offered to "
                                  u"the first %d devices that may take it:";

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
    return gIsOrientedMerge(letter) && !(e->flags & kElementChain) && e->terminalCount > 2
               ? e->terminals[0].node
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
    void Add(TMemberIndex index, const ElementRec* e, char letter)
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

    // The survivors that may take b, at most kMostOffers, in member order, into offers; true
    // when one that may take b (or one not looked at) was left out.
    bool Find(const ElementRec* b, char letter, std::vector<TMemberIndex>& offers) const
    {
        offers.clear();
        bool isCut = false;
        for (const NodeRec* drain : m_drains)
        {
            const bool isFlipped = drain != nullptr && b->terminalCount > 2 && b->terminals[2].node == drain;
            const TMergeTraits traits = gMergeTraits(b, letter, isFlipped);
            const auto found = m_buckets.find(TBucketKey{traits.presence, drain});
            if (found != m_buckets.end())
                isCut = Gather(found->second, traits, offers) || isCut;
        }
        std::sort(offers.begin(), offers.end());
        offers.erase(std::unique(offers.begin(), offers.end()), offers.end());
        if (offers.size() > kMostOffers)
        {
            offers.resize(kMostOffers);
            isCut = true;
        }
        return isCut;
    }

private:
    struct TSurvivor
    {
        TMemberIndex index;
        double length; // its compared length, when it has one
    };
    struct TBucket
    {
        std::vector<TSurvivor> all;                                                  // in member order
        std::map<double, std::vector<TMemberIndex>> byLength;                        // finite lengths
        std::vector<TSurvivor> unbounded;                                            // lengths not finite
        std::unordered_map<std::uint64_t, std::vector<TMemberIndex>> byExactLengths; // every length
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
    // each kind of entry, so that the earliest of them all are among those appended; true when
    // one that may equal was left out, or entries were left unread.
    static bool Gather(const TBucket& bucket, const TMergeTraits& traits, std::vector<TMemberIndex>& offers)
    {
        const double tolerance = gEngineOptions.geometricTolerance;
        bool isCut = false;
        const auto isEqual = [&](double length)
        { return !traits.hasLength || gCompareWithTolerance(length, traits.length, tolerance) == 0; };
        const auto appendFirst = [&](const std::vector<TMemberIndex>& indexes)
        {
            const std::size_t count = std::min(indexes.size(), kMostOffers);
            offers.insert(offers.end(), indexes.begin(),
                          indexes.begin() + static_cast<std::ptrdiff_t>(count));
            isCut = isCut || count < indexes.size();
        };
        const auto appendEqual = [&](const std::vector<TSurvivor>& survivors, std::size_t most)
        {
            std::size_t appended = 0;
            std::size_t i = 0;
            for (; i < survivors.size() && i < most; ++i)
            {
                if (!isEqual(survivors[i].length))
                    continue;
                if (appended == kMostOffers)
                {
                    isCut = true;
                    return;
                }
                offers.push_back(survivors[i].index);
                ++appended;
            }
            isCut = isCut || i < survivors.size();
        };
        double lowest = 0;
        double highest = 0;
        if (!traits.hasLength || !gToleranceRange(traits.length, tolerance, lowest, highest))
        {
            appendEqual(bucket.all, kMostOffers * kMostOffers);
            return isCut;
        }
        std::size_t lengths = 0;
        for (auto it = bucket.byLength.lower_bound(lowest);
             it != bucket.byLength.end() && it->first <= highest; ++it, ++lengths)
        {
            if (lengths == kMostOffers)
            {
                isCut = true;
                break;
            }
            if (isEqual(it->first))
                appendFirst(it->second);
        }
        appendEqual(bucket.unbounded, kMostOffers);
        if (const auto exact = bucket.byExactLengths.find(traits.lengths);
            exact != bucket.byExactLengths.end())
            appendFirst(exact->second);
        return isCut;
    }

    std::unordered_map<TBucketKey, TBucket, TBucketKeyHash> m_buckets;
    std::vector<const NodeRec*> m_drains; // the survivors' orienting drains, each once
};

// What a merge walk did, over every class it merged.
struct TParallelPass
{
    bool isChanged = false;       // a member merged into another
    bool isRefusalWarned = false; // a member stayed unmerged with a warning (a refusal, offers cut)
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
    TParallelPass& pass;
    std::int32_t& layoutCount;
    std::int32_t& schematicCount;
    TAbsorbedElements& absorbed;
    std::vector<std::uint8_t>& flags;
    TSurvivorIndex& survivors;
    std::vector<TMemberIndex>& offers;
};

// Whether a and b may merge as far as their records go: one netlist, one hash, one
// connectivity.
bool gAreParallel(const ElementRec* a, const ElementRec* b)
{
    return gElementSide(a) == gElementSide(b) && a->hash == b->hash && gSameConnectivity(a, b);
}

// The warning naming b, which stays unmerged after it was offered to the first kMostOffers
// survivors that may take it, though a later one may.
void gWarnOffersCut(const ElementRec* b)
{
    char description[kDescriptionHeadSize];
    gDescribeElement(b, description, sizeof description);
    gWarningWithItems(
        gFormat(gTranslateU(kTextOffersCut) + "\n   %s\n", static_cast<int>(kMostOffers), description),
        gMakeElementListItem(b), nullptr);
}

// Merges the set of members of equal key whose first member is i, in member order: each
// member goes to the first earlier survivor that takes it (the first member tried first), or
// survives. Each absorbed member leaves its class and its name table at once and goes to
// absorbed, which removes its pins. A member that survives is reported once, with the first
// member's refusal of it (nothing when that refusal is silent); refusals by other survivors
// are not written. A survivor whose offers were cut (kMostOffers) is named once more. The first member, when
// it absorbed any, is moved (gMoveElementRecord): the survivors of a class merged in list order then lie in
// list order, and the walks of the refinement read them one after another. The other survivors move when the
// walk reaches them. NOTE: a survivor left in place sits among the freed records of its partners, scattered
// over the whole layout; the refinement walks each class many times.
void gMergeSet(TMemberChain& chain, std::size_t i, const std::vector<TMemberIndex>& nextEqual, TSetMerge& set)
{
    ElementRec* first = chain.At(i);
    bool isIndexed = false;
    CStringU refusal;
    CStringU ignored;
    for (TMemberIndex j = nextEqual[i]; j >= 0; j = nextEqual[static_cast<std::size_t>(j)])
    {
        const auto at = static_cast<std::size_t>(j);
        ElementRec* b = chain.At(at);
        assert(b != nullptr);
        if (!refusal.IsEmpty())
            refusal.Empty();
        std::size_t into = i;
        bool isMerged = gAreParallel(first, b) && gMergeParallelPair(first, b, set.letter, false, &refusal);
        bool isCut = false;
        if (!isMerged && isIndexed)
        {
            isCut = set.survivors.Find(b, set.letter, set.offers);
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
            if (isCut)
                gWarnOffersCut(b);
            set.pass.isRefusalWarned = set.pass.isRefusalWarned || !refusal.IsEmpty() || isCut;
            continue;
        }
        chain.Unlink(at);
        ++(gElementSide(b) == kSideLayout ? set.layoutCount : set.schematicCount);
        gSymbolRemoveIfData(gElementNameTable[gElementSide(b)], b->name, b);
        set.absorbed.Add(b);
        set.pass.isChanged = true;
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

// What the merge of a class works in, kept from one class to the next.
// NOTE: arrays this large come from the system as fresh pages and go back to it when freed;
// kept, the next class's arrays cost no page faults, and the pass's peak is one class's.
struct TMergeScratch
{
    std::vector<std::int32_t> hashes;
    std::vector<std::uint64_t> keys;
    TMergeWalk walk;
    std::vector<TMemberIndex> nextEqual;
    std::vector<TMemberIndex> heads;
    TChainStorage chain;
    TAbsorbedElements absorbed;
    std::vector<std::uint8_t> flags; // TMemberFlag bits
    TSurvivorIndex survivors;
    std::vector<TMemberIndex> offers;
};

// gMergeParallelMembers in the given scratch; what it did goes into pass.
void gMergeWalk(ClassRec* cls, const TMergeWalk& walk, char letter, TParallelPass& pass,
                std::int32_t& layoutCount, std::int32_t& schematicCount, TMergeScratch& scratch)
{
    const std::vector<ElementRec*>& members = walk.members;
    assert(std::is_sorted(walk.hashes.begin(), walk.hashes.end()));
    std::vector<TMemberIndex>& nextEqual = scratch.nextEqual;
    gLinkEqualKeys(walk, nextEqual);
    if (gIsMergedNameRecordKept())
        gReserveMergedNames(members, nextEqual);
    TMemberChain chain(cls, members, scratch.chain);
    std::vector<TMemberIndex>& heads = scratch.heads;
    heads.clear();
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        if (nextEqual[i] >= 0)
            heads.push_back(static_cast<TMemberIndex>(i));
    }
    TAbsorbedElements& absorbed = scratch.absorbed;
    absorbed.Reserve(heads.size());
    std::vector<std::uint8_t>& flags = scratch.flags;
    flags.assign(members.size(), 0);
    for (const TMemberIndex head : heads)
        flags[static_cast<std::size_t>(nextEqual[static_cast<std::size_t>(head)])] |= kMemberFollows;
    TSetMerge set{letter,   pass,  layoutCount,       schematicCount,
                  absorbed, flags, scratch.survivors, scratch.offers};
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
void gMergeListedMembers(ClassRec* cls, const std::vector<ElementRec*>& listed, TParallelPass& pass,
                         char letter, std::int32_t& layoutCount, std::int32_t& schematicCount,
                         TMergeScratch& scratch)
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
    gMergeWalk(cls, walk, letter, pass, layoutCount, schematicCount, scratch);
}

} // namespace

bool gMergeParallelDevices(bool& changed, TReductionCounters& counters)
{
    TParallelPass pass;
    std::vector<ClassRec*> merged;
    for (ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        const char letter = gClassLetter(cls);
        if (gDeviceReduction(letter).parallel != kParallelNever &&
            gIsClassInMergeList(cls, gDeviceLetter(letter).mergeList))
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
            gMergeListedMembers(cls, members, pass, letter, counters.At(kSideLayout, counter),
                                counters.At(kSideSchematic, counter), scratch);
        });
    changed = changed || pass.isChanged;
    return pass.isRefusalWarned;
}

void gMergeParallelMembers(ClassRec* cls, const TMergeWalk& walk, char letter, bool& changed,
                           std::int32_t& layoutCount, std::int32_t& schematicCount)
{
    TMergeScratch scratch;
    TParallelPass pass;
    gMergeWalk(cls, walk, letter, pass, layoutCount, schematicCount, scratch);
    changed = changed || pass.isChanged;
}
