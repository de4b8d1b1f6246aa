// Parasitic devices: resistors and capacitors beyond the -s limits and the devices of the
// classes that -u and -z name are taken out of both netlists. A parasitic that separates two
// nodes that are electrically one (a tiny resistor, a huge capacitor, a -z class) is shorted
// (engine/NodeShorting.h); one that hangs between nodes without joining them (a huge
// resistor, a tiny capacitor, a -u class) is opened: deleted, its nodes keeping their other
// pins.
//
// One walk of each class per limit or list; nothing at all when no limit is set and both
// lists are empty.
#pragma once

#include "engine/ReductionSupport.h"

// The detail line of an opened device.
inline constexpr const char16_t kTextParasiticRemoved[] = u"__$$Translatable$$_Parasitic removed: %s (%s)";

// The parasitic pass: per element class in list order, capacitors by cMax (short) and cMin
// (remove), resistors by rMin (short) and rMax (remove), then every class named by -u
// (removed) and by -z (shorted); the counts go to the letter's counters and changed is set
// when anything went. Then the deleted nodes are purged and the nodes that vanished counted.
void gEliminateParasitics(bool& changed, TReductionCounters& counters);
// Opens the members of the class (both sides) that pass the kind's removal test: detail line,
// pins removed (a node losing its last pin flagged deleted), unlinked and freed; counts by
// side.
void gRemoveParasitics(ClassRec* cls, char kind, double limit, std::int32_t& layoutCount,
                       std::int32_t& schematicCount);
// Whether a member passes the kind's test: 'R' it has a value "R" at most (short) or at least
// (remove) the limit, 'C' it has a value "C" at least (short) or at most (remove) the limit,
// '?' always; any other kind never.
bool gPassesShortTest(const ElementRec* e, char kind, double limit);
bool gPassesRemoveTest(const ElementRec* e, char kind, double limit);
// The margin of the limit tests: x counts as equal to y when |x - y| < max(|x|, |y|) x
// 2.220446049250313e-10. Strict, so 0 is not nearly equal even to 0.
bool gNearlyEqual(double x, double y);
// x > y or nearly equal; x < y or nearly equal.
bool gGreaterOrNearlyEqual(double x, double y);
bool gLessOrNearlyEqual(double x, double y);
