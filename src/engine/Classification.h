// Classification of classes: a class that can no longer match is given up (DONE and BAD), a
// class of one layout and one schematic member is matched (DONE) and its elements' parameters
// are checked, every other class stays open. A classified class then queues its neighbour
// classes so that the next refinement step sees the change.
//
// Classification reads the class's flags, its member count and its members per side; a
// matched element pair costs a parameter comparison, every class a walk of its neighbours
// (gQueueNeighbourClasses) except in gClassifyAllClasses, whose queueing would be undone at
// once.
#pragma once

#include "model/ModelFwd.h"

#include <cstddef>
#include <cstdint>

// The warning of a matched element pair whose parameters differ: the class's name, the
// layout element's and the schematic element's description.
inline constexpr const char16_t kParametricMismatchText[] =
    u"__$$Translatable$$_Parametric mismatch between %s elements\n%s\n%s\n";

// Classifies the class: an odd count gives DONE and BAD; an empty class gets EMPTIED and
// queues nothing; a pair not yet DONE becomes DONE (and BAD when both members come from one
// netlist; an element pair has its parameters compared, or for a series-chain class under
// -q or -g the chain order check); any other class is given up when its sides' counts
// differ. BAD always sets gClassMismatchFound. Then, unless empty, its neighbours are queued.
void gClassifyClass(int kind, ClassRec* cls);
// What the split that made a class knows of it: its members in the class's order.
struct TKnownMembers
{
    void* const* members; // the members in the class's order; not owned
    std::size_t count;    // the class's member count
};
// gClassifyClass for a class the record walk's split has just made, from what the split knows
// of its members instead of their records, without queueing the neighbours: true when they
// are to be queued (the class is not empty). No refinement session may be open.
bool gJudgeKnownClass(int kind, ClassRec* cls, const TKnownMembers& known);
// gClassifyClass on every class of the list, in list order (nothing for a null list).
void gClassifyClassList(int kind, ClassListRec* list);
// Classifies every node class, then every element class, in list order; then frees the node
// and the element work list.
void gClassifyAllClasses();
// Three-way comparison of two elements' parameters (0 = equal): the same list (none for both
// included) is equal; only b having a list gives 1, only a -1; a series-chain class compares
// equal; otherwise geometric lists both ways, then value lists both ways, each within its
// tolerance.
int gCompareElementParams(const ElementRec* a, const ElementRec* b);
// Writes the parametric-mismatch warning of a matched element pair with both descriptions
// (layout first) and their list items, and sets gParamMismatchFound.
void gReportParametricMismatch(const ClassRec* cls, const ElementRec* a, const ElementRec* b);
