// Subcircuit flattening: expands the reader's tree of subcircuits (SubcktRec, with element
// lines grouped by letter) from the top circuit into the flat nodes and elements of one
// netlist side.
//
// The tree is walked twice with the same traversal: pass 0 creates every flat node and
// counts the pins it will get; pass 1 creates the elements, binds their terminals and fills
// the nodes' pin arrays, which pass 0 sized exactly. A call (letter X) is either expanded in
// place, once per copy of its multiplicity, or made into one black-box element
// (netlist/SubcktDevice.h); every other element line becomes one device or one per copy
// (netlist/DeviceCreation.h), whose terminals are resolved here.
//
// Flat names. Inside an instance every name carries the instance path, one component per
// enclosing instance, outermost first: "%c%s/" (letter and call name), or "%c%s<%d>/" with
// the 0-based copy index when the call has several copies. A local node of an instance with
// path P is "%s(%s)" with its name and P (5(X1/X2/)); a local node or port of the top
// circuit keeps its name; a global node keeps its name at every depth; a port of an
// instance is the node of the caller it is mapped to. A made name that the netlist writes
// itself, or that is made for another instance or net, is made distinct with a suffix
// (netlist/FlatNames.h).
//
// Node names are never rewritten in the reader's records: a local node's flat name is made
// from its own name and the length of the instance path when its subcircuit was entered,
// and a port resolves through the binding its call made. Entering and leaving an instance
// therefore costs one binding per port and nothing per local node, nothing is copied into
// the reader pool, and the names are the same in both passes whatever characters the
// instance and node names hold. The walk uses an explicit stack, so the depth of the
// hierarchy is bounded by memory, not by the machine stack.
//
// Pass 1 repeats the walk of pass 0 step by step, so what pass 0 found is kept for it: the
// flat node of every local node of an instance, in the order the walk looked them up (pass
// 1 takes them in the same order instead of making and looking up their names again, as
// long as the nodes it meets are the recorded ones, and only after a complete pass 0 of the
// same top circuit and side with no node released since), and the number of devices, for
// which the side's element name table is sized at once.
//
// Records changed while an instance is expanded: the called subcircuit's busy flag, its
// current call and caller, its ports' mapped nodes and their link fields; all but the
// caller link are undone when the instance ends, also when a fatal error ends the walk.
#pragma once

#include "model/ModelFwd.h"
#include "netlist/SpiceRecords.h"

#include <cstdint>
#include <string>

// ---- messages ----
inline constexpr const char16_t* kTextRecursiveCall = u"__$$Translatable$$_recursive call to subcircuit: %s";
inline constexpr const char16_t* kTextIllegalInstanceMultiplicity =
    u"__$$Translatable$$_Incomplete or illegal multiplicity parameter";
inline constexpr const char16_t* kTextEmptySubckt =
    u"__$$Translatable$$_Reference to empty or nonexistent subckt \"%s\"";
inline constexpr const char16_t* kTextTooFewNodes =
    u"__$$Translatable$$_Call X%s to subckt %s with too few nodes. First unmapped node in subckt "
    u"definition: \"%s\"";
inline constexpr const char16_t* kTextTooManyNodes =
    u"__$$Translatable$$_Call %s to subckt %s with too many nodes. First surplus node in call: \"%s\"";
inline constexpr const char16_t* kTextFlattenedElements = u"__$$Translatable$$_elements";
inline constexpr const char* kTextNodeNotCreated =
    "Internal error: node %s was not created in the first pass";

inline constexpr const char16_t* kTextFlatNetlistTooLarge =
    u"__$$Translatable$$_Flat netlist too large: more than %s elements and subcircuit instances at %s";
inline constexpr const char16_t* kTextFlatNetlistBeyondMemory =
    u"__$$Translatable$$_Flat netlist too large: about %s elements need at least %s of memory, more than the "
    u"%s "
    u"available";
inline constexpr const char16_t* kTextNoInstanceMultiplicity =
    u"__$$Translatable$$_Multiplicity %s of %s makes no instance";
inline constexpr const char16_t* kTextFractionalMultiplicity =
    u"__$$Translatable$$_Multiplicity %s of %s is not a whole number; it is taken as %s";

// The largest number of copies a multiplicity may ask for; more is an illegal multiplicity.
inline constexpr double kMaxMultiplicityCopies = 2147483647.0;

// The most flat elements and subcircuit instances (each copy of each) that one netlist may
// flatten into. The first flattening pass counts them before any element is made and
// refuses a netlist beyond the bound, which keeps a runaway multiplicity or a hierarchy that
// doubles at every level from taking all the machine's memory. A flat element costs some
// 500 bytes with its node, so the bound stands near 50 GB of flat model. Before that pass,
// the memory the run will take for the flat netlist (its elements, terminals, nodes and
// names, as far as the hierarchy tells before the walk, at what each was measured to cost
// through the refinement) is weighed against what the process can still be given, and a
// netlist beyond it is refused with kTextFlatNetlistBeyondMemory; the pass weighs what it
// counts as it goes the same way, so that a multiplicity the count before it could not
// evaluate ends with that error too, before the memory runs out.
inline constexpr std::int64_t kMaxFlatElements = 100'000'000;

// ---- state of the walk ----
// The path of the instance being expanded: empty at top level, else ending with '/'.
extern std::string gInstancePath;
// Device creation steps of the running pass; the loader sets it to 0 before each pass.
extern std::int32_t gFlattenStepCount;
// The flat node the walk has cached in a node's link field, or null (none yet, or the link
// holds a port's binding).
NodeRec* gCachedFlatNode(const SpiceNodeRec* node);

// ---- flattening ----
// Flattens the top circuit in pass 0 or 1 into the side's flat model. Nothing happens for a
// null subcircuit or one without element lines. The instance path starts empty. Fatal
// errors (with the call's file and line): "recursive call to subcircuit: %s", "Incomplete or
// illegal multiplicity parameter" (missing, empty, not evaluable, or more than
// kMaxMultiplicityCopies copies), "Reference to empty or nonexistent subckt "%s"", and the
// too-few and too-many node errors of a call; those of device creation pass through. Pass 0
// refuses, before it makes anything, a netlist whose least flat size is beyond
// kMaxFlatElements (kTextFlatNetlistTooLarge) or beyond the memory the process can still be
// given (kTextFlatNetlistBeyondMemory), and stops with the same errors when what it counts
// passes those bounds (gCountFlatElements).
void gFlattenSubckt(SubcktRec* top, int pass, NetlistSide side);

// Counts, in pass 0, the count flat elements the line (a device line or a device call) of
// the subcircuit being expanded is about to make; the walk counts its instances the same
// way. When the netlist's count would pass the limit (kMaxFlatElements unless a test set
// another), the fatal error kTextFlatNetlistTooLarge names the line's flat name, at its file
// and line. The memory the elements take, with the nodes and terminals pass 0 makes, is
// weighed against what the process can be given: more ends the run with
// kTextFlatNetlistBeyondMemory. Pass 1 makes what pass 0 counted and counts nothing.
void gCountFlatElements(int pass, double count, const SpiceElementRec* line);
// Sets the limit of gCountFlatElements and returns the one it replaces.
std::int64_t gSetFlatElementLimit(std::int64_t limit);

// In pass 0, the warning, once per call line and netlist, at its file and line, for a
// multiplicity m that is not a positive whole number: kTextNoInstanceMultiplicity when it
// makes no copy, else kTextFractionalMultiplicity with the copies made.
void gWarnOddMultiplicity(int pass, const SpiceCallRec* call, double m, std::int64_t copies);

// Resolves one terminal node of a device of subckt, the subcircuit being expanded, to its
// flat node: pass 0 creates the node when new and counts one pin; pass 1 binds terminal
// index of element (not null) to it with the code of terminal, the definition's record of
// that terminal (unbound when terminal is null or its code is -1), and appends the pin
// {element, index} to the node's pin array, allocating the array at its counted size on the
// first pin. index must be below element's terminal count. Callers walk the definition's
// terminal list beside their nodes, so a cell of any width binds in linear time, and call
// it for every terminal in the same order in both passes.
void gBindDeviceTerminal(int pass, SubcktRec* subckt, SpiceNodeRec* node, const TerminalDefRec* terminal,
                         ElementRec* element, std::uint32_t index, NetlistSide side);

// The two halves of gBindDeviceTerminal, for callers that resolve all terminals of a device
// before they bind any: the flat node of a node of the subcircuit being expanded (pass 0
// creates it when new), and the pin of terminal index on it (pass 0 counts it).
NodeRec* gFindFlatNode(int pass, SpiceNodeRec* node, NetlistSide side);
void gAddTerminalPin(int pass, NodeRec* flat, const TerminalDefRec* terminal, ElementRec* element,
                     std::uint32_t index);

// The instance path without its trailing '/' (empty at top level): the path part of the flat
// names of devices.
std::string gInstancePathForNames();

// One device creation step: counts it and, every 1000 steps, moves the current-process bar
// to the share of gProgressCount (nothing while that count is 0) and, every 100000 steps,
// writes the count with "elements" to the run log.
void gFlattenProgressStep();

// Evaluates a parameter text of a flattened element in the scope of gEvalSubckt (the
// reader's gEvaluateExpression): the value, or failed set when the text is empty or nests
// too deeply. device names the element in expression messages. An expression that does not
// parse is a fatal expression parse error. A text whose value depends on the text alone
// (it evaluates without asking for a name) is evaluated once per run and remembered; its
// later evaluations leave the evaluation context as gEvaluateExpression would.
double gFlattenEvaluate(const char* text, const char* file, int line, const std::string& device,
                        bool& failed);
