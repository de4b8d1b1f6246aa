// The engine reset: the run-wide state of src/context, interleaved with the registered
// resets of the other layers in the order the reset hooks' stages fix.
#include "run/EngineReset.h"

#include "context/OutputRouter.h"
#include "context/ResetHooks.h"
#include "context/RunState.h"
#include "engine/TrialMatching.h"
#include "model/ModelLifetime.h"
#include "netlist/SpiceReader.h"
#include "platform/Random.h"
#include "util/SystemInfo.h"

void gResetEngineState()
{
    // The layers of this build take part in every reset; registering again changes nothing.
    gRegisterModelResetHooks();
    gRegisterReaderResetHooks();

    gResetRunFiles();

    gRunResetHooks(kResetElementNameTables);
    gRunResetHooks(kResetNodeTables);
    // The option flags among the previous run's flags (permuted series, MOSFET L/W,
    // split gates, bulk) return to their defaults with the other options just below.
    gRunResetHooks(kResetEngineFlags);

    gResetEngineOptions();
    gRunResetHooks(kResetLayerDefaults);

    // The version text is taken once per process and kept until exit.
    if (gVersionText.empty())
        gVersionText = gGetVersionString();

    gSrand(kRunRandomSeed);

    gResetMessageCounters();
    gResetOutputRouter();
    gRunResetHooks(kResetClassState);
    gForgetPlannedPairs();
    gRunResetHooks(kResetElementDefinitions);
    gRunResetHooks(kResetReaderState);

    gResetReportCounts();
}
