// Resets and clean-up of the model's run-wide state.
#include "model/ModelLifetime.h"

#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"

void gResetModelCounts()
{
    gElementCount = 0;
    gNodeCount = 0;
}

void gResetModelState()
{
    gResetElementNameTables();
    gResetNodeTables();
    gResetClassResultFlags();
    gResetModelCounts();
    gResetClassState();
    gResetElementDefinitionState();
    // NOTE: the interned names outlive every element of a run; by now none is left.
    gFreeParameterNames();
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
