// Refinement of the classes by magic numbers: the signatures of elements and nodes, the split
// of one class by its members' signatures, one refinement step over a work list, and the
// queueing of the classes next to a change.
//
// A step gives every class of one kind a fresh random magic (two draws of the run's generator
// per class, in list order) and splits the queued classes of the other kind by the sum of
// their members' neighbour magics. New classes of a split are linked in front of their list
// in order of first appearance and list their members in the reverse of the old order;
// classes that fell into two or more are classified, which queues their neighbours for the
// next step. Only classification queues.
//
// Two ways of doing the same: while a refinement session is open (engine/RefinementSession.h)
// the steps, splits, queueing and classification run on the session's index of the classes,
// so that a step costs time in proportion to what changes; without one they walk the records
// as written above. Both give the same classes, members, orders, magic numbers, flags, work
// lists, generator state and messages.
#pragma once

#include "model/ModelFwd.h"

#include <cstddef>
#include <cstdint>

// The text of the fatal error of an element terminal bound to no node.
inline constexpr const char16_t kIllegalNodeText[] =
    u"__$$Translatable$$_%s: Illegal node at terminal position %d of element %s";

// A random magic number: (rand() << 16) | rand() from the run's generator; bits 15 and 31
// are always 0.
std::int32_t gRandomMagic();
// The element's signature: the sum (32-bit wrap-around) over its terminals in order of
// (terminal code XOR magic of the node's class), terminals whose node class is BAD left out.
// A null element yields gRandomMagic(). A terminal bound to no node is the fatal error
// "%s: Illegal node at terminal position %d of element %s".
std::int32_t gComputeMagicNumber(ElementRec* e);
// The node's signature: the sum over its pins in order of (magic of the pin's element class
// XOR the code of the element terminal the pin names), pins whose element class is BAD left
// out.
std::int32_t gComputeNodeSignature(NodeRec* n);
// The magic number of a class as it stands now. While a session is open the magic numbers
// that a step gives out are filled in when first read: engine code reads them here.
std::int32_t gClassMagic(ClassRec* cls, int kind);

// Re-partitions the class by its members' signatures (kind 0 elements, 1 nodes): a DONE
// class whose first two members agree is left as it is; otherwise the members go into new
// classes, one per signature, linked in front of the kind's list, and the class is left
// empty and EMPTIED for the sweep. Sets changed when it fell into two or more classes, which
// are then classified.
void gSplitClass(ClassRec* cls, int kind, bool& changed);
// One refinement step: splits the classes of the node work list, or when that is empty those
// of the element work list, after giving every class of the other kind a fresh random magic;
// then frees the processed list and sweeps the emptied classes. changed tells whether a class
// fell into two or more. With both lists empty it only frees them.
void gRefineStep(bool& changed);
// Gives back the memory the record walk's splits keep from split to split: on a large design
// tens of megabytes, which the stages after refinement have better use for.
void gReleaseRefinementScratch();

// Pushes the classes of the other kind that the class's members touch on that kind's work
// list (gQueueClass: HOT and BAD classes are skipped), members in order, pins or terminals in
// order.
void gQueueNeighbourClasses(int kind, ClassRec* cls);
// Queues every node class in list order (HOT and BAD ones skipped); false when no node class
// list exists.
bool gQueueAllNodeClasses();
// Frees the kind's work list, then queues every class of the kind in list order. A missing
// class list is "Internal Error: Corrupted Database".
void gQueueAllClasses(int kind);
// Queues every element class that is neither HOT nor BAD in list order. A missing class list
// is "Internal Error: Corrupted Database".
void gQueueAllElementClasses();

// Sets EMPTIED on the class; the next sweep of the kind frees it.
void gMarkClassEmptied(int kind, ClassRec* cls);
// Frees the EMPTIED classes of the kind and clears HOT on the others.
void gSweepClasses(int kind);
// Appends a class at the tail of the kind's list.
void gAppendClassToList(int kind, ClassRec* cls);

// The current-process percentage of n items out of count: 0 for a count of 0 or less,
// otherwise n / count * 100 cut to a whole number and kept within 0..100.
int gProgressPercent(double n, double count);

// The first member of a class and the one after it, in the class's order (null when absent).
void* gClassFirstMember(ClassRec* cls);
void* gClassSecondMember(ClassRec* cls, int kind);
