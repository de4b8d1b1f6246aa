// The comparison engine's stages of a run: the iteration, the classification and trial
// matching, filled into the run driver's stage table.
#pragma once

#include "run/RunDriver.h"

// Fills the stages that the comparison engine provides.
void gInstallEngineStages(TRunStages& stages);
