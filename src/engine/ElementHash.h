// The element hash value of the parallel-merge pass: elements on the same nodes get the same
// value, so that sorting a class by it brings parallel elements together.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>

// For each terminal in order: h = 0 and, for each byte c of its node's name (a..z upper-cased,
// taken as a signed 8-bit value), h = h * 33 + c (32-bit wrap-around); h as unsigned modulo
// 65521 is XORed into the result. Stores the result in the element's hash field and returns
// it. A terminal bound to no node adds nothing.
std::int32_t gComputeHashValue(ElementRec* e);
// -1, 0 or 1 as a's hash value is below, equal to or above b's (signed).
int gCompareHash(const ElementRec* a, const ElementRec* b);
