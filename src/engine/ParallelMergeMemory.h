// The memory side of the parallel merge: what lets a pass of a million merges run at the
// speed of the merges rather than of the waits for their records, which lie scattered over
// the heap. The member chain links a class's list once, when its merge ends; the records
// that the merges ahead will read are asked for before they are read; the absorbed records
// are freed together, in address order, and the pins they leave on large nodes (supply nets)
// are changed together, in slot order; the member lists of several classes are walked side
// by side. None of it changes what a merge does.
#pragma once

#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ModelFwd.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Member indexes of a merge walk: a class has fewer than 2^31 members (its count is 32-bit).
using TMemberIndex = std::int32_t;

// The arrays of a member chain, kept from one class to the next so that a pass over a few
// large classes asks the heap for them once.
struct TChainStorage
{
    std::vector<ElementRec*> members; // null once unlinked
    std::vector<TMemberIndex> previous;
    std::vector<TMemberIndex> next;
};

// The members of a class being merged, in the order the class takes, with their neighbours,
// so that an absorbed member leaves in constant time. The class's list is linked in that
// order once, when the chain ends (normally or by an error), not at each step: the records
// lie scattered, and a link written into each as the order is set and again as a neighbour
// leaves would wait for each of them.
class TMemberChain
{
public:
    TMemberChain(ClassRec* cls, const std::vector<ElementRec*>& members, TChainStorage& storage);
    TMemberChain(const TMemberChain&) = delete;
    TMemberChain& operator=(const TMemberChain&) = delete;

    // Links the class's list in the chain's order.
    ~TMemberChain();

    ElementRec* At(std::size_t i) const { return m_members[i]; }

    // Puts the moved record of member i in its place.
    void Replace(std::size_t i, ElementRec* moved) { m_members[i] = moved; }

    // Takes member i out of the class and returns it.
    ElementRec* Unlink(std::size_t i)
    {
        const TMemberIndex previous = m_previous[i];
        const TMemberIndex next = m_next[i];
        gCountOutOfClass(m_cls, m_members[i]);
        if (previous >= 0)
            m_next[static_cast<std::size_t>(previous)] = next;
        else
            m_first = next;
        if (next >= 0)
            m_previous[static_cast<std::size_t>(next)] = previous;
        ElementRec* unlinked = m_members[i];
        m_members[i] = nullptr;
        return unlinked;
    }

private:
    ClassRec* m_cls;
    std::vector<ElementRec*>& m_members;
    std::vector<TMemberIndex>& m_previous;
    std::vector<TMemberIndex>& m_next;
    TMemberIndex m_first = -1;
};

// Asks for what the merges ahead of merge k (of the members that have a partner, heads) will
// read: for each, its member and first equal-key partner, in four steps at four distances
// ahead, so that each step finds what it reads loaded by the last:
// the records, then the names, parameter lists and the partner's nodes, then the
// name-table slots (the survivor's new name's too), the first parameters and the pins of both
// members, then the second parameters.
// The records are scattered, and a merge that waited for each in turn would cost most of
// its time in waits. The distances count merges, not members: members without a partner
// (and those absorbed already) take next to no time, and would make a distance in members
// too short.
void gPrefetchMerge(const TMemberChain& chain, const std::vector<TMemberIndex>& nextEqual,
                    const std::vector<TMemberIndex>& heads, std::size_t k);

// Makes room in each side's merged-name map for a record per member that may be absorbed
// (one with an earlier member of equal key), so that a million merges do not grow the map
// step by step.
void gReserveMergedNames(const std::vector<ElementRec*>& members, const std::vector<TMemberIndex>& nextEqual);

// The elements absorbed by a class's merge, unlinked from their class and name table, and
// the records the survivors were moved from: their pins on large nodes are removed or handed
// to the moved records together, then the records freed together, in address order, when
// the class's merge ends (Flush) or by any other exit. The arrays are kept for the next class.
// NOTE: a supply net holds a pin of most devices of a class, and a merge that changed each
// pin on it at once would visit its pin array at random, waiting for memory at each change;
// in slot order the changes read the array front to back.
// The allocator merges each freed block with its free neighbours; freed in the merge's order
// (by hash, so scattered), a million merges spend about a second waiting for those
// neighbours, freed in address order they follow one another.
class TAbsorbedElements
{
public:
    TAbsorbedElements() = default;
    TAbsorbedElements(const TAbsorbedElements&) = delete;
    TAbsorbedElements& operator=(const TAbsorbedElements&) = delete;
    ~TAbsorbedElements() { Flush(); }

    // Room for a class's merges: each absorbs one member and moves at most one.
    void Reserve(std::size_t merges);
    // Changes the waiting pins and frees the records taken so far.
    void Flush();
    // Takes e, merged into a partner: its pins on small nodes go now, the others wait.
    void Add(ElementRec* e);
    // Takes the record from which a survivor was moved: its pins on small nodes go to moved
    // now, the others wait.
    void AddMoved(ElementRec* from, ElementRec* moved);

private:
    // The pin changes waiting for a large node.
    std::vector<TPinChange>& PinsOf(NodeRec* node);

    std::vector<ElementRec*> m_elements;
    std::vector<ElementRec*> m_movedFrom;
    std::vector<ElementRec*> m_scratch; // for gSortByAddress
    std::unordered_map<NodeRec*, std::vector<TPinChange>> m_largeNodePins;
    NodeRec* m_lastNode = nullptr;
    std::vector<TPinChange>* m_lastPins = nullptr;
};

// Lists of the classes' members in list order, one per class.
// NOTE: each list is a chain of scattered records, and a walk along one waits for each record
// in turn; walking several lists side by side overlaps those waits.
std::vector<std::vector<ElementRec*>> gListMembersSideBySide(const std::vector<ClassRec*>& classes);
