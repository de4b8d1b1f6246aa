// The flat size of a top circuit before the flattener's walk, as far as it is known then:
// the least count of elements and instances (a multiplicity that is not a constant counts no
// copy), the terminals, the nodes and the bytes of their names, found once per subcircuit,
// callees before callers. A top circuit beyond the count's limit, or one whose flat netlist
// needs more memory than the process can still be given, is refused with a flatten error
// before the walk makes a record of it, so that a small file whose hierarchy doubles at every
// level ends with a message at once.
#pragma once

#include "netlist/FlatNames.h"
#include "netlist/SpiceRecords.h"

#include <cstdint>

// What a parameter text evaluates to when its value depends on the text alone: the
// evaluator has no state of its own, so a text whose evaluation succeeds without asking
// for any name ("1.26e-06", "0.42u", "2*3") has the same value in every scope. Every
// device line of a large netlist carries a few such texts, mostly the same ones.
struct TTextValue
{
    bool isConstant; // the value depends on the text alone
    double value;
};

// The value of a parameter text, and whether it depends on the text alone; evaluated once
// per text (a bounded cache), so that the many device lines that carry the same constant
// texts evaluate each once.
const TTextValue& gTextValue(const char* text);

// Refuses the top circuit, with a flatten error at the line at which the walk's count would
// pass limit (elements and instances), or with the memory it would need; expanded tells which
// calls the walk descends into.
void gRefuseOversizedFlatNetlist(SubcktRec* top, TExpandedSubcktFn expanded, std::int64_t limit);
