// Series-chain joins: after the split-gate merge (-g) has made one chain element of chains
// drawn side by side, that chain element may continue its stack through a node that now has
// two pins: a device of its MOSFET class above or below it (a pair of fingers that the
// parallel merge made one device), or another chain element of that class. Such a stack is
// joined into one chain element, so that a stack gives the same chain element whichever of
// its parts the netlist draws side by side.
//
// A link joins the ends of two pieces (devices or chain elements of one MOSFET class) through
// a node of exactly two pins that is no port of the compared cell, where the devices at the
// two ends would make a like link of the chain builder (engine/SeriesChains.h): equal terminal
// codes, equal terminal counts and, with bulks, one bulk node. Each stack is walked once from
// a chain element; the cost is linear in the pieces and their members.
#pragma once

#include "model/ModelFwd.h"

#include <array>
#include <cstdint>

// Joins every stack that a chain element of a series-permutable MOSFET class (-r/-rs)
// continues through links into one new chain element of the stack's whole length: gates,
// bulks and members in stack order, the stack's two free ends its ends, the link nodes and
// the pieces flagged deleted (the pieces' classes purged of them, the nodes left to the
// caller's purge), the merged-name map of the side holding all the pieces' names under the
// new element's name. A stack that closes into a ring is left as it is. Adds to merged the
// devices that were no chain's member yet and to eliminated the link nodes, by side; returns
// whether any stack was joined.
bool gJoinSeriesChains(std::array<std::int32_t, kSideCount>& merged,
                       std::array<std::int32_t, kSideCount>& eliminated);
