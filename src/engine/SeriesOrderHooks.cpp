// The empty hooks of the series-chain order check.
#include "engine/SeriesOrderHooks.h"

#include "context/RunState.h"

void gCheckSeriesMosfetClass(ClassRec*)
{
    // Empty until series-MOSFET chains exist: the check would compare the gates of the pair.
}

void gCheckSeriesChain(ClassRec*)
{
    // Empty until series-MOSFET chains exist: no class is ever SWIZZLED before then.
}

bool gSeriesChecksWanted()
{
    return gEngineOptions.catchPermutedSeries || gEngineOptions.mergeSplitGates;
}
