// Building the refinement session's index from the records: every member of both class lists
// gets its number, its place in its class's member list and its side; then every pin gives
// its element and node their neighbour; then the members of each class fall into their first
// groups. Building walks every member once and every pin once: each member's number and each
// class's slot are kept in its record, where the pins find their elements' numbers without a
// map from addresses (which would cost a scattered look-up per pin and tens of megabytes).
//
// A member list that strays into another class or runs into a loop, a terminal bound to no
// node or a pin that does not match its terminal leaves the session unbuilt: the record walk
// then does the work (and reports what is wrong).
#include "engine/SessionState.h"

#include "engine/KeySort.h"
#include "platform/Prefetch.h"
#include "util/HashMix.h"

#include <algorithm>

namespace
{

// How many classes or nodes ahead the building of the index asks for the records it will read.
constexpr std::size_t kBuildAhead = 16;
// How many pins of a node are asked for with it; the node's own walk asks for the rest.
constexpr std::int32_t kPinsAskedForAhead = 32;

} // namespace

bool TRefinementSession::TState::Build()
{
    if (gElementClasses == nullptr || gNodeClasses == nullptr)
        return false;
    std::vector<TListedClass> listed[2]; // each kind's classes in list order
    ReserveIndex(listed);
    // NOTE: the elements take their numbers (and their terminal counts are added up) in the
    // walk over the members that numbers them anyway: their records are scattered, and every
    // further walk over them would wait for each one again.
    std::int64_t terminals = 0;
    for (int kind : {kElementClasses, kNodeClasses})
    {
        if (!IndexMembers(kind, listed[kind], terminals))
            return false;
        std::vector<TListedClass>().swap(listed[kind]); // not needed further: give its room back now
    }
    // NOTE: neighbours are counted in 32 bits; a design of more terminals than that is left to
    // the record walk.
    if (terminals > static_cast<std::int64_t>(UINT32_MAX))
        return false;
    if (!IndexNeighbours(terminals))
        return false;
    BuildGroups(kElementClasses);
    BuildGroups(kNodeClasses);
    for (std::vector<std::int32_t>& built : builtSlots)
        std::vector<std::int32_t>().swap(built);
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(slots.size()); ++s)
        NoteOpen(s);
    return true;
}

// Lists each kind's classes and makes room for all their members.
void TRefinementSession::TState::ReserveIndex(std::vector<TListedClass> (&listed)[2])
{
    slots.reserve(static_cast<std::size_t>(gElementClasses->count) + gNodeClasses->count);
    for (int kind : {kElementClasses, kNodeClasses})
    {
        std::size_t count = 0;
        for (ClassRec* cls = gClassList(kind)->first; cls != nullptr; cls = cls->next)
        {
            count += static_cast<std::size_t>(std::max(cls->memberCount, 0));
            listed[kind].push_back({cls, cls->members});
        }
        TSessionMembers& t = members[kind];
        for (auto* column :
             {&t.prev, &t.next, &t.slot, &t.group, &t.groupPrev, &t.groupNext, &t.sidePrev, &t.sideNext})
            column->reserve(count);
        t.record.reserve(count);
        t.label.reserve(count);
        t.isSchematic.reserve(count);
        if (kind == kElementClasses)
            t.adjacencyStart.reserve(count + 1);
    }
}

// A slot for every class of the kind, in list order, and the members of each.
bool TRefinementSession::TState::IndexMembers(int kind, const std::vector<TListedClass>& classes,
                                              std::int64_t& terminals)
{
    TSessionMagics& steps = magic[kind];
    for (std::size_t c = 0; c < classes.size(); ++c)
    {
        // NOTE: the records of the classes a few places ahead are asked for now (the class
        // and its first member, both known from the list without reading the class, then
        // its second member); most classes are small, and their scattered records would
        // otherwise be waited for one after another.
        if (c + kBuildAhead < classes.size())
        {
            ZMC_PREFETCH(classes[c + kBuildAhead].cls);
            ZMC_PREFETCH(classes[c + kBuildAhead].first);
        }
        if (c + kBuildAhead / 2 < classes.size())
        {
            if (void* first = classes[c + kBuildAhead / 2].first)
                ZMC_PREFETCH(gNextMember(kind, first));
        }
        ClassRec* cls = classes[c].cls;
        const std::int32_t s = NewSlot(kind, cls);
        builtSlots[kind].push_back(s);
        TSessionClass& slot = slots[s];
        slot.isOnList = true;
        if (gIsClassEmptied(cls))
            emptied[kind].push_back(s); // left by a pass before: the next sweep frees it
        slot.placeKey = static_cast<std::int64_t>(++steps.tailNumbers);
        steps.Count(slot.placeKey, +1);
        if (!IndexClassMembers(kind, s, terminals))
            return false;
    }
    // The list predecessors.
    ClassRec* before = nullptr;
    for (std::int32_t s : builtSlots[kind])
    {
        slots[s].listPrev = before;
        before = slots[s].cls;
    }
    return true;
}

// The members of the slot's class in record-list order, with their places, sides and (for
// elements) numbers and first neighbour entries.
bool TRefinementSession::TState::IndexClassMembers(int kind, std::int32_t s, std::int64_t& terminals)
{
    TSessionMembers& t = members[kind];
    TSessionClass& slot = slots[s];
    ClassRec* cls = slot.cls;
    std::int64_t label = 0;
    std::int32_t previous = kNoIndex;
    std::int32_t counted = 0;
    for (void* record = cls->members; record != nullptr; record = gNextMember(kind, record))
    {
        const ClassRec* owner = kind == kElementClasses ? static_cast<ElementRec*>(record)->cls
                                                        : static_cast<NodeRec*>(record)->cls;
        // NOTE: a member of another class, or a list that runs into a loop, leaves the
        // session to the record walk.
        if (owner != cls || counted >= cls->memberCount)
            return false;
        const std::int32_t m = t.Count();
        t.record.push_back(record);
        t.prev.push_back(previous);
        t.next.push_back(kNoIndex);
        if (previous != kNoIndex)
            t.next[previous] = m;
        t.label.push_back(label++);
        t.slot.push_back(s);
        t.group.push_back(kNoIndex);
        t.groupPrev.push_back(kNoIndex);
        t.groupNext.push_back(kNoIndex);
        const bool isSchematic = gIsSchematicMember(kind, record);
        t.isSchematic.push_back(isSchematic ? 1 : 0);
        if (kind == kElementClasses)
        {
            auto* e = static_cast<ElementRec*>(record);
            e->indexNumber = m;
            t.adjacencyStart.push_back(static_cast<std::uint32_t>(terminals));
            terminals += e->terminalCount;
        }
        else
            static_cast<NodeRec*>(record)->indexNumber = m;
        const int side = isSchematic ? 1 : 0;
        t.sidePrev.push_back(slot.sideTail[side]);
        t.sideNext.push_back(kNoIndex);
        if (slot.sideTail[side] != kNoIndex)
            t.sideNext[slot.sideTail[side]] = m;
        else
            slot.sideHead[side] = m;
        slot.sideTail[side] = m;
        if (previous == kNoIndex)
            slot.head = m;
        slot.tail = m;
        previous = m;
        ++counted;
    }
    return counted == cls->memberCount;
}

// Neighbours: an element's nodes in terminal order, a node's elements in pin order. Both are
// filled from the pins; every terminal must then have found its node, and the node must be
// the one it is bound to.
bool TRefinementSession::TState::IndexNeighbours(std::int64_t terminals)
{
    TSessionMembers& elements = members[kElementClasses];
    TSessionMembers& nodes = members[kNodeClasses];
    elements.adjacencyStart.push_back(static_cast<std::uint32_t>(terminals));
    elements.neighbour.assign(static_cast<std::size_t>(terminals), kNoIndex);
    elements.code.assign(static_cast<std::size_t>(terminals), 0);
    nodes.adjacencyStart.reserve(nodes.record.size() + 1);
    nodes.neighbour.reserve(static_cast<std::size_t>(terminals));
    nodes.code.reserve(static_cast<std::size_t>(terminals));
    for (std::int32_t n = 0; n < nodes.Count(); ++n)
    {
        // The node further ahead, the pins of one a few places ahead, and the elements of the
        // pins a little nearer.
        const std::size_t here = static_cast<std::size_t>(n);
        if (here + 2 * kBuildAhead < nodes.record.size())
            ZMC_PREFETCH(nodes.record[here + 2 * kBuildAhead]);
        if (here + kBuildAhead < nodes.record.size())
            ZMC_PREFETCH(static_cast<NodeRec*>(nodes.record[here + kBuildAhead])->pins);
        if (here + kBuildAhead / 2 < nodes.record.size())
        {
            const auto* ahead = static_cast<NodeRec*>(nodes.record[here + kBuildAhead / 2]);
            const std::int32_t aheadEntries = std::min(ahead->pinCount + ahead->pinHoles, kPinsAskedForAhead);
            for (std::int32_t i = 0; i < aheadEntries; ++i)
                ZMC_PREFETCH(ahead->pins[i].element);
        }
        nodes.adjacencyStart.push_back(static_cast<std::uint32_t>(nodes.neighbour.size()));
        if (!IndexPinsOfNode(n))
            return false;
    }
    nodes.adjacencyStart.push_back(static_cast<std::uint32_t>(nodes.neighbour.size()));
    // NOTE: a terminal bound to no node (the record walk reports it), or bound to a node
    // whose pins do not name it, leaves the session to the record walk.
    return std::find(elements.neighbour.begin(), elements.neighbour.end(), kNoIndex) ==
           elements.neighbour.end();
}

// The node's pins as its neighbours and as its elements' neighbours; the pins reach their
// elements' numbers through the numbers kept in the element records.
bool TRefinementSession::TState::IndexPinsOfNode(std::int32_t n)
{
    TSessionMembers& elements = members[kElementClasses];
    TSessionMembers& nodes = members[kNodeClasses];
    const std::int32_t elementCount = elements.Count();
    auto* node = static_cast<NodeRec*>(nodes.record[n]);
    const std::int32_t entries = node->pinCount + node->pinHoles;
    for (std::int32_t i = 0; i < entries; ++i)
    {
        // NOTE: past the pins asked for with the node, the elements of the pins a little
        // ahead are asked for here: a rail node's pins lead all over the design.
        if (i + kPinsAskedForAhead / 2 < entries)
            ZMC_PREFETCH(node->pins[i + kPinsAskedForAhead / 2].element);
        const PinRec& pin = node->pins[i];
        const ElementRec* e = pin.element;
        if (e == nullptr)
            continue;
        const std::int32_t x = e->indexNumber;
        if (x < 0 || x >= elementCount || elements.record[x] != e || pin.terminal < 0 ||
            static_cast<std::uint32_t>(pin.terminal) >= e->terminalCount ||
            e->terminals[pin.terminal].node != node)
            return false;
        const std::int32_t number = codes.NumberOf(e->terminals[pin.terminal].code);
        if (number < 0)
            return false; // more codes than the index numbers
        const auto code = static_cast<std::uint16_t>(number);
        const std::size_t entry = static_cast<std::size_t>(elements.adjacencyStart[x] + pin.terminal);
        if (elements.neighbour[entry] != kNoIndex)
            return false; // two pins for one terminal
        elements.neighbour[entry] = n;
        elements.code[entry] = code;
        nodes.neighbour.push_back(x);
        nodes.code.push_back(code);
    }
    return true;
}

// The neighbourhoods of the members of one class while its first groups are made; kept from
// class to class of one kind.
struct TGroupKeys
{
    std::vector<std::uint64_t> keys;   // the neighbourhood of each member, sorted
    std::vector<std::size_t> keyStart; // where each member's neighbourhood begins in keys
    std::vector<std::pair<std::uint64_t, std::int32_t>> order; // (hash, index in the class)
    std::vector<std::int32_t> classMembers;
    std::vector<std::uint64_t> sortRoom; // working room of gSortKeys

    auto Begin(std::int32_t a) const { return keys.begin() + static_cast<std::ptrdiff_t>(keyStart[a]); }
    auto End(std::int32_t a) const { return keys.begin() + static_cast<std::ptrdiff_t>(keyStart[a + 1]); }
    bool Same(std::int32_t a, std::int32_t b) const { return std::equal(Begin(a), End(a), Begin(b), End(b)); }
    bool Less(std::int32_t a, std::int32_t b) const
    {
        return std::lexicographical_compare(Begin(a), End(a), Begin(b), End(b));
    }
};

// The first groups: within each class, the members with the same neighbour classes and codes.
void TRefinementSession::TState::BuildGroups(int kind)
{
    TGroupKeys scratch;
    for (std::int32_t s : builtSlots[kind])
    {
        if (slots[s].head == kNoIndex)
            continue;
        if (slots[s].head == slots[s].tail)
            JoinGroup(kind, slots[s].head, NewGroup(kind, s)); // one member: one group
        else
            BuildGroupsOfClass(kind, s, scratch);
    }
}

void TRefinementSession::TState::BuildGroupsOfClass(int kind, std::int32_t s, TGroupKeys& scratch)
{
    const TSessionMembers& t = members[kind];
    const TSessionMembers& other = members[1 - kind];
    std::vector<std::uint64_t>& keys = scratch.keys;
    std::vector<std::pair<std::uint64_t, std::int32_t>>& order = scratch.order;
    keys.clear();
    scratch.keyStart.clear();
    order.clear();
    scratch.classMembers.clear();
    for (std::int32_t m = slots[s].head; m != kNoIndex; m = t.next[m])
    {
        const std::size_t begin = keys.size();
        scratch.keyStart.push_back(begin);
        for (std::int64_t a = t.adjacencyStart[m]; a < t.adjacencyStart[m + 1]; ++a)
            keys.push_back((static_cast<std::uint64_t>(static_cast<std::uint32_t>(CodeAt(t, a))) << 32) |
                           static_cast<std::uint32_t>(other.slot[t.neighbour[a]]));
        gSortKeys(keys.data() + begin, keys.data() + keys.size(), scratch.sortRoom);
        std::uint64_t hash = gHashCombine(kHashSeed, keys.size() - begin);
        for (std::size_t i = begin; i < keys.size(); ++i)
            hash = gHashCombine(hash, keys[i]);
        order.push_back({hash, static_cast<std::int32_t>(scratch.classMembers.size())});
        scratch.classMembers.push_back(m);
    }
    scratch.keyStart.push_back(keys.size());
    std::sort(order.begin(), order.end(),
              [&scratch](const auto& a, const auto& b)
              { return a.first != b.first ? a.first < b.first : scratch.Less(a.second, b.second); });
    std::int32_t g = kNoIndex;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        if (i == 0 || order[i].first != order[i - 1].first ||
            !scratch.Same(order[i].second, order[i - 1].second))
            g = NewGroup(kind, s);
        JoinGroup(kind, scratch.classMembers[static_cast<std::size_t>(order[i].second)], g);
    }
}
