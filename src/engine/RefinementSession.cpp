// The refinement session's index and the operations that run on it.
//
// Index. Every member of both class lists gets a dense number per kind; beside the records
// the session keeps for each member its neighbours as numbers (terminal order for an element,
// pin order for a node) with their terminal codes, its place in its class's member list
// (previous member and a label that grows along the list) and its group. For each class it
// keeps the list's last member, whether the list is held reversed, the layout members, the
// groups, the class before it on its list, its place key on the list and the step at which
// its magic was last set. Class records are found from their pointers through one hash map;
// building the index walks every member once and every pin once (the pins find their
// elements' numbers in the elements' hash fields, which hold them for the length of the
// build and then get their values back).
//
// Place keys. Classes only ever enter a list at its front (a split) or its tail (an append),
// so a key that counts down for the front and up for the tail orders the list; a count tree
// over the keys gives a class's place in the list in logarithmic time. The tree of a kind is
// brought up to date only when the kind next receives fresh magics: between two such steps
// it tells the places as they were when the magics were given out, which is what a magic
// read later needs.
//
// Groups. Members of a group have the same neighbours' classes with the same codes, so the
// same signature in every step. When a class splits, the members of every new class but the
// largest tell their neighbours how many of their pins now lead into which new class; the
// neighbours' groups are divided by those counts (the largest class took over the old record,
// so pins into it are unchanged). Each member is told about at most once per halving of its
// class, which keeps the whole at O(pins × log members).
#include "engine/RefinementSession.h"

#include "context/EngineUi.h"
#include "engine/AddressMap.h"
#include "engine/Classification.h"
#include "engine/Connectivity.h"
#include "engine/PartsBySignature.h"
#include "engine/Refinement.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "platform/Prefetch.h"
#include "platform/Random.h"
#include "util/HashMix.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <utility>

namespace
{

constexpr std::int32_t kNone = -1;

// How many classes or nodes ahead the building of the index asks for the records it will read.
constexpr std::size_t kBuildAhead = 16;

TRefinementSession* gOpenSession = nullptr; // the session engine code works through, or null
TSessionMode gSessionMode = TSessionMode::kAsAsked;

// Counts over the indices 1, 2, ...; grows as larger indices are added.
class TCountTree
{
public:
    void Add(std::uint32_t index, int delta)
    {
        Reserve(index);
        m_counts[index] += delta;
        for (std::uint32_t i = index; i <= m_size; i += i & (0u - i))
            m_tree[i] += delta;
    }
    // The sum of the counts of the indices 1..index.
    std::int64_t Prefix(std::uint32_t index) const
    {
        std::int64_t sum = 0;
        for (std::uint32_t i = std::min(index, m_size); i > 0; i -= i & (0u - i))
            sum += m_tree[i];
        return sum;
    }

private:
    void Reserve(std::uint32_t index)
    {
        if (index <= m_size)
            return;
        std::uint32_t size = std::max<std::uint32_t>({index, m_size * 2, 64});
        m_counts.resize(std::size_t(size) + 1, 0);
        m_tree.assign(std::size_t(size) + 1, 0);
        for (std::uint32_t i = 1; i <= size; ++i)
        {
            m_tree[i] += m_counts[i];
            const std::uint32_t parent = i + (i & (0u - i));
            if (parent <= size)
                m_tree[parent] += m_tree[i];
        }
        m_size = size;
    }

    std::vector<std::int32_t> m_counts{0}; // the count of each index
    std::vector<std::int64_t> m_tree{0};   // the tree over m_counts
    std::uint32_t m_size = 0;              // the largest index held
};

// The members of one kind.
struct TMembers
{
    std::vector<void*> record;           // the ElementRec or NodeRec
    std::vector<std::int32_t> prev;      // previous member in the class's record list
    std::vector<std::int32_t> next;      // next member in the class's record list
    std::vector<std::int64_t> label;     // grows along the record list of the class
    std::vector<std::int32_t> slot;      // the class's slot
    std::vector<std::int32_t> group;     // the member's group
    std::vector<std::int32_t> groupPrev; // neighbours in the group's member list
    std::vector<std::int32_t> groupNext;
    std::vector<std::uint8_t> isSchematic;    // the member's side
    std::vector<std::int32_t> sidePrev;       // neighbours among the class's members of the same side,
    std::vector<std::int32_t> sideNext;       //   in record-list order
    std::vector<std::int64_t> adjacencyStart; // first neighbour of each member; one more entry at the end
    std::vector<std::int32_t> neighbour;      // the neighbour's number in the other kind
    std::vector<std::int32_t> code;           // the terminal code of that connection
    TAddressMap numberOf;                     // record -> number; made on first use
    bool isMapped = false;                    // numberOf holds every member

    std::int32_t Count() const { return static_cast<std::int32_t>(record.size()); }
};

struct TClassSlot
{
    ClassRec* cls = nullptr; // the record; null for a free slot
    int kind = 0;
    std::int32_t head = kNone;                 // first member of the record list (cls->members)
    std::int32_t tail = kNone;                 // last member of the record list
    std::int32_t layoutCount = 0;              // members from the layout netlist
    std::int32_t sideHead[2] = {kNone, kNone}; // first and last member of each side in the record list
    std::int32_t sideTail[2] = {kNone, kNone};
    bool isReversed = false;         // the class's member order is the record list backwards
    bool isOnList = false;           // linked on its kind's class list
    ClassRec* listPrev = nullptr;    // the class before it on the list
    std::int64_t placeKey = 0;       // negative: entered at the front; positive: at the tail
    std::uint32_t magicStep = 0;     // the magic step of the kind at which cls->magic was last set
    std::int32_t firstGroup = kNone; // its non-empty groups, linked through TGroup::classNext
};

struct TGroup
{
    std::int32_t slot = kNone; // the class's slot; kNone once the group is empty
    std::int32_t size = 0;
    std::int32_t head = kNone;      // first member of the group's member list (any order)
    std::int32_t classPrev = kNone; // neighbours in the class's group list
    std::int32_t classNext = kNone;
};

// The fresh magics of one kind: when they were last given out and the places of that moment.
struct TMagicSteps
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

// Gives elements their numbers in their hash fields for the guard's lifetime, and puts the
// hash values back on every exit.
class TElementNumbers
{
public:
    TElementNumbers() = default;
    // NOTE: backwards, so that an element numbered twice (a member list that the building
    // then finds running into a loop) gets its own value back, not its first number.
    ~TElementNumbers()
    {
        for (std::size_t i = m_numbered.size(); i-- > 0;)
            m_numbered[i]->hash = m_saved[i];
    }
    TElementNumbers(const TElementNumbers&) = delete;
    TElementNumbers& operator=(const TElementNumbers&) = delete;

    void Reserve(std::size_t count)
    {
        m_numbered.reserve(count);
        m_saved.reserve(count);
    }
    void Number(ElementRec* e, std::int32_t number)
    {
        m_numbered.push_back(e);
        m_saved.push_back(e->hash);
        e->hash = number;
    }

private:
    std::vector<ElementRec*> m_numbered;
    std::vector<std::int32_t> m_saved;
};

} // namespace

struct TRefinementSession::TState
{
    TMembers members[2];
    std::vector<TClassSlot> slots;
    std::vector<std::int32_t> freeSlots;
    TAddressMap slotOf;
    std::vector<TGroup> groups[2];
    TMagicSteps magic[2];
    std::set<std::pair<std::int64_t, std::int32_t>> openClasses[2]; // by place key; may hold closed ones
    std::vector<std::int32_t> emptied[2]; // slots noted EMPTIED since the last sweep

    // Scratch of the splits and the group divisions.
    std::vector<std::int32_t> groupPart[2]; // part of each group during one split

    // ---- records ----
    void SetRecordNext(int kind, std::int32_t member, std::int32_t following)
    {
        TMembers& m = members[kind];
        void* target = following == kNone ? nullptr : m.record[following];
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
        TClassSlot& slot = slots[s];
        slot.cls->members = slot.head == kNone ? nullptr : members[slot.kind].record[slot.head];
    }

    std::int32_t SlotOf(const ClassRec* cls) const
    {
        const std::int32_t s = slotOf.Find(cls);
        assert(s >= 0);
        return s;
    }
    std::int32_t NumberOf(int kind, const void* record)
    {
        TMembers& t = members[kind];
        if (!t.isMapped)
        {
            t.numberOf.Reserve(t.record.size());
            for (std::int32_t m = 0; m < t.Count(); ++m)
                t.numberOf.Set(t.record[m], m);
            t.isMapped = true;
        }
        const std::int32_t m = t.numberOf.Find(record);
        assert(m >= 0);
        return m;
    }

    std::int32_t NewSlot(int kind, ClassRec* cls)
    {
        std::int32_t s;
        if (!freeSlots.empty())
        {
            s = freeSlots.back();
            freeSlots.pop_back();
            slots[s] = TClassSlot{};
        }
        else
        {
            s = static_cast<std::int32_t>(slots.size());
            slots.emplace_back();
        }
        slots[s].cls = cls;
        slots[s].kind = kind;
        slots[s].magicStep = magic[kind].step;
        slotOf.Set(cls, s);
        return s;
    }
    void FreeSlot(std::int32_t s)
    {
        slotOf.Erase(slots[s].cls);
        slots[s] = TClassSlot{};
        freeSlots.push_back(s);
    }

    // ---- member order ----
    std::int32_t LogicalFirst(std::int32_t s) const
    {
        return slots[s].isReversed ? slots[s].tail : slots[s].head;
    }
    std::int32_t LogicalNext(std::int32_t s, std::int32_t m) const
    {
        const TMembers& t = members[slots[s].kind];
        return slots[s].isReversed ? t.prev[m] : t.next[m];
    }
    bool LogicalBefore(std::int32_t s, std::int32_t a, std::int32_t b) const
    {
        const TMembers& t = members[slots[s].kind];
        return slots[s].isReversed ? t.label[a] > t.label[b] : t.label[a] < t.label[b];
    }

    void Unlink(std::int32_t s, std::int32_t m)
    {
        TClassSlot& slot = slots[s];
        const int kind = slot.kind;
        TMembers& t = members[kind];
        const std::int32_t before = t.prev[m];
        const std::int32_t after = t.next[m];
        if (before != kNone)
        {
            t.next[before] = after;
            SetRecordNext(kind, before, after);
        }
        else
        {
            slot.head = after;
            SetClassHead(s);
        }
        if (after != kNone)
            t.prev[after] = before;
        else
            slot.tail = before;
        t.prev[m] = kNone;
        t.next[m] = kNone;
        SetRecordNext(kind, m, kNone);
        const int side = t.isSchematic[m];
        if (t.sidePrev[m] != kNone)
            t.sideNext[t.sidePrev[m]] = t.sideNext[m];
        else
            slot.sideHead[side] = t.sideNext[m];
        if (t.sideNext[m] != kNone)
            t.sidePrev[t.sideNext[m]] = t.sidePrev[m];
        else
            slot.sideTail[side] = t.sidePrev[m];
        t.sidePrev[m] = kNone;
        t.sideNext[m] = kNone;
        --slot.cls->memberCount;
        if (!t.isSchematic[m])
            --slot.layoutCount;
    }
    void Adopt(std::int32_t s, std::int32_t m)
    {
        TClassSlot& slot = slots[s];
        TMembers& t = members[slot.kind];
        t.slot[m] = s;
        SetRecordClass(slot.kind, m, slot.cls);
        ++slot.cls->memberCount;
        if (!t.isSchematic[m])
            ++slot.layoutCount;
    }
    void PushRecordFront(std::int32_t s, std::int32_t m)
    {
        TClassSlot& slot = slots[s];
        TMembers& t = members[slot.kind];
        const std::int32_t first = slot.head;
        t.prev[m] = kNone;
        t.next[m] = first;
        t.label[m] = first == kNone ? 0 : t.label[first] - 1;
        if (first != kNone)
            t.prev[first] = m;
        else
            slot.tail = m;
        slot.head = m;
        SetRecordNext(slot.kind, m, first);
        SetClassHead(s);
        const int side = t.isSchematic[m];
        t.sidePrev[m] = kNone;
        t.sideNext[m] = slot.sideHead[side];
        if (slot.sideHead[side] != kNone)
            t.sidePrev[slot.sideHead[side]] = m;
        else
            slot.sideTail[side] = m;
        slot.sideHead[side] = m;
        Adopt(s, m);
    }
    void PushRecordBack(std::int32_t s, std::int32_t m)
    {
        TClassSlot& slot = slots[s];
        TMembers& t = members[slot.kind];
        const std::int32_t last = slot.tail;
        t.next[m] = kNone;
        t.prev[m] = last;
        t.label[m] = last == kNone ? 0 : t.label[last] + 1;
        SetRecordNext(slot.kind, m, kNone);
        if (last != kNone)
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
        t.sideNext[m] = kNone;
        t.sidePrev[m] = slot.sideTail[side];
        if (slot.sideTail[side] != kNone)
            t.sideNext[slot.sideTail[side]] = m;
        else
            slot.sideHead[side] = m;
        slot.sideTail[side] = m;
        Adopt(s, m);
    }
    // Puts the member first in the class's order.
    void PushFront(std::int32_t s, std::int32_t m)
    {
        if (slots[s].isReversed)
            PushRecordBack(s, m);
        else
            PushRecordFront(s, m);
    }
    // Makes the record list the class's order.
    void Straighten(std::int32_t s)
    {
        TClassSlot& slot = slots[s];
        if (!slot.isReversed)
            return;
        TMembers& t = members[slot.kind];
        for (std::int32_t m = slot.head; m != kNone;)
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
    void StraightenIfSmall(std::int32_t s)
    {
        if (slots[s].cls->memberCount <= kSmallClassLimit)
            Straighten(s);
    }

    // ---- groups ----
    std::int32_t NewGroup(int kind, std::int32_t s)
    {
        const std::int32_t g = static_cast<std::int32_t>(groups[kind].size());
        groups[kind].push_back(TGroup{});
        AttachGroup(kind, g, s);
        return g;
    }
    // Puts the group on the class's group list.
    void AttachGroup(int kind, std::int32_t g, std::int32_t s)
    {
        TGroup& group = groups[kind][g];
        group.slot = s;
        group.classPrev = kNone;
        group.classNext = slots[s].firstGroup;
        if (group.classNext != kNone)
            groups[kind][group.classNext].classPrev = g;
        slots[s].firstGroup = g;
    }
    // Takes the group off its class's group list.
    void DetachGroup(int kind, std::int32_t g)
    {
        TGroup& group = groups[kind][g];
        if (group.classPrev != kNone)
            groups[kind][group.classPrev].classNext = group.classNext;
        else
            slots[group.slot].firstGroup = group.classNext;
        if (group.classNext != kNone)
            groups[kind][group.classNext].classPrev = group.classPrev;
        group.slot = kNone;
        group.classPrev = kNone;
        group.classNext = kNone;
    }
    void LeaveGroup(int kind, std::int32_t m)
    {
        TMembers& t = members[kind];
        TGroup& group = groups[kind][t.group[m]];
        if (t.groupPrev[m] != kNone)
            t.groupNext[t.groupPrev[m]] = t.groupNext[m];
        else
            group.head = t.groupNext[m];
        if (t.groupNext[m] != kNone)
            t.groupPrev[t.groupNext[m]] = t.groupPrev[m];
        const std::int32_t g = t.group[m];
        if (--group.size == 0)
            DetachGroup(kind, g);
        t.group[m] = kNone;
        t.groupPrev[m] = kNone;
        t.groupNext[m] = kNone;
    }
    void JoinGroup(int kind, std::int32_t m, std::int32_t g)
    {
        TMembers& t = members[kind];
        TGroup& group = groups[kind][g];
        t.group[m] = g;
        t.groupPrev[m] = kNone;
        t.groupNext[m] = group.head;
        if (group.head != kNone)
            t.groupPrev[group.head] = m;
        group.head = m;
        ++group.size;
    }
    // The class's groups.
    std::vector<std::int32_t> liveGroups;
    const std::vector<std::int32_t>& LiveGroups(std::int32_t s)
    {
        liveGroups.clear();
        const std::vector<TGroup>& all = groups[slots[s].kind];
        for (std::int32_t g = slots[s].firstGroup; g != kNone; g = all[g].classNext)
            liveGroups.push_back(g);
        return liveGroups;
    }

    // ---- magics ----
    std::int32_t MagicOf(std::int32_t s)
    {
        TClassSlot& slot = slots[s];
        const TMagicSteps& steps = magic[slot.kind];
        if (slot.magicStep == steps.step)
            return slot.cls->magic;
        const std::int64_t place = steps.Place(slot.placeKey);
        const std::uint32_t state = gRandAdvance(steps.stepState, 2 * static_cast<std::uint64_t>(place));
        slot.cls->magic = static_cast<std::int32_t>(gRand32ValueFrom(state));
        slot.magicStep = steps.step;
        return slot.cls->magic;
    }
    std::int32_t Signature(int kind, std::int32_t m)
    {
        const TMembers& t = members[kind];
        const TMembers& other = members[1 - kind];
        std::uint32_t sum = 0;
        for (std::int64_t a = t.adjacencyStart[m]; a < t.adjacencyStart[m + 1]; ++a)
        {
            const std::int32_t s = other.slot[t.neighbour[a]];
            if (gIsClassBad(slots[s].cls))
                continue;
            sum += static_cast<std::uint32_t>(t.code[a] ^ MagicOf(s));
        }
        return static_cast<std::int32_t>(sum);
    }

    // ---- lists ----
    bool IsOpen(std::int32_t s) const { return gIsClassOpen(slots[s].cls); }
    void NoteOpen(std::int32_t s)
    {
        if (slots[s].isOnList && IsOpen(s))
            openClasses[slots[s].kind].insert({slots[s].placeKey, s});
    }
    void ListUnlink(std::int32_t s)
    {
        TClassSlot& slot = slots[s];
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
    // Links the classes of the slots, in this order, in front of the kind's list.
    void LinkInFront(int kind, const std::vector<std::int32_t>& batch)
    {
        if (batch.empty())
            return;
        ClassListRec* temporary = gNewClassList();
        for (std::int32_t s : batch)
            gAppendToTemporaryList(temporary, slots[s].cls);
        gLinkNewClasses(kind, temporary);
        gFreeClassListHead(temporary);
        TMagicSteps& steps = magic[kind];
        for (std::size_t i = batch.size(); i-- > 0;)
        {
            TClassSlot& slot = slots[batch[i]];
            slot.placeKey = -static_cast<std::int64_t>(++steps.frontNumbers);
            steps.pending.push_back({slot.placeKey, +1});
            slot.isOnList = true;
            slot.listPrev = i > 0 ? slots[batch[i - 1]].cls : nullptr;
        }
        ClassRec* after = slots[batch.back()].cls->next;
        if (after != nullptr)
            slots[SlotOf(after)].listPrev = slots[batch.back()].cls;
    }

    // ---- group division ----
    struct TTouch
    {
        std::int32_t code; // the code of the connection
        std::int32_t part; // which new class the connection now leads into
        std::int32_t next; // the member's previous touch, or kNone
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
        bool operator<(const TTally& o) const
        {
            return code != o.code ? code < o.code : part != o.part ? part < o.part : count < o.count;
        }
    };
    std::vector<TTouch> touches;
    std::vector<std::int32_t> toldMembers;
    std::vector<std::uint32_t> touchStamp[2]; // per member: the division that touched it last
    std::vector<std::int32_t> lastTouch[2];   // per member: its latest touch in that division
    std::uint32_t division = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs; // one member's (code, part) pairs
    std::vector<TTally> tally;
    std::vector<TTold> told;

    // The members of the classes of partSlots (kind of the split) tell their neighbours; the
    // neighbours' groups are divided by what they were told.
    void DivideNeighbourGroups(int kind, const std::vector<std::int32_t>& partSlots)
    {
        const int other = 1 - kind;
        const TMembers& t = members[kind];
        const TMembers& o = members[other];
        std::vector<std::uint32_t>& stamp = touchStamp[other];
        std::vector<std::int32_t>& latest = lastTouch[other];
        if (stamp.size() < static_cast<std::size_t>(o.Count()))
        {
            stamp.resize(static_cast<std::size_t>(o.Count()), 0);
            latest.resize(static_cast<std::size_t>(o.Count()), kNone);
        }
        ++division;
        touches.clear();
        toldMembers.clear();
        for (std::size_t part = 0; part < partSlots.size(); ++part)
        {
            for (std::int32_t y = slots[partSlots[part]].head; y != kNone; y = t.next[y])
            {
                for (std::int64_t a = t.adjacencyStart[y]; a < t.adjacencyStart[y + 1]; ++a)
                {
                    const std::int32_t x = t.neighbour[a];
                    if (stamp[x] != division)
                    {
                        stamp[x] = division;
                        latest[x] = kNone;
                        toldMembers.push_back(x);
                    }
                    touches.push_back(TTouch{t.code[a], static_cast<std::int32_t>(part), latest[x]});
                    latest[x] = static_cast<std::int32_t>(touches.size() - 1);
                }
            }
        }
        if (toldMembers.empty())
            return;
        // What each member was told: its (code, part) counts, sorted.
        tally.clear();
        told.clear();
        for (std::int32_t x : toldMembers)
        {
            pairs.clear();
            for (std::int32_t i = latest[x]; i != kNone; i = touches[static_cast<std::size_t>(i)].next)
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
        // NOTE: sorted by the hash of the counts; members with equal counts are neighbours, and
        // should two different counts share a hash, each run only becomes a group of its own:
        // a group need not hold every member with its neighbourhood, only members that share it.
        auto sameCounts = [this](const TTold& a, const TTold& b)
        {
            return a.hash == b.hash && std::equal(tally.begin() + static_cast<std::ptrdiff_t>(a.begin),
                                                  tally.begin() + static_cast<std::ptrdiff_t>(a.end),
                                                  tally.begin() + static_cast<std::ptrdiff_t>(b.begin),
                                                  tally.begin() + static_cast<std::ptrdiff_t>(b.end));
        };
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
                if (end == i || !sameCounts(told[end - 1], told[end]))
                    ++runs;
                ++end;
            }
            const bool allTold = static_cast<std::int32_t>(end - i) == groups[other][g].size;
            if (!(allTold && runs == 1))
            {
                // With every member told, the first run keeps the group; otherwise the
                // members that were told nothing keep it.
                std::int32_t target = kNone;
                for (std::size_t j = i; j < end; ++j)
                {
                    const bool runStart = j == i || !sameCounts(told[j - 1], told[j]);
                    if (runStart)
                        target = (allTold && j == i) ? kNone : NewGroup(other, groups[other][g].slot);
                    if (target != kNone)
                    {
                        LeaveGroup(other, told[j].member);
                        JoinGroup(other, told[j].member, target);
                    }
                }
            }
            i = end;
        }
    }

    // The first member of each group of the class in the class's order, the groups sorted by it.
    std::vector<std::pair<std::int32_t, std::int32_t>> firstOfGroups; // (group, member)
    void FirstMembersOfGroups(std::int32_t s)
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
        const TMembers& t = members[kind];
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
            for (std::int32_t m = first; m != kNone; m = t.groupNext[m])
            {
                if (LogicalBefore(s, m, first))
                    first = m;
            }
            firstOfGroups.push_back({g, first});
        }
        // The largest group's first member: walk the class from its first member; only
        // members of the other groups are passed on the way.
        std::int32_t m = LogicalFirst(s);
        while (m != kNone && t.group[m] != largest)
            m = LogicalNext(s, m);
        firstOfGroups.push_back({largest, m});
        std::sort(firstOfGroups.begin(), firstOfGroups.end(),
                  [this, s](const auto& a, const auto& b) { return LogicalBefore(s, a.second, b.second); });
    }

    // ---- the scratch of one split ----
    struct TPart
    {
        std::int32_t signature = 0;
        std::int64_t size = 0;
        std::int32_t first = kNone; // its first member in the class's order
        std::int32_t slot = kNone;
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
    struct TSplit
    {
        std::vector<std::int32_t> live; // the class's groups
        std::vector<TPart> parts;
        TPartsBySignature<TPartTable> bySignature;
        std::vector<std::int32_t> others; // members outside the largest part
        std::vector<std::int32_t> order;  // parts by first appearance
        std::vector<std::int32_t> batch;  // their slots in that order

        void Clear()
        {
            live.clear();
            parts.clear();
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

    // ---- building ----
    std::vector<std::int32_t> builtSlots[2]; // the slots of each kind's classes in list order, while building
    bool Build();
    void BuildGroups(int kind);
    void Settle();
};

// ---- building the index ----

bool TRefinementSession::TState::Build()
{
    if (gElementClasses == nullptr || gNodeClasses == nullptr)
        return false;
    slotOf.Reserve(static_cast<std::size_t>(gElementClasses->count) + gNodeClasses->count);
    slots.reserve(static_cast<std::size_t>(gElementClasses->count) + gNodeClasses->count);
    // NOTE: the elements take their numbers (and their terminal counts are added up) in the
    // walk over the members that numbers them anyway: their records are scattered, and every
    // further walk over them would wait for each one again.
    TElementNumbers numbers;
    std::int64_t terminals = 0;
    std::vector<ClassRec*> listed[2]; // each kind's classes in list order
    for (int kind : {kElementClasses, kNodeClasses})
    {
        std::size_t count = 0;
        for (ClassRec* cls = gClassList(kind)->first; cls != nullptr; cls = cls->next)
        {
            count += static_cast<std::size_t>(std::max(cls->memberCount, 0));
            listed[kind].push_back(cls);
        }
        TMembers& t = members[kind];
        for (auto* numbers :
             {&t.prev, &t.next, &t.slot, &t.group, &t.groupPrev, &t.groupNext, &t.sidePrev, &t.sideNext})
            numbers->reserve(count);
        t.record.reserve(count);
        t.label.reserve(count);
        t.isSchematic.reserve(count);
        if (kind == kElementClasses)
        {
            t.adjacencyStart.reserve(count + 1);
            numbers.Reserve(count);
        }
    }
    for (int kind : {kElementClasses, kNodeClasses})
    {
        TMembers& t = members[kind];
        TMagicSteps& steps = magic[kind];
        const std::vector<ClassRec*>& classes = listed[kind];
        for (std::size_t c = 0; c < classes.size(); ++c)
        {
            // NOTE: the records of the classes a few places ahead are asked for now (the
            // first two members, the class's place in the map); most classes are small, and
            // their scattered members would otherwise be waited for one after another.
            if (c + kBuildAhead < classes.size())
            {
                ZMC_PREFETCH(classes[c + kBuildAhead]->members);
                slotOf.Prefetch(classes[c + kBuildAhead]);
            }
            if (c + kBuildAhead / 2 < classes.size())
            {
                if (void* first = classes[c + kBuildAhead / 2]->members)
                    ZMC_PREFETCH(gNextMember(kind, first));
            }
            ClassRec* cls = classes[c];
            const std::int32_t s = NewSlot(kind, cls);
            builtSlots[kind].push_back(s);
            TClassSlot& slot = slots[s];
            slot.isOnList = true;
            if (gIsClassEmptied(cls))
                emptied[kind].push_back(s); // left by a pass before: the next sweep frees it
            slot.placeKey = static_cast<std::int64_t>(++steps.tailNumbers);
            steps.Count(slot.placeKey, +1);
            std::int64_t label = 0;
            std::int32_t previous = kNone;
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
                t.next.push_back(kNone);
                if (previous != kNone)
                    t.next[previous] = m;
                t.label.push_back(label++);
                t.slot.push_back(s);
                t.group.push_back(kNone);
                t.groupPrev.push_back(kNone);
                t.groupNext.push_back(kNone);
                const bool isSchematic = gIsSchematicMember(kind, record);
                t.isSchematic.push_back(isSchematic ? 1 : 0);
                if (kind == kElementClasses)
                {
                    auto* e = static_cast<ElementRec*>(record);
                    numbers.Number(e, m);
                    t.adjacencyStart.push_back(terminals);
                    terminals += e->terminalCount;
                }
                if (!isSchematic)
                    ++slot.layoutCount;
                const int side = isSchematic ? 1 : 0;
                t.sidePrev.push_back(slot.sideTail[side]);
                t.sideNext.push_back(kNone);
                if (slot.sideTail[side] != kNone)
                    t.sideNext[slot.sideTail[side]] = m;
                else
                    slot.sideHead[side] = m;
                slot.sideTail[side] = m;
                if (previous == kNone)
                    slot.head = m;
                slot.tail = m;
                previous = m;
                ++counted;
            }
            if (counted != cls->memberCount)
                return false;
        }
        // The list predecessors.
        ClassRec* before = nullptr;
        for (std::int32_t s : builtSlots[kind])
        {
            slots[s].listPrev = before;
            before = slots[s].cls;
        }
    }

    // Neighbours: an element's nodes in terminal order, a node's elements in pin order. Both
    // are filled from the pins; every terminal must then have found its node, and the node
    // must be the one it is bound to. The pins reach their elements' numbers through the
    // elements' hash fields, which hold the numbers while the index is built.
    TMembers& elements = members[kElementClasses];
    TMembers& nodes = members[kNodeClasses];
    elements.adjacencyStart.push_back(terminals);
    elements.neighbour.assign(static_cast<std::size_t>(terminals), kNone);
    elements.code.assign(static_cast<std::size_t>(terminals), 0);
    nodes.adjacencyStart.reserve(nodes.record.size() + 1);
    nodes.neighbour.reserve(static_cast<std::size_t>(terminals));
    nodes.code.reserve(static_cast<std::size_t>(terminals));
    const std::int32_t elementCount = elements.Count();
    for (std::int32_t n = 0; n < nodes.Count(); ++n)
    {
        // The node a few places ahead, its pins, and the elements of the pins a little nearer.
        const std::size_t here = static_cast<std::size_t>(n);
        if (here + kBuildAhead < nodes.record.size())
            ZMC_PREFETCH(static_cast<NodeRec*>(nodes.record[here + kBuildAhead])->pins);
        if (here + kBuildAhead / 2 < nodes.record.size())
        {
            const auto* ahead = static_cast<NodeRec*>(nodes.record[here + kBuildAhead / 2]);
            const std::int32_t aheadEntries = ahead->pinCount + ahead->pinHoles;
            for (std::int32_t i = 0; i < aheadEntries; ++i)
                ZMC_PREFETCH(ahead->pins[i].element);
        }
        nodes.adjacencyStart.push_back(static_cast<std::int64_t>(nodes.neighbour.size()));
        auto* node = static_cast<NodeRec*>(nodes.record[n]);
        const std::int32_t entries = node->pinCount + node->pinHoles;
        for (std::int32_t i = 0; i < entries; ++i)
        {
            const PinRec& pin = node->pins[i];
            const ElementRec* e = pin.element;
            if (e == nullptr)
                continue;
            const std::int32_t x = e->hash;
            if (x < 0 || x >= elementCount || elements.record[x] != e || pin.terminal < 0 ||
                static_cast<std::uint32_t>(pin.terminal) >= e->terminalCount ||
                e->terminals[pin.terminal].node != node)
                return false;
            const std::int32_t code = e->terminals[pin.terminal].code;
            const std::size_t slot = static_cast<std::size_t>(elements.adjacencyStart[x] + pin.terminal);
            if (elements.neighbour[slot] != kNone)
                return false; // two pins for one terminal
            elements.neighbour[slot] = n;
            elements.code[slot] = code;
            nodes.neighbour.push_back(x);
            nodes.code.push_back(code);
        }
    }
    nodes.adjacencyStart.push_back(static_cast<std::int64_t>(nodes.neighbour.size()));
    // NOTE: a terminal bound to no node (the record walk reports it), or bound to a node
    // whose pins do not name it, leaves the session to the record walk.
    for (std::int32_t neighbour : elements.neighbour)
    {
        if (neighbour == kNone)
            return false;
    }

    BuildGroups(kElementClasses);
    BuildGroups(kNodeClasses);
    for (std::vector<std::int32_t>& built : builtSlots)
        std::vector<std::int32_t>().swap(built);
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(slots.size()); ++s)
        NoteOpen(s);
    return true;
}

// The first groups: within each class, the members with the same neighbour classes and codes.
void TRefinementSession::TState::BuildGroups(int kind)
{
    TMembers& t = members[kind];
    const TMembers& other = members[1 - kind];
    std::vector<std::uint64_t> keys;   // the neighbourhood of each member of one class, sorted
    std::vector<std::size_t> keyStart; // where each member's neighbourhood begins in keys
    std::vector<std::pair<std::uint64_t, std::int32_t>> order; // (hash, index in the class)
    std::vector<std::int32_t> classMembers;
    for (std::int32_t s : builtSlots[kind])
    {
        if (slots[s].head == kNone)
            continue;
        if (slots[s].head == slots[s].tail)
        {
            JoinGroup(kind, slots[s].head, NewGroup(kind, s)); // one member: one group
            continue;
        }
        keys.clear();
        keyStart.clear();
        order.clear();
        classMembers.clear();
        for (std::int32_t m = slots[s].head; m != kNone; m = t.next[m])
        {
            const std::size_t begin = keys.size();
            keyStart.push_back(begin);
            for (std::int64_t a = t.adjacencyStart[m]; a < t.adjacencyStart[m + 1]; ++a)
                keys.push_back((static_cast<std::uint64_t>(static_cast<std::uint32_t>(t.code[a])) << 32) |
                               static_cast<std::uint32_t>(other.slot[t.neighbour[a]]));
            std::sort(keys.begin() + static_cast<std::ptrdiff_t>(begin), keys.end());
            std::uint64_t hash = gHashCombine(kHashSeed, keys.size() - begin);
            for (std::size_t i = begin; i < keys.size(); ++i)
                hash = gHashCombine(hash, keys[i]);
            order.push_back({hash, static_cast<std::int32_t>(classMembers.size())});
            classMembers.push_back(m);
        }
        keyStart.push_back(keys.size());
        auto sameKey = [&](std::int32_t a, std::int32_t b)
        {
            return std::equal(keys.begin() + static_cast<std::ptrdiff_t>(keyStart[a]),
                              keys.begin() + static_cast<std::ptrdiff_t>(keyStart[a + 1]),
                              keys.begin() + static_cast<std::ptrdiff_t>(keyStart[b]),
                              keys.begin() + static_cast<std::ptrdiff_t>(keyStart[b + 1]));
        };
        auto keyLess = [&](std::int32_t a, std::int32_t b)
        {
            return std::lexicographical_compare(keys.begin() + static_cast<std::ptrdiff_t>(keyStart[a]),
                                                keys.begin() + static_cast<std::ptrdiff_t>(keyStart[a + 1]),
                                                keys.begin() + static_cast<std::ptrdiff_t>(keyStart[b]),
                                                keys.begin() + static_cast<std::ptrdiff_t>(keyStart[b + 1]));
        };
        std::sort(order.begin(), order.end(),
                  [&](const auto& a, const auto& b)
                  { return a.first != b.first ? a.first < b.first : keyLess(a.second, b.second); });
        std::int32_t g = kNone;
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            if (i == 0 || order[i].first != order[i - 1].first ||
                !sameKey(order[i].second, order[i - 1].second))
                g = NewGroup(kind, s);
            JoinGroup(kind, classMembers[static_cast<std::size_t>(order[i].second)], g);
        }
    }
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

// ---- the session ----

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
    const std::int32_t s = m_state->slotOf.Find(cls);
    return s < 0 ? cls->magic : m_state->MagicOf(s);
}

void TRefinementSession::GiveRandomMagics(int kind)
{
    TMagicSteps& steps = m_state->magic[kind];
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

void TRefinementSession::SplitClass(ClassRec* cls, int kind, bool& changed)
{
    TState& st = *m_state;
    const std::int32_t s = st.SlotOf(cls);
    TMembers& t = st.members[kind];
    if (gIsClassDone(cls))
    {
        const std::int32_t first = st.LogicalFirst(s);
        const std::int32_t second = first != kNone ? st.LogicalNext(s, first) : kNone;
        if (first != kNone && second != kNone &&
            (t.group[first] == t.group[second] || st.Signature(kind, first) == st.Signature(kind, second)))
            return;
    }
    if (cls->memberCount == 0)
    {
        gMarkClassEmptied(kind, cls);
        return;
    }

    // One signature per group; the groups of one signature make one new class (a part).
    TState::TSplit& split = st.split;
    split.Clear();
    split.live = st.LiveGroups(s);
    std::vector<std::int32_t>& groupPart = st.groupPart[kind];
    if (groupPart.size() < st.groups[kind].size())
        groupPart.resize(st.groups[kind].size(), kNone);
    for (std::int32_t g : split.live)
    {
        const std::int32_t signature = st.Signature(kind, st.groups[kind][g].head);
        const std::int32_t p = split.PartOf(signature);
        split.parts[static_cast<std::size_t>(p)].size += st.groups[kind][g].size;
        groupPart[g] = p;
    }
    std::vector<TState::TPart>& parts = split.parts;
    std::size_t largest = 0;
    for (std::size_t p = 1; p < parts.size(); ++p)
    {
        if (parts[p].size > parts[largest].size)
            largest = p;
    }

    // The members outside the largest part, in the class's order; the largest part's first
    // member is found by walking the class from its first member past them.
    std::vector<std::int32_t>& others = split.others;
    for (std::int32_t g : split.live)
    {
        if (groupPart[g] == static_cast<std::int32_t>(largest))
            continue;
        for (std::int32_t m = st.groups[kind][g].head; m != kNone; m = t.groupNext[m])
            others.push_back(m);
    }
    std::sort(others.begin(), others.end(),
              [&st, s](std::int32_t a, std::int32_t b) { return st.LogicalBefore(s, a, b); });
    std::int64_t largestPlace = 0;
    std::int32_t largestFirst = st.LogicalFirst(s);
    while (largestFirst != kNone && groupPart[t.group[largestFirst]] != static_cast<std::int32_t>(largest))
    {
        largestFirst = st.LogicalNext(s, largestFirst);
        ++largestPlace;
    }
    parts[largest].first = largestFirst;
    parts[largest].place = largestPlace;
    for (std::size_t i = 0; i < others.size(); ++i)
    {
        TState::TPart& part = parts[static_cast<std::size_t>(groupPart[t.group[others[i]]])];
        if (part.first == kNone)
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
                  return st.LogicalBefore(s, parts[static_cast<std::size_t>(a)].first,
                                          parts[static_cast<std::size_t>(b)].first);
              });

    // The new classes. The largest takes over the old record: the members of the others
    // leave its list, its order turns round, and it starts afresh as a new class.
    for (std::size_t p = 0; p < parts.size(); ++p)
    {
        if (p == largest)
            continue;
        ClassRec* made = gNewClass(cls->name, parts[p].signature);
        made->flags = cls->flags & SERIES;
        parts[p].slot = st.NewSlot(kind, made);
    }
    for (std::int32_t m : others)
    {
        const std::int32_t target = parts[static_cast<std::size_t>(groupPart[t.group[m]])].slot;
        st.Unlink(s, m);
        st.PushRecordFront(target, m); // members arrive in the old order: the list ends reversed
    }
    for (std::int32_t g : split.live)
    {
        const std::size_t p = static_cast<std::size_t>(groupPart[g]);
        if (p != largest)
        {
            st.DetachGroup(kind, g);
            st.AttachGroup(kind, g, parts[p].slot);
        }
    }
    {
        TClassSlot& slot = st.slots[s];
        slot.isReversed = !slot.isReversed;
        cls->magic = parts[largest].signature;
        cls->flags &= SERIES;
        slot.magicStep = st.magic[kind].step;
        parts[largest].slot = s;
        st.StraightenIfSmall(s);
    }

    st.ListUnlink(s);
    std::vector<std::int32_t>& batch = split.batch;
    for (std::int32_t p : order)
        batch.push_back(parts[static_cast<std::size_t>(p)].slot);
    st.LinkInFront(kind, batch);

    // NOTE: the classes are on the list before the progress bar moves and before they are
    // classified, so that an exception of either leaves every class where the end of the run
    // frees it. The progress positions past the largest class's first member are estimates.
    for (std::int32_t p : order)
        gSetCurrentProgress(
            gProgressPercent(static_cast<double>(parts[static_cast<std::size_t>(p)].place), gProgressCount));
    // NOTE: classification may split nothing here but can run the series-chain check, which
    // calls back into the session: the split's scratch is copied out before.
    std::vector<std::int32_t> made(batch);
    std::vector<std::int32_t> told;
    for (std::size_t p = 0; p < parts.size(); ++p)
    {
        if (p != largest)
            told.push_back(parts[p].slot);
    }
    if (parts.size() >= 2)
    {
        changed = true;
        for (std::int32_t slot : made)
            gClassifyClass(kind, st.slots[slot].cls);
    }
    for (std::int32_t slot : made)
        st.NoteOpen(slot);
    if (!told.empty())
        st.DivideNeighbourGroups(kind, told);
}

void TRefinementSession::QueueNeighbours(int kind, ClassRec* cls)
{
    TState& st = *m_state;
    const std::int32_t s = st.SlotOf(cls);
    st.FirstMembersOfGroups(s);
    const TMembers& t = st.members[kind];
    const TMembers& other = st.members[1 - kind];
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
    const std::int32_t s = m_state->slotOf.Find(cls);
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
        TClassSlot& slot = st.slots[s];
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

void TRefinementSession::Append(int kind, ClassRec* cls)
{
    TState& st = *m_state;
    const std::int32_t known = st.slotOf.Find(cls);
    const std::int32_t s = known >= 0 ? known : st.NewSlot(kind, cls);
    ClassListRec* list = gClassList(kind);
    st.slots[s].listPrev = list ? list->last : nullptr;
    gAppendClass(kind, cls);
    TMagicSteps& steps = st.magic[kind];
    st.slots[s].placeKey = static_cast<std::int64_t>(++steps.tailNumbers);
    steps.pending.push_back({st.slots[s].placeKey, +1});
    st.slots[s].isOnList = true;
    st.NoteOpen(s);
}

void* TRefinementSession::FirstMember(ClassRec* cls)
{
    const std::int32_t s = m_state->SlotOf(cls);
    const std::int32_t m = m_state->LogicalFirst(s);
    return m == kNone ? nullptr : m_state->members[m_state->slots[s].kind].record[m];
}

void* TRefinementSession::SecondMember(ClassRec* cls)
{
    const std::int32_t s = m_state->SlotOf(cls);
    const std::int32_t first = m_state->LogicalFirst(s);
    const std::int32_t m = first == kNone ? kNone : m_state->LogicalNext(s, first);
    return m == kNone ? nullptr : m_state->members[m_state->slots[s].kind].record[m];
}

void TRefinementSession::CountSides(ClassRec* cls, std::int32_t& layoutCount, std::int32_t& schematicCount)
{
    const TClassSlot& slot = m_state->slots[m_state->SlotOf(cls)];
    layoutCount = slot.layoutCount;
    schematicCount = cls->memberCount - slot.layoutCount;
}

void TRefinementSession::ForEachMember(ClassRec* cls, const std::function<bool(void*)>& visit)
{
    const std::int32_t s = m_state->SlotOf(cls);
    const TMembers& t = m_state->members[m_state->slots[s].kind];
    for (std::int32_t m = m_state->LogicalFirst(s); m != kNone; m = m_state->LogicalNext(s, m))
    {
        if (!visit(t.record[m]))
            return;
    }
}

void TRefinementSession::ForEachMemberOfSide(ClassRec* cls, bool isSchematic,
                                             const std::function<bool(void*)>& visit)
{
    const std::int32_t s = m_state->SlotOf(cls);
    const TClassSlot& slot = m_state->slots[s];
    const TMembers& t = m_state->members[slot.kind];
    const int side = isSchematic ? 1 : 0;
    if (slot.isReversed)
    {
        for (std::int32_t m = slot.sideTail[side]; m != kNone; m = t.sidePrev[m])
        {
            if (!visit(t.record[m]))
                return;
        }
    }
    else
    {
        for (std::int32_t m = slot.sideHead[side]; m != kNone; m = t.sideNext[m])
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
    TMembers& t = st.members[kind];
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

std::vector<ElementRec*> TRefinementSession::ParallelTwins(ElementRec* e)
{
    TState& st = *m_state;
    const std::int32_t m = st.NumberOf(kElementClasses, e);
    const TMembers& elements = st.members[kElementClasses];
    const TMembers& nodes = st.members[kNodeClasses];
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
        for (std::int32_t x = st.slots[s].head; x != kNone; x = elements.next[x])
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

// ---- scopes and switches ----

TRefinementSession* gRefinementSession()
{
    return gOpenSession;
}

namespace
{

std::unique_ptr<TRefinementSession> gOwnedSession; // the open session, owned by the outermost scope
std::int64_t gSessionsOpened = 0;
int gScopeDepth = 0;
// The record walk's spending on sparse work under the outermost scope, and what opening a
// session would cost, in visited records.
std::int64_t gSparseSpent = 0;
std::int64_t gSessionCost = 0;

// Opening a session costs about this many record visits of a sparse step per member (building
// the index reads each member's record and pins about as a signature does).
constexpr std::int64_t kSessionCostPerMember = 1;
// A step is sparse when what it changed, times this, stays below what it visited.
constexpr std::int64_t kSparseRatio = 16;

void gOpenOwnedSession()
{
    if (gOwnedSession || gSessionMode == TSessionMode::kNever)
        return;
    gOwnedSession = TRefinementSession::Open();
    gOpenSession = gOwnedSession.get();
    if (gOpenSession != nullptr)
        ++gSessionsOpened;
}

std::int64_t gMemberTotal()
{
    // The totals report counted them; without it (tests), the class lists are walked.
    if (gElementCount > 0 || gNodeCount > 0)
        return static_cast<std::int64_t>(gElementCount) + gNodeCount;
    std::int64_t members = 0;
    for (int kind : {kElementClasses, kNodeClasses})
    {
        const ClassListRec* list = gClassList(kind);
        for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
            members += cls->memberCount;
    }
    return members;
}

} // namespace

TRefinementScope::TRefinementScope(TWhen when) : m_isOutermost(gScopeDepth == 0)
{
    ++gScopeDepth;
    if (m_isOutermost)
    {
        gSparseSpent = 0;
        gSessionCost = -1; // counted when first needed
    }
    if (when == kNow || gSessionMode == TSessionMode::kAlways)
        gOpenOwnedSession();
}

TRefinementScope::~TRefinementScope()
{
    --gScopeDepth;
    if (!m_isOutermost || !gOwnedSession)
        return;
    std::unique_ptr<TRefinementSession> session = std::move(gOwnedSession);
    gOpenSession = nullptr;
    // NOTE: also when an exception passes: the records are sound throughout, and settling
    // them only turns lists round and fills in magic numbers.
    session->Close();
}

void gNoteRecordWalkWork(std::int64_t visited, std::int64_t changed)
{
    if (gScopeDepth == 0 || gOwnedSession || gSessionMode != TSessionMode::kAsAsked)
        return;
    if (changed * kSparseRatio >= visited)
        return; // the walk does this work as cheaply as a session would
    gSparseSpent += visited;
    if (gSessionCost < 0)
        gSessionCost = kSessionCostPerMember * gMemberTotal();
    // NOTE: once the walk has spent on sparse work what opening the session costs, the
    // session is opened: never more than twice the better of the two.
    if (gSparseSpent >= gSessionCost)
        gOpenOwnedSession();
}

void gSetRefinementSessionMode(TSessionMode mode)
{
    gSessionMode = mode;
}

TSessionMode gRefinementSessionMode()
{
    return gSessionMode;
}

std::int64_t gRefinementSessionsOpened()
{
    return gSessionsOpened;
}

void gForEachMember(ClassRec* cls, int kind, const std::function<bool(void*)>& visit)
{
    if (TRefinementSession* session = gRefinementSession())
    {
        session->ForEachMember(cls, visit);
        return;
    }
    for (void* member = cls->members; member != nullptr; member = gNextMember(kind, member))
    {
        if (!visit(member))
            return;
    }
}

void gForEachMemberOfSide(ClassRec* cls, int kind, bool isSchematic, const std::function<bool(void*)>& visit)
{
    if (TRefinementSession* session = gRefinementSession())
    {
        session->ForEachMemberOfSide(cls, isSchematic, visit);
        return;
    }
    for (void* member = cls->members; member != nullptr; member = gNextMember(kind, member))
    {
        if (gIsSchematicMember(kind, member) == isSchematic && !visit(member))
            return;
    }
}
