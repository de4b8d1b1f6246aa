// The engine's stages in the run driver's table.
#include "run/EngineStages.h"

#include "engine/Classification.h"
#include "engine/Iteration.h"
#include "engine/TrialMatching.h"

void gInstallEngineStages(TRunStages& stages)
{
    stages.beginIteration = [] { gBeginIteration(); };
    stages.iterateUntilStable = gIterateUntilStable;
    stages.classifyAllClasses = gClassifyAllClasses;
    stages.detailedTrialMatching = gDetailedTrialMatching;
}
