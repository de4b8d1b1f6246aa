// The refinement session's places and magic numbers: the classes on their kind's list with
// the place key of each, the magic numbers worked out from the places, and the classes that
// are open (neither DONE nor BAD) or emptied.
//
// Place keys. Classes only ever enter a list at its front (a split) or its tail (an append),
// so a key that counts down for the front and up for the tail orders the list; a count tree
// over the keys gives a class's place in the list in logarithmic time. The tree of a kind is
// brought up to date only when the kind next receives fresh magics: between two such steps
// it tells the places as they were when the magics were given out, which is what a magic
// read later needs.
//
// Magics. A step of the record walk gives every class of the other kind two draws of the
// generator in list order. The session records the generator's state and skips the draws; a
// class's magic is worked out when first read (MagicOf), by a jump of the generator to its
// place at that step.
#include "engine/SessionState.h"

std::int32_t TRefinementSession::TState::Signature(int kind, std::int32_t m)
{
    const TSessionMembers& t = members[kind];
    const TSessionMembers& other = members[1 - kind];
    std::uint32_t sum = 0;
    for (std::int64_t a = t.adjacencyStart[m]; a < t.adjacencyStart[m + 1]; ++a)
    {
        const std::int32_t s = other.slot[t.neighbour[a]];
        if (gIsClassBad(slots[s].cls))
            continue;
        sum += static_cast<std::uint32_t>(CodeAt(t, a) ^ MagicOf(s));
    }
    return static_cast<std::int32_t>(sum);
}

void TRefinementSession::TState::NoteOpen(std::int32_t s)
{
    if (slots[s].isOnList && IsOpen(s))
        openClasses[slots[s].kind].insert({slots[s].placeKey, s});
}

void TRefinementSession::TState::ListUnlink(std::int32_t s)
{
    TSessionClass& slot = slots[s];
    ClassListRec* list = gClassList(slot.kind);
    ClassRec* following = slot.cls->next;
    if (slot.listPrev != nullptr)
        slot.listPrev->next = following;
    else
        list->first = following;
    if (following != nullptr)
        slots[SlotOf(following)].listPrev = slot.listPrev;
    else
        list->last = slot.listPrev;
    --list->count;
    slot.cls->next = nullptr;
    slot.listPrev = nullptr;
    slot.isOnList = false;
    magic[slot.kind].pending.push_back({slot.placeKey, -1});
    openClasses[slot.kind].erase({slot.placeKey, s});
}

void TRefinementSession::TState::LinkInFront(int kind, const std::vector<std::int32_t>& batch)
{
    if (batch.empty())
        return;
    ClassListRec* temporary = gNewClassList();
    for (std::int32_t s : batch)
        gAppendToTemporaryList(temporary, slots[s].cls);
    gLinkNewClasses(kind, temporary);
    gFreeClassListHead(temporary);
    TSessionMagics& steps = magic[kind];
    for (std::size_t i = batch.size(); i-- > 0;)
    {
        TSessionClass& slot = slots[batch[i]];
        slot.placeKey = -static_cast<std::int64_t>(++steps.frontNumbers);
        steps.pending.push_back({slot.placeKey, +1});
        slot.isOnList = true;
        slot.listPrev = i > 0 ? slots[batch[i - 1]].cls : nullptr;
    }
    ClassRec* after = slots[batch.back()].cls->next;
    if (after != nullptr)
        slots[SlotOf(after)].listPrev = slots[batch.back()].cls;
}

void TRefinementSession::TState::Settle()
{
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(slots.size()); ++s)
    {
        if (slots[s].cls == nullptr)
            continue;
        Straighten(s);
        if (slots[s].isOnList)
            MagicOf(s);
    }
}

void TRefinementSession::GiveRandomMagics(int kind)
{
    TSessionMagics& steps = m_state->magic[kind];
    for (const auto& [key, delta] : steps.pending)
        steps.Count(key, delta);
    steps.pending.clear();
    ++steps.step;
    steps.stepState = gRandState();
    const ClassListRec* list = gClassList(kind);
    const std::int64_t count = list ? list->count : 0;
    assert(count == steps.frontCount + steps.tail.Prefix(steps.tailNumbers));
    // NOTE: every class of the kind takes two draws in list order; the draws are skipped here
    // and each class works its own out when its magic is first read (MagicOf).
    gRandSkip(2 * static_cast<std::uint64_t>(count));
}

void TRefinementSession::Append(int kind, ClassRec* cls)
{
    TState& st = *m_state;
    const std::int32_t known = st.FindSlot(cls);
    const std::int32_t s = known >= 0 ? known : st.NewSlot(kind, cls);
    ClassListRec* list = gClassList(kind);
    st.slots[s].listPrev = list ? list->last : nullptr;
    gAppendClass(kind, cls);
    TSessionMagics& steps = st.magic[kind];
    st.slots[s].placeKey = static_cast<std::int64_t>(++steps.tailNumbers);
    steps.pending.push_back({st.slots[s].placeKey, +1});
    st.slots[s].isOnList = true;
    st.NoteOpen(s);
}

ClassRec* TRefinementSession::FirstOpenClass(int kind)
{
    TState& st = *m_state;
    auto& open = st.openClasses[kind];
    while (!open.empty())
    {
        const auto first = open.begin();
        const std::int32_t s = first->second;
        if (st.slots[s].cls != nullptr && st.slots[s].isOnList && st.IsOpen(s) &&
            st.slots[s].placeKey == first->first)
            return st.slots[s].cls;
        open.erase(first);
    }
    return nullptr;
}
