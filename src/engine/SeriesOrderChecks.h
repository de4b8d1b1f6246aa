// The order check of matched series-MOSFET chains (-q, also set by -rs). A chain
// element makes the gates of a stack interchangeable, so refinement matches stacks wired in
// another order; this check then compares a matched pair of chain elements gate by gate. A
// pair whose gates come in another order is marked SWIZZLED (the class summary reports it as
// series MOSFETs that differ in order), the second member's devices are put in the first's
// direction, and the devices are compared parameter by parameter. The check runs when
// classification matches a chain pair and again, for every chain class still unchecked, at
// the end of the iteration.
//
// Linear in the chain's length; two gates are the same when the magic numbers of their node
// classes are equal.
#pragma once

#include "model/ModelFwd.h"

// The warning of a parameter difference between the devices of a matched chain pair.
inline constexpr const char* kTextSeriesParametricMismatch =
    "Parametric mismatch between elements (series-merged MOSFETs)\n%s\n%s\n";

// Whether the series-chain checks are switched on: -q (also set by -rs); -g alone does not.
bool gSeriesChecksWanted();
// The gate-order and parameter check of a matched chain class: nothing when it is
// CHAINCHECKED, or (leaving it unchecked) when a gate's node class is not yet DONE;
// otherwise SWIZZLED with gSwizzleFound at the first gate pair of differing magic, the
// second member's member list reversed (REVERSED) when it runs the other way, a warning and
// gParamMismatchFound for each device pair whose parameters differ, and CHAINCHECKED.
void gCheckSeriesMosfetClass(ClassRec* cls);
// Pairs the members of every open chain class whose terminals all lie on matched nodes (as
// the pins of the compared cell leave a stack whose gates are interchangeable), when -q is in
// force: such members are alike but for their gate order, so a layout chain is paired with a
// schematic chain of the same order where there is one, and the rest with each other in the
// class's order; those then differ in order whichever way they are paired. Each pair is
// forced (gMatchPair) and refined around. Run it before gCheckMatchedSeriesClasses. False when
// it paired nothing.
bool gPairSettledChains();
// The order-difference listing of a SWIZZLED chain class (report type 3 of the class
// listings): both chains' ends, then for each position whose gate classes are both DONE the
// two devices with their gate nodes, after an error line where the gates differ; an empty
// line last. Mask 0x208.
void gCheckSeriesChain(ClassRec* cls);
