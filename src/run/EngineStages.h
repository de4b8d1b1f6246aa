// The comparison engine's stages of a run: the merge model-list report, the soft
// connections, the reduction passes, the pairing of the compared cells' ports by name, the
// iteration, the classification and trial matching, filled into the run driver's stage
// table, and the class listings that the reports call through their hooks.
#pragma once

#include "run/RunDriver.h"

// Fills the stages that the comparison engine provides and the reports' listing hooks; the
// end-of-run freeing (freeEngineData, set before) also forgets the port pairs.
void gInstallEngineStages(TRunStages& stages);
