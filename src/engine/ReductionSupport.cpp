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
#include "model/ParamList.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <algorithm>
#include <cmath>

namespace
{

// Small helpers that turn a device letter into a counter, count nodes, take elements out of the
// model and combine parameter values. Taking an element out needs two steps in order: its pins
// leave their nodes first, then it is unlinked and freed, because the terminals are read through
// the element. Node losses are found by counting before and after a change rather than by tracking
// each deletion. Merged values are gathered in a TMergedValues and reach the parameters only once
// all of them have proved finite.
const char* const kTextUnknownCombine = "Internal error: unknown combination %d";

} // namespace

char gClassLetter(const ClassRec* cls)
{
    // A null class and a class without a name both end as letter 0, so callers need no test of
    // their own.
    const char* name = cls != nullptr ? gClassName(cls) : nullptr;
    return name != nullptr ? name[0] : 0;
}

int gDeviceCounterIndex(char letter)
{
    return gDeviceReduction(letter).counter;
}

void gAddDeviceCounts(TReductionCounters& counters, char letter, std::int32_t layoutCount,
                      std::int32_t schematicCount)
{
    const int counter = gDeviceCounterIndex(letter);
    counters.At(kSideLayout, counter) += layoutCount;
    counters.At(kSideSchematic, counter) += schematicCount;
}

void gSetClassProgress(std::int32_t index)
{
    gSetCurrentProgress(gProgressPercent(index, gElementClasses != nullptr ? gElementClasses->count : 0));
}

bool gIsClassInMergeList(const ClassRec* cls, int list)
{
    // The range test must come first: an index of -1 cast to std::size_t would become a huge
    // subscript.
    return list >= 0 && list < kMergeModelListCount &&
           gIsModelInList(gClassName(cls), gEngineOptions.mergeModels[static_cast<std::size_t>(list)]);
}

std::array<std::int32_t, kSideCount> gCountNodesBySide()
{
    std::array<std::int32_t, kSideCount> counts{};
    for (ClassRec* cls = gNodeClasses != nullptr ? gNodeClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        // Members are counted without regard to the deleted flag, so a flagged node counts until
        // it has left its class.
        for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
            ++counts[gNodeSide(n)];
    }
    return counts;
}

void gAddVanishedNodes(const std::array<std::int32_t, kSideCount>& before, TReductionCounters& counters)
{
    // With 120 nodes before and 113 now, 7 are added to what the counter already holds.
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
        // Read before the removal, which lowers the count. If two terminals share a node with two
        // pins, the first sees 2 and leaves the node, the second sees 1 and flags it.
        const bool wasLast = node->pinCount == 1;
        // NOTE: a node that joins two ports stays without pins: deleting it would make ports
        // joined by a short compare like ports that are not connected at all.
        if (gRemoveElementPin(e, t) && wasLast && !gJoinsPorts(node))
            gSetNodeDeleted(node, true);
    }
}

void gDeleteElement(ClassRec* cls, ElementRec* previous, ElementRec* e)
{
    // previous must be the member directly before e, or null when e is first; freeing comes last
    // because unlinking still uses e.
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

double gParallelValue(double x, double y)
{
    // Two zeros would otherwise give 0/0, a NaN that Commit refuses.
    if (x + y == 0)
        return 0;
    const double value = x * y / (x + y);
    // NOTE: only a product or sum beyond the range is computed again, wider: every result
    // that was finite stays the same to the last bit.
    if (std::isfinite(value) || !std::isfinite(x) || !std::isfinite(y))
        return value;
    // For x = y = 1e200 the product overflows a double, while a wider long double gives 5e199.
    const long double wide = static_cast<long double>(x) * y / (static_cast<long double>(x) + y);
    return static_cast<double>(wide);
}

double gCombineValues(TCombine combine, double x, double y)
{
    switch (combine)
    {
    // y is dropped here, so the order of the arguments matters.
    case kCombineNone:
        return x;
    case kCombineSum:
        return x + y;
    case kCombineReciprocal:
        return gParallelValue(x, y);
    default:
        gReportInternalError(gFormat(kTextUnknownCombine, static_cast<int>(combine)));
    }
}

void TMergedValues::Set(ParamRec* param, double value)
{
    if (param == nullptr)
        return;
    // The seventh value and later ones go to the vector. A parameter set twice ends with the later
    // value, since Commit writes in the order of the calls.
    if (m_count < m_values.size())
        m_values[m_count++] = TValue{param, value};
    else
        m_more.push_back(TValue{param, value});
}

bool TMergedValues::Commit(const char* format, const ElementRec* first, const ElementRec* second,
                           CStringU* refusal)
{
    const auto isFinite = [](const TValue& v) { return std::isfinite(v.value); };
    // Only the first m_count entries are in use; the rest hold null parameters. NaN is refused as
    // well as infinity.
    if (!std::all_of(m_values.begin(), m_values.begin() + m_count, isFinite) ||
        !std::all_of(m_more.begin(), m_more.end(), isFinite))
    {
        // The caller receives the format with its %s places unfilled, and no warning is written
        // here.
        if (refusal != nullptr)
            *refusal = CStringU(format);
        else
            gWarnRefusedMerge(CStringU(format), first, second);
        return false;
    }
    for (std::size_t i = 0; i < m_count; ++i)
        m_values[i].param->value = m_values[i].value;
    for (const TValue& v : m_more)
        v.param->value = v.value;
    return true;
}
