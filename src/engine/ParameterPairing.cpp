// Parts and pairs of an element class's members by parameters. See ParameterPairing.h.
//
// Steps: members with identical lists become groups (a sort); the groups are compared (all
// with all, along the one value that varies, or with their nearest neighbours); parts are
// the groups joined by equality (union-find); a pairing is a maximum flow from the groups'
// layout members to the groups' schematic members, started from the pairs within each group,
// or along the one varying value the pairing that takes, for each member in value order, the
// earliest member of the other side still equal to it.
#include "engine/ParameterPairing.h"

#include "engine/Classification.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <numeric>

namespace
{

// ---- groups of identical lists ----

int gCompareRecords(const ParamRec* p, const ParamRec* q)
{
    for (; p != nullptr && q != nullptr; p = p->next, q = q->next)
    {
        if (p->name != q->name)
            return std::less<const char*>()(p->name, q->name) ? -1 : 1;
        const auto x = std::bit_cast<std::uint64_t>(p->value);
        const auto y = std::bit_cast<std::uint64_t>(q->value);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (p == nullptr && q == nullptr)
        return 0;
    return p == nullptr ? -1 : 1;
}

// A total order in which elements with identical parameter lists are neighbours.
int gCompareListsExactly(const ElementRec* a, const ElementRec* b)
{
    if ((a->params == nullptr) != (b->params == nullptr))
        return a->params == nullptr ? -1 : 1;
    const ParamListRec* x = gElementParamLists(a);
    const ParamListRec* y = gElementParamLists(b);
    if (x == y)
        return 0;
    if (x == nullptr || y == nullptr)
        return x == nullptr ? -1 : 1;
    const int geometric = gCompareRecords(x->geometric, y->geometric);
    return geometric != 0 ? geometric : gCompareRecords(x->values, y->values);
}

bool gEqualParameters(const ElementRec* a, const ElementRec* b)
{
    return gCompareElementParams(a, b) == 0;
}

// Members with identical lists, known to have equal parameters one with another.
struct TGroup
{
    std::size_t first = 0;              // its first member in member order (also its representative)
    std::vector<std::size_t> layout;    // its layout members, in member order
    std::vector<std::size_t> schematic; // its schematic members, in member order
};

class TGroups
{
public:
    explicit TGroups(const std::vector<ElementRec*>& members) : m_members(members)
    {
        std::vector<std::size_t> order(members.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b)
                         { return gCompareListsExactly(members[a], members[b]) < 0; });
        std::vector<std::vector<std::size_t>> runs;
        for (std::size_t i = 0; i < order.size();)
        {
            std::size_t end = i + 1;
            while (end < order.size() && gCompareListsExactly(members[order[i]], members[order[end]]) == 0)
                ++end;
            std::vector<std::size_t> run(order.begin() + static_cast<std::ptrdiff_t>(i),
                                         order.begin() + static_cast<std::ptrdiff_t>(end));
            if (IsEqualThroughout(run))
                runs.push_back(std::move(run));
            else
                for (std::size_t member : run)
                    runs.push_back({member});
            i = end;
        }
        // Groups in the order of their first members, so that every result follows member order.
        std::sort(runs.begin(), runs.end(),
                  [](const auto& a, const auto& b) { return a.front() < b.front(); });
        for (const std::vector<std::size_t>& run : runs)
        {
            TGroup group;
            group.first = run.front();
            for (std::size_t member : run)
                (gElementSide(members[member]) == kSideSchematic ? group.schematic : group.layout)
                    .push_back(member);
            m_groups.push_back(std::move(group));
        }
    }

    std::size_t Count() const { return m_groups.size(); }
    const TGroup& operator[](std::size_t g) const { return m_groups[g]; }
    bool AreEqual(std::size_t g, std::size_t h) const
    {
        return g == h || gEqualParameters(m_members[m_groups[g].first], m_members[m_groups[h].first]);
    }
    const ElementRec* Representative(std::size_t g) const { return m_members[m_groups[g].first]; }

private:
    // Identical lists compare alike, save that one list compares equal to itself by being the
    // same list: a pair of members with two lists decides for all.
    bool IsEqualThroughout(const std::vector<std::size_t>& run) const
    {
        const ElementRec* first = m_members[run.front()];
        for (std::size_t member : run)
            if (m_members[member]->params != first->params)
                return gEqualParameters(first, m_members[member]);
        return true;
    }

    const std::vector<ElementRec*>& m_members;
    std::vector<TGroup> m_groups;
};

// ---- the one varying value ----

// The parameters of a group's list in order (geometric, then values).
std::vector<const ParamRec*> gParameterSequence(const ElementRec* e)
{
    std::vector<const ParamRec*> sequence;
    const ParamListRec* lists = gElementParamLists(e);
    if (lists == nullptr)
        return sequence;
    for (const ParamRec* p = lists->geometric; p != nullptr; p = p->next)
        sequence.push_back(p);
    for (const ParamRec* p = lists->values; p != nullptr; p = p->next)
        sequence.push_back(p);
    return sequence;
}

// The groups in the order of the one parameter in which they differ, when their lists have the
// same names and differ in one value only (not one of the source and drain group, which is
// compared with source and drain exchanged too); empty otherwise.
std::vector<std::size_t> gOrderAlongOneValue(const TGroups& groups)
{
    if (groups.Count() < 2 || groups.Representative(0)->params == nullptr)
        return {};
    const std::vector<const ParamRec*> base = gParameterSequence(groups.Representative(0));
    std::vector<double> values(groups.Count());
    std::size_t varying = kNoPartner;
    for (std::size_t g = 0; g < groups.Count(); ++g)
    {
        const ElementRec* e = groups.Representative(g);
        if (e->params == nullptr || gElementParamLists(e) == nullptr)
            return {};
        const std::vector<const ParamRec*> sequence = gParameterSequence(e);
        if (sequence.size() != base.size())
            return {};
        for (std::size_t i = 0; i < base.size(); ++i)
        {
            if (sequence[i]->name != base[i]->name)
                return {};
            if (std::bit_cast<std::uint64_t>(sequence[i]->value) ==
                std::bit_cast<std::uint64_t>(base[i]->value))
                continue;
            if (varying != kNoPartner && varying != i)
                return {};
            varying = i;
        }
    }
    if (varying == kNoPartner || gIsSourceDrainParameter(base[varying]->name))
        return {};
    for (std::size_t g = 0; g < groups.Count(); ++g)
    {
        const double value = gParameterSequence(groups.Representative(g))[varying]->value;
        if (value != value)
            return {}; // NOTE: a NaN has no place in the order
        values[g] = value;
    }
    std::vector<std::size_t> order(groups.Count());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    return order;
}

// The groups in the order of their lists' names and values, for neighbours to be compared.
std::vector<std::size_t> gOrderByValues(const TGroups& groups)
{
    std::vector<std::vector<const ParamRec*>> sequences;
    for (std::size_t g = 0; g < groups.Count(); ++g)
        sequences.push_back(gParameterSequence(groups.Representative(g)));
    std::vector<std::size_t> order(groups.Count());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b)
                     {
                         const auto& x = sequences[a];
                         const auto& y = sequences[b];
                         for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
                         {
                             if (x[i]->name != y[i]->name)
                                 return std::less<const char*>()(x[i]->name, y[i]->name);
                             if (x[i]->value != y[i]->value)
                                 return x[i]->value < y[i]->value;
                         }
                         return x.size() < y.size();
                     });
    return order;
}

// ---- parts ----

class TUnion
{
public:
    explicit TUnion(std::size_t count) : m_parent(count)
    {
        std::iota(m_parent.begin(), m_parent.end(), std::size_t{0});
    }
    std::size_t Root(std::size_t x)
    {
        while (m_parent[x] != x)
            x = m_parent[x] = m_parent[m_parent[x]];
        return x;
    }
    void Join(std::size_t a, std::size_t b) { m_parent[Root(a)] = Root(b); }

private:
    std::vector<std::size_t> m_parent;
};

// Joins the groups whose parameters are equal, each group with those it is compared with.
void gJoinEqualGroups(const TGroups& groups, TUnion& joined)
{
    const std::size_t count = groups.Count();
    if (count <= kParameterGroupsComparedInFull)
    {
        for (std::size_t g = 0; g < count; ++g)
            for (std::size_t h = g + 1; h < count; ++h)
                if (joined.Root(g) != joined.Root(h) && groups.AreEqual(g, h))
                    joined.Join(g, h);
        return;
    }
    // NOTE: along one value, equality reaches from a value to the values beside it: a chain
    // of equal neighbours joins whatever is equal at all.
    std::vector<std::size_t> order = gOrderAlongOneValue(groups);
    const std::size_t reach = order.empty() ? kParameterGroupNeighbours : 1;
    if (order.empty())
        order = gOrderByValues(groups);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size() && j <= i + reach; ++j)
            if (joined.Root(order[i]) != joined.Root(order[j]) && groups.AreEqual(order[i], order[j]))
                joined.Join(order[i], order[j]);
}

// ---- pairings ----

// Pairs of members counted by group: layout members of one group with schematic members of
// another (or the same).
struct TGroupPairs
{
    std::size_t layoutGroup;
    std::size_t schematicGroup;
    std::size_t count;
};

// A maximum flow from the groups' layout members to their schematic members over equal
// groups (Dinic's method), started from the pairs within each group.
class TGroupFlow
{
public:
    TGroupFlow(const TGroups& groups, const std::vector<bool>& equal)
        : m_count(groups.Count()), m_first(2 * m_count + 2, kNone)
    {
        const std::size_t source = Source();
        const std::size_t sink = Sink();
        for (std::size_t g = 0; g < m_count; ++g)
        {
            const std::size_t inGroup = std::min(groups[g].layout.size(), groups[g].schematic.size());
            AddEdge(source, g, groups[g].layout.size(), inGroup);
            AddEdge(m_count + g, sink, groups[g].schematic.size(), inGroup);
        }
        for (std::size_t g = 0; g < m_count; ++g)
        {
            if (groups[g].layout.empty())
                continue;
            for (std::size_t h = 0; h < m_count; ++h)
            {
                if (groups[h].schematic.empty() || !equal[g * m_count + h])
                    continue;
                const std::size_t inGroup =
                    g == h ? std::min(groups[g].layout.size(), groups[g].schematic.size()) : 0;
                m_pairEdges.push_back(AddEdge(g, m_count + h, kUnbounded, inGroup));
            }
        }
        while (Levels())
        {
            std::vector<std::size_t> next(m_first);
            while (Push(source, kUnbounded, next) > 0)
            {
            }
        }
    }

    std::vector<TGroupPairs> Pairs() const
    {
        std::vector<TGroupPairs> pairs;
        for (std::size_t e : m_pairEdges)
            if (m_edges[e].flow > 0)
                pairs.push_back(TGroupPairs{m_edges[e ^ 1].to, m_edges[e].to - m_count, m_edges[e].flow});
        return pairs;
    }

private:
    static constexpr std::size_t kNone = kNoPartner;
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max() / 4;

    struct TEdge
    {
        std::size_t to;
        std::size_t next; // the next edge leaving the same node
        std::size_t capacity;
        std::size_t flow;
    };

    std::size_t Source() const { return 2 * m_count; }
    std::size_t Sink() const { return 2 * m_count + 1; }

    // An edge with its first flow, and its reverse (the edge ^ 1), whose spare capacity is
    // the edge's flow; returns the edge.
    std::size_t AddEdge(std::size_t from, std::size_t to, std::size_t capacity, std::size_t flow)
    {
        m_edges.push_back(TEdge{to, m_first[from], capacity, flow});
        m_first[from] = m_edges.size() - 1;
        m_edges.push_back(TEdge{from, m_first[to], 0, 0});
        m_first[to] = m_edges.size() - 1;
        return m_edges.size() - 2;
    }

    std::size_t Spare(std::size_t e) const
    {
        return (e & 1) == 0 ? m_edges[e].capacity - m_edges[e].flow : m_edges[e ^ 1].flow;
    }
    void Send(std::size_t e, std::size_t amount)
    {
        if ((e & 1) == 0)
            m_edges[e].flow += amount;
        else
            m_edges[e ^ 1].flow -= amount;
    }

    bool Levels()
    {
        m_level.assign(m_first.size(), kNone);
        std::deque<std::size_t> queue{Source()};
        m_level[Source()] = 0;
        while (!queue.empty())
        {
            const std::size_t node = queue.front();
            queue.pop_front();
            for (std::size_t e = m_first[node]; e != kNone; e = m_edges[e].next)
            {
                if (Spare(e) == 0 || m_level[m_edges[e].to] != kNone)
                    continue;
                m_level[m_edges[e].to] = m_level[node] + 1;
                queue.push_back(m_edges[e].to);
            }
        }
        return m_level[Sink()] != kNone;
    }

    // One path's push along the levels; an explicit stack, so no depth of recursion.
    std::size_t Push(std::size_t source, std::size_t limit, std::vector<std::size_t>& next)
    {
        std::vector<std::size_t> path; // edges from the source
        std::size_t node = source;
        while (true)
        {
            if (node == Sink())
            {
                std::size_t amount = limit;
                for (std::size_t e : path)
                    amount = std::min(amount, Spare(e));
                for (std::size_t e : path)
                    Send(e, amount);
                return amount;
            }
            std::size_t& e = next[node];
            while (e != kNone && (Spare(e) == 0 || m_level[m_edges[e].to] != m_level[node] + 1))
                e = m_edges[e].next;
            if (e != kNone)
            {
                path.push_back(e);
                node = m_edges[e].to;
                continue;
            }
            // A dead end: the node is left out of this phase and the path steps back.
            m_level[node] = kNone;
            if (path.empty())
                return 0;
            node = m_edges[path.back() ^ 1].to;
            path.pop_back();
            next[node] = m_edges[next[node]].next;
        }
    }

    std::size_t m_count;
    std::vector<TEdge> m_edges;
    std::vector<std::size_t> m_first;
    std::vector<std::size_t> m_level;
    std::vector<std::size_t> m_pairEdges;
};

// Along one varying value (or, for several, the order of the values with a look at the
// nearest waiting groups): each group's members, layout first, take the earliest waiting
// members of the other side whose parameters are equal to theirs. Along one value, waiting
// members no longer equal to the group reached are left behind, since later groups lie
// further away; with several values the newest waiting groups are looked at, identical
// lists having been paired first.
std::vector<TGroupPairs> gPairInOrder(const TGroups& groups, const std::vector<std::size_t>& order,
                                      bool isOneValue)
{
    struct TWaiting
    {
        std::size_t group;
        std::size_t count;
    };
    std::vector<TGroupPairs> pairs;
    auto pair = [&pairs](std::size_t group, std::size_t other, std::size_t n, bool isLayout) {
        pairs.push_back(isLayout ? TGroupPairs{group, other, n} : TGroupPairs{other, group, n});
    };
    // Pairs count members of the group with waiting members of the other side; returns those
    // left.
    auto take = [&](std::size_t group, std::size_t count, std::deque<TWaiting>& others, bool isLayout)
    {
        if (isOneValue)
        {
            while (!others.empty() && !groups.AreEqual(others.front().group, group))
                others.pop_front();
            while (count > 0 && !others.empty())
            {
                TWaiting& waiting = others.front();
                const std::size_t n = std::min(count, waiting.count);
                pair(group, waiting.group, n, isLayout);
                count -= n;
                waiting.count -= n;
                if (waiting.count == 0)
                    others.pop_front();
            }
            return count;
        }
        std::size_t looked = 0;
        for (std::size_t i = others.size(); i-- > 0 && count > 0 && looked < kParameterGroupNeighbours;
             ++looked)
        {
            TWaiting& waiting = others[i];
            if (!groups.AreEqual(waiting.group, group))
                continue;
            const std::size_t n = std::min(count, waiting.count);
            pair(group, waiting.group, n, isLayout);
            count -= n;
            waiting.count -= n;
            if (waiting.count == 0)
                others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return count;
    };
    std::deque<TWaiting> layoutWaiting;
    std::deque<TWaiting> schematicWaiting;
    for (std::size_t g : order)
    {
        std::size_t layout = groups[g].layout.size();
        std::size_t schematic = groups[g].schematic.size();
        if (!isOneValue)
        {
            const std::size_t same = std::min(layout, schematic);
            if (same > 0)
                pairs.push_back(TGroupPairs{g, g, same});
            layout -= same;
            schematic -= same;
        }
        layout = take(g, layout, schematicWaiting, true);
        if (layout > 0)
            layoutWaiting.push_back(TWaiting{g, layout});
        schematic = take(g, schematic, layoutWaiting, false);
        if (schematic > 0)
            schematicWaiting.push_back(TWaiting{g, schematic});
    }
    return pairs;
}

// Whether each two groups have equal parameters, as a matrix by group index (all against all).
std::vector<bool> gEqualityMatrix(const TGroups& groups)
{
    const std::size_t count = groups.Count();
    std::vector<bool> equal(count * count, false);
    for (std::size_t g = 0; g < count; ++g)
    {
        equal[g * count + g] = true;
        for (std::size_t h = g + 1; h < count; ++h)
            equal[g * count + h] = equal[h * count + g] = groups.AreEqual(g, h);
    }
    return equal;
}

// Whether every two groups have equal parameters, beyond the groups compared in full.
bool gAreAllEqualAlong(const TGroups& groups, const std::vector<std::size_t>& alongOneValue)
{
    // NOTE: along one value the two ends are the furthest apart.
    return !alongOneValue.empty() && groups.AreEqual(alongOneValue.front(), alongOneValue.back());
}

} // namespace

std::vector<std::vector<std::size_t>> gParameterParts(const std::vector<ElementRec*>& members)
{
    const TGroups groups(members);
    TUnion joined(groups.Count());
    gJoinEqualGroups(groups, joined);
    std::vector<std::size_t> groupOf(members.size());
    for (std::size_t g = 0; g < groups.Count(); ++g)
    {
        for (std::size_t member : groups[g].layout)
            groupOf[member] = g;
        for (std::size_t member : groups[g].schematic)
            groupOf[member] = g;
    }
    std::vector<std::vector<std::size_t>> parts;
    std::vector<std::size_t> partOfRoot(groups.Count(), kNoPartner);
    for (std::size_t member = 0; member < members.size(); ++member)
    {
        const std::size_t root = joined.Root(groupOf[member]);
        if (partOfRoot[root] == kNoPartner)
        {
            partOfRoot[root] = parts.size();
            parts.emplace_back();
        }
        parts[partOfRoot[root]].push_back(member);
    }
    return parts;
}

std::vector<std::size_t> gParameterPairing(const std::vector<ElementRec*>& members, bool& isComplete)
{
    const TGroups groups(members);
    std::vector<TGroupPairs> pairs;
    if (groups.Count() <= kParameterGroupsComparedInFull)
    {
        const std::vector<bool> equal = gEqualityMatrix(groups);
        isComplete = std::find(equal.begin(), equal.end(), false) == equal.end();
        if (!isComplete)
            pairs = TGroupFlow(groups, equal).Pairs();
    }
    else if (const std::vector<std::size_t> along = gOrderAlongOneValue(groups); !along.empty())
    {
        isComplete = gAreAllEqualAlong(groups, along);
        pairs = gPairInOrder(groups, along, true);
    }
    else
    {
        isComplete = false;
        pairs = gPairInOrder(groups, gOrderByValues(groups), false);
    }

    // Members are given out in member order within each group.
    std::vector<std::size_t> partners(members.size(), kNoPartner);
    std::vector<std::size_t> layoutUsed(groups.Count(), 0);
    std::vector<std::size_t> schematicUsed(groups.Count(), 0);
    std::sort(pairs.begin(), pairs.end(),
              [](const TGroupPairs& a, const TGroupPairs& b)
              {
                  return a.layoutGroup != b.layoutGroup ? a.layoutGroup < b.layoutGroup
                                                        : a.schematicGroup < b.schematicGroup;
              });
    for (const TGroupPairs& pair : pairs)
    {
        for (std::size_t i = 0; i < pair.count; ++i)
        {
            const std::size_t layout = groups[pair.layoutGroup].layout[layoutUsed[pair.layoutGroup]++];
            const std::size_t schematic =
                groups[pair.schematicGroup].schematic[schematicUsed[pair.schematicGroup]++];
            partners[layout] = schematic;
            partners[schematic] = layout;
        }
    }
    return partners;
}
