// The flat netlist writer (-t for the layout, -h for the schematic): one netlist side as the
// engine compares it after flattening and reduction, written as a SPICE file. One line per
// element of the side, in class-list order: its flattened name, its nodes, the model word of
// its definition and the parameters that take part in the comparison, after a header that
// names the source netlist and the engine configuration.
//
// Flattened names hold parentheses ("M1(X1/X2)", "5(X1/X2/)"), which a SPICE token cannot:
// ')' is dropped and '(' becomes '@', and a node name loses its trailing '/', so that the
// file reads back as a flat netlist (M1@X1/X2, 5@X1/X2). Two names that would so become
// one token, or a token the reader of the source's dialect would take for another name
// (HSPICE reads "5@X1" as node 5), would join two nets or devices in the file: such a name
// is written with a leading '_' where it would not read back, and with the first free
// suffix "#<k>" where its token is another name's, and a warning counts them. Every name
// that needs no change keeps it, so the file compares equal to the netlist it was written
// from. Parameters are written whole, whatever their number. Cost: one pass over the
// element classes and their members, and a lookup or two per name that changes.
#pragma once

#include "context/RunState.h"

#include <string>

// ---- messages ----
inline constexpr const char16_t* kTextWritingFlatNetlist =
    u"__$$Translatable$$_Writing %s to flat spice file: %s";
inline constexpr const char16_t* kTextFlatNetlistHeader =
    u"__$$Translatable$$_* SPICE netlist (from %s) written by ZMC %s\n";
inline constexpr const char16_t* kTextFlatNetlistExplanation =
    u"__$$Translatable$$_* This file contains the flattened input netlist, and includes only the "
    u"information\n"
    u"* that ZMC will use to compare circuit descriptions. Commands, comments, and ignored\n"
    u"* devices or parameters are omitted, and parallel or series elements are replaced by\n"
    u"* equivalent devices as specified on the Options tab.\n\n";
inline constexpr const char16_t* kTextCantWriteFile = u"__$$Translatable$$_Can't write file %s";
inline constexpr const char16_t* kTextFlatNamesRenamed =
    u"__$$Translatable$$_Flat spice file %s: %s of its names are written in another form, so that each reads "
    u"back as "
    u"a net or device of its own (%s is written as %s)";

// Writes the flat netlist of the source's side into the output run file's open stream, then
// closes it (which puts a replacing output in place of its target) and marks the run file in
// gRunFiles closed. Logs "Writing %s to flat spice file: %s" with both paths as written. An
// output without a stream writes nothing. Fatal "Internal Error: Corrupted Database" when no
// element class list exists, and "Can't write file %s" (kind 8) when any of the file could
// not be written.
void gWriteFlatNetlist(const RunFileRec& source, const RunFileRec& output);

// The model word of a definition name, as the row of its first letter says
// (model/DeviceLetters.h, flatWord): "" for the letter alone of a two-terminal device with a
// value (R); the rest after "%c_" of a letter whose row writes the model name (M_nch gives
// nch); the name without its 'X' of a subcircuit's (Xinv gives inv); otherwise the whole
// name.
std::string gFlatModelWord(const char* definitionName);
// An element or node name as one SPICE token: ')' removed, '(' made '@'; a node name also
// loses every trailing '/'.
std::string gFlatTokenName(const char* name, bool isNode);
