// Trial matching: resolving the classes that refinement leaves open (automorphic classes of
// two or more members from each netlist) by decisions refinement cannot make. Step 1 splits
// open element classes by parameter values; step 2 forces one layout and one schematic member
// of an open class into a matched pair and refines again around it, element classes first,
// node classes when no element class is left, until every class is resolved or one is found
// that cannot match.
//
// Each forced pair is followed by refinement of its neighbourhood only. The random matches
// run in one refinement session, so finding the next open class, moving the pair out of its
// class and the refinement after it cost time in proportion to what changes.
#pragma once

#include "model/ModelFwd.h"

// Texts of trial matching.
inline constexpr const char16_t kTrialStep1Text[] =
    u"__$$Translatable$$_Doing detailed trial matching... Step 1 (Match by parameters)";
inline constexpr const char16_t kTrialStep2Text[] =
    u"__$$Translatable$$_Doing detailed trial matching... Step 2 (Random matches)";
inline constexpr const char16_t kMatchedNodesText[] = u"__$$Translatable$$_Matched Nodes %s and %s";
inline constexpr const char16_t kMatchedElementsText[] = u"__$$Translatable$$_Matched Elements %s and %s";
inline constexpr const char16_t kForcedMismatchText[] =
    u"__$$Translatable$$_Parametric mismatch between %s elements\n%s\n%s";

// Steps 1 and 2; changed is set when a parameter split divided a class or a pair was forced.
// Raises the message limit by 100 when step 2 ends. A missing element class list is
// "Internal Error: Corrupted Database".
void gDetailedTrialMatching(bool& changed);
// Splits one open element class by parameter equality; parts that cannot match are put
// together again, so the split never reports a class mismatch by itself. Sets changed when
// the class was divided. Works on the records: no refinement session may be open.
void gMatchByParameters(ClassRec* cls, bool& changed);
// gMatchByParameters on every element class that is neither DONE nor BAD, then the sweep.
void gMatchByParametersAll(bool& changed);
// Finds the first open class of the kind with members from both netlists (giving up the
// open classes before it that have one member or one netlist only) and forces one pair in
// it, parallel twins of an element pair first. found tells whether a pair was forced.
void gPairOneMatch(int kind, bool& found);
// Forces (m1, m2) of cls into a new matched class (m2 listed first): classifies it, and
// unless keepOld also the old class and then sweeps the kind (a kept class is left as it is,
// even when empty, and nothing is swept), writes the "Matched ..." detail line
// and, for elements whose parameters differ, the parametric-mismatch warning. The caller
// links the new class (all callers append it at the tail after queueing its neighbours).
ClassRec* gMatchPair(int kind, ClassRec* cls, void* m1, void* m2, bool keepOld);
// Forgets the pairs planned for the classes of step 2 (the end of trial matching, the engine
// reset).
void gForgetPlannedPairs();
