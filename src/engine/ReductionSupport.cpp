// What the reduction passes share. See ReductionSupport.h.
#include "engine/ReductionSupport.h"

#include "context/EngineUi.h"
#include "context/ErrorReport.h"
#include "context/ModelList.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "engine/Refinement.h"
#include "model/ClassList.h"
#include "model/Descriptions.h"
#include "model/FlatModel.h"
#include "strings/Format.h"
#include "strings/Translate.h"

char gClassLetter(const ClassRec* cls)
{
    const char* name = cls != nullptr ? gClassName(cls) : nullptr;
    return name != nullptr ? name[0] : 0;
}

int gDeviceCounterIndex(char letter)
{
    switch (letter)
    {
    case 'R':
        return kCountResistors;
    case 'C':
        return kCountCapacitors;
    case 'L':
        return kCountInductors;
    case 'D':
        return kCountDiodes;
    case 'M':
        return kCountMosfets;
    case 'B':
        return kCountGaAsFets;
    case 'J':
        return kCountJfets;
    case 'Z':
        return kCountMesfets;
    case 'Q':
        return kCountBjts;
    default:
        return -1;
    }
}

void gAddDeviceCounts(TReductionCounters& counters, char letter, std::int32_t layoutCount,
                      std::int32_t schematicCount)
{
    const int counter = gDeviceCounterIndex(letter);
    if (counter < 0)
        return;
    counters.At(kSideLayout, counter) += layoutCount;
    counters.At(kSideSchematic, counter) += schematicCount;
}

void gSetClassProgress(std::int32_t index)
{
    gSetCurrentProgress(gProgressPercent(index, gElementClasses != nullptr ? gElementClasses->count : 0));
}

bool gIsClassInMergeList(const ClassRec* cls, int list)
{
    return list >= 0 && list < kMergeModelListCount &&
           gIsModelInList(gClassName(cls), gEngineOptions.mergeModels[static_cast<std::size_t>(list)]);
}

std::array<std::int32_t, kSideCount> gCountNodesBySide()
{
    std::array<std::int32_t, kSideCount> counts{};
    for (ClassRec* cls = gNodeClasses != nullptr ? gNodeClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
            ++counts[gNodeSide(n)];
    }
    return counts;
}

void gAddVanishedNodes(const std::array<std::int32_t, kSideCount>& before, TReductionCounters& counters)
{
    const std::array<std::int32_t, kSideCount> after = gCountNodesBySide();
    for (int side = 0; side < kSideCount; ++side)
        counters.At(static_cast<NetlistSide>(side), kCountNodes) += before[side] - after[side];
}

void gWriteElementDetail(const char16_t* text, const ElementRec* e)
{
    gOutputMessage(kReductionDetailMask, true,
                   gFormat(gTranslateU(text), e->name, gRunFileOfSide(gElementSide(e)).path));
}

void gRemoveElementPins(ElementRec* e)
{
    for (std::uint32_t t = 0; t < e->terminalCount; ++t)
    {
        NodeRec* node = e->terminals[t].node;
        if (node == nullptr)
            continue;
        const bool wasLast = node->pinCount == 1;
        if (gRemoveElementPin(e, t) && wasLast)
            gSetNodeDeleted(node, true);
    }
}

void gDeleteElement(ClassRec* cls, ElementRec* previous, ElementRec* e)
{
    gUnlinkFromClass(cls, previous, e);
    gUnregisterAndFreeElement(e);
}

void gWarnRefusedMerge(const CStringU& format, const ElementRec* first, const ElementRec* second)
{
    char firstText[kDescriptionHeadSize];
    char secondText[kDescriptionHeadSize];
    gDescribeElement(first, firstText, sizeof firstText);
    gDescribeElement(second, secondText, sizeof secondText);
    gWarningWithItems(gFormat(format, firstText, secondText), gMakeElementListItem(first),
                      gMakeElementListItem(second));
}
