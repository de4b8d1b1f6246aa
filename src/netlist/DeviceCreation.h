// Device creation: every element line of a subcircuit being flattened (of each letter whose
// row makes a device of its line; X calls are netlist/Flatten.h and netlist/SubcktDevice.h)
// becomes one flat element, or one element per multiplicity copy.
//
// The element is named after its instance path ("%c%s" at top level, "%c%s(%s)" with the
// path without its trailing '/' inside an instance), takes the element definition of its
// letter and model ("%c_%s", or "%c" without a model and always for T) with that
// definition's class, binds its terminals through the flattener in both passes, and in pass
// 1 gets the parameters the run compares: each only when its -c group is set, evaluated
// from its text, scaled by the netlist's SCALE, and multiplied or divided by the
// multiplicity when the copies are merged into one element. Capacitors and resistors may
// take their value from length, width and the model's parameters.
//
// A multiplicity M makes one element carrying all of it ("single") when M is 1, is not a
// whole number, or the class is on the letter's merge list (-m<c>); otherwise M copies
// named "%s_%d" from 1. Copy numbers are 32-bit; a T line, which copies for a fractional M
// too, refuses more than kMaxMultiplicityCopies copies.
//
// Costs: one definition lookup and one class lookup per line and pass, one name lookup
// per terminal, and per element made in pass 1 its parameters' evaluations.
#pragma once

#include "model/ModelFwd.h"
#include "netlist/SpiceRecords.h"

#include <string>

// ---- messages ----
inline constexpr const char16_t* kTextNoSuchElement =
    u"__$$Translatable$$_INTERNAL FLATENER ERROR: no such element";
inline constexpr const char16_t* kTextMultipleDevices =
    u"__$$Translatable$$_Multiple instances of device %s found.";
inline constexpr const char16_t* kTextCannotCreateDevice = u"__$$Translatable$$_Can not create this device.";
inline constexpr const char16_t* kTextTooManyTerminals =
    u"__$$Translatable$$_Too many terminals on device: %s. Actual terminal count = %s, model terminal count "
    u"= %s";
inline constexpr const char16_t* kTextTooFewTerminals =
    u"__$$Translatable$$_Too few terminals on device: %s. Actual terminal count = %s, model terminal count = "
    u"%s.";

// Makes the element or elements of one element line of subckt in pass 0 (nodes and pin
// counts only) or pass 1 (elements, terminals, parameters). list is the line's element
// list, whose letter chooses the device kind (a zero-volt source in the V list is a
// resistor). Warnings: every parameter that cannot be evaluated and the capacitor and
// resistor rules. Flatten errors: an unknown letter, an illegal multiplicity, a second
// element of the same flat name, a missing definition ("Can not create this device."), and a
// definition whose terminal count differs from the terminals the line binds ("Too many
// terminals on device" / "Too few terminals on device", in pass 0 already).
void gCreateDevice(int pass, ElementListRec* list, SpiceElementRec* element, SubcktRec* subckt,
                   NetlistSide side);

// The terminals the device of a line of list letter listLetter binds (each copy of it):
// its nodes, a transistor's bulk only when the line has one and bulk terminals are not
// excluded; -1 for a letter that makes no device. Reads the line only.
int gDeviceLineTerminals(char listLetter, const SpiceElementRec* element);

// Asks the processor for records device creation will read for a line of list letter
// listLetter that comes later in the walk, so that the waits of several lines overlap:
// stage 0 the nodes its terminals name (the line's record must be at hand), stage 1 the
// flat nodes those nodes hold in their link fields (the nodes must be at hand), stage 2 the
// pin slots the device will fill on those flat nodes (the flat nodes must be at hand).
// Changes nothing; other letters than those of gCreateDevice are ignored.
void gPrefetchDeviceLine(char listLetter, const SpiceElementRec* element, int stage);
// Asks for the element-name-table slot that the device of the line will be filed in, so that
// filing it a few lines later finds the slot loaded; changes nothing. Only a line of the
// top level, whose device name is its letter and name.
void gPrefetchDeviceName(const SpiceElementRec* element, NetlistSide side);

// Forgets the device types found so far (their definitions and classes); the flattener
// calls it at the start and the end of every pass.
void gClearDeviceTypeCache();

// The flatten error of a terminal-count mismatch: the "Too many" text when actual exceeds
// the definition's count, else the "Too few" one, naming the device "%c%s (%s)" by letter,
// name and detail (its model or called subcircuit). Never returns.
[[noreturn]] void gReportTerminalCountMismatch(char letter, const std::string& name, const char* detail,
                                               std::int64_t actual, std::int64_t modelCount, const char* file,
                                               int line);
