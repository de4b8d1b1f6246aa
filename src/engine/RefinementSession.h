// The refinement session: an index of the classes that lets refinement steps, classification
// and trial matching cost time in proportion to what changes, while every class, member
// order, magic number, flag, work list, generator draw and message comes out exactly as the
// record walk of engine/Refinement.cpp gives it.
//
// What the record walk spends its time on, and what the session does instead:
//   - A step gives every class of the other kind a fresh magic, two draws each in list order.
//     The session records the generator state and skips the draws (a logarithmic jump); a
//     class's magic is worked out when first read, from its place in the list at that moment
//     (a count tree over list positions) and a jump of the generator to that place.
//   - A split visits every member. The session keeps, inside each class, groups of members
//     whose neighbourhoods are identical (the same terminal codes to the same classes), kept
//     up to date as neighbour classes split (only the members next to the smaller parts are
//     looked at). Members of a group have the same signature, so a split computes one
//     signature per group and moves only the members outside the largest new class; that
//     class takes over the old class's record, and its member list is reversed by a flag.
//     Queueing a class's neighbours looks at the first member of each group only: the others
//     reach classes that are HOT by then.
//   - The sweep walks the whole list; the session frees the emptied classes it was told of.
//
// While a session is open the records stay sound: lists, member lists, member counts and
// every member's class pointer are exact. Two things are only settled when the session
// closes: the magic numbers of classes that were given a fresh magic but not read since
// (read them with gClassMagic), and the member order of classes of more than a few members,
// which may be held reversed (walk them with gClassFirstMember/gForEachMember). Classes of up
// to kSmallClassLimit members, matched pairs among them, are always held in order.
//
// A session is opened under the outermost TRefinementScope (the iteration opens it once its
// steps become sparse, trial matching at once) and closed with it; it is not opened when some
// element terminal is bound to no node, or some pin or terminal leads outside the class lists:
// then the record walk runs throughout.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Classes of at most this many members are always held in member order.
inline constexpr std::int32_t kSmallClassLimit = 16;

class TRefinementSession
{
public:
    ~TRefinementSession();
    TRefinementSession(const TRefinementSession&) = delete;
    TRefinementSession& operator=(const TRefinementSession&) = delete;

    // A session over the current class lists, or null when the model does not allow one.
    static std::unique_ptr<TRefinementSession> Open();
    // Settles the magic numbers and member orders; the records are then as the record walk
    // leaves them.
    void Close();

    // ---- what engine/Refinement.cpp hands over ----
    std::int32_t ClassMagic(ClassRec* cls, int kind);
    void GiveRandomMagics(int kind);
    void SplitClass(ClassRec* cls, int kind, bool& changed);
    void QueueNeighbours(int kind, ClassRec* cls);
    void NoteEmptied(int kind, ClassRec* cls);
    void Sweep(int kind);
    void Append(int kind, ClassRec* cls);
    void* FirstMember(ClassRec* cls);
    void* SecondMember(ClassRec* cls);
    // Visits the members in order until visit returns false; visit must not change the class.
    void ForEachMember(ClassRec* cls, const std::function<bool(void*)>& visit);
    // The same over the members of one netlist side only.
    void ForEachMemberOfSide(ClassRec* cls, bool isSchematic, const std::function<bool(void*)>& visit);

    // ---- what trial matching hands over ----
    // Moves m1 and then m2 from old to the front of pair (a new class not yet on a list).
    void MovePairToNewClass(int kind, ClassRec* old, ClassRec* pair, void* m1, void* m2);
    // The first class of the kind's list that is neither DONE nor BAD, or null.
    ClassRec* FirstOpenClass(int kind);
    // The other members of e's class from e's netlist that are parallel to e
    // (gSameConnectivity), in member order.
    std::vector<ElementRec*> ParallelTwins(ElementRec* e);

private:
    struct TState;
    TRefinementSession();
    std::unique_ptr<TState> m_state;
};

// The open session, or null.
TRefinementSession* gRefinementSession();

// Refinement under a session for the scope's lifetime. The outermost scope owns the session
// and closes it; on every exit the records are sound, on a normal exit they are settled.
//
// A scope opened with kNow opens the session at once (when none is open and sessions are
// switched on). One opened with kWhenSparse first lets the record walk run: the walk is
// cheaper while steps change most of what they visit, as early steps on irregular circuits
// do. Its sparse work (steps that visit far more than they change, searches through the
// class list) is added up, and once it reaches what opening a session costs (about one
// record visit per member), the session is opened before the next step: the whole never
// costs more than twice the cheaper of walking to the end and opening at once.
class TRefinementScope
{
public:
    enum TWhen
    {
        kNow,
        kWhenSparse,
    };
    explicit TRefinementScope(TWhen when = kNow);
    ~TRefinementScope();
    TRefinementScope(const TRefinementScope&) = delete;
    TRefinementScope& operator=(const TRefinementScope&) = delete;

private:
    bool m_isOutermost;
};

// Work of the record walk under a kWhenSparse scope: the records it visited and how many of
// them it changed (a step: the members of the classes it split and of the other kind's
// classes that took fresh magics, and the members that left the largest class of their
// split; a search: the classes passed). Sparse work counts towards opening the session.
void gNoteRecordWalkWork(std::int64_t visited, std::int64_t changed);

// When sessions are used: never (the record walk throughout), as the scopes ask (the
// default), or from the start of every scope. Tests and benchmarks compare the three.
enum class TSessionMode
{
    kNever,
    kAsAsked,
    kAlways,
};
void gSetRefinementSessionMode(TSessionMode mode);
TSessionMode gRefinementSessionMode();
// How many sessions have been opened in this process (tests check when one opens).
std::int64_t gRefinementSessionsOpened();

// Visits the class's members in order until visit returns false, through the open session
// when there is one; visit must not change the class.
void gForEachMember(ClassRec* cls, int kind, const std::function<bool(void*)>& visit);
// The same over the members of one netlist side.
void gForEachMemberOfSide(ClassRec* cls, int kind, bool isSchematic, const std::function<bool(void*)>& visit);
