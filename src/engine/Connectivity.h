// The parallel test: two elements of one class on the same nodes through the same kinds of
// terminal, each (terminal code, node) pair as often in one as in the other; and a key that
// is equal for elements that may pass it, so that a large class finds its parallel sets by
// sorting. Interchangeable
// terminals share a code, so a device connected the other way round (drain and source
// exchanged) is parallel too; a chain whose gates are A, A, B is not parallel to one whose
// gates are A, B, B, although each meets the same inputs.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>

// True when a and b have the same terminal count and class and the same (terminal code,
// node) pairs as a multiset: each pair occurs as often among a's terminals as among b's.
// O(terminals log terminals).
bool gSameConnectivity(const ElementRec* a, const ElementRec* b);
// A key equal for two elements of one class exactly when they are on one netlist, have one
// hash value and gSameConnectivity can hold: built from the side, the hash, the terminal
// count and the multiset of terminal code and node pairs. O(terminals log terminals).
std::uint64_t gConnectivityKey(const ElementRec* e);
