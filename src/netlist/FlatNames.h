// The names the flattener makes, kept apart from the names the netlist writes.
//
// Flat names are made from the source's names: an instance path from call names ("X1/", or
// "X1<0>/" for copy 0 of a call with several copies), a local net of an instance from its
// name and that path ("n(X1/)"), a device of an instance from its name and the path
// ("M1(X1)"). A netlist may write such a name itself: a top-level net "n(X1/)", an instance
// "X1<0>" beside "X1 ... M=2", an instance "X2/X1" beside an instance X1 inside X2. Were
// the made name taken as it is, two nets (or two instances with all their nets) would
// become one, and two netlists that differ would compare equal. Instead (netlist/MadeNames.h):
//   - a copy name "X1<k>" that is also the name of a call of the same subcircuit takes the
//     first free suffix "#1", "#2", ... ("X1<0>#1"), whatever the order of the calls;
//   - where the name of some call expanded as an instance holds '/', an instance path can
//     equal the path of an instance at another depth; each path is then filed, and a path
//     already filed takes a suffix in its last component ("X2/X1#1/");
//   - the name of a local net of an instance that is the name of another net (a top-level
//     or global net's, or one made for a local net before) takes the first free suffix
//     ("n(X1/)#1").
// Every name that does not meet another keeps its spelling; each renaming is warned about
// once, naming both names.
//
// Two calls of one name in one subcircuit, both expanded as instances, would make one path
// of two instances: "Multiple instances of subckt call %s found.", as for two calls made
// into devices.
//
// Costs: before pass 0, one look at every call line of the subcircuits the top reaches,
// sorting the expanded calls of each subcircuit by the hash of their names; at the first
// copy name of a subcircuit, one look at its call names; at the first local net an instance
// creates, one look at the top circuit's names. Then a lookup per copy name among the call
// names that hold '<', a lookup per local net among the side's nets and the top-level
// names that hold '(', and the filing of every path only in netlists whose expanded call
// names hold '/'.
#pragma once

#include "model/ModelFwd.h"
#include "netlist/SpiceRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>

// ---- messages ----
inline constexpr const char16_t* kTextNetRenamed =
    u"__$$Translatable$$_Net %s of instance %s is named %s: %s is the name of another net";
inline constexpr const char16_t* kTextInstanceRenamed =
    u"__$$Translatable$$_Instance %s is named %s: %s is the path of another instance";
inline constexpr const char16_t* kTextCopyRenamed =
    u"__$$Translatable$$_Copy %s of %s is named %s: %s is the name of another call";

// The subcircuit a call of the walk expands as an instance, or null (a device call, or a
// call the walk refuses).
using TExpandedSubcktFn = SubcktRec* (*)(SpiceCallRec* call);

// The list of a subcircuit's calls (a subcircuit keeps all of its X lines in one), or null.
const ElementListRec* gCallList(const SubcktRec* subckt);

// Prepares the names of a flattening pass of the top circuit for the side. Pass 0 looks at
// the call lines of every subcircuit the top reaches (expanded tells which calls descend)
// and stops with a flatten error at the second of two calls of one name in one subcircuit;
// pass 1 takes what the pass 0 just before it found for the same top and side.
void gBeginFlatNames(int pass, SubcktRec* top, NetlistSide side, TExpandedSubcktFn expanded);
// Ends the pass: after a complete pass 0 its findings stay for pass 1; otherwise they go.
void gEndFlatNames(int pass, bool isComplete);

// The base name of copy `copy` of a call of caller (the subcircuit being expanded) with
// several copies: "<name><copy>", or with the first free suffix when a call of caller is
// named so. Warns once per call line and copy in pass 0.
std::string gCallCopyName(const SubcktRec* caller, const SpiceCallRec* call, std::int64_t copy);

// Makes gInstancePath, whose last component was just appended, the path of no other
// instance of the walk: unchanged unless some call name holds '/' and the path is filed
// already, else with the first free suffix in its last component.
void gMakeInstancePathDistinct();

// Makes name, the made name of a local node of an instance ("%s(%s)" of its name and the
// first pathLength bytes of gInstancePath), the name of its new flat node in pass 0: as it
// is unless another net of the side has it or the netlist writes it for a net of the top
// circuit, else with the first free suffix, with a warning.
void gMakeInstanceNetName(const SpiceNodeRec* node, std::size_t pathLength, std::string& name);
