// The members of one element class by their parameters under the run's tolerances, for the
// parameter split and the pair choice of trial matching.
//
// Two elements have equal parameters when gCompareElementParams says so, within the
// tolerances; that equality is not transitive (under 5 %, 1000 equals 1050 and 1050 equals
// 1100, but 1000 does not equal 1100). So the split keeps together whatever is equal directly
// or through a chain of others, whatever the order of the members, and the pairs chosen are
// those of a pairing with as many pairs of equal parameters as any pairing has: choosing
// 1000 with 1050 first can leave 1100 without a partner although 1000-1000, 1050-1050 and
// 1100-1100 were there to be had.
//
// Costs: members with identical parameter lists form one group, found by sorting, so that a
// class of a million identical devices costs a sort. Groups are compared with each other all
// against all up to kParameterGroupsComparedInFull groups. Beyond that, when the groups
// differ in one parameter only (one value varied over many devices), equality is a matter of
// neighbours along that value, and sorting by it finds parts and pairing exactly; groups that
// differ in several parameters are compared with their kParameterGroupNeighbours nearest
// neighbours in the order of their values, which finds every part and pair of a netlist
// compared with itself and of netlists whose values differ little.
#pragma once

#include "model/ModelFwd.h"

#include <cstddef>
#include <limits>
#include <vector>

inline constexpr std::size_t kParameterGroupsComparedInFull = 1000;
inline constexpr std::size_t kParameterGroupNeighbours = 16;

// No partner.
inline constexpr std::size_t kNoPartner = std::numeric_limits<std::size_t>::max();

// The parts of the members (indices into members, each part in member order; parts in the
// order of their first members): two members are in one part when their parameters are
// equal, directly or through other members.
std::vector<std::vector<std::size_t>> gParameterParts(const std::vector<ElementRec*>& members);

// A pairing of the members of one netlist side with those of the other whose parameters are
// equal, with as many pairs as any such pairing has: partners[i] is the index of member i's
// partner, or kNoPartner. isComplete is set when every two members have equal parameters,
// so that any pair is as good as any other; no partners are given then.
std::vector<std::size_t> gParameterPairing(const std::vector<ElementRec*>& members, bool& isComplete);
