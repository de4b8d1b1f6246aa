// Shorted and disconnected devices: with -x the reduction removes every element whose
// terminals all sit on one node, with -k every device with a terminal on a node that nothing
// else touches, inside or outside (a port of the compared cell never dangles), from both
// netlists.
//
// The shorted pass flags the elements and purges once after all classes; the disconnected
// pass removes each element at once, so that a neighbour it leaves dangling later in the same
// class goes in the same call. Both are one walk of each class.
#pragma once

#include "engine/ReductionSupport.h"

// The detail lines of the two passes.
inline constexpr const char16_t kTextShortedRemoved[] =
    u"__$$Translatable$$_Shorted element removed: %s (%s)";
inline constexpr const char16_t kTextDisconnectedRemoved[] =
    u"__$$Translatable$$_Disconnected device removed: %s (%s)";

// The shorted pass: gRemoveShortedInClass on every element class in list order, the counts
// added to the letter's counters (every letter is removed and counted by its row's counter),
// changed set when any class removed anything; then gPurgeTouchedNodes, whose emptied nodes
// are the node counters.
void gRemoveShortedDevices(bool& changed, TReductionCounters& counters);
// Flags deleted every member with at least one terminal whose terminals all sit on the node of
// terminal 0, flags that node's pins to compact and writes the detail line; counts by side.
void gRemoveShortedInClass(ClassRec* cls, std::int32_t& layoutCount, std::int32_t& schematicCount);
// The disconnected pass: gRemoveDisconnectedInClass on every class whose letter's row names
// terminals to test, in list order, the counts added to the letter's counters, changed set when any went;
// then the deleted nodes are purged and the nodes that vanished counted per side.
void gRemoveDisconnectedDevices(bool& changed, TReductionCounters& counters);
// Removes at once every member of which a tested terminal (the row's first testedTerminals: the
// two of a two-terminal device, drain, gate and source of a transistor) sits on a node with exactly one pin
// that is no port of the compared cell (a port is connected outside): detail line, pins removed (a node
// losing its last pin flagged deleted, unless it joins ports), unlinked and freed; counts by side.
void gRemoveDisconnectedInClass(ClassRec* cls, char letter, std::int32_t& layoutCount,
                                std::int32_t& schematicCount);
