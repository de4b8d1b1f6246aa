// Signatures, class splits, refinement steps and queueing. Each operation goes to the open
// refinement session when there is one (engine/RefinementSession.h) and otherwise walks the
// records. The record walk is the reference: a split visits every member of the class, a
// step gives every class of the other kind its magic one by one.
#include "engine/Refinement.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "engine/AddressMap.h"
#include "engine/Classification.h"
#include "engine/PartsBySignature.h"
#include "engine/RefinementSession.h"
#include "engine/ScratchLease.h"
#include "model/ClassList.h"
#include "model/ClassTable.h"
#include "model/FlatModel.h"
#include "platform/Prefetch.h"
#include "platform/Random.h"
#include "strings/Translate.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <vector>

namespace
{

// How many classes given a fresh magic count as one member visited.
constexpr std::int64_t kClassVisitsPerMemberVisit = 16;

// What the record walk's splits of the current step visited and changed.
std::int64_t gStepVisited = 0;
std::int64_t gStepChanged = 0;

// How many members ahead the signature and queueing walks ask for the records they will
// read (a power of two, at least 4).
constexpr std::size_t kPrefetchDistance = 16;
// How many of a member's connections are asked for with it: a rail node's signature asks for
// the rest in its own walk, where a burst of a million would come too early to be of use.
constexpr std::int32_t kConnectionsAhead = 4 * static_cast<std::int32_t>(kPrefetchDistance);

// The sums behind gComputeMagicNumber and gComputeNodeSignature; note hears of each class
// summed, in connection order.
template <class TNote> std::int32_t gSumElementMagic(ElementRec* e, const TNote& note)
{
    TRefinementSession* session = gRefinementSession();
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < e->terminalCount; ++i)
    {
        const TerminalRec& terminal = e->terminals[i];
        if (terminal.node == nullptr)
        {
            gFormatMessage(kMsgErrorNoFile, gTranslateU(kIllegalNodeText),
                           gRunFileOfSide(gElementSide(e)).path, static_cast<int>(i), e->name);
            continue; // not reached: the message is a fatal error
        }
        ClassRec* cls = terminal.node->cls;
        if (cls == nullptr || gIsClassBad(cls))
            continue;
        note(cls);
        const std::int32_t magic = session ? session->ClassMagic(cls, kNodeClasses) : cls->magic;
        sum += static_cast<std::uint32_t>(terminal.code ^ magic);
    }
    return static_cast<std::int32_t>(sum);
}

template <class TNote> std::int32_t gSumNodeSignature(NodeRec* n, const TNote& note)
{
    TRefinementSession* session = gRefinementSession();
    std::uint32_t sum = 0;
    const PinRec* pins = n->pins;
    const std::int32_t slots = n->pinCount + n->pinHoles;
    // NOTE: a node of many pins (a rail) asks for the elements of the pins a little ahead and
    // then for their classes, as the walks over many members do: its pins lead to elements
    // scattered over the whole design.
    const std::int32_t ahead = slots > kConnectionsAhead ? static_cast<std::int32_t>(kPrefetchDistance) : 0;
    for (std::int32_t i = 0; i < slots; ++i)
    {
        if (ahead != 0 && i + ahead < slots)
        {
            if (const PinRec& far = pins[i + ahead]; far.element != nullptr)
            {
                ZMC_PREFETCH(far.element);
                ZMC_PREFETCH(&far.element->terminals[far.terminal]);
            }
            if (const ElementRec* near = pins[i + ahead / 2].element)
                ZMC_PREFETCH(near->cls);
        }
        const ElementRec* element = pins[i].element;
        if (element == nullptr)
            continue; // a hole left by a removed pin
        ClassRec* cls = element->cls;
        if (cls == nullptr || gIsClassBad(cls))
            continue;
        note(cls);
        const std::int32_t magic = session ? session->ClassMagic(cls, kElementClasses) : cls->magic;
        sum += static_cast<std::uint32_t>(element->terminals[pins[i].terminal].code ^ magic);
    }
    return static_cast<std::int32_t>(sum);
}

// The classes of the other kind that each member of a split leads to and that were neither
// HOT nor BAD when its signature was summed, in connection order (a class repeated within a
// member is kept once). Queueing the neighbours of the split's members then needs only these:
// during a step the other kind's classes only become HOT, so a class left out here would be
// skipped by gQueueClass anyway, and the classes kept come in the order of the members'
// connections, which is the order the queue would take them in.
struct TUnqueuedNeighbours
{
    std::vector<ClassRec*> classes;
    std::vector<std::size_t> start; // where each member's classes begin; one more at the end

    void Clear()
    {
        classes.clear();
        start.clear();
    }
    void BeginMember() { start.push_back(classes.size()); }
    void Note(ClassRec* cls)
    {
        if (gIsClassHot(cls))
            return;
        // NOTE: only the member's last few are compared: a rail node's pins lead mostly to
        // a handful of classes met again and again, and a repeat kept costs only its entry.
        constexpr std::size_t kRecentCompared = 4;
        const std::size_t first =
            std::max(start.back(), classes.size() - std::min(classes.size(), kRecentCompared));
        for (std::size_t i = classes.size(); i-- > first;)
        {
            if (classes[i] == cls)
                return;
        }
        classes.push_back(cls);
    }
    void End() { start.push_back(classes.size()); }
};

// The working vectors of one record-walk split, and of the classification of the classes it
// made, each lent for the length of one split (engine/ScratchLease.h).
struct TSplitScratch
{
    std::vector<void*> members;
    std::vector<std::int32_t> signatures;
    std::vector<std::int32_t> partOf; // the new class of each member, by its number in made
    TUnqueuedNeighbours unqueued;
};
struct TMadeClassScratch
{
    std::vector<void*> ordered;
    std::vector<std::size_t> orderedAt; // the number of each member of ordered in the split
    std::vector<std::size_t> begin;
};
// The members of a class whose neighbours are queued.
struct TNeighbourScratch
{
    std::vector<void*> members;
};

// The members of a class in list order.
void gCollectMembers(ClassRec* cls, int kind, std::vector<void*>& members)
{
    members.clear();
    members.reserve(static_cast<std::size_t>(std::max(cls->memberCount, 0)));
    if (kind == kElementClasses)
    {
        for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
            members.push_back(e);
    }
    else
    {
        for (NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
            members.push_back(n);
    }
}

// Walks the member lists of the next classes on a step's work list side by side. Each list is
// a chain of scattered records, which a walk waits for one by one; walking several chains at
// once overlaps the waits. A class ahead does not change before its turn: a split moves only
// the members of its own class, and classification flags only the classes the split made.
class TMemberLists
{
public:
    TMemberLists(int kind, WorkListRec* first) : m_kind(kind), m_next(first) {}

    // Walks on until the list of entry's class, the step's current entry, is whole.
    void Complete(const WorkListRec* entry)
    {
        Refill();
        assert(m_count > 0 && m_lanes[m_front].entry == entry);
        (void)entry;
        while (m_lanes[m_front].cursor != nullptr)
        {
            for (std::size_t i = 0; i < m_count; ++i)
            {
                TLane& lane = m_lanes[(m_front + i) % kLanes];
                if (lane.cursor == nullptr)
                    continue;
                lane.members.push_back(lane.cursor);
                AskForConnections(lane.cursor);
                lane.cursor = gNextMember(m_kind, lane.cursor);
            }
            Refill();
        }
    }
    // Hands the current class's members, in list order, to the split (swapping vectors).
    void TakeCurrent(std::vector<void*>& members) { members.swap(m_lanes[m_front].members); }
    // Done with the current class.
    void PopCurrent()
    {
        m_front = (m_front + 1) % kLanes;
        --m_count;
    }

private:
    // NOTE: a walk's lanes are its next classes; a lane whose list is whole keeps its members
    // until their turn and holds its place, so a long list at the front limits how far ahead
    // the others go.
    static constexpr std::size_t kLanes = 16;
    struct TLane
    {
        const WorkListRec* entry = nullptr;
        void* cursor = nullptr; // the next member to take; null once the list is whole
        std::vector<void*> members;
    };

    // Asks for what a member's signature reads first: an element's nodes, a node's pins. The
    // member's record is at hand; a small class ahead then finds them waiting on its turn.
    void AskForConnections(const void* member) const
    {
        if (m_kind == kNodeClasses)
        {
            ZMC_PREFETCH(static_cast<const NodeRec*>(member)->pins);
            return;
        }
        const auto* e = static_cast<const ElementRec*>(member);
        const std::uint32_t count = std::min(e->terminalCount, static_cast<std::uint32_t>(kConnectionsAhead));
        for (std::uint32_t t = 0; t < count; ++t)
            ZMC_PREFETCH(e->terminals[t].node);
    }
    // Gives the free lanes the next classes of the work list.
    void Refill()
    {
        for (; m_count < kLanes && m_next != nullptr; m_next = m_next->next)
        {
            TLane& lane = m_lanes[(m_front + m_count) % kLanes];
            lane.entry = m_next;
            lane.cursor = m_next->cls->members;
            lane.members.clear();
            ++m_count;
        }
    }

    int m_kind;
    const WorkListRec* m_next; // the first entry without a lane
    std::array<TLane, kLanes> m_lanes;
    std::size_t m_front = 0; // the current entry's lane
    std::size_t m_count = 0; // lanes in use, from the front
};

// Asks for the records that the signature or the neighbour walk of members[i] reads, a few
// members before it is reached: the member, then the records its terminals or pins lead to,
// then their classes. The records are scattered, so without this each member waits for
// them one after another.
void gPrefetchNeighbourhood(int kind, void* const* members, std::size_t count, std::size_t i)
{
    if (i + kPrefetchDistance < count)
        ZMC_PREFETCH(members[i + kPrefetchDistance]);
    if (kind == kElementClasses)
    {
        if (i + kPrefetchDistance / 2 < count)
        {
            const auto* e = static_cast<const ElementRec*>(members[i + kPrefetchDistance / 2]);
            for (std::uint32_t t = 0; t < e->terminalCount; ++t)
                ZMC_PREFETCH(e->terminals[t].node);
        }
        if (i + kPrefetchDistance / 4 < count)
        {
            const auto* e = static_cast<const ElementRec*>(members[i + kPrefetchDistance / 4]);
            for (std::uint32_t t = 0; t < e->terminalCount; ++t)
            {
                if (const NodeRec* node = e->terminals[t].node)
                    ZMC_PREFETCH(node->cls);
            }
        }
    }
    else
    {
        if (i + kPrefetchDistance * 3 / 4 < count)
            ZMC_PREFETCH(static_cast<const NodeRec*>(members[i + kPrefetchDistance * 3 / 4])->pins);
        if (i + kPrefetchDistance / 2 < count)
        {
            const auto* n = static_cast<const NodeRec*>(members[i + kPrefetchDistance / 2]);
            const std::int32_t slots = std::min(n->pinCount + n->pinHoles, kConnectionsAhead);
            for (std::int32_t p = 0; p < slots; ++p)
                ZMC_PREFETCH(n->pins[p].element);
        }
        if (i + kPrefetchDistance / 4 < count)
        {
            const auto* n = static_cast<const NodeRec*>(members[i + kPrefetchDistance / 4]);
            const std::int32_t slots = std::min(n->pinCount + n->pinHoles, kConnectionsAhead);
            for (std::int32_t p = 0; p < slots; ++p)
            {
                if (const ElementRec* e = n->pins[p].element)
                    ZMC_PREFETCH(e->cls);
            }
        }
    }
}

// The signature of each member, in member order; computed before any member moves, so that
// an error leaves the class as it was.
void gMemberSignatures(int kind, const std::vector<void*>& members, std::vector<std::int32_t>& signatures,
                       TUnqueuedNeighbours& unqueued)
{
    signatures.clear();
    signatures.reserve(members.size());
    unqueued.Clear();
    unqueued.start.reserve(members.size() + 1);
    const auto note = [&unqueued](ClassRec* cls) { unqueued.Note(cls); };
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        gPrefetchNeighbourhood(kind, members.data(), members.size(), i);
        unqueued.BeginMember();
        signatures.push_back(kind == kElementClasses
                                 ? gSumElementMagic(static_cast<ElementRec*>(members[i]), note)
                                 : gSumNodeSignature(static_cast<NodeRec*>(members[i]), note));
    }
    unqueued.End();
}

std::int32_t gMemberSignature(int kind, void* member)
{
    return kind == kElementClasses ? gComputeMagicNumber(static_cast<ElementRec*>(member))
                                   : gComputeNodeSignature(static_cast<NodeRec*>(member));
}

// Moves a member to the front of cls's members.
void gPushMember(int kind, ClassRec* cls, void* member)
{
    if (kind == kElementClasses)
        gAddClassMember(cls, static_cast<ElementRec*>(member));
    else
        gAddClassMember(cls, static_cast<NodeRec*>(member));
}

// The class table of one split, from a signature to its new class, with each class's part
// number: the table of the record walk's TPartsBySignature.
class TMadeClassTable
{
public:
    explicit TMadeClassTable(const std::vector<ClassRec*>& made) : m_made(made) {}
    std::int32_t Find(std::int32_t signature) const
    {
        const ClassRec* found = m_table.Lookup(signature);
        return found != nullptr ? m_partOf.Find(found) : -1;
    }
    void Insert(std::int32_t signature, std::int32_t part)
    {
        ClassRec* cls = m_made[static_cast<std::size_t>(part)];
        m_table.Insert(signature, cls);
        m_partOf.Set(cls, part);
    }

private:
    const std::vector<ClassRec*>& m_made; // the split's new classes, by part
    ClassTable m_table;
    TAddressMap m_partOf;
};

// Classifies the classes a split made, in order, from what the split knows of them: each
// class's members in its order (the reverse of the order in which they arrived) and the
// classes their signatures met unqueued, so that neither the classification nor the queueing
// of the neighbours walks the members' records again.
void gClassifyMadeClasses(int kind, const std::vector<ClassRec*>& made, const std::vector<void*>& members,
                          const std::vector<std::int32_t>& partOf, const TUnqueuedNeighbours& unqueued)
{
    // NOTE: scratch of its own: the split's is still in use.
    TScratchLease<TMadeClassScratch> scratch;
    std::vector<void*>& ordered = scratch->ordered;
    std::vector<std::size_t>& begin = scratch->begin;
    begin.assign(made.size() + 1, 0);
    for (std::size_t n = 0; n < members.size(); ++n)
        ++begin[static_cast<std::size_t>(partOf[n]) + 1];
    for (std::size_t p = 0; p < made.size(); ++p)
        begin[p + 1] += begin[p];
    ordered.resize(members.size());
    std::vector<std::size_t>& orderedAt = scratch->orderedAt;
    orderedAt.resize(members.size());
    std::vector<std::size_t> next(begin.begin(), begin.end() - 1);
    for (std::size_t n = members.size(); n-- > 0;)
    {
        const std::size_t at = next[static_cast<std::size_t>(partOf[n])]++;
        ordered[at] = members[n];
        orderedAt[at] = n;
    }
    const int other = kind == kNodeClasses ? kElementClasses : kNodeClasses;
    for (std::size_t p = 0; p < made.size(); ++p)
    {
        assert(static_cast<std::size_t>(made[p]->memberCount) == begin[p + 1] - begin[p]);
        const TKnownMembers known{ordered.data() + begin[p], begin[p + 1] - begin[p]};
        if (!gJudgeKnownClass(kind, made[p], known))
            continue;
        for (std::size_t at = begin[p]; at < begin[p + 1]; ++at)
        {
            const std::size_t n = orderedAt[at];
            for (std::size_t i = unqueued.start[n]; i < unqueued.start[n + 1]; ++i)
                gQueueClass(other, unqueued.classes[i]);
        }
    }
}

// The record walk of gSplitClass; with lists, the class is a step's current entry, whose
// members the lists have walked.
void gSplitClassByRecords(ClassRec* cls, int kind, bool& changed, TMemberLists* lists = nullptr)
{
    if (gIsClassDone(cls))
    {
        void* first = cls->members;
        void* second = first ? gNextMember(kind, first) : nullptr;
        if (first != nullptr && second != nullptr &&
            gMemberSignature(kind, first) == gMemberSignature(kind, second))
            return;
    }

    // NOTE: scratch kept from split to split and lent to this split until it returns;
    // classification below, and the series-chain check inside it, must not split again.
    TScratchLease<TSplitScratch> scratch;
    std::vector<void*>& members = scratch->members;
    std::vector<std::int32_t>& signatures = scratch->signatures;
    std::vector<std::int32_t>& partOf = scratch->partOf;
    if (lists != nullptr)
        lists->TakeCurrent(members);
    else
        gCollectMembers(cls, kind, members);
    gMemberSignatures(kind, members, signatures, scratch->unqueued);
    partOf.resize(members.size());
    ClassListRec* temporary = gNewClassList();
    std::vector<ClassRec*> made;               // the new classes in order of first appearance
    std::vector<std::int32_t> firstAppearance; // member number at which each new class was made
    {
        TPartsBySignature<TMadeClassTable> parts(made);
        for (std::size_t n = 0; n < members.size(); ++n)
        {
            const std::int32_t signature = signatures[n];
            std::int32_t part = parts.Find(signature);
            if (part < 0)
            {
                ClassRec* target = gNewClass(cls->name, signature);
                target->flags = cls->flags & SERIES;
                gAppendToTemporaryList(temporary, target);
                made.push_back(target);
                part = parts.Add(signature);
                firstAppearance.push_back(static_cast<std::int32_t>(n));
            }
            partOf[n] = part;
            gPushMember(kind, made[static_cast<std::size_t>(part)], members[n]);
        }
    }
    gStepVisited += static_cast<std::int64_t>(signatures.size());
    std::int64_t largest = 0;
    for (ClassRec* c : made)
        largest = std::max<std::int64_t>(largest, c->memberCount);
    gStepChanged += static_cast<std::int64_t>(signatures.size()) - largest + 1;
    cls->members = nullptr;
    cls->memberCount = 0;
    cls->layoutCount = 0;
    gMarkClassEmptied(kind, cls);

    // NOTE: the new classes are linked before they are classified and before the progress
    // bar moves (both may end the run by an exception): that way every class is on a list
    // whatever happens, and the end of the run frees it. Nothing between reads the list.
    gLinkNewClasses(kind, temporary);
    gFreeClassListHead(temporary);

    for (std::int32_t n : firstAppearance)
        gSetCurrentProgress(gProgressPercent(n, gProgressCount));
    if (made.size() >= 2)
    {
        changed = true;
        gClassifyMadeClasses(kind, made, members, partOf, scratch->unqueued);
    }
}

// Queues the neighbour classes of members at hand, in their order (gQueueNeighbourClasses).
void gQueueNeighboursOfMembers(int kind, void* const* members, std::size_t count)
{
    for (std::size_t m = 0; m < count; ++m)
    {
        gPrefetchNeighbourhood(kind, members, count, m);
        if (kind == kNodeClasses)
        {
            const auto* n = static_cast<const NodeRec*>(members[m]);
            const std::int32_t slots = n->pinCount + n->pinHoles;
            for (std::int32_t i = 0; i < slots; ++i)
            {
                if (n->pins[i].element != nullptr && n->pins[i].element->cls != nullptr)
                    gQueueClass(kElementClasses, n->pins[i].element->cls);
            }
        }
        else
        {
            const auto* e = static_cast<const ElementRec*>(members[m]);
            for (std::uint32_t i = 0; i < e->terminalCount; ++i)
            {
                NodeRec* node = e->terminals[i].node;
                if (node != nullptr && node->cls != nullptr)
                    gQueueClass(kNodeClasses, node->cls);
            }
        }
    }
}

void gGiveRandomMagics(int kind)
{
    if (TRefinementSession* session = gRefinementSession())
    {
        session->GiveRandomMagics(kind);
        return;
    }
    const ClassListRec* list = gClassList(kind);
    for (ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
        cls->magic = gRandomMagic();
}

} // namespace

std::int32_t gRandomMagic()
{
    return static_cast<std::int32_t>(gRand32());
}

std::int32_t gClassMagic(ClassRec* cls, int kind)
{
    if (TRefinementSession* session = gRefinementSession())
        return session->ClassMagic(cls, kind);
    return cls->magic;
}

std::int32_t gComputeMagicNumber(ElementRec* e)
{
    if (e == nullptr)
        return gRandomMagic();
    return gSumElementMagic(e, [](ClassRec*) {});
}

std::int32_t gComputeNodeSignature(NodeRec* n)
{
    return gSumNodeSignature(n, [](ClassRec*) {});
}

void gSplitClass(ClassRec* cls, int kind, bool& changed)
{
    if (TRefinementSession* session = gRefinementSession())
        session->SplitClass(cls, kind, changed);
    else
        gSplitClassByRecords(cls, kind, changed);
}

void gRefineStep(bool& changed)
{
    changed = false;
    int kind;
    if (gNodeWorkList != nullptr)
        kind = kNodeClasses;
    else if (gElementWorkList != nullptr)
        kind = kElementClasses;
    else
    {
        gFreeWorkLists();
        return;
    }
    const bool isRecordWalk = gRefinementSession() == nullptr;
    gStepVisited = 0;
    gStepChanged = 0;
    gGiveRandomMagics(1 - kind);
    // Classification during the splits queues classes of the other kind only, so the list
    // being walked does not change under the walk.
    if (!isRecordWalk)
    {
        for (WorkListRec* entry = gWorkList(kind); entry != nullptr; entry = entry->next)
            gSplitClass(entry->cls, kind, changed);
    }
    else
    {
        // NOTE: most classes are small and their members scattered: the member lists of the
        // classes ahead are walked side by side with the current one's.
        TMemberLists lists(kind, gWorkList(kind));
        for (WorkListRec* entry = gWorkList(kind); entry != nullptr; entry = entry->next)
        {
            lists.Complete(entry);
            gSplitClassByRecords(entry->cls, kind, changed, &lists);
            lists.PopCurrent();
        }
    }
    gFreeWorkList(kind);
    gSweepClasses(kind);
    // NOTE: only a step that split something tells of steps to come: one that split nothing
    // ends its phase, and the next phase starts again from full work lists.
    if (isRecordWalk && changed)
    {
        // NOTE: a class that takes a fresh magic costs a small part of what a member costs
        // whose signature is summed (two draws into a record of the class pool, against a walk
        // of scattered pins and nodes), and is counted as that part of a visit.
        const ClassListRec* other = gClassList(1 - kind);
        gNoteRecordWalkWork(gStepVisited + (other ? other->count : 0) / kClassVisitsPerMemberVisit,
                            gStepChanged);
    }
}

void gQueueNeighbourClasses(int kind, ClassRec* cls)
{
    if (TRefinementSession* session = gRefinementSession())
    {
        session->QueueNeighbours(kind, cls);
        return;
    }
    // NOTE: its own scratch: the split's is still in use around a classification.
    TScratchLease<TNeighbourScratch> scratch;
    gCollectMembers(cls, kind, scratch->members);
    gQueueNeighboursOfMembers(kind, scratch->members.data(), scratch->members.size());
}

bool gQueueAllNodeClasses()
{
    if (gNodeClasses == nullptr)
        return false;
    for (ClassRec* cls = gNodeClasses->first; cls != nullptr; cls = cls->next)
        gQueueClass(kNodeClasses, cls);
    return true;
}

void gQueueAllClasses(int kind)
{
    gFreeWorkList(kind);
    const ClassListRec* list = gClassList(kind);
    if (list == nullptr)
        gReportCorruptedDatabase();
    for (ClassRec* cls = list->first; cls != nullptr; cls = cls->next)
        gQueueClass(kind, cls);
}

void gQueueAllElementClasses()
{
    if (gElementClasses == nullptr)
        gReportCorruptedDatabase();
    for (ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        if (!gIsClassHot(cls) && !gIsClassBad(cls))
            gQueueClass(kElementClasses, cls);
    }
}

void gMarkClassEmptied(int kind, ClassRec* cls)
{
    gSetClassEmptied(cls, true);
    if (TRefinementSession* session = gRefinementSession())
        session->NoteEmptied(kind, cls);
}

void gSweepClasses(int kind)
{
    if (TRefinementSession* session = gRefinementSession())
        session->Sweep(kind);
    else
        gSweepEmptiedClasses(kind);
}

void gAppendClassToList(int kind, ClassRec* cls)
{
    if (TRefinementSession* session = gRefinementSession())
        session->Append(kind, cls);
    else
        gAppendClass(kind, cls);
}

void gReleaseRefinementScratch()
{
    TScratchLease<TSplitScratch>::Release();
    TScratchLease<TMadeClassScratch>::Release();
    TScratchLease<TNeighbourScratch>::Release();
}

int gProgressPercent(double n, double count)
{
    if (!(count > 0))
        return 0;
    const double percent = n / count * 100.0;
    if (!(percent > 0))
        return 0;
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

void* gClassFirstMember(ClassRec* cls)
{
    if (TRefinementSession* session = gRefinementSession())
        return session->FirstMember(cls);
    return cls->members;
}

void* gClassSecondMember(ClassRec* cls, int kind)
{
    if (TRefinementSession* session = gRefinementSession())
        return session->SecondMember(cls);
    return cls->members != nullptr ? gNextMember(kind, cls->members) : nullptr;
}
