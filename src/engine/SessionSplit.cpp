// A class split in the refinement session: one signature per group, the groups of one
// signature making one new class (a part). The largest part takes over the old class record
// and keeps its member list, turned round by a flag; only the members of the other parts move.
// The new classes come out exactly as the record walk's split gives them: in the order of
// their first members, at the front of the list, classified in that order.
#include "engine/SessionState.h"

#include "context/EngineUi.h"
#include "engine/Classification.h"
#include "engine/Refinement.h"

#include <algorithm>

void TRefinementSession::SplitClass(ClassRec* cls, int kind, bool& changed)
{
    m_state->SplitClass(cls, kind, changed);
}

void TRefinementSession::TState::SplitClass(ClassRec* cls, int kind, bool& changed)
{
    const std::int32_t s = SlotOf(cls);
    if (gIsClassDone(cls) && IsStillMatched(s, kind))
        return;
    if (cls->memberCount == 0)
    {
        gMarkClassEmptied(kind, cls);
        return;
    }
    split.Clear();
    SortGroupsIntoParts(s, kind);
    CollectOthers(s, kind);
    PlaceParts(s, kind);
    MakePartClasses(cls, kind);
    MoveOthersToTheirParts(s, kind);
    RenewLargestPart(s, kind);
    RelinkParts(s, kind);
    ClassifyParts(kind, changed);
}

// A DONE class whose first two members are of one group or agree in signature stays as it is.
bool TRefinementSession::TState::IsStillMatched(std::int32_t s, int kind)
{
    const TSessionMembers& t = members[kind];
    const std::int32_t first = LogicalFirst(s);
    const std::int32_t second = first != kNoIndex ? LogicalNext(s, first) : kNoIndex;
    return first != kNoIndex && second != kNoIndex &&
           (t.group[first] == t.group[second] || Signature(kind, first) == Signature(kind, second));
}

// One signature per group; the groups of one signature make one part. The largest part is
// the first of the greatest size.
void TRefinementSession::TState::SortGroupsIntoParts(std::int32_t s, int kind)
{
    split.live = LiveGroups(s);
    std::vector<std::int32_t>& groupPart = this->groupPart[kind];
    if (groupPart.size() < groups[kind].size())
        groupPart.resize(groups[kind].size(), kNoIndex);
    for (std::int32_t g : split.live)
    {
        const std::int32_t signature = Signature(kind, groups[kind][g].head);
        const std::int32_t p = split.PartOf(signature);
        split.parts[static_cast<std::size_t>(p)].size += groups[kind][g].size;
        groupPart[g] = p;
    }
    std::vector<TPart>& parts = split.parts;
    for (std::size_t p = 1; p < parts.size(); ++p)
    {
        if (parts[p].size > parts[split.largest].size)
            split.largest = p;
    }
}

// The members outside the largest part, in the class's order.
void TRefinementSession::TState::CollectOthers(std::int32_t s, int kind)
{
    const TSessionMembers& t = members[kind];
    const std::vector<std::int32_t>& groupPart = this->groupPart[kind];
    for (std::int32_t g : split.live)
    {
        if (groupPart[g] == static_cast<std::int32_t>(split.largest))
            continue;
        for (std::int32_t m = groups[kind][g].head; m != kNoIndex; m = t.groupNext[m])
            split.others.push_back(m);
    }
    std::sort(split.others.begin(), split.others.end(),
              [this, s](std::int32_t a, std::int32_t b) { return LogicalBefore(s, a, b); });
}

// Each part's first member and its place in the class, and the parts in the order of their
// first members. The largest part's first member is found by walking the class from its first
// member past the others.
void TRefinementSession::TState::PlaceParts(std::int32_t s, int kind)
{
    const TSessionMembers& t = members[kind];
    const std::vector<std::int32_t>& groupPart = this->groupPart[kind];
    std::vector<TPart>& parts = split.parts;
    const std::vector<std::int32_t>& others = split.others;
    std::int64_t largestPlace = 0;
    std::int32_t largestFirst = LogicalFirst(s);
    while (largestFirst != kNoIndex &&
           groupPart[t.group[largestFirst]] != static_cast<std::int32_t>(split.largest))
    {
        largestFirst = LogicalNext(s, largestFirst);
        ++largestPlace;
    }
    parts[split.largest].first = largestFirst;
    parts[split.largest].place = largestPlace;
    for (std::size_t i = 0; i < others.size(); ++i)
    {
        TPart& part = parts[static_cast<std::size_t>(groupPart[t.group[others[i]]])];
        if (part.first == kNoIndex)
        {
            part.first = others[i];
            // Exact before the largest part's first member, where only others were passed.
            part.place = static_cast<std::int64_t>(i) < largestPlace ? static_cast<std::int64_t>(i)
                                                                     : static_cast<std::int64_t>(i) + 1;
        }
    }
    std::vector<std::int32_t>& order = split.order;
    for (std::size_t p = 0; p < parts.size(); ++p)
        order.push_back(static_cast<std::int32_t>(p));
    std::sort(order.begin(), order.end(),
              [&](std::int32_t a, std::int32_t b)
              {
                  return LogicalBefore(s, parts[static_cast<std::size_t>(a)].first,
                                       parts[static_cast<std::size_t>(b)].first);
              });
}

// A new class record for every part but the largest.
void TRefinementSession::TState::MakePartClasses(ClassRec* cls, int kind)
{
    std::vector<TPart>& parts = split.parts;
    for (std::size_t p = 0; p < parts.size(); ++p)
    {
        if (p == split.largest)
            continue;
        ClassRec* made = gNewClass(cls->name, parts[p].signature);
        made->flags = cls->flags & SERIES;
        parts[p].slot = NewSlot(kind, made);
    }
}

// The members of the other parts leave the old class's list for their part's, and their
// groups go with them.
void TRefinementSession::TState::MoveOthersToTheirParts(std::int32_t s, int kind)
{
    const TSessionMembers& t = members[kind];
    const std::vector<std::int32_t>& groupPart = this->groupPart[kind];
    const std::vector<TPart>& parts = split.parts;
    for (std::int32_t m : split.others)
    {
        const std::int32_t target = parts[static_cast<std::size_t>(groupPart[t.group[m]])].slot;
        Unlink(s, m);
        PushRecordFront(target, m); // members arrive in the old order: the list ends reversed
    }
    for (std::int32_t g : split.live)
    {
        const std::size_t p = static_cast<std::size_t>(groupPart[g]);
        if (p != split.largest)
        {
            DetachGroup(kind, g);
            AttachGroup(kind, g, parts[p].slot);
        }
    }
}

// The largest part keeps the old record: its order turns round, and it starts afresh as a new
// class of its signature.
void TRefinementSession::TState::RenewLargestPart(std::int32_t s, int kind)
{
    TSessionClass& slot = slots[s];
    TPart& largest = split.parts[split.largest];
    slot.isReversed = !slot.isReversed;
    slot.cls->magic = largest.signature;
    slot.cls->flags &= SERIES;
    slot.magicStep = magic[kind].step;
    largest.slot = s;
    StraightenIfSmall(s);
}

// The old class leaves the list, and the parts enter at its front in the order of their first
// members.
void TRefinementSession::TState::RelinkParts(std::int32_t s, int kind)
{
    ListUnlink(s);
    for (std::int32_t p : split.order)
        split.batch.push_back(split.parts[static_cast<std::size_t>(p)].slot);
    LinkInFront(kind, split.batch);
}

// The progress of the split, the classification of the parts, and the division of the
// neighbours' groups by what the members of the parts other than the largest tell them.
void TRefinementSession::TState::ClassifyParts(int kind, bool& changed)
{
    const std::vector<TPart>& parts = split.parts;
    // NOTE: the classes are on the list before the progress bar moves and before they are
    // classified, so that an exception of either leaves every class where the end of the run
    // frees it. The progress positions past the largest class's first member are estimates.
    for (std::int32_t p : split.order)
        gSetCurrentProgress(
            gProgressPercent(static_cast<double>(parts[static_cast<std::size_t>(p)].place), gProgressCount));
    // NOTE: classification may split nothing here but can run the series-chain check, which
    // calls back into the session: the split's scratch is copied out before.
    const std::vector<std::int32_t> made(split.batch);
    std::vector<std::int32_t> told;
    for (std::size_t p = 0; p < parts.size(); ++p)
    {
        if (p != split.largest)
            told.push_back(parts[p].slot);
    }
    const bool isSplit = parts.size() >= 2;
    if (isSplit)
    {
        changed = true;
        for (std::int32_t slot : made)
            gClassifyClass(kind, slots[slot].cls);
    }
    for (std::int32_t slot : made)
        NoteOpen(slot);
    if (!told.empty())
        DivideNeighbourGroups(kind, told);
}
