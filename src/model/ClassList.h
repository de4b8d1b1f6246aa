// The class lists and work lists of the comparison engine: creating classes, moving members
// in and out, linking new classes, sweeping emptied ones, freeing lists with their members,
// the work lists with their HOT discipline, the flag accessors, the result flags of a run and
// the reset of the class state.
//
// Two class lists, gElementClasses and gNodeClasses, each null until its first append. New
// classes of a split are linked in front (gLinkNewClasses); classes of the flat model, of
// trial matching and of the prematch reader are appended at the tail. Every change of a list
// goes through these functions, because the element class list carries a name index beside
// it: gFindClassByName on that list answers from the index what a walk from the first class
// would answer (the first class in list order with that name), in constant expected time.
// The index is kept as classes are linked and appended, and rebuilt by one walk when a
// class that it names is removed or when the list was changed behind its back.
//
// Work lists are pushed at the front; a class is queued only when neither HOT nor BAD is
// set, and queueing sets HOT, so a class stands at most once on the work lists.
#pragma once

#include "model/FlatModel.h"
#include "model/ModelFwd.h"

#include <cstdint>

// One entry of a work list.
struct WorkListRec
{
    WorkListRec* next; // next entry; the list is pushed at the front
    ClassRec* cls;     // the queued class; not owned (the class list owns it)
};

// ---- globals ----
extern ClassListRec* gElementClasses; // the element classes; null before the first append
extern ClassListRec* gNodeClasses;    // the node classes, beginning with the root class "CGA"
extern WorkListRec* gElementWorkList; // queued element classes
extern WorkListRec* gNodeWorkList;    // queued node classes
// Result flags of a run, cleared by the engine reset.
extern bool gClassMismatchFound;  // a class was marked BAD
extern bool gParamMismatchFound;  // a matched pair of elements differs in parameters
extern bool gSwizzleFound;        // a matched series-chain class differs in gate order
extern bool gSoftConnectionFound; // a soft connection was found
// Reduction flags of a run, cleared with the result flags; the reports read them.
extern bool gDevicesMerged;       // the reduction eliminated or merged at least one device
extern bool gSeriesMosfetsMerged; // the series-MOSFET pass merged at least one chain
extern int gReportedPercent;      // the last percentage the iteration progress wrote

// Allocation counts of classes, class-list heads and work-list entries (never read by a
// run; the tests compare them).
struct TClassRecordStats
{
    std::int64_t classesAllocated;
    std::int64_t classesReleased;
    std::int64_t listsAllocated;
    std::int64_t listsReleased;
    std::int64_t workEntriesAllocated;
    std::int64_t workEntriesReleased;
};
extern TClassRecordStats gClassRecordStats;

// The text of the internal error of a missing class list.
inline constexpr const char* kCorruptedDatabaseText = "Internal Error: Corrupted Database";

// ---- classes ----
// A new class: no members, count 0, a reference on name (which may be null), the magic,
// flags 0, next null.
ClassRec* gNewClass(SharedNameRec* name, std::int32_t magic);
// Pushes the member at the front of the class's members, sets its class, count + 1 (and the
// layout count + 1 for a layout member).
void gAddClassMember(ClassRec* cls, ElementRec* member);
void gAddClassMember(ClassRec* cls, NodeRec* member);
// Unlinks the member (whose predecessor in the list is previous, null for the first member)
// and returns it; count - 1 (and the layout count for a layout member); the member keeps its
// class pointer. The internal error (gReportInternalError) "Internal error #56" when previous
// or the member is not of the class or previous is not the member's predecessor; "Internal
// error #57" when, without previous, the member is not the class's first member of that class.
ElementRec* gUnlinkFromClass(ClassRec* cls, ElementRec* previous, ElementRec* member);
NodeRec* gUnlinkFromClass(ClassRec* cls, NodeRec* previous, NodeRec* member);
// Counts the member out of the class (count - 1, and the layout count for a layout member)
// and clears its next link, leaving the class's list as it is: for a caller that relinks the
// whole class itself afterwards. The member keeps its class pointer.
void gCountOutOfClass(ClassRec* cls, ElementRec* member);
// Finds the member in the class's list and unlinks it; null when it is not there.
ElementRec* gRemoveClassMember(ClassRec* cls, ElementRec* member);
NodeRec* gRemoveClassMember(ClassRec* cls, NodeRec* member);
// The first class of the list whose name equals name, ASCII case ignored; null for none
// (also for a null list or name). Indexed for gElementClasses.
ClassRec* gFindClassByName(const char* name, const ClassListRec* list);
// The class's name text, or null.
const char* gClassName(const ClassRec* cls);
// The class's members per netlist side, from its counts.
void gCountClassSides(const ClassRec* cls, std::int32_t& layoutCount, std::int32_t& schematicCount);
// The class list of a kind (gElementClasses or gNodeClasses).
ClassListRec*& gClassList(int kind);
// Appends the class at the tail of the kind's list (creating the head when missing); its
// next becomes null; list count + 1.
void gAppendClass(int kind, ClassRec* cls);
// Puts the classes of newClasses, in their order, in front of the kind's list (creating the
// head when missing) and adds their number to its count. An empty list changes nothing.
// The caller then empties and frees the temporary head.
void gLinkNewClasses(int kind, ClassListRec* newClasses);
// A new empty list head (for the temporary lists of a split), and its release (the head
// only, not its classes).
ClassListRec* gNewClassList();
void gFreeClassListHead(ClassListRec* list);
// Links the class at the tail of a temporary list (never one of the two class lists, whose
// changes go through the functions above): next null, count + 1.
void gAppendToTemporaryList(ClassListRec* list, ClassRec* cls);
// Unlinks and frees every EMPTIED class of the kind's list (with any members still on it;
// gElementCount and gNodeCount go down for them) and clears HOT on every other class.
void gSweepEmptiedClasses(int kind);
// Frees the class, its name reference and all its members; returns its successor. Freeing
// the root node class sets gRootNodeClass to null.
ClassRec* gFreeClass(ClassRec* cls, int kind);
// Frees every class of the list with its members, then the head. Null is ignored.
void gFreeClassList(ClassListRec* list, int kind);
// gFreeClassList on the kind's list and clears the global (and gRootNodeClass with the node list).
void gDropClassList(int kind);
// The kind's last class; "Internal Error: Corrupted Database" when the list does not exist.
ClassRec* gClassListTail(int kind);
// The internal error (gReportInternalError) "Internal Error: Corrupted Database": no input
// can make an operation meet a class list that does not exist.
[[noreturn]] void gReportCorruptedDatabase();

// ---- derived states ----
// Perfectly matched: DONE and neither BAD nor SWIZZLED.
bool gIsClassPerfect(const ClassRec* cls);
// Every class of the kind perfectly matched (true for a missing or empty list).
bool gAllClassesPerfect(int kind);
// Number of perfectly matched classes of the kind.
std::int32_t gCountPerfectClasses(int kind);

// ---- flags ----
// Sets or clears BAD; setting also sets gClassMismatchFound.
void gSetClassBad(ClassRec* cls, bool on);
// Sets or clears SWIZZLED; setting also sets gSwizzleFound.
void gSetClassSwizzled(ClassRec* cls, bool on);
inline bool gClassHasFlag(const ClassRec* cls, std::uint8_t flag)
{
    return (cls->flags & flag) != 0;
}
inline void gSetClassFlag(ClassRec* cls, std::uint8_t flag, bool on)
{
    cls->flags = on ? (cls->flags | flag) : (cls->flags & ~flag);
}
inline bool gIsClassDone(const ClassRec* cls)
{
    return gClassHasFlag(cls, DONE);
}
inline void gSetClassDone(ClassRec* cls, bool on)
{
    gSetClassFlag(cls, DONE, on);
}
inline bool gIsClassBad(const ClassRec* cls)
{
    return gClassHasFlag(cls, BAD);
}
inline bool gIsClassSwizzled(const ClassRec* cls)
{
    return gClassHasFlag(cls, SWIZZLED);
}
inline bool gIsClassSeries(const ClassRec* cls)
{
    return gClassHasFlag(cls, SERIES);
}
inline void gSetClassSeries(ClassRec* cls, bool on)
{
    gSetClassFlag(cls, SERIES, on);
}
inline bool gIsClassEmptied(const ClassRec* cls)
{
    return gClassHasFlag(cls, EMPTIED);
}
inline void gSetClassEmptied(ClassRec* cls, bool on)
{
    gSetClassFlag(cls, EMPTIED, on);
}
inline bool gIsClassReversed(const ClassRec* cls)
{
    return gClassHasFlag(cls, REVERSED);
}
inline void gSetClassReversed(ClassRec* cls, bool on)
{
    gSetClassFlag(cls, REVERSED, on);
}
inline bool gIsClassChainChecked(const ClassRec* cls)
{
    return gClassHasFlag(cls, CHAINCHECKED);
}
inline void gSetClassChainChecked(ClassRec* cls, bool on)
{
    gSetClassFlag(cls, CHAINCHECKED, on);
}
inline bool gIsClassHot(const ClassRec* cls)
{
    return gClassHasFlag(cls, HOT);
}
inline void gSetClassHot(ClassRec* cls, bool on)
{
    gSetClassFlag(cls, HOT, on);
}
// Neither DONE nor BAD: refinement and trial matching still work on the class.
inline bool gIsClassOpen(const ClassRec* cls)
{
    return !gIsClassDone(cls) && !gIsClassBad(cls);
}
// Sets DONE and BAD (and so gClassMismatchFound): the class cannot be matched.
inline void gGiveUpClass(ClassRec* cls)
{
    gSetClassDone(cls, true);
    gSetClassBad(cls, true);
}

// The first member of a class, by the kind of its list.
inline ElementRec* gFirstElement(const ClassRec* cls)
{
    return static_cast<ElementRec*>(cls->members);
}
inline NodeRec* gFirstNode(const ClassRec* cls)
{
    return static_cast<NodeRec*>(cls->members);
}
// The member after this one in its class's record list; member is an ElementRec or a NodeRec
// by the kind of the list.
inline void* gNextMember(int kind, void* member)
{
    return kind == kElementClasses ? static_cast<void*>(static_cast<ElementRec*>(member)->next)
                                   : static_cast<void*>(static_cast<NodeRec*>(member)->next);
}
// Whether the member (an ElementRec or a NodeRec by the kind) comes from the schematic netlist.
inline bool gIsSchematicMember(int kind, const void* member)
{
    return kind == kElementClasses ? gElementSide(static_cast<const ElementRec*>(member)) == kSideSchematic
                                   : gNodeSide(static_cast<const NodeRec*>(member)) == kSideSchematic;
}

// ---- work lists ----
// The work list of a kind.
WorkListRec*& gWorkList(int kind);
// Pushes the class on the kind's work list unless it is HOT or BAD; sets HOT.
void gQueueClass(int kind, ClassRec* cls);
// Frees the kind's work list, clearing HOT on every class it names.
void gFreeWorkList(int kind);
// Releases one work-list entry already taken off its list (HOT is the caller's affair).
void gReleaseWorkEntry(WorkListRec* entry);
// Frees the node work list, then the element work list.
void gFreeWorkLists();

// ---- reset ----
// The class state of a new run: both work lists and both class lists freed when a previous
// run left any (gElementCount and gNodeCount keep their values), gRootNodeClass null,
// gReportedPercent and gMessageCount 0, gMessageLimit 1000, the record counts 0.
void gResetClassState();
// Clears the four result flags and the two reduction flags.
void gResetClassResultFlags();

// ---- the class-name index (for checks) ----
// Whether gFindClassByName on gElementClasses answers as a walk of the list would, for
// every name on the list. A walk of the whole list; for tests and model checkers.
bool gClassNameIndexAgreesWithList();
