// The stages of a run that read the netlists and write them flat: loading both netlists,
// the flat netlist writer, and the closing of the reader's inputs at the end of a run.
#pragma once

#include "run/RunDriver.h"

// Fills the netlist stages of the stages and registers the loader's part of the engine
// reset (the reader's registers itself with the engine reset).
void gAddNetlistStages(TRunStages& stages);
