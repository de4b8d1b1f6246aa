// Parallel merging: devices of one class whose terminals sit on the same nodes are one device
// as far as the comparison goes. Each class named by its letter's -m list is sorted by the
// connectivity hash (a stable sort: among equal hashes the first member in list order
// survives), and the members of one netlist that share a connectivity (a set) merge in
// member order: each goes to the first earlier survivor of its set that takes it
// (engine/ParallelPair.h), or survives itself. Where all merge, the set ends as its first
// member, which has absorbed the others one by one; where parameters forbid some merges
// (lengths that differ, a parameter one device lacks), the set ends as one survivor per group
// of devices that may merge, and each survivor after the first is reported once, with the
// first member's refusal of it, not once for every pair that cannot merge.
//
// A member is only ever compared with the later members that share its exact connectivity
// (side, terminal count and the multiset of terminal code and node pairs), found through a key
// (gConnectivityKey), so a class costs a sort and a linear walk however many members share a
// hash; removals unlink through an index of neighbours in constant time. Within a set, a
// member is offered to the first member and then only to the survivors whose traits
// (gMergeTraits) let it merge, found by their presence key and sorted lengths: a set of n
// devices of n lengths costs n log n, not n^2. The merges are those of offering each member
// to every earlier survivor in turn, as long as no member has more than 64 earlier survivors
// beside the first that may take it; a member that has more is offered to the first 64 of them
// only (so that a set of many survivors refused for a sum out of range stays linear), and, when
// none of them takes it, it is named in a warning. The memory side of the walk (prefetching,
// batched pin changes, frees in address order) is engine/ParallelMergeMemory.h.
#pragma once

#include "engine/Connectivity.h"
#include "engine/ReductionSupport.h"

#include <cstdint>
#include <vector>

// The parallel pass on every class whose letter merges in parallel (its row of
// engine/DeviceReductions.h) and whose -m list (its row of model/DeviceLetters.h) names it, in
// list order: each class is sorted by connectivity hash and its parallel groups
// merged; each merged member is counted by its side in the letter's counters, unlinked and
// freed, and changed is set. Returns whether a member stayed unmerged with a warning (a
// refusal by its set's first member, or its offers cut): only then may the pass, run again
// on a model that no other pass has changed since, do anything, and it would write those
// warnings again. A pass that returns false merged every pair it may merge and refused the
// rest silently; run again, it would change and write nothing.
bool gMergeParallelDevices(bool& changed, TReductionCounters& counters);
// The members of a class in the order of the merge walk: by ascending hash value, members of
// equal hash in list order (chain elements all have hash 0), with each member's hash value
// and connectivity key (gConnectivityKey), so that the walk reads neither from the records.
struct TMergeWalk
{
    std::vector<ElementRec*> members;
    std::vector<std::int32_t> hashes;
    std::vector<std::uint64_t> keys;
};

// The merge walk shared with the split-gate merge: each member in turn goes to the first
// earlier survivor of its own netlist, hash value and connectivity that gMergeParallelPair
// accepts, the first of them tried first (of the others, at most the first 64 that may take
// it); an absorbed member is unlinked, counted by side and freed, and a member that survives
// is reported once, with the first one's refusal of it (and once more when its offers were
// cut at 64).
// The class's list must be linked in the walk's order. The bar moves every 1000 members
// visited.
void gMergeParallelMembers(ClassRec* cls, const TMergeWalk& walk, char letter, bool& changed,
                           std::int32_t& layoutCount, std::int32_t& schematicCount);
