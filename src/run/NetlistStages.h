// The stages of a run that read the netlists and write them flat: loading both netlists,
// the flat netlist writer, and the release of what the reader holds at the end of a run.
#pragma once

#include "run/RunDriver.h"

// Fills the netlist stages of the stages (the reader's part of the engine reset registers
// itself with the engine reset).
void gAddNetlistStages(TRunStages& stages);
