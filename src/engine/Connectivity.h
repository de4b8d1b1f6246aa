// The parallel test: two elements of one class on the same nodes through the same kinds of
// terminal. Interchangeable terminals share a code, so a device connected the other way
// round (drain and source exchanged) is parallel too.
#pragma once

#include "model/ModelFwd.h"

// True when a and b have the same terminal count and class, every (terminal code, node) pair
// of a occurs among b's and every pair of b among a's. O(terminals^2).
bool gSameConnectivity(const ElementRec* a, const ElementRec* b);
