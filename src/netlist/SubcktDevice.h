// Subcircuit calls as devices: a call (X line) becomes one black-box element instead of
// being expanded when the element definitions file declares its subcircuit as a device type
// ("X" + the subcircuit's name), or when the subcircuit has no element lines of its own. The
// element's definition is "X%s" of the subcircuit's name, so every call of one subcircuit is
// one device type; its terminals are the call's actual nodes, and with the subcircuit
// parameter group of -c its parameters are the call's name=value parameters.
//
// Terminal counts and indices are 32-bit: a cell with any number of pins is one device.
// Costs: one definition lookup per call and pass, one name lookup per actual node.
#pragma once

#include "model/ModelFwd.h"
#include "netlist/SpiceRecords.h"

#include <string>

// ---- messages ----
inline constexpr const char16_t* kTextImplicitSubcktDefinition =
    u"__$$Translatable$$_Implicit Subcircuit definition: %s";
inline constexpr const char16_t* kTextInternalLookup = u"__$$Translatable$$_Internal error looking up '%s'";
inline constexpr const char16_t* kTextMultipleSubcktCalls =
    u"__$$Translatable$$_Multiple instances of subckt call %s found.";
inline constexpr const char16_t* kTextIllegalSubcktParameter =
    u"__$$Translatable$$_Incomplete or illegal parameter in subcircuit.";

// True when the call is to become one element: a custom definition "X<name>" exists, or
// the subcircuit has no element lines and a definition "X<name>" exists or is made now from
// this call (terminals P1 .. Pn, one per actual node, whatever bytes the name holds; and the warning
// "Implicit Subcircuit definition: %s").
bool gSubcktCallIsDevice(SpiceCallRec* call);

// Makes the element or elements of a device call of caller in pass 0 (nodes and pin counts)
// or pass 1 (elements, terminals, parameters): one per copy while the copy index is below
// the multiplicity, named "X%s" or "X%s(%s)" with the call's name (or "%s<%d>" of it and the
// copy index when the multiplicity is not exactly 1) and path, the instance path without
// its trailing '/'. Fatal errors: an illegal multiplicity (also one of more than
// kMaxMultiplicityCopies copies), a missing definition, a flat name already used, a
// definition whose terminal count differs from the call's nodes, a parameter that cannot be
// evaluated.
void gCreateSubcktDevice(int pass, SpiceCallRec* call, const std::string& path, SubcktRec* caller,
                         NetlistSide side);
