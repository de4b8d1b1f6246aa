// The Verilog import: the .HDL statement, which reads a structural Verilog netlist into the
// SPICE reader's own records. Every module becomes a subcircuit whose pins are its ports,
// a bus port giving one pin per bit ("port<bit>", from the range's left bound to its
// right); every module instance and gate primitive becomes an X line in that subcircuit;
// every bit of an `assign` becomes a zero-volt source between the two nets. Flattening and
// comparison then treat the result like any SPICE netlist.
//
//   .hdl "<file>" [<module> [<subcircuit>]]
//
// Pass 0 writes "Reading HDL file %s...", parses the file (a syntax error ends the run with
// its line) and defines the module subcircuits; pass 1 converts the instances, defining a
// subcircuit of the called cell's pins the first time an undefined cell or gate is met
// ("Implicit Subcircuit definition: %s"). The parse of pass 0 is kept for pass 1. With a
// module operand only that module is converted; a subcircuit operand renames every
// converted module.
//
// The pins of a called cell: a module of the file its ports; a subcircuit of the netlist its
// pins; otherwise the terminals of the device definition "X<cell>" (from the -e file, or made
// of the pins the netlist read before gave the cell), in their order; and for a cell that
// nothing declares, the pins its instances name, all of them, in name order, or P1 .. Pn for
// one called only by position. The order of a cell's pins must be known for a connection by
// position: one to a cell whose pins only have names that no declaration put in order ends
// the run, and so does a connection by name to a cell whose pins are known only by position
// (P1 .. Pn), or a connection of a pin that the instance already connected.
//
// Names: a net of one bit keeps its name, a bit of a vector is "net<bit>"; constant bits are
// the nets "1'b0" and "1'b1"; an unconnected pin (an empty connection, an x or z bit, a pin
// no connection names) gets a net of its own, "NoConn<n>", numbered from 1 in each module.
// A name made so never joins a net the module's source names: a bit or constant name that
// the module also writes (the escaped name \a<0> , say) takes a suffix ("a<0>#1"), and the
// numbers of the module's own nets "NoConn<n>" are passed over, each with a warning.
// Gate primitives call "VERILOG_<GATE>" subcircuits of P1 .. Pn pins. The pin count of the
// run's definition "XVERILOG_<GATE>" (from the -e file or the netlist read first), or else of
// the netlist's first such gate, keeps that name; a gate of any other width calls
// "VERILOG_<GATE>_<n>", so no gate ever loses a terminal and both netlists of a run name
// their gates alike.
//
// `assign a = b;` connects a and b. Each bit becomes the line "Vassign_<n> a b 0": a
// zero-volt source, which the reader turns into an R_SHORTED_VSOURCE resistor on the
// shorted-models list, so the reduction joins the two nets as it does for .CONNECT. The
// nets are thus never silently dropped, and a port fed straight through to another port
// stays two ports joined by one short.
//
// While it converts, the reader's current input names the Verilog file and the line of the
// module or instance, so every message of the reader (and the file and line of every
// element) points into the Verilog file. Costs: one parse of the file per netlist, then
// one X line per instance, built and parsed like a netlist line.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>
#include <string>

// The bits that the assigns of one Verilog file may join in all, unless the file is larger:
// then as many as it has bytes. Each bit costs what a netlist line costs, so a few bytes that
// assign wide buses ("assign b = a;" of 2^20 bits) are refused instead of taking minutes and
// gigabytes, while a file that writes its assigns out is never limited by its own length.
inline constexpr std::int64_t kHdlMostAssignBits = std::int64_t{1} << 18;
// Likewise the pins of the modules and instances of one Verilog file in all (each is a pin of
// a netlist line: "module m(a); input [1048575:0] a;" or "cell u1(a);" lists a million),
// unless the file is larger: then 16 for each of its bytes, room for hierarchical instances
// that connect whole buses by name.
inline constexpr std::int64_t kHdlMostPins = std::int64_t{1} << 18;
inline constexpr std::int64_t kHdlPinsPerByte = 16;

// ---- messages ----
inline constexpr const char16_t* kTextReadingHdlFile = u"__$$Translatable$$_Reading HDL file %s...";
inline constexpr const char16_t* kTextConnectionWidthMismatch =
    u"__$$Translatable$$_Module %s, instance %s: Mismatch in connection width (%d pins and %d nets)";
inline constexpr const char16_t* kTextHdlNoSuchPin =
    u"__$$Translatable$$_Module %s, instance %s: %s has no pin %s; the connection is left out";
inline constexpr const char16_t* kTextHdlNoPins =
    u"__$$Translatable$$_Module %s, instance %s: %s has no pins; the instance is left out";
inline constexpr const char16_t* kTextHdlCaseOnly =
    u"__$$Translatable$$_Module %s: the names %s and %s differ only in case; netlist names do not tell them "
    u"apart";
inline constexpr const char16_t* kTextHdlAssignWidth =
    u"__$$Translatable$$_Module %s: assign of %d bits to %d bits; only the low %d bits are connected";
inline constexpr const char16_t* kTextHdlTooManyAssignBits =
    u"__$$Translatable$$_Module %s: the assigns of the file join more than %s bits, the most a file of its "
    u"size may join";
inline constexpr const char16_t* kTextHdlTooManyPins =
    u"__$$Translatable$$_Module %s: the modules and instances of the file have more than %s pins, the most a "
    u"file of its size may have";
inline constexpr const char16_t* kTextHdlOneTerminalGate =
    u"__$$Translatable$$_Module %s, instance %s: the %s gate has a single terminal";
inline constexpr const char16_t* kTextHdlMadeNetRenamed =
    u"__$$Translatable$$_Module %s: %s is the name of a net of the module; the net made for %s is named %s";
inline constexpr const char16_t* kTextHdlNoConnTaken =
    u"__$$Translatable$$_Module %s: %s is the name of a net of the module; no unconnected pin is named so";
inline constexpr const char16_t* kTextHdlPinConnectedTwice =
    u"__$$Translatable$$_Module %s, instance %s: the pin %s of %s is connected more than once";
inline constexpr const char16_t* kTextHdlPinOrderUnknown =
    u"__$$Translatable$$_Module %s, instance %s: %s is connected by position, but no module, subcircuit or "
    u"element definition gives the order of its pins";
inline constexpr const char16_t* kTextHdlPinsOnlyByPosition =
    u"__$$Translatable$$_Module %s, instance %s: %s has no pin %s; no module, subcircuit or element "
    u"definition names its pins, which are known only by position";
inline constexpr const char16_t* kTextHdlNameNotUsable =
    u"__$$Translatable$$_Module %s: the name %s cannot stand in a netlist line";

// Executes the .HDL statement in the pass (see above).
void gReadHdlFile(const std::string& statement, int pass);

// Reads a netlist given in the Verilog dialect in the pass, as a .HDL statement without
// module and subcircuit operands reads its file; the path is the one the loader resolved
// (taken as it stands: its '$' and '%' are not expanded again), and the netlist's own input
// is the reader's current input.
void gReadHdlNetlist(const CStringU& path, int pass);
