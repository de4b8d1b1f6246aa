// The refinement session's index of members and groups: member numbers, class slots, the
// member lists of the classes with their sides, and the groups within each class.
//
// A member's place in its class's record list is kept as its previous and next member and a
// label that grows along the list, so that two members of a class compare in constant time.
// A class whose order is the record list backwards is marked reversed instead of relinked:
// the largest part of a split keeps the old record list and turns round that way.
//
// Members of a group have the same neighbours' classes with the same codes, so the same
// signature in every step; a split computes one signature per group and moves only the
// members outside its largest part (SessionSplit.cpp).
#include "engine/SessionState.h"

#include <algorithm>

// ---- members and slots ----

std::int32_t TRefinementSession::TState::NewSlot(int kind, ClassRec* cls)
{
    std::int32_t s;
    if (!freeSlots.empty())
    {
        s = freeSlots.back();
        freeSlots.pop_back();
        slots[s] = TSessionClass{};
    }
    else
    {
        s = static_cast<std::int32_t>(slots.size());
        slots.emplace_back();
    }
    slots[s].cls = cls;
    slots[s].kind = kind;
    slots[s].magicStep = magic[kind].step;
    cls->indexSlot = s;
    return s;
}

void TRefinementSession::TState::FreeSlot(std::int32_t s)
{
    slots[s] = TSessionClass{};
    freeSlots.push_back(s);
}

// ---- member lists ----

void TRefinementSession::TState::Unlink(std::int32_t s, std::int32_t m)
{
    TSessionClass& slot = slots[s];
    const int kind = slot.kind;
    TSessionMembers& t = members[kind];
    const std::int32_t before = t.prev[m];
    const std::int32_t after = t.next[m];
    if (before != kNoIndex)
    {
        t.next[before] = after;
        SetRecordNext(kind, before, after);
    }
    else
    {
        slot.head = after;
        SetClassHead(s);
    }
    if (after != kNoIndex)
        t.prev[after] = before;
    else
        slot.tail = before;
    t.prev[m] = kNoIndex;
    t.next[m] = kNoIndex;
    SetRecordNext(kind, m, kNoIndex);
    const int side = t.isSchematic[m];
    if (t.sidePrev[m] != kNoIndex)
        t.sideNext[t.sidePrev[m]] = t.sideNext[m];
    else
        slot.sideHead[side] = t.sideNext[m];
    if (t.sideNext[m] != kNoIndex)
        t.sidePrev[t.sideNext[m]] = t.sidePrev[m];
    else
        slot.sideTail[side] = t.sidePrev[m];
    t.sidePrev[m] = kNoIndex;
    t.sideNext[m] = kNoIndex;
    --slot.cls->memberCount;
    if (!t.isSchematic[m])
        --slot.cls->layoutCount;
}

void TRefinementSession::TState::Adopt(std::int32_t s, std::int32_t m)
{
    TSessionClass& slot = slots[s];
    TSessionMembers& t = members[slot.kind];
    t.slot[m] = s;
    SetRecordClass(slot.kind, m, slot.cls);
    ++slot.cls->memberCount;
    if (!t.isSchematic[m])
        ++slot.cls->layoutCount;
}

void TRefinementSession::TState::PushRecordFront(std::int32_t s, std::int32_t m)
{
    TSessionClass& slot = slots[s];
    TSessionMembers& t = members[slot.kind];
    const std::int32_t first = slot.head;
    t.prev[m] = kNoIndex;
    t.next[m] = first;
    t.label[m] = first == kNoIndex ? 0 : t.label[first] - 1;
    if (first != kNoIndex)
        t.prev[first] = m;
    else
        slot.tail = m;
    slot.head = m;
    SetRecordNext(slot.kind, m, first);
    SetClassHead(s);
    const int side = t.isSchematic[m];
    t.sidePrev[m] = kNoIndex;
    t.sideNext[m] = slot.sideHead[side];
    if (slot.sideHead[side] != kNoIndex)
        t.sidePrev[slot.sideHead[side]] = m;
    else
        slot.sideTail[side] = m;
    slot.sideHead[side] = m;
    Adopt(s, m);
}

void TRefinementSession::TState::PushRecordBack(std::int32_t s, std::int32_t m)
{
    TSessionClass& slot = slots[s];
    TSessionMembers& t = members[slot.kind];
    const std::int32_t last = slot.tail;
    t.next[m] = kNoIndex;
    t.prev[m] = last;
    t.label[m] = last == kNoIndex ? 0 : t.label[last] + 1;
    SetRecordNext(slot.kind, m, kNoIndex);
    if (last != kNoIndex)
    {
        t.next[last] = m;
        SetRecordNext(slot.kind, last, m);
    }
    else
    {
        slot.head = m;
        SetClassHead(s);
    }
    slot.tail = m;
    const int side = t.isSchematic[m];
    t.sideNext[m] = kNoIndex;
    t.sidePrev[m] = slot.sideTail[side];
    if (slot.sideTail[side] != kNoIndex)
        t.sideNext[slot.sideTail[side]] = m;
    else
        slot.sideHead[side] = m;
    slot.sideTail[side] = m;
    Adopt(s, m);
}

void TRefinementSession::TState::PushFront(std::int32_t s, std::int32_t m)
{
    if (slots[s].isReversed)
        PushRecordBack(s, m);
    else
        PushRecordFront(s, m);
}

void TRefinementSession::TState::Straighten(std::int32_t s)
{
    TSessionClass& slot = slots[s];
    if (!slot.isReversed)
        return;
    TSessionMembers& t = members[slot.kind];
    for (std::int32_t m = slot.head; m != kNoIndex;)
    {
        const std::int32_t following = t.next[m];
        std::swap(t.prev[m], t.next[m]);
        std::swap(t.sidePrev[m], t.sideNext[m]);
        t.label[m] = -t.label[m];
        SetRecordNext(slot.kind, m, t.next[m]);
        m = following;
    }
    std::swap(slot.head, slot.tail);
    std::swap(slot.sideHead[0], slot.sideTail[0]);
    std::swap(slot.sideHead[1], slot.sideTail[1]);
    SetClassHead(s);
    slot.isReversed = false;
}

void TRefinementSession::TState::StraightenIfSmall(std::int32_t s)
{
    if (slots[s].cls->memberCount <= kSmallClassLimit)
        Straighten(s);
}

// ---- groups ----

std::int32_t TRefinementSession::TState::NewGroup(int kind, std::int32_t s)
{
    const std::int32_t g = static_cast<std::int32_t>(groups[kind].size());
    groups[kind].push_back(TSessionGroup{});
    AttachGroup(kind, g, s);
    return g;
}

void TRefinementSession::TState::AttachGroup(int kind, std::int32_t g, std::int32_t s)
{
    TSessionGroup& group = groups[kind][g];
    group.slot = s;
    group.classPrev = kNoIndex;
    group.classNext = slots[s].firstGroup;
    if (group.classNext != kNoIndex)
        groups[kind][group.classNext].classPrev = g;
    slots[s].firstGroup = g;
}

void TRefinementSession::TState::DetachGroup(int kind, std::int32_t g)
{
    TSessionGroup& group = groups[kind][g];
    if (group.classPrev != kNoIndex)
        groups[kind][group.classPrev].classNext = group.classNext;
    else
        slots[group.slot].firstGroup = group.classNext;
    if (group.classNext != kNoIndex)
        groups[kind][group.classNext].classPrev = group.classPrev;
    group.slot = kNoIndex;
    group.classPrev = kNoIndex;
    group.classNext = kNoIndex;
}

void TRefinementSession::TState::LeaveGroup(int kind, std::int32_t m)
{
    TSessionMembers& t = members[kind];
    TSessionGroup& group = groups[kind][t.group[m]];
    if (t.groupPrev[m] != kNoIndex)
        t.groupNext[t.groupPrev[m]] = t.groupNext[m];
    else
        group.head = t.groupNext[m];
    if (t.groupNext[m] != kNoIndex)
        t.groupPrev[t.groupNext[m]] = t.groupPrev[m];
    const std::int32_t g = t.group[m];
    if (--group.size == 0)
        DetachGroup(kind, g);
    t.group[m] = kNoIndex;
    t.groupPrev[m] = kNoIndex;
    t.groupNext[m] = kNoIndex;
}

const std::vector<std::int32_t>& TRefinementSession::TState::LiveGroups(std::int32_t s)
{
    liveGroups.clear();
    const auto& all = groups[slots[s].kind];
    for (std::int32_t g = slots[s].firstGroup; g != kNoIndex; g = all[g].classNext)
        liveGroups.push_back(g);
    return liveGroups;
}

void TRefinementSession::TState::FirstMembersOfGroups(std::int32_t s)
{
    firstOfGroups.clear();
    const int kind = slots[s].kind;
    const std::vector<std::int32_t>& live = LiveGroups(s);
    if (live.empty())
        return;
    if (live.size() == 1)
    {
        firstOfGroups.push_back({live[0], LogicalFirst(s)});
        return;
    }
    const TSessionMembers& t = members[kind];
    std::int32_t largest = live[0];
    for (std::int32_t g : live)
    {
        if (groups[kind][g].size > groups[kind][largest].size)
            largest = g;
    }
    for (std::int32_t g : live)
    {
        if (g == largest)
            continue;
        std::int32_t first = groups[kind][g].head;
        for (std::int32_t m = first; m != kNoIndex; m = t.groupNext[m])
        {
            if (LogicalBefore(s, m, first))
                first = m;
        }
        firstOfGroups.push_back({g, first});
    }
    // The largest group's first member: walk the class from its first member; only
    // members of the other groups are passed on the way.
    std::int32_t m = LogicalFirst(s);
    while (m != kNoIndex && t.group[m] != largest)
        m = LogicalNext(s, m);
    firstOfGroups.push_back({largest, m});
    std::sort(firstOfGroups.begin(), firstOfGroups.end(),
              [this, s](const auto& a, const auto& b) { return LogicalBefore(s, a.second, b.second); });
}
