// The merge model-list report: every model-list option names element classes, and a name
// that matches no class of either netlist, or that is not written between slashes, has no
// effect; after both netlists are read, each such name is warned about, list by list in a
// fixed order. A name written in another form than the one that works ("-mm nch") is told
// that form ("/M_nch/", the classes the netlists hold under that model name).
//
// One walk of the element class list per listed name.
#pragma once

#include "strings/CStringU.h"

// Checks the -w, -m<c>, -u, -z, -r/-rs and -d lists in that order.
void gReportMergeModels();

// Nothing for an empty list or the list ALL (any case). Otherwise each name separated by
// slashes that names no element class (case ignored), or that the list does not hold
// between two slashes (so that no pass takes it), gets the warning "%s %s" of the title and
// the name, with a second line naming the list that would take it when the netlists hold
// classes of that model: the classes named the name itself, or a device letter, '_' and
// the name, or 'X' and the name (a subcircuit used as a device); of deviceLetter only, when
// it is not 0. Without such a class, a name not written between slashes gets the general
// form instead. A missing element class list is the fatal error "Internal Error: Corrupted
// Database".
void gReportMissingModels(const CStringU& list, const CStringU& title, char deviceLetter = 0);

// The same for a device-terminal exception list (-df, -db, -dr, -dc, -dl), whose names the
// element reader takes as they stand, separated by blanks, ';' or '/': each name that names
// no element class (case ignored) is warned about.
void gReportMissingExceptions(const CStringU& list, const CStringU& title);
