// The pins of the compared cell, paired by name. A pin name that both cells have is one pin
// of the design: the circuits are equal only if the net that carries it in the layout is
// matched with the net that carries it in the schematic. Two inverters whose outputs are
// crossed at the cell's pins are alike as circuits, and refinement alone pairs the crossed
// outputs without a word; paired by name, they are two pins connected differently, and the
// run is not equal.
//
// The rule, for every pin name that both sides have (names alike by gPinNameKey of the name as
// the netlists file it, so that GND is 0: the SPICE dialects ignore ASCII case, two Verilog
// netlists tell it apart, a Verilog netlist against a SPICE one ignores it; a bus index "[k]"
// is "<k>" at every level):
//   - the nets that carry it on the two sides are matched with each other; a pin that a
//     reduction joined to another net (a shorted strap, a .CONNECT, a -z device, a parasitic
//     limit) is carried by the net it was joined to, its name following it (NodeShorting);
//   - so pins that stand on one net on one side stand on one net on the other;
//   - a pin that reaches no device on one side reaches none on the other (after the
//     reductions: a pin whose devices were all removed reaches none); two pins that reach
//     nothing are alike.
// A name that stands for two nets of one side, and a pin whose net the prematch file paired
// (the user's own pairing), are left out of the rule, the first with a warning. A side that
// compares its netlist's top level has no port list: the nets there named like the other
// side's ports are its pins (gSettleCellPins), for every reduction and for the rule.
//
// When: the pins are designated right after loading, before any reduction reads the port
// flag; their nets are found after the reductions, while the name tables exist
// (gFindPortPairs); after the iteration has settled the partition by topology, each pair
// whose two nets share an open (automorphic) class is forced there and refined around, in
// the layout's port order, and then the rule is checked (gIterateAndPairPorts). The pins are
// then settled: trial matching only resolves open classes, and no pair is left in one. Forcing
// after the iteration, not before it, is what lets the report name the pin: pairs forced
// before it stay matched when the devices around them fall apart.
//
// What is named: a pin open on one side, always; a pin whose nets differ, when the devices on
// them differ (by kind and terminal, and by what their other terminals reach: a named pin,
// an inner net, or a pin that itself differs). A pin whose net and devices are alike on both
// sides is never named, even when the refinement set its nets apart because of a difference
// further away; where no pin can tell, the devices of the fragmented classes are named. A
// pin without a namesake is matched by its connections, and a warning names it and what it
// was matched with, once the matching is done (gReportPinsWithoutNamesake).
//
// Costs: a few hashed lookups per pin and side; per forced pair, the refinement of its
// neighbourhood (in the iteration's refinement session when it opened one, in proportion to
// what changes); the window is pumped once per kPinPumpInterval forced pairs. A pin that the
// topology has already matched with its namesake, as in most designs, costs one look at its
// class. The comparison of a differing pin's devices is linear in its net's pins.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>

// The warnings of the pins.
inline constexpr char16_t kPortDiffersText[] =
    u"__$$Translatable$$_Port %s is connected differently in the two netlists.";
inline constexpr char16_t kPortOpenText[] = u"__$$Translatable$$_Port %s reaches no device in %s.";
inline constexpr char16_t kPortNameNotUniqueText[] =
    u"__$$Translatable$$_Port %s is named alike more than once in %s; it is matched by topology.";
inline constexpr char16_t kPortWithoutNamesakeText[] =
    u"__$$Translatable$$_Port %s of %s has no namesake in %s.";
inline constexpr char16_t kPortDevicesDifferText[] =
    u"__$$Translatable$$_No port tells where the circuits differ; these devices are connected differently:";
// The continuation lines: the net that carries a pin on one side and what it is matched with.
inline constexpr char16_t kPinNetMatchesPortText[] =
    u"__$$Translatable$$_%s: net %s, which matches port %s of %s";
inline constexpr char16_t kPinNetMatchesNetText[] =
    u"__$$Translatable$$_%s: net %s, which matches net %s of %s";
inline constexpr char16_t kPinNetMatchesNothingText[] =
    u"__$$Translatable$$_%s: net %s, which matches no net of %s";
inline constexpr char16_t kPinReachesNothingText[] = u"__$$Translatable$$_%s: no device";

// How many forced pairs pass between two pumps of the window.
inline constexpr std::int32_t kPinPumpInterval = 1000;

// Gives a side that has no port list (it compares its netlist's top level) the pins the other
// side's port names name there: each such net is flagged a port (kNodePort) and its name is
// recorded in gCellPortNames, in the other side's port order, so that every reduction keeps
// it and the rule pairs it. A name is looked up as written, with its bus indexes written
// "<k>" and "[k]", and as the netlists file it (GND as GROUND). Must run after loading,
// before the reductions.
void gSettleCellPins();

// Finds the nets that carry the pins of both sides (gCellPortNames, through the node name
// tables, which lead a joined pin's name to its survivor), pairs them by name in the layout's
// port order, and notes the pins without a namesake. Warns about a name that stands for two
// nets of one side. Must run after the reductions and the prematch file, while the node name
// tables exist. Forgets the pairs of an earlier call first.
void gFindPortPairs();

// The run driver's iteration stage: the iteration (gIterateUntilStable); then, under the same
// refinement scope, so that the session the iteration opened (once its steps became sparse)
// serves them too, the forced pairs and the order checks of the chain classes they matched;
// then the rule, and the pins that differ are named: see the file's comment. Each forced pair
// writes the "Matched Nodes" detail line and is followed by refinement steps until one
// changes nothing, with the iteration's progress lines; every named pin gets
// kPortDiffersText or kPortOpenText with a line per side, in the layout's port order. A break
// of the rule sets gClassMismatchFound. Leaves both work lists empty.
void gIterateAndPairPorts();

// Warns about each pin without a namesake (kPortWithoutNamesakeText, in each side's port
// order), with the net that carries it and what that net is matched with: a pin of the other
// side, a net that is no pin, or nothing. A pin of the schematic whose net is matched with a
// layout pin already named is not named again. Must run once the matching is done, before
// the verdict.
void gReportPinsWithoutNamesake();

// The number of pins gIterateAndPairPorts found breaking the rule in this run.
std::int32_t gDifferingPortCount();

// Forgets the pairs, the pins without namesake and the count of differing pins: the reset of
// a run's result state.
void gForgetPortPairs();
