// The merge of two parallel devices: b is folded into a when their parameters allow it. Only
// the parameters whose comparison is switched on (-c groups, -s) are checked and combined:
// resistances and inductances in parallel, capacitances, areas and widths summed, a MOSFET's
// drain and source areas and perimeters added the right way round when b is connected the
// other way. A merge that a missing or different parameter forbids is refused with a
// warning naming both devices, and changes nothing. What each letter compares and combines
// is its row's description (engine/DeviceReductions.h).
//
// Also merges two series-MOSFET chain elements member by member (the split-gate merge), each
// member with the one at the same place of the other stack, whichever end each chain was
// built from.
// Constant time for plain devices; linear in the members for chain elements.
//
// Which devices may merge at all is decided by what each has on its own (gMergeTraits, read
// from the same description as the pair's checks), so that a large group of parallel
// devices can be sorted into the sets that merge, instead of trying every pair.
#pragma once

#include "model/ModelFwd.h"
#include "strings/CStringU.h"

#include <cstdint>

// Folds b into a when their parameters allow it: the checks of the letter, each refusal a
// warning (or silent for chain elements, for T, V, X and '?', and for chain elements of
// other terminal counts); then the combination into a, the survivor's new name with the
// merged-name record, and b's pins removed from its nodes unless removesPins is false (the
// caller then removes them itself). True when merged: the caller then unlinks and frees b.
// When refusal is not null a refusal writes no warning: the warning's format is put there
// instead, for the caller to write with gWarnRefusedMerge; a silent refusal leaves it as it
// was (give it empty).
bool gMergeParallelPair(ElementRec* a, ElementRec* b, char letter, bool removesPins = true,
                        CStringU* refusal = nullptr);

// Whether gMergeParallelPair(a, b, 'M') takes b the other way round: b's source sits on a's
// drain (both with more than two terminals).
bool gIsFlippedPartner(const ElementRec* a, const ElementRec* b);

// What an element's own parameters decide of its merges with elements of its connectivity.
struct TMergeTraits
{
    std::uint64_t presence = 0; // which compared parameters it has (a hash for chain elements)
    bool hasLength = false;     // a gate length is compared within the geometric tolerance
    double length = 0;          // that length (a chain element's first member's that has one)
    std::uint64_t lengths = 0;  // every compared length, exactly (hashed)
};
// The traits of e as gMergeParallelPair(a, e, letter) meets them, e taken the other way round
// when isFlipped (gIsFlippedPartner(a, e)). gMergeParallelPair(a, b, letter) refuses unless
// a's traits (not flipped) and b's have equal presence and, when they have a length, lengths
// equal within the geometric tolerance (gCompareWithTolerance); chain elements need every
// member's length to be, and a merge may still be refused for a sum out of range or for the
// connectivity (chain elements: their gates' order under the order check). Equal traits (and
// equal lengths) let two devices merge, unless the letter never merges (T, V, X).
TMergeTraits gMergeTraits(const ElementRec* e, char letter, bool isFlipped);
// Whether the parallel merge of the letter meets a parameter of a partner taken the other way
// round with another of its own (a MOSFET's drain area with its source area), so that the
// partner's orientation counts.
bool gIsOrientedMerge(char letter);
