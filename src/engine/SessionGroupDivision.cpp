// The division of groups after a split: when a class splits, the members of every new class
// but the largest tell their neighbours how many of their pins now lead into which new class;
// the neighbours' groups are divided by those counts (the largest class took over the old
// record, so pins into it are unchanged). Each member is told about at most once per halving
// of its class, which keeps the whole at O(pins × log members).
#include "engine/SessionState.h"

#include "util/HashMix.h"

#include <algorithm>

void TRefinementSession::TState::DivideNeighbourGroups(int kind, const std::vector<std::int32_t>& partSlots)
{
    const int other = 1 - kind;
    TellNeighbours(kind, partSlots);
    if (toldMembers.empty())
        return;
    TallyWhatWasTold(other);
    DivideToldGroups(other);
}

// Every connection of the parts' members becomes a touch of the neighbour it leads to; the
// touches of one neighbour are chained from lastTouch, the neighbours listed in toldMembers.
void TRefinementSession::TState::TellNeighbours(int kind, const std::vector<std::int32_t>& partSlots)
{
    const int other = 1 - kind;
    const TSessionMembers& t = members[kind];
    const TSessionMembers& o = members[other];
    // The members told last time are told nothing yet: only they need clearing.
    for (std::int32_t x : toldMembers)
        lastTouch[toldKind][x] = kNoIndex;
    toldMembers.clear();
    toldKind = other;
    std::vector<std::int32_t>& latest = lastTouch[other];
    if (latest.size() < static_cast<std::size_t>(o.Count()))
        latest.resize(static_cast<std::size_t>(o.Count()), kNoIndex);
    touches.clear();
    for (std::size_t part = 0; part < partSlots.size(); ++part)
    {
        for (std::int32_t y = slots[partSlots[part]].head; y != kNoIndex; y = t.next[y])
        {
            for (std::int64_t a = t.adjacencyStart[y]; a < t.adjacencyStart[y + 1]; ++a)
            {
                const std::int32_t x = t.neighbour[a];
                if (latest[x] == kNoIndex)
                    toldMembers.push_back(x);
                touches.push_back(TTouch{CodeAt(t, a), static_cast<std::int32_t>(part), latest[x]});
                latest[x] = static_cast<std::int32_t>(touches.size() - 1);
            }
        }
    }
}

// What each told member was told: its (code, part) counts, sorted, in tally, with a hash of
// them.
void TRefinementSession::TState::TallyWhatWasTold(int other)
{
    const TSessionMembers& o = members[other];
    const std::vector<std::int32_t>& latest = lastTouch[other];
    tally.clear();
    told.clear();
    for (std::int32_t x : toldMembers)
    {
        pairs.clear();
        for (std::int32_t i = latest[x]; i != kNoIndex; i = touches[static_cast<std::size_t>(i)].next)
            pairs.push_back(
                {touches[static_cast<std::size_t>(i)].code, touches[static_cast<std::size_t>(i)].part});
        std::sort(pairs.begin(), pairs.end());
        const std::size_t begin = tally.size();
        std::uint64_t hash = kHashSeed;
        for (std::size_t i = 0; i < pairs.size();)
        {
            std::size_t j = i;
            while (j < pairs.size() && pairs[j] == pairs[i])
                ++j;
            tally.push_back(TTally{pairs[i].first, pairs[i].second, static_cast<std::int32_t>(j - i)});
            const std::uint64_t entry =
                (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pairs[i].first)) << 32) ^
                (static_cast<std::uint64_t>(pairs[i].second) << 8) ^ (j - i);
            hash = gHashCombine(hash, entry);
            i = j;
        }
        told.push_back(TTold{x, o.group[x], hash, begin, tally.size()});
    }
}

bool TRefinementSession::TState::HaveSameCounts(const TTold& a, const TTold& b) const
{
    return a.hash == b.hash && std::equal(tally.begin() + static_cast<std::ptrdiff_t>(a.begin),
                                          tally.begin() + static_cast<std::ptrdiff_t>(a.end),
                                          tally.begin() + static_cast<std::ptrdiff_t>(b.begin),
                                          tally.begin() + static_cast<std::ptrdiff_t>(b.end));
}

// Within each group, the told members with the same counts become a group of their own.
void TRefinementSession::TState::DivideToldGroups(int other)
{
    // NOTE: sorted by the hash of the counts; members with equal counts are neighbours, and
    // should two different counts share a hash, each run only becomes a group of its own:
    // a group need not hold every member with its neighbourhood, only members that share it.
    std::sort(told.begin(), told.end(),
              [](const TTold& a, const TTold& b)
              { return a.group != b.group ? a.group < b.group : a.hash < b.hash; });
    for (std::size_t i = 0; i < told.size();)
    {
        const std::int32_t g = told[i].group;
        std::size_t end = i;
        std::size_t runs = 0;
        while (end < told.size() && told[end].group == g)
        {
            if (end == i || !HaveSameCounts(told[end - 1], told[end]))
                ++runs;
            ++end;
        }
        const bool allTold = static_cast<std::int32_t>(end - i) == groups[other][g].size;
        if (!(allTold && runs == 1))
        {
            // With every member told, the first run keeps the group; otherwise the
            // members that were told nothing keep it.
            std::int32_t target = kNoIndex;
            for (std::size_t j = i; j < end; ++j)
            {
                const bool runStart = j == i || !HaveSameCounts(told[j - 1], told[j]);
                if (runStart)
                    target = (allTold && j == i) ? kNoIndex : NewGroup(other, groups[other][g].slot);
                if (target != kNoIndex)
                {
                    LeaveGroup(other, told[j].member);
                    JoinGroup(other, told[j].member, target);
                }
            }
        }
        i = end;
    }
}
