// The refinement session's state, shared by the files that make up the session and included
// by nothing else:
//
//   SessionIndex.cpp          the index of members and groups: member numbers, class slots,
//                             each class's member list and its sides, groups
//   SessionPlaces.cpp         places and magics: the class lists with their place keys, the
//                             magic numbers worked out from them, open and emptied classes
//   SessionBuild.cpp          building the index from the records
//   SessionSplit.cpp          a class split
//   SessionGroupDivision.cpp  the division of groups after a split
//   RefinementSession.cpp     the session's answers to refinement and trial matching
//
// Members of each kind are numbered densely; the state keeps, beside the records, each
// member's neighbours, its place in its class's member list and its group, and for each class
// its slot: the list's ends and sides, its place on its class list and its groups.
#pragma once

#include "engine/ChunkedArray.h"
#include "engine/CodeNumbers.h"
#include "engine/CountTree.h"
#include "engine/PartsBySignature.h"
#include "engine/RefinementSession.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "platform/Random.h"

#include <cassert>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

// No member, group or slot.
inline constexpr std::int32_t kNoIndex = -1;

// The members of one kind.
struct TSessionMembers
{
    std::vector<void*> record;           // the ElementRec or NodeRec
    std::vector<std::int32_t> prev;      // previous member in the class's record list
    std::vector<std::int32_t> next;      // next member in the class's record list
    std::vector<std::int64_t> label;     // grows along the record list of the class
    std::vector<std::int32_t> slot;      // the class's slot
    std::vector<std::int32_t> group;     // the member's group
    std::vector<std::int32_t> groupPrev; // neighbours in the group's member list
    std::vector<std::int32_t> groupNext;
    std::vector<std::uint8_t> isSchematic;     // the member's side
    std::vector<std::int32_t> sidePrev;        // neighbours among the class's members of the same side,
    std::vector<std::int32_t> sideNext;        //   in record-list order
    std::vector<std::uint32_t> adjacencyStart; // first neighbour of each member; one more entry at the end
    std::vector<std::int32_t> neighbour;       // the neighbour's number in the other kind
    std::vector<std::uint16_t> code;           // the terminal code of that connection, as its
                                               //   number in TCodeNumbers

    std::int32_t Count() const { return static_cast<std::int32_t>(record.size()); }
};

// What the session keeps of one class.
struct TSessionClass
{
    ClassRec* cls = nullptr; // the record; null for a free slot
    int kind = 0;
    std::int32_t head = kNoIndex;                    // first member of the record list (cls->members)
    std::int32_t tail = kNoIndex;                    // last member of the record list
    std::int32_t sideHead[2] = {kNoIndex, kNoIndex}; // first and last member of each side in the record list
    std::int32_t sideTail[2] = {kNoIndex, kNoIndex};
    bool isReversed = false;            // the class's member order is the record list backwards
    bool isOnList = false;              // linked on its kind's class list
    ClassRec* listPrev = nullptr;       // the class before it on the list
    std::int64_t placeKey = 0;          // negative: entered at the front; positive: at the tail
    std::uint32_t magicStep = 0;        // the magic step of the kind at which cls->magic was last set
    std::int32_t firstGroup = kNoIndex; // its non-empty groups, linked through TSessionGroup::classNext
};

// Members of one class with the same neighbours' classes and codes.
struct TSessionGroup
{
    std::int32_t slot = kNoIndex; // the class's slot; kNoIndex once the group is empty
    std::int32_t size = 0;
    std::int32_t head = kNoIndex;      // first member of the group's member list (any order)
    std::int32_t classPrev = kNoIndex; // neighbours in the class's group list
    std::int32_t classNext = kNoIndex;
};

// The fresh magics of one kind: when they were last given out and the places of that moment.
struct TSessionMagics
{
    std::uint32_t step = 0;      // number of times the kind received fresh magics
    std::uint32_t stepState = 0; // the generator's state before that step's draws
    TCountTree front;            // classes entered at the front, by their count-down number
    TCountTree tail;             // classes entered at the tail, by their count-up number
    std::int64_t frontCount = 0; // classes counted in front
    std::vector<std::pair<std::int64_t, int>> pending; // place keys entering (+1) or leaving (-1) since
    std::uint32_t frontNumbers = 0;                    // count-down numbers given out
    std::uint32_t tailNumbers = 0;                     // count-up numbers given out

    void Count(std::int64_t key, int delta)
    {
        if (key < 0)
        {
            front.Add(static_cast<std::uint32_t>(-key), delta);
            frontCount += delta;
        }
        else
            tail.Add(static_cast<std::uint32_t>(key), delta);
    }
    // The class's place in the list as it was at the last step, from 0.
    std::int64_t Place(std::int64_t key) const
    {
        if (key < 0)
            return frontCount - front.Prefix(static_cast<std::uint32_t>(-key));
        return frontCount + tail.Prefix(static_cast<std::uint32_t>(key - 1));
    }
};

struct TGroupKeys;

struct TRefinementSession::TState
{
    // ---- the index of members and groups (SessionIndex.cpp) ----
    TSessionMembers members[2];
    TCodeNumbers codes;
    // The terminal code of connection a of a member of t.
    std::int32_t CodeAt(const TSessionMembers& t, std::int64_t a) const
    {
        return codes.Code(t.code[static_cast<std::size_t>(a)]);
    }
    TChunkedArray<TSessionClass> slots;
    std::vector<std::int32_t> freeSlots;
    TChunkedArray<TSessionGroup> groups[2];
    std::vector<std::int32_t> liveGroups; // what LiveGroups returns
    std::vector<std::pair<std::int32_t, std::int32_t>>
        firstOfGroups; // (group, member), of FirstMembersOfGroups

    // The member's record field next, class or the class's first member, from the index.
    void SetRecordNext(int kind, std::int32_t member, std::int32_t following)
    {
        TSessionMembers& m = members[kind];
        void* target = following == kNoIndex ? nullptr : m.record[following];
        if (kind == kElementClasses)
            static_cast<ElementRec*>(m.record[member])->next = static_cast<ElementRec*>(target);
        else
            static_cast<NodeRec*>(m.record[member])->next = static_cast<NodeRec*>(target);
    }
    void SetRecordClass(int kind, std::int32_t member, ClassRec* cls)
    {
        if (kind == kElementClasses)
            static_cast<ElementRec*>(members[kind].record[member])->cls = cls;
        else
            static_cast<NodeRec*>(members[kind].record[member])->cls = cls;
    }
    void SetClassHead(std::int32_t s)
    {
        TSessionClass& slot = slots[s];
        slot.cls->members = slot.head == kNoIndex ? nullptr : members[slot.kind].record[slot.head];
    }
    // The class's slot, or kNoIndex for a class the index does not hold. The slot is kept
    // in the class record, which a class outside the index may hold from an earlier session.
    std::int32_t FindSlot(const ClassRec* cls) const
    {
        const std::int32_t s = cls->indexSlot;
        return s >= 0 && static_cast<std::size_t>(s) < slots.size() && slots[s].cls == cls ? s : kNoIndex;
    }
    std::int32_t SlotOf(const ClassRec* cls) const
    {
        const std::int32_t s = FindSlot(cls);
        assert(s >= 0);
        return s;
    }
    // The member's number, kept in its record.
    std::int32_t NumberOf(int kind, const void* record) const
    {
        const std::int32_t m = kind == kElementClasses ? static_cast<const ElementRec*>(record)->indexNumber
                                                       : static_cast<const NodeRec*>(record)->indexNumber;
        assert(m >= 0 && m < members[kind].Count() && members[kind].record[m] == record);
        return m;
    }
    std::int32_t NewSlot(int kind, ClassRec* cls);
    void FreeSlot(std::int32_t s);

    // The class's order: its record list, or the record list backwards when reversed.
    std::int32_t LogicalFirst(std::int32_t s) const
    {
        return slots[s].isReversed ? slots[s].tail : slots[s].head;
    }
    std::int32_t LogicalNext(std::int32_t s, std::int32_t m) const
    {
        const TSessionMembers& t = members[slots[s].kind];
        return slots[s].isReversed ? t.prev[m] : t.next[m];
    }
    bool LogicalBefore(std::int32_t s, std::int32_t a, std::int32_t b) const
    {
        const TSessionMembers& t = members[slots[s].kind];
        return slots[s].isReversed ? t.label[a] > t.label[b] : t.label[a] < t.label[b];
    }
    void Unlink(std::int32_t s, std::int32_t m);
    void Adopt(std::int32_t s, std::int32_t m);
    void PushRecordFront(std::int32_t s, std::int32_t m);
    void PushRecordBack(std::int32_t s, std::int32_t m);
    // Puts the member first in the class's order.
    void PushFront(std::int32_t s, std::int32_t m);
    // Makes the record list the class's order.
    void Straighten(std::int32_t s);
    void StraightenIfSmall(std::int32_t s);

    std::int32_t NewGroup(int kind, std::int32_t s);
    // Puts the group on the class's group list.
    void AttachGroup(int kind, std::int32_t g, std::int32_t s);
    // Takes the group off its class's group list.
    void DetachGroup(int kind, std::int32_t g);
    void LeaveGroup(int kind, std::int32_t m);
    void JoinGroup(int kind, std::int32_t m, std::int32_t g)
    {
        TSessionMembers& t = members[kind];
        TSessionGroup& group = groups[kind][g];
        t.group[m] = g;
        t.groupPrev[m] = kNoIndex;
        t.groupNext[m] = group.head;
        if (group.head != kNoIndex)
            t.groupPrev[group.head] = m;
        group.head = m;
        ++group.size;
    }
    // The class's groups.
    const std::vector<std::int32_t>& LiveGroups(std::int32_t s);
    // The first member of each group of the class in the class's order, the groups sorted by it.
    void FirstMembersOfGroups(std::int32_t s);

    // ---- places and magics (SessionPlaces.cpp) ----
    TSessionMagics magic[2];
    std::set<std::pair<std::int64_t, std::int32_t>> openClasses[2]; // by place key; may hold closed ones
    std::vector<std::int32_t> emptied[2]; // slots noted EMPTIED since the last sweep

    // The class's magic number, worked out from its place when the kind has had fresh magics
    // since it was last read.
    std::int32_t MagicOf(std::int32_t s)
    {
        TSessionClass& slot = slots[s];
        const TSessionMagics& steps = magic[slot.kind];
        if (slot.magicStep == steps.step)
            return slot.cls->magic;
        const std::int64_t place = steps.Place(slot.placeKey);
        const std::uint32_t state = gRandAdvance(steps.stepState, 2 * static_cast<std::uint64_t>(place));
        slot.cls->magic = static_cast<std::int32_t>(gRand32ValueFrom(state));
        slot.magicStep = steps.step;
        return slot.cls->magic;
    }
    std::int32_t Signature(int kind, std::int32_t m);
    bool IsOpen(std::int32_t s) const { return gIsClassOpen(slots[s].cls); }
    void NoteOpen(std::int32_t s);
    void ListUnlink(std::int32_t s);
    // Links the classes of the slots, in this order, in front of the kind's list.
    void LinkInFront(int kind, const std::vector<std::int32_t>& batch);
    // Every class in its record order, every listed class with its magic.
    void Settle();

    // ---- building the index (SessionBuild.cpp) ----
    std::vector<std::int32_t> builtSlots[2]; // the slots of each kind's classes in list order, while building

    // The index of the current class lists; false when the records do not allow one.
    bool Build();
    // A class on its list while the index is built, with its first member as the list walk
    // read it.
    struct TListedClass
    {
        ClassRec* cls;
        void* first;
    };
    void ReserveIndex(std::vector<TListedClass> (&listed)[2]);
    bool IndexMembers(int kind, const std::vector<TListedClass>& classes, std::int64_t& terminals);
    bool IndexClassMembers(int kind, std::int32_t s, std::int64_t& terminals);
    bool IndexNeighbours(std::int64_t terminals);
    bool IndexPinsOfNode(std::int32_t n);
    void BuildGroups(int kind);
    void BuildGroupsOfClass(int kind, std::int32_t s, TGroupKeys& scratch);

    // ---- one class split (SessionSplit.cpp) ----
    struct TPart
    {
        std::int32_t signature = 0;
        std::int64_t size = 0;
        std::int32_t first = kNoIndex; // its first member in the class's order
        std::int32_t slot = kNoIndex;
        std::int64_t place = 0; // members before its first member (estimated past the largest's)
    };
    // The table of TPartsBySignature for a split into many parts.
    struct TPartTable
    {
        std::unordered_map<std::int32_t, std::int32_t> partOf; // signature -> part

        std::int32_t Find(std::int32_t signature) const
        {
            const auto found = partOf.find(signature);
            return found != partOf.end() ? found->second : -1;
        }
        void Insert(std::int32_t signature, std::int32_t part) { partOf.emplace(signature, part); }
        void Clear() { partOf.clear(); }
    };
    // The scratch of one split, kept from split to split.
    struct TSplit
    {
        std::vector<std::int32_t> live; // the class's groups
        std::vector<TPart> parts;
        std::size_t largest = 0; // the largest part, which takes over the old class record
        TPartsBySignature<TPartTable> bySignature;
        std::vector<std::int32_t> others; // members outside the largest part, in the class's order
        std::vector<std::int32_t> order;  // parts by first appearance
        std::vector<std::int32_t> batch;  // their slots in that order

        void Clear()
        {
            live.clear();
            parts.clear();
            largest = 0;
            bySignature.Clear();
            others.clear();
            order.clear();
            batch.clear();
        }
        // The part of a signature, made when new.
        std::int32_t PartOf(std::int32_t signature)
        {
            std::int32_t part = bySignature.Find(signature);
            if (part < 0)
            {
                part = bySignature.Add(signature);
                parts.push_back(TPart{});
                parts.back().signature = signature;
            }
            return part;
        }
    };
    TSplit split;
    std::vector<std::int32_t> groupPart[2]; // part of each group during one split

    void SplitClass(ClassRec* cls, int kind, bool& changed);
    bool IsStillMatched(std::int32_t s, int kind);
    void SortGroupsIntoParts(std::int32_t s, int kind);
    void CollectOthers(std::int32_t s, int kind);
    void PlaceParts(std::int32_t s, int kind);
    void MakePartClasses(ClassRec* cls, int kind);
    void MoveOthersToTheirParts(std::int32_t s, int kind);
    void RenewLargestPart(std::int32_t s, int kind);
    void RelinkParts(std::int32_t s, int kind);
    void ClassifyParts(int kind, bool& changed);

    // ---- the division of groups (SessionGroupDivision.cpp) ----
    struct TTouch
    {
        std::int32_t code; // the code of the connection
        std::int32_t part; // which new class the connection now leads into
        std::int32_t next; // the member's previous touch, or kNoIndex
    };
    struct TTold
    {
        std::int32_t member;
        std::int32_t group;
        std::uint64_t hash; // of its counts
        std::size_t begin;  // its counts in tally
        std::size_t end;
    };
    struct TTally
    {
        std::int32_t code;
        std::int32_t part;
        std::int32_t count;
        bool operator==(const TTally&) const = default;
    };
    std::vector<TTouch> touches;
    std::vector<std::int32_t> toldMembers; // the members of kind toldKind told in the last division
    int toldKind = 0;
    std::vector<std::int32_t> lastTouch[2]; // per member: its latest touch in the last division;
                                            // kNoIndex for every member not in toldMembers
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs; // one member's (code, part) pairs
    std::vector<TTally> tally;
    std::vector<TTold> told;

    // The members of the classes of partSlots (kind of the split) tell their neighbours; the
    // neighbours' groups are divided by what they were told.
    void DivideNeighbourGroups(int kind, const std::vector<std::int32_t>& partSlots);
    void TellNeighbours(int kind, const std::vector<std::int32_t>& partSlots);
    void TallyWhatWasTold(int other);
    bool HaveSameCounts(const TTold& a, const TTold& b) const;
    void DivideToldGroups(int other);
};
