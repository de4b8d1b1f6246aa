// The SPICE reader's entries for the netlist loader and the engine: resetting the reader for
// a netlist, the two statement passes over one side's netlist file, the release of a read
// netlist after flattening, the end of a run, the reset hooks of the engine reset, and the
// "* Cell Name:" comment scan.
//
// A loader reads one side like this (the file already open in the run file, its path still
// the one the run file gives in messages):
//
//     gSpiceReadNetlist(gRunFiles[kRunFileLayout], gGetFileDirectory(fullPath));
//     ... gSpiceImplicitEmptySubckts(), pick the top (gRootSubckt or gSpiceFindSubckt),
//     ... flatten both passes ...
//     gSpiceReleaseNetlist();
//
// or, to interleave its own steps (progress, the definitions file, messages), calls
// gSpiceResetReader and then gSpiceReadStatementPass for pass 0 and pass 1 itself. After the
// passes, gRootSubckt holds the top level, gSubcktMap every subcircuit, gModelList the models
// and gGlobalNodeList the .GLOBAL names; they live until gSpiceReleaseNetlist, the next reset
// or the end of the run.
#pragma once

#include "context/RunState.h"
#include "netlist/SpiceReaderState.h"
#include "strings/CStringU.h"

#include <cstdio>
#include <functional>

// Resets the reader for a netlist of the run file's dialect: the netlist before it forgotten
// (gSpiceForgetNetlist: every input closed, both reader pools freed, every per-netlist
// member back to its start value, so the scale is 1 and the once-per-netlist notes armed),
// PARHIER global (Verilog keeps it), gSpiceDialect set, the current folder set to folder,
// and the root subcircuit "ROOT_OF_SPICE_FILE" made current.
void gSpiceResetReader(const RunFileRec& runFile, const CStringU& folder);
// One statement pass over the run file's open netlist: the file pushed as the input (its
// reader rewinds it), read to its end or .END; afterwards the root is current again. The
// current folder is restored first to the one the reset set.
void gSpiceReadStatementPass(const RunFileRec& runFile, int pass);
// The same pass over a netlist in the Verilog dialect: the run file's stream is the current
// input (so messages and elements name the netlist) while the Verilog import reads the file
// of its resolved path; the input is ended afterwards.
void gSpiceReadHdlPass(const RunFileRec& runFile, int pass);
// The reset and both passes, in order; afterPass (when given) runs after each pass with the
// pass number.
void gSpiceReadNetlist(const RunFileRec& runFile, const CStringU& folder,
                       const std::function<void(int pass)>& afterPass = {});
// After a netlist was flattened: the current names of every subcircuit's nodes cleared, then
// the netlist forgotten (gSpiceForgetNetlist).
void gSpiceReleaseNetlist();
// Registers the reader's part of the engine reset (gSpiceResetReaderState, at
// kResetReaderState); registering again changes nothing.
void gRegisterReaderResetHooks();
// The cell name of the last "* Cell Name:" line of the file (from its current position; the
// name runs from after the colon, leading tabs skipped, to the next tab or line end), or
// empty; the file is rewound afterwards.
CStringU gSpiceFindCellNameComment(std::FILE* file);
