// The refinement session's answers to refinement and trial matching: opening and closing,
// magics, queueing, the sweep, member walks, forced pairs and parallel twins. Its state and
// the files that keep it are listed in engine/SessionState.h.
#include "engine/SessionState.h"

#include "engine/Connectivity.h"
#include "engine/Refinement.h"

#include <algorithm>

TRefinementSession::TRefinementSession() : m_state(std::make_unique<TState>()) {}

TRefinementSession::~TRefinementSession() = default;

std::unique_ptr<TRefinementSession> TRefinementSession::Open()
{
    std::unique_ptr<TRefinementSession> session(new TRefinementSession());
    if (!session->m_state->Build())
        return nullptr;
    return session;
}

void TRefinementSession::Close()
{
    m_state->Settle();
}

std::int32_t TRefinementSession::ClassMagic(ClassRec* cls, int kind)
{
    const std::int32_t s = m_state->FindSlot(cls);
    return s < 0 ? cls->magic : m_state->MagicOf(s);
}

void TRefinementSession::QueueNeighbours(int kind, ClassRec* cls)
{
    TState& st = *m_state;
    const std::int32_t s = st.SlotOf(cls);
    const TSessionMembers& t = st.members[kind];
    const TSessionMembers& other = st.members[1 - kind];
    // NOTE: every member of a group reaches the same neighbour classes, so when the first
    // member the group index holds finds none that can be queued (each is HOT or BAD), no
    // member of the group can. When that holds for every group, the walk for the groups'
    // first members in class order, which costs the class's size, is spared: a large class
    // given up at every step of a run with a few faults would otherwise pay it each time.
    bool isAnyQueueable = false;
    for (std::int32_t g : st.LiveGroups(s))
    {
        const std::int32_t m = st.groups[kind][g].head;
        for (std::int64_t a = t.adjacencyStart[m]; a < t.adjacencyStart[m + 1] && !isAnyQueueable; ++a)
            isAnyQueueable = (st.slots[other.slot[t.neighbour[a]]].cls->flags & (HOT | BAD)) == 0;
        if (isAnyQueueable)
            break;
    }
    if (!isAnyQueueable)
        return;
    st.FirstMembersOfGroups(s);
    // NOTE: after the first member of a group has queued its neighbour classes they are all
    // HOT or BAD, and every later member of the group reaches the same classes: only the
    // first member of each group queues anything, in the order the members come.
    for (const auto& [group, m] : st.firstOfGroups)
    {
        for (std::int64_t a = t.adjacencyStart[m]; a < t.adjacencyStart[m + 1]; ++a)
            gQueueClass(1 - kind, st.slots[other.slot[t.neighbour[a]]].cls);
    }
}

void TRefinementSession::NoteEmptied(int kind, ClassRec* cls)
{
    const std::int32_t s = m_state->FindSlot(cls);
    if (s >= 0)
        m_state->emptied[kind].push_back(s);
}

void TRefinementSession::Sweep(int kind)
{
    TState& st = *m_state;
    // The sweep clears HOT on every class it keeps; only classes on the kind's work list can
    // be HOT. An entry naming a class that is about to be freed is dropped with it.
    for (WorkListRec** link = &gWorkList(kind); *link != nullptr;)
    {
        WorkListRec* entry = *link;
        if (gIsClassEmptied(entry->cls))
        {
            *link = entry->next;
            gReleaseWorkEntry(entry);
            continue;
        }
        gSetClassHot(entry->cls, false);
        link = &entry->next;
    }
    std::vector<std::int32_t> emptied;
    emptied.swap(st.emptied[kind]);
    for (std::int32_t s : emptied)
    {
        TSessionClass& slot = st.slots[s];
        if (slot.cls == nullptr || !gIsClassEmptied(slot.cls))
            continue;
        assert(slot.cls->memberCount == 0);
        if (slot.isOnList)
            st.ListUnlink(s);
        ClassRec* cls = slot.cls;
        st.FreeSlot(s);
        gFreeClass(cls, kind);
    }
}

void* TRefinementSession::FirstMember(ClassRec* cls)
{
    const std::int32_t s = m_state->SlotOf(cls);
    const std::int32_t m = m_state->LogicalFirst(s);
    return m == kNoIndex ? nullptr : m_state->members[m_state->slots[s].kind].record[m];
}

void* TRefinementSession::SecondMember(ClassRec* cls)
{
    const std::int32_t s = m_state->SlotOf(cls);
    const std::int32_t first = m_state->LogicalFirst(s);
    const std::int32_t m = first == kNoIndex ? kNoIndex : m_state->LogicalNext(s, first);
    return m == kNoIndex ? nullptr : m_state->members[m_state->slots[s].kind].record[m];
}

void TRefinementSession::ForEachMember(ClassRec* cls, const std::function<bool(void*)>& visit)
{
    const std::int32_t s = m_state->SlotOf(cls);
    const TSessionMembers& t = m_state->members[m_state->slots[s].kind];
    for (std::int32_t m = m_state->LogicalFirst(s); m != kNoIndex; m = m_state->LogicalNext(s, m))
    {
        if (!visit(t.record[m]))
            return;
    }
}

void TRefinementSession::ForEachMemberOfSide(ClassRec* cls, bool isSchematic,
                                             const std::function<bool(void*)>& visit)
{
    const std::int32_t s = m_state->SlotOf(cls);
    const TSessionClass& slot = m_state->slots[s];
    const TSessionMembers& t = m_state->members[slot.kind];
    const int side = isSchematic ? 1 : 0;
    if (slot.isReversed)
    {
        for (std::int32_t m = slot.sideTail[side]; m != kNoIndex; m = t.sidePrev[m])
        {
            if (!visit(t.record[m]))
                return;
        }
    }
    else
    {
        for (std::int32_t m = slot.sideHead[side]; m != kNoIndex; m = t.sideNext[m])
        {
            if (!visit(t.record[m]))
                return;
        }
    }
}

void TRefinementSession::MovePairToNewClass(int kind, ClassRec* old, ClassRec* pair, void* m1, void* m2)
{
    TState& st = *m_state;
    const std::int32_t from = st.SlotOf(old);
    const std::int32_t to = st.NewSlot(kind, pair);
    const std::int32_t first = st.NumberOf(kind, m1);
    const std::int32_t second = st.NumberOf(kind, m2);
    TSessionMembers& t = st.members[kind];
    const bool isOneGroup = t.group[first] == t.group[second];
    st.Unlink(from, first);
    st.LeaveGroup(kind, first);
    st.Unlink(from, second);
    st.LeaveGroup(kind, second);
    st.PushRecordFront(to, first);
    st.PushRecordFront(to, second);
    const std::int32_t g = st.NewGroup(kind, to);
    st.JoinGroup(kind, first, g);
    st.JoinGroup(kind, second, isOneGroup ? g : st.NewGroup(kind, to));
    st.StraightenIfSmall(from);
    // When the old class is left empty every connection into it now leads into the pair:
    // nothing tells apart the neighbours.
    if (old->memberCount > 0)
        st.DivideNeighbourGroups(kind, {to});
}

std::vector<ElementRec*> TRefinementSession::ParallelTwins(ElementRec* e)
{
    TState& st = *m_state;
    const std::int32_t m = st.NumberOf(kElementClasses, e);
    const TSessionMembers& elements = st.members[kElementClasses];
    const TSessionMembers& nodes = st.members[kNodeClasses];
    const std::int32_t s = elements.slot[m];
    std::vector<std::int32_t> found;
    auto consider = [&](std::int32_t x)
    {
        if (x != m && elements.slot[x] == s && elements.isSchematic[x] == elements.isSchematic[m] &&
            gSameConnectivity(e, static_cast<ElementRec*>(elements.record[x])))
            found.push_back(x);
    };
    if (elements.adjacencyStart[m] == elements.adjacencyStart[m + 1])
    {
        for (std::int32_t x = st.slots[s].head; x != kNoIndex; x = elements.next[x])
            consider(x);
    }
    else
    {
        // A parallel element is on every node of e: look among the pins of its smallest node.
        std::int32_t smallest = elements.neighbour[elements.adjacencyStart[m]];
        for (std::int64_t a = elements.adjacencyStart[m]; a < elements.adjacencyStart[m + 1]; ++a)
        {
            const std::int32_t n = elements.neighbour[a];
            if (nodes.adjacencyStart[n + 1] - nodes.adjacencyStart[n] <
                nodes.adjacencyStart[smallest + 1] - nodes.adjacencyStart[smallest])
                smallest = n;
        }
        for (std::int64_t a = nodes.adjacencyStart[smallest]; a < nodes.adjacencyStart[smallest + 1]; ++a)
            consider(nodes.neighbour[a]);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    std::sort(found.begin(), found.end(),
              [&st, s](std::int32_t a, std::int32_t b) { return st.LogicalBefore(s, a, b); });
    std::vector<ElementRec*> twins;
    for (std::int32_t x : found)
        twins.push_back(static_cast<ElementRec*>(elements.record[x]));
    return twins;
}
