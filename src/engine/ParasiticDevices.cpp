// Parasitic devices. See ParasiticDevices.h.
#include "engine/ParasiticDevices.h"

#include "context/ModelList.h"
#include "context/RunState.h"
#include "engine/DeletedRecords.h"
#include "engine/NodeShorting.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kLimitMargin = 2.220446049250313e-10;

// The value of the element's value list, when it has it.
bool gFindValue(const ElementRec* e, const char* name, double& value)
{
    const ParamRec* found = gElementParam(e, kParamValue, name);
    if (found == nullptr)
        return false;
    value = found->value;
    return true;
}

// The kind's test: a resistor is shorted at most at its limit and removed at least at it, a
// capacitor the other way round; '?' passes every element, any other kind none.
bool gPassesLimitTest(const ElementRec* e, char kind, double limit, bool isShort)
{
    if (kind == '?')
        return true;
    if (kind != 'R' && kind != 'C')
        return false;
    double value = 0;
    if (!gFindValue(e, kind == 'R' ? "R" : "C", value))
        return false;
    const bool isAtMost = (kind == 'R') == isShort;
    return isAtMost ? gLessOrNearlyEqual(value, limit) : gGreaterOrNearlyEqual(value, limit);
}

bool gIsLimitActive(double limit)
{
    return limit >= 0;
}

// The limits of one letter's class: the one that shorts and the one that opens.
void gApplyLimits(ClassRec* cls, char kind, double shortLimit, double removeLimit, std::int32_t& layoutCount,
                  std::int32_t& schematicCount)
{
    if (gIsLimitActive(shortLimit))
        gShortParasiticsBothSides(cls, kind, shortLimit, layoutCount, schematicCount);
    if (gIsLimitActive(removeLimit))
        gRemoveParasitics(cls, kind, removeLimit, layoutCount, schematicCount);
}

// The limit tests of the class's letter, then the two model lists; changed and the counters
// as gEliminateParasitics says.
void gEliminateInClass(ClassRec* cls, bool& changed, TReductionCounters& counters)
{
    const EngineOptions& options = gEngineOptions;
    const char letter = gClassLetter(cls);
    std::int32_t layoutCount = 0;
    std::int32_t schematicCount = 0;
    if (letter == 'C')
        gApplyLimits(cls, 'C', options.cMax, options.cMin, layoutCount, schematicCount);
    else if (letter == 'R')
        gApplyLimits(cls, 'R', options.rMin, options.rMax, layoutCount, schematicCount);
    if (layoutCount != 0 || schematicCount != 0)
    {
        changed = true;
        gAddDeviceCounts(counters, letter, layoutCount, schematicCount);
    }
    layoutCount = 0;
    schematicCount = 0;
    const char* name = gClassName(cls);
    if (gIsModelInList(name, options.removeModels))
        gRemoveParasitics(cls, '?', 0, layoutCount, schematicCount);
    if (gIsModelInList(name, options.shortModels))
        gShortParasiticsBothSides(cls, '?', 0, layoutCount, schematicCount);
    if (layoutCount != 0 || schematicCount != 0)
    {
        changed = true;
        gAddDeviceCounts(counters, letter, layoutCount, schematicCount);
    }
}

} // namespace

bool gNearlyEqual(double x, double y)
{
    return std::fabs(x - y) < std::max(std::fabs(x), std::fabs(y)) * kLimitMargin;
}

bool gGreaterOrNearlyEqual(double x, double y)
{
    return x > y || gNearlyEqual(x, y);
}

bool gLessOrNearlyEqual(double x, double y)
{
    return x < y || gNearlyEqual(x, y);
}

bool gPassesShortTest(const ElementRec* e, char kind, double limit)
{
    return gPassesLimitTest(e, kind, limit, true);
}

bool gPassesRemoveTest(const ElementRec* e, char kind, double limit)
{
    return gPassesLimitTest(e, kind, limit, false);
}

void gEliminateParasitics(bool& changed, TReductionCounters& counters)
{
    const EngineOptions& options = gEngineOptions;
    if (!gIsLimitActive(options.rMin) && !gIsLimitActive(options.rMax) && !gIsLimitActive(options.cMin) &&
        !gIsLimitActive(options.cMax) && options.removeModels.empty() && options.shortModels.empty())
        return;
    const std::array<std::int32_t, kSideCount> before = gCountNodesBySide();
    gVisitElementClasses([&](ClassRec* cls) { gEliminateInClass(cls, changed, counters); });
    gPurgeDeletedNodes();
    gAddVanishedNodes(before, counters);
}

void gRemoveParasitics(ClassRec* cls, char kind, double limit, std::int32_t& layoutCount,
                       std::int32_t& schematicCount)
{
    gRemoveMembersNow(
        cls, [kind, limit](const ElementRec* e) { return gPassesRemoveTest(e, kind, limit); },
        kTextParasiticRemoved, layoutCount, schematicCount);
}
