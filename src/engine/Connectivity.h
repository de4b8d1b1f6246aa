// The parallel test: two elements of one class on the same nodes through the same kinds of
// terminal, each (terminal code, node) pair as often in one as in the other. Interchangeable
// terminals share a code, so a device connected the other way round (drain and source
// exchanged) is parallel too; a chain whose gates are A, A, B is not parallel to one whose
// gates are A, B, B, although each meets the same inputs.
#pragma once

#include "model/ModelFwd.h"

// True when a and b have the same terminal count and class and the same (terminal code,
// node) pairs as a multiset: each pair occurs as often among a's terminals as among b's.
// O(terminals log terminals).
bool gSameConnectivity(const ElementRec* a, const ElementRec* b);
