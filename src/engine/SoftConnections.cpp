// Soft connections. See SoftConnections.h.
#include "engine/SoftConnections.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/ModelList.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "engine/DeletedRecords.h"
#include "engine/NodeShorting.h"
#include "engine/ReductionSupport.h"
#include "engine/Refinement.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <unordered_map>

namespace
{

// Whether an element class is a soft-connection class; asked once per class.
class TSoftClasses
{
public:
    bool Has(const ClassRec* cls)
    {
        if (cls == nullptr)
            return false;
        const auto [found, isNew] = m_known.emplace(cls, false);
        if (isNew)
            found->second = gIsModelInList(gClassName(cls), gEngineOptions.softModels);
        return found->second;
    }

private:
    std::unordered_map<const ClassRec*, bool> m_known;
};

// Whether some pin of the node is the bulk (terminal 3) of a MOSFET.
bool gCarriesMosfetBulk(NodeRec* n)
{
    const PinRec* pins = gNodePins(n);
    for (std::int32_t i = 0; i < n->pinCount; ++i)
    {
        if (pins[i].terminal == 3 && gClassLetter(pins[i].element->cls) == 'M')
            return true;
    }
    return false;
}

// The warnings of one node: each far node reached through a soft-connection device that
// differs from the first one met.
void gWarnAboutNode(NodeRec* n, TSoftClasses& softClasses)
{
    const PinRec* pins = gNodePins(n);
    const NodeRec* first = nullptr;
    for (std::int32_t i = 0; i < n->pinCount; ++i)
    {
        const ElementRec* device = pins[i].element;
        if (!softClasses.Has(device->cls) || device->terminalCount < 2)
            continue;
        const NodeRec* far =
            device->terminals[0].node == n ? device->terminals[1].node : device->terminals[0].node;
        // NOTE: a far node that is a loose end is a stub.
        if (far == nullptr || gIsLooseEnd(far))
            continue;
        if (first == nullptr)
            first = far;
        else if (far != first)
        {
            gSoftConnectionFound = true;
            const CStringU between = gFormat(gTranslateU(kTextSoftConnectionBetween), first->name, far->name);
            gWarning(gFormat("%s: %s\n", gRunFileOfSide(gNodeSide(first)).path, between));
        }
    }
}

void gDetectSoftConnections()
{
    TSoftClasses softClasses;
    std::int64_t visited = 0;
    int shownPercent = -1;
    for (ClassRec* cls = gNodeClasses->first; cls != nullptr; cls = cls->next)
    {
        for (NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next, ++visited)
        {
            // NOTE: the bar moves only when its percentage changes: a window pump per node
            // would cost more than the detection on a large netlist.
            const int percent = gProgressPercent(static_cast<double>(visited), cls->memberCount);
            if (percent != shownPercent)
            {
                gSetCurrentProgress(percent);
                shownPercent = percent;
            }
            if (n->pinCount < 2 || !gCarriesMosfetBulk(n))
                continue;
            gWarnAboutNode(n, softClasses);
        }
    }
}

} // namespace

void gShortSoftConnections()
{
    const EngineOptions& options = gEngineOptions;
    if (options.softModels.empty() || gNodeClasses == nullptr || gElementClasses == nullptr)
        return;
    gDetectSoftConnections();
    std::int32_t layoutCount = 0;
    std::int32_t schematicCount = 0;
    for (ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        if (gIsModelInList(gClassName(cls), options.softModels))
            gShortParasiticsBothSides(cls, '?', 0, layoutCount, schematicCount);
    }
    gPurgeDeletedNodes();
    if (layoutCount == 0 && schematicCount == 0)
        return;
    gOutputMessage(kMaskRunLog, true, CStringU());
    gOutputMessage(kMaskRunLog, true,
                   gFormat(gTranslateU(kTextShortingSoftDevices), CStringU::FromRaw(options.softModels)));
    if (layoutCount != 0)
        gFormatOutput(kMaskRunLog, true, "   %s:    %ld", gRunFileOfSide(kSideLayout).path, layoutCount);
    if (schematicCount != 0)
        gFormatOutput(kMaskRunLog, true, "   %s:    %ld", gRunFileOfSide(kSideSchematic).path,
                      schematicCount);
}
