// Netlist loading: the two netlists of a run turned into the flat model. gLoadNetlists opens
// the layout netlist and then the schematic netlist and hands each to
// gSpiceParseAndFlatten, which reads it in the reader's two statement passes, picks the top
// circuit (the netlist's top level, or the cell given by -1/-2) and flattens it in two
// passes into the side's flat elements and nodes. The log shows "Parsing file %s...",
// "Flattening netlist..." and "Flattening netlist (second pass)..." for each side; the
// window (when there is one) shows each side's status and the overall progress.
//
// Records: the run files of both netlists (stream, path, cell name, resolved path) and the
// element definitions file; the reader's records, which live from the start of a netlist to
// the end of its flattening; the flat model, which outlives them. Every failure is a fatal
// error that ends the run; what the reader left open is closed by the end of the run.
#pragma once

#include "context/RunState.h"
#include "netlist/SpiceReaderState.h"
#include "strings/CStringU.h"

#include <cstdint>

// ---- messages ----
inline constexpr const char16_t* kTextProcessing = u"__$$Translatable$$_Processing...";
inline constexpr const char16_t* kTextLoadedCustomDevices = u"__$$Translatable$$_Loaded custom Devices";
inline constexpr const char16_t* kTextParsingFile = u"__$$Translatable$$_Parsing file %s...";
inline constexpr const char16_t* kTextParsing = u"__$$Translatable$$_Parsing...";
inline constexpr const char16_t* kTextNoDevices = u"__$$Translatable$$_Netlist contains no devices.";
inline constexpr const char16_t* kTextFlattening = u"__$$Translatable$$_Flattening...";
inline constexpr const char16_t* kTextFlatteningNetlist = u"__$$Translatable$$_Flattening netlist...";
inline constexpr const char16_t* kTextFlatteningSecondPass =
    u"__$$Translatable$$_Flattening netlist (second pass)...";
inline constexpr const char16_t* kTextNoCircuit = u"__$$Translatable$$_No circuit %s to flatten.";
inline constexpr const char16_t* kTextNoTopLevel =
    u"__$$Translatable$$_No relevant top-level circuitry to flatten.";
inline constexpr const char16_t* kTextParsedAndFlattened = u"__$$Translatable$$_Parsed and Flattened";
// A cell named for the run (-1, -2) without any device: the warning with the cell and the
// netlist, and the error when neither side's cell holds one.
inline constexpr const char16_t* kTextEmptyCell = u"__$$Translatable$$_Cell %s in %s holds no devices.";
inline constexpr const char16_t* kTextNoCellHoldsDevices =
    u"__$$Translatable$$_Cells %s in %s and %s in %s hold no devices: nothing to compare.";

// ---- state (kept with the reader's, netlist/SpiceReaderState.h) ----
// The overall progress bar's position while loading: 0 when the layout netlist starts, 2
// more at each loading step (2 to 10 for the layout, 12 to 20 for the schematic).
inline constexpr int& gOverallProgress = gSpiceReader.overallProgress;
// Some element definition exists: the "no devices" warning is given for no later netlist
// of the run. Cleared by the engine reset.
inline constexpr bool& gDefinitionsSeen = gSpiceReader.definitionsSeen;

// The path a netlist is read from: its path as written, read as the same text is read as
// an .INCLUDE operand (environment references replaced by gSpiceExpandOperandReferences,
// then made absolute against the folder the way an include name is against its including
// file's folder, gRunFilePath); an empty folder only cleans the path. The loader opens the
// netlist there, and the check of the outputs compares them with the file there.
CStringU gNetlistFullPath(const CStringU& setupFolder, const std::string& path);

// Reads and flattens both netlists: each path made absolute against the setup's folder
// (gNetlistFullPath), opened (fatal "Can't open file %s"), its resolved
// path kept, and gSpiceParseAndFlatten run; then the terminal names of every definition are
// collected. A netlist in the Verilog dialect is read by the Verilog import directly, as a
// .HDL statement of its full path would read it; its parse goes with the rest of the
// netlist once that side is loaded. When the cells named for both sides hold no devices the
// run ends with kTextNoCellHoldsDevices, naming both.
void gLoadNetlists(const CStringU& setupFolder);

// Reads one side's netlist, already open in the run file, with relative includes starting
// from folder, and flattens its top circuit into the side of the run file (slot 0 the
// layout, any other the schematic). The run file's cell name is taken from the netlist's
// last "* Cell Name:" comment when none was given (reports only; the top stays the top
// level); its path becomes its file name, "%s(2)" of it on the schematic side when both
// sides have the same name. Fatal "No circuit %s to flatten." for a cell name that names no
// subcircuit, "No relevant top-level circuitry to flatten." for a netlist's top level
// without element lines; the warning "Netlist contains no devices." when no definition
// exists yet. A cell named for the run without element lines gives the warning
// kTextEmptyCell, and the side stays empty. Returns whether anything was flattened (false
// for such a cell).
bool gSpiceParseAndFlatten(RunFileRec& runFile, const CStringU& folder);
