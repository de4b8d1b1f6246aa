// Resets and clean-up of the model's run-wide state.
#include "model/ModelLifetime.h"

#include "context/ResetHooks.h"

#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"

void gResetModelCounts()
{
    gElementCount = 0;
    gNodeCount = 0;
}

namespace
{

// The model's resets with their stages, in the order they run.
struct TModelReset
{
    TResetStage stage;
    TResetHook reset;
};

// NOTE: the interned parameter names go last: every element that points to them was freed
// with the class state before.
constexpr TModelReset kModelResets[] = {
    {kResetElementNameTables, gResetElementNameTables},
    {kResetNodeTables, gResetNodeTables},
    {kResetEngineFlags, gResetClassResultFlags},
    {kResetLayerDefaults, gResetModelCounts},
    {kResetClassState, gResetClassState},
    {kResetElementDefinitions, gResetElementDefinitionState},
    {kResetElementDefinitions, gFreeParameterNames},
};

} // namespace

void gRegisterModelResetHooks()
{
    for (const TModelReset& entry : kModelResets)
        gRegisterResetHook(entry.stage, entry.reset);
}

void gResetModelState()
{
    for (const TModelReset& entry : kModelResets)
        entry.reset();
}

void gFreeModelData()
{
    for (int side = 0; side < kSideCount; ++side)
    {
        gCloseElementNameTable(static_cast<NetlistSide>(side));
        gCloseNodeNameTable(static_cast<NetlistSide>(side));
    }
    gFreeWorkLists();
    gDropClassList(kElementClasses);
    gDropClassList(kNodeClasses);
    gFreeElementDefinitions();
    gFreeTerminalNames();
    gFreeParameterNames();
}
