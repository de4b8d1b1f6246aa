// The model-list test: whether an element class is named by a model-list option (-m<c>,
// -r, -rs, -u, -z, -w). A list holds class names, each between slashes ("/M_nch/R_poly/"),
// or the single word ALL. Device creation asks it whether a device's copies merge into one
// element, and every reduction pass asks it whether a class takes part. Cost: one
// case-insensitive substring search over the list.
#pragma once

#include "strings/CStringU.h"

// False for an empty list; true for every class when the whole list is ALL (case ignored);
// otherwise true when "/className/" occurs in the list, case ignored. A null class name is
// the empty name.
bool gIsModelInList(const char* className, const CStringA& list);
