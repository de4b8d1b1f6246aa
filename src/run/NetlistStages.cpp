// The netlist stages of a run. See NetlistStages.h.
#include "run/NetlistStages.h"

#include "netlist/NetlistLoader.h"
#include "netlist/SpiceReader.h"
#include "run/FlatNetlistWriter.h"

// Fills the netlist callbacks of the stages; the loader gets the setup's folder, or an empty
// string when there is no setup.
void gAddNetlistStages(TRunStages& stages)
{
    stages.loadNetlists = [](const TCommandLineSetup* setup)
    { gLoadNetlists(setup != nullptr ? setup->folder : CStringU()); };
    stages.writeFlatNetlist = gWriteFlatNetlist;
    stages.releaseReader = gSpiceForgetNetlist;
}
