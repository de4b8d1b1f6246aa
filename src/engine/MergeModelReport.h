// The merge model-list report: every model-list option names element classes, and a name
// that matches no class of either netlist, or that is not written between slashes, has no
// effect; after both netlists are read, each
// such name is warned about, list by list in a fixed order.
//
// One walk of the element class list per listed name.
#pragma once

#include "strings/CStringU.h"

// Checks the -w, -m<c>, -u, -z, -r/-rs and -d lists in that order.
void gReportMergeModels();
// Nothing for an empty list or the list ALL (any case). Otherwise each name separated by
// slashes (up to the first empty one) that names no element class (case ignored), or that
// the list does not hold between two slashes (so that no pass takes it), gets the warning
// "%s %s" of the title and the name. A missing element class list is the fatal error
// "Internal Error: Corrupted Database".
void gReportMissingModels(const CStringU& list, const CStringU& title);
