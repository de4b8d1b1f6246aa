// The element hash value of the parallel-merge pass: elements on the same nodes get the same
// value, so that sorting a class by it brings parallel elements together.
#pragma once

#include "model/ModelFwd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// For each terminal in order: h = 0 and, for each byte c of its node's name (a..z upper-cased,
// taken as a signed 8-bit value), h = h * 33 + c (32-bit wrap-around); h as unsigned modulo
// 65521 (the node's nameHash) is XORed into the result. Stores the result in the element's
// hash field and returns it. A terminal bound to no node adds nothing.
std::int32_t gComputeHashValue(ElementRec* e);
// The order of elements by ascending hash value, given their values (each from
// gComputeHashValue, so below 65536), elements of equal hash keeping their order: the indexes
// of the values in that order. A counting sort: linear in the number of values.
std::vector<std::uint32_t> gOrderByHash(const std::vector<std::int32_t>& hashes);
// Asks for elements[i + 16] and the nodes of elements[i + 8], so that a walk computing hash
// values in order does not wait for each in turn.
void gPrefetchHashInputs(const std::vector<ElementRec*>& elements, std::size_t i);
