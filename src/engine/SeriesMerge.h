// Series merging: the classes of resistors, capacitors, inductors and MOSFETs named by their
// -m list (-mr, -mc, -ml, -ms) are walked member by member; each member absorbs its series
// partner across a node of two pins that is no port (engine/SeriesPair.h), again and again,
// so a whole chain collapses into the member visited first.
//
// Absorbed members and shared nodes are flagged and purged once per class and once per pass,
// never searched for in their lists: a pass is linear in the members and nodes however many
// merges it makes.
#pragma once

#include "engine/ReductionSupport.h"

// The series pass: gMergeSeriesInClass on every class whose letter merges in series and whose
// series list names it (the letter's row of engine/DeviceReductions.h), in list order, counted in the
// letter's counters and the node counters; then the deleted shared nodes are purged.
void gMergeSeriesDevices(bool& changed, TReductionCounters& counters);
// Merges the series pairs of one class: visits the members in list order, each absorbing
// partners while it finds one; every absorbed member and every shared node is counted by
// side and deleted, and changed is set. A partner that follows the visited member is passed
// over by the walk even when its merge is refused.
void gMergeSeriesInClass(ClassRec* cls, bool& changed, char letter, std::int32_t& layoutCount,
                         std::int32_t& schematicCount, std::int32_t& layoutNodes,
                         std::int32_t& schematicNodes);
