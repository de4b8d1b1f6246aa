// Series merging. See SeriesMerge.h.
#include "engine/SeriesMerge.h"

#include "context/ModelList.h"
#include "context/RunState.h"
#include "engine/DeletedRecords.h"
#include "engine/DeviceReductions.h"
#include "engine/SeriesPair.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"

namespace
{

// The first member from e on that is not deleted, or null.
ElementRec* gLiveFrom(ElementRec* e)
{
    while (e != nullptr && gElementDeleted(e))
        e = e->next;
    return e;
}

// The series partner of a through the node of its terminal t, or null: only a node of
// exactly two pins that is no port, the element of its first pin tried first.
ElementRec* gPartnerThrough(const ElementRec* a, std::uint32_t t, char letter)
{
    NodeRec* node = t < a->terminalCount ? a->terminals[t].node : nullptr;
    if (!gIsSeriesLink(node))
        return nullptr;
    for (std::int32_t i = 0; i < 2; ++i)
    {
        ElementRec* b = gNodePinAt(node, i)->element;
        if (gIsSeriesPair(a, b, letter, nullptr))
            return b;
    }
    return nullptr;
}

ElementRec* gFindPartner(const ElementRec* a, char letter)
{
    const TSeriesEnds ends = gSeriesEnds(letter);
    ElementRec* b = gPartnerThrough(a, ends.first, letter);
    return b != nullptr ? b : gPartnerThrough(a, ends.second, letter);
}

} // namespace

void gMergeSeriesDevices(bool& changed, TReductionCounters& counters)
{
    gVisitElementClasses(
        [&](ClassRec* cls)
        {
            const char letter = gClassLetter(cls);
            if (!gIsClassInMergeList(cls, gDeviceReduction(letter).seriesList))
                return;
            const int counter = gDeviceCounterIndex(letter);
            gMergeSeriesInClass(cls, changed, letter, counters.At(kSideLayout, counter),
                                counters.At(kSideSchematic, counter), counters.At(kSideLayout, kCountNodes),
                                counters.At(kSideSchematic, kCountNodes));
        });
    gPurgeDeletedNodes();
}

void gMergeSeriesInClass(ClassRec* cls, bool& changed, char letter, std::int32_t& layoutCount,
                         std::int32_t& schematicCount, std::int32_t& layoutNodes,
                         std::int32_t& schematicNodes)
{
    bool isAnyMerged = false;
    for (ElementRec* a = gLiveFrom(gFirstElement(cls)); a != nullptr;)
    {
        ElementRec* next = gLiveFrom(a->next);
        for (ElementRec* b = gFindPartner(a, letter); b != nullptr; b = gFindPartner(a, letter))
        {
            NodeRec* shared = nullptr;
            if (!gIsSeriesPair(a, b, letter, &shared))
                break;
            if (b == next)
                next = gLiveFrom(b->next);
            if (!gMergeSeriesPair(a, b, letter, shared))
                break;
            // NOTE: b and the shared node are flagged and purged later, not unlinked here:
            // finding them in their lists would cost a walk per merge.
            gSetElementDeleted(b, true);
            ++(gElementSide(b) == kSideLayout ? layoutCount : schematicCount);
            gSetNodeDeleted(shared, true);
            ++(gNodeSide(shared) == kSideLayout ? layoutNodes : schematicNodes);
            changed = true;
            isAnyMerged = true;
        }
        a = next;
    }
    if (isAnyMerged)
        gPurgeDeletedElements(cls);
}
