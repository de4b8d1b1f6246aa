// The reduction driver: before the two flat circuits are compared, each is simplified in the
// same way. gMergeDevices runs the parasitic, shorted, disconnected, parallel and series
// passes over the element classes of both netlists, sweep after sweep until a sweep changes
// nothing, and writes what each pass eliminated per netlist and device kind. gMergeSeriesMosfets
// then replaces the stacks of series-permutable MOSFETs by chain elements, and with -g merges
// split-gate chains and joins the stacks they continue until neither changes anything.
//
// Each pass is a walk of the element classes (and, for its purge, of the node classes); the
// sweeps repeat while anything changes, so the whole costs a few linear walks per sweep.
#pragma once

#include "model/ModelFwd.h"

// The texts of the driver.
inline constexpr const char16_t kTextMergingDevices[] = u"__$$Translatable$$_Merging devices...";
inline constexpr const char16_t kTextEliminatedNothing[] = u"__$$Translatable$$_Eliminated nothing.";
inline constexpr const char16_t kTextEliminatedFrom[] = u"__$$Translatable$$_Eliminated from %s:";
inline constexpr const char16_t kTextMergingSeriesMosfets[] = u"__$$Translatable$$_Merging series MOSFETs...";
inline constexpr const char16_t kTextMergedSeriesMosfets[] =
    u"__$$Translatable$$_%s: Merged %ld series MOSFETs (eliminating %ld nodes).";
inline constexpr const char16_t kTextMergedSplitGates[] =
    u"__$$Translatable$$_%s: Merged %ld split gate chains.";

// The reduction: "Merging devices...", the sweeps of the five passes (shorted only with -x,
// disconnected only with -k and repeated until it removes nothing, series repeated likewise)
// until a sweep changes nothing, then "Eliminated nothing." or, with gDevicesMerged set, the
// elimination report of each netlist that lost something (layout first). allEliminated tells
// whether the element or the node class list holds no class at all.
void gMergeDevices(bool& allEliminated);
// The series-MOSFET pass: every chain of every MOSFET class that -r/-rs names becomes a
// chain element; -g merges split-gate chains and then joins the stacks that merged chains
// continue (engine/SeriesChainJoins.h), the two in turn while either changes something;
// deleted records and emptied classes are freed,
// the work lists emptied, gSeriesMosfetsMerged set when a chain was made, and the counts of
// both netlists written.
void gMergeSeriesMosfets();
// Whether the class is a MOSFET class (name beginning with M) that -r/-rs names; false for
// null.
bool gIsSeriesMergeMosfet(const ClassRec* cls);
