// The split-gate merge (-g): parallel series-MOSFET chain elements of one class are merged
// into the first of them, member by member (the chains a layout draws twice for a wide
// stack), through the merge walk of parallel merging.
//
// Each chain element is only compared with the later ones of the same connectivity, so a
// class of many chains costs a linear walk, not a comparison of every pair.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>

// Nothing for a class without members or whose first member is not a chain element.
// Otherwise each member in list order absorbs every later member of its netlist, hash value
// and connectivity that the parallel pair merge accepts; each absorbed member is counted by
// its side, unlinked and freed. When either count (the caller's running totals) is non-zero
// the class's deleted members are purged.
void gMergeSplitGateChains(ClassRec* cls, std::int32_t& layoutCount, std::int32_t& schematicCount);
