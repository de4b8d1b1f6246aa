// Pairing the ports of the two compared cells by name. A port that both cells name alike is
// one pin of the design: its two nodes must correspond, whatever the topology alone would
// allow. Two inverters whose outputs are crossed at the cell's pins are alike as circuits,
// and refinement alone pairs the crossed outputs without a word; paired by name, they are
// two ports connected differently, and the run is not equal.
//
// Names are alike when they are equal under the netlists' case rule (the SPICE dialects
// ignore ASCII case, two Verilog netlists tell it apart, and a Verilog netlist against a
// SPICE one ignores it, since the SPICE side cannot keep it), with a bus bit written "[k]"
// or "<k>" alike (the Verilog import writes "<k>"). A name that stands for two different
// nodes of one side under that rule pairs nothing: it is warned about and left to topology.
// A port without a namesake, a port that reaches no device on either side (no flat node),
// a port whose node a reduction joined to another node (its name went with it) and a port
// that the prematch file paired are left to topology and to the prematch file as before. A
// port that reaches no device on one side only (it had no node when the netlist was read,
// gNoteReachedPorts) is checked after the iteration: when the other side's node is matched
// with a node that is no port, the pin is open on one side, and the circuits differ
// although their devices match.
//
// The pairs are found in the layout cell's port order while the name tables exist, after
// the prematch file (gFindPortPairs). They are forced after the iteration has settled the
// partition by topology (gPairPorts): a pair whose two nodes share an open (automorphic)
// class is forced there and refined around, one pair after another; a pair whose nodes the
// topology (or a pair forced before it) has put into different classes, or whose matched
// class the refinement has split again, is a port connected differently: a warning names
// it, and the run is not equal (gClassMismatchFound, and the verdict, which reads
// gDifferingPortCount). Forcing after the iteration, not before it, is what lets the report
// name the port: pairs forced before the iteration stay matched when the devices around
// them fall apart, and no pair is seen to differ.
//
// Costs: a few hashed lookups per port and side; per forced pair, the refinement of its
// neighbourhood (in the iteration's refinement session when it opened one, in proportion to
// what changes). A port that the topology has already matched with its namesake, as in most
// designs, costs one look at its class. A symmetric array whose rows and columns only their
// pins tell apart costs a refinement per pin, as trial matching's guesses did before.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>
#include <string>
#include <string_view>

// The warnings of port pairing.
inline constexpr char16_t kPortDiffersText[] =
    u"__$$Translatable$$_Port %s is connected differently in the two netlists.";
inline constexpr char16_t kPortOpenText[] = u"__$$Translatable$$_Port %s reaches no device in %s.";
inline constexpr char16_t kPortNameNotUniqueText[] =
    u"__$$Translatable$$_Port %s is named alike more than once in %s; it is matched by topology.";

// The name a port is paired by: the name with ASCII case folded to lower case unless
// isCaseSensitive, and a last bus index "[k]" (k decimal digits) written "<k>".
std::string gPortPairingKey(std::string_view name, bool isCaseSensitive);

// Notes which ports of the compared cells have a flat node as the netlists were read: a port
// without one reaches no device, while one whose node a later reduction joined to another
// node (its name going with it) does. Must run after loading, before the reductions.
void gNoteReachedPorts();

// Finds the pairs of namesake ports of the compared cells (gCellPortNames of both sides),
// in the layout's port order, with their flat nodes (found in the node name tables as
// written, then as gNormalizeNodeName writes them). Warns about a name that stands for two
// nodes of one side. Must run while the node name tables exist, after the prematch file.
// Forgets the pairs of an earlier call first.
void gFindPortPairs();

// Forces the found pairs after the iteration and reports the ports connected differently:
// see the file's comment. Each forced pair writes the "Matched Nodes" detail line and is
// followed by refinement steps until one changes nothing, with the iteration's progress
// lines; every differing port gets the warning kPortDiffersText (or kPortOpenText, with the
// netlist it is open in), in port order, and sets gClassMismatchFound. Leaves both work
// lists empty and forgets the pairs (their nodes die with the run).
void gPairPorts();

// The iteration (gIterateUntilStable) and then gPairPorts, under one refinement scope, so
// that the session the iteration opened (once its steps became sparse) serves the forced
// pairs too: the run driver's iteration stage.
void gIterateAndPairPorts();

// The number of ports gPairPorts found connected differently in this run.
std::int32_t gDifferingPortCount();

// Forgets the notes of reached ports, the pairs, the count of differing ports and the nodes
// the prematch file paired: the reset of a run's result state.
void gForgetPortPairs();
