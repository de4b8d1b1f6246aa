// The merge of two parallel devices: b is folded into a when their parameters allow it. Only
// the parameters whose comparison is switched on (-c groups, -s) are checked and combined:
// resistances and inductances in parallel, capacitances, areas and widths summed, a MOSFET's
// drain and source areas and perimeters added the right way round when b is connected the
// other way. A merge that a missing or different parameter forbids is refused with a
// warning naming both devices, and changes nothing.
//
// Also merges two series-MOSFET chain elements member by member (the split-gate merge).
// Constant time for plain devices; linear in the members for chain elements.
#pragma once

#include "model/ModelFwd.h"

// Folds b into a when their parameters allow it: the checks of the letter, each refusal a
// warning (or silent for chain elements, for T, V, X and '?', and for chain elements of
// other terminal counts); then the combination into a, the survivor's new name with the
// merged-name record, and b's pins removed from its nodes unless removesPins is false (the
// caller then removes them itself). True when merged: the caller then unlinks and frees b.
bool gMergeParallelPair(ElementRec* a, ElementRec* b, char letter, bool removesPins = true);
