// Shorted and disconnected devices. See ShortedDevices.h.
#include "engine/ShortedDevices.h"

#include "context/EngineUi.h"
#include "engine/DeletedRecords.h"
#include "engine/DeviceReductions.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"

namespace
{

// Whether a tested terminal dangles: its node is a loose end.
bool gIsDisconnected(const ElementRec* e, std::uint32_t tested)
{
    // Both limits apply: with tested 3 and a terminalCount of 2, the loop stops after terminals 0
    // and 1 and never reads past the element's own terminals.
    for (std::uint32_t t = 0; t < tested && t < e->terminalCount; ++t)
    {
        const NodeRec* node = e->terminals[t].node;
        if (gIsLooseEnd(node))
            return true;
    }
    return false;
}

} // namespace

void gRemoveShortedDevices(bool& changed, TReductionCounters& counters)
{
    gVisitElementClasses(
        [&](ClassRec* cls)
        {
            std::int32_t layoutCount = 0;
            std::int32_t schematicCount = 0;
            gRemoveShortedInClass(cls, layoutCount, schematicCount);
            gAddDeviceCounts(counters, gClassLetter(cls), layoutCount, schematicCount);
            // The flag is set but not cleared here, so a change the caller noted earlier survives
            // a pass that removes nothing.
            if (layoutCount != 0 || schematicCount != 0)
                changed = true;
        });
    gPurgeTouchedNodes(counters.At(kSideLayout, kCountNodes), counters.At(kSideSchematic, kCountNodes));
}

void gRemoveShortedInClass(ClassRec* cls, std::int32_t& layoutCount, std::int32_t& schematicCount)
{
    // Elements are flagged, not unlinked, inside this loop, so e->next can still be read after the
    // body.
    for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
    {
        NodeRec* node = nullptr;
        if (e->terminalCount == 0 || !gAllTerminalsOnOneNode(e, node))
            continue;
        gWriteElementDetail(kTextShortedRemoved, e);
        if (node != nullptr)
            gSetNodePinsToCompact(node, true);
        gSetElementDeleted(e, true);
        // Both operands are references of one type, so the conditional yields the chosen counter
        // itself and the increment reaches the caller.
        ++(gElementSide(e) == kSideLayout ? layoutCount : schematicCount);
    }
}

void gRemoveDisconnectedDevices(bool& changed, TReductionCounters& counters)
{
    // Taken before any removal, since the vanished nodes are worked out against these counts once
    // the purge is done.
    const std::array<std::int32_t, kSideCount> before = gCountNodesBySide();
    gVisitElementClasses(
        [&](ClassRec* cls)
        {
            const char letter = gClassLetter(cls);
            // With zero terminals to test gIsDisconnected is false for every member, so the class
            // needs no walk.
            if (gDeviceReduction(letter).testedTerminals == 0)
                return;
            std::int32_t layoutCount = 0;
            std::int32_t schematicCount = 0;
            gRemoveDisconnectedInClass(cls, letter, layoutCount, schematicCount);
            gAddDeviceCounts(counters, letter, layoutCount, schematicCount);
            if (layoutCount != 0 || schematicCount != 0)
                changed = true;
        });
    gPurgeDeletedNodes();
    gAddVanishedNodes(before, counters);
}

void gRemoveDisconnectedInClass(ClassRec* cls, char letter, std::int32_t& layoutCount,
                                std::int32_t& schematicCount)
{
    const std::uint32_t tested = gDeviceReduction(letter).testedTerminals;
    // Order matters: if two devices share a two-pin node, removing the first leaves it one pin, so
    // the second then dangles if the walk has yet to reach it. A member already passed stays until
    // another call.
    gRemoveMembersNow(
        cls, [tested](const ElementRec* e) { return gIsDisconnected(e, tested); }, kTextDisconnectedRemoved,
        layoutCount, schematicCount);
}
