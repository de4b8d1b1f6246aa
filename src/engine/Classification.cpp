// Classification of one class and of all classes, the element parameter comparison and the
// parametric-mismatch warning of a matched pair.
#include "engine/Classification.h"

#include "context/EngineUi.h"
#include "context/ErrorReport.h"
#include "context/FormatReport.h"
#include "engine/ClassNames.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "engine/SeriesOrderChecks.h"
#include "model/ClassList.h"
#include "model/Descriptions.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "strings/Translate.h"

#include <cassert>

namespace
{

// Classifies the class as gClassifyClass does, without queueing its neighbours; false for
// an empty class, which queues nothing. With known members their records are not walked.
bool gJudgeClass(int kind, ClassRec* cls, const TKnownMembers* known = nullptr)
{
    const std::int32_t count = cls->memberCount;
    if (count % 2 != 0)
    {
        gGiveUpClass(cls);
    }
    else if (count == 0)
    {
        gMarkClassEmptied(kind, cls);
        return false;
    }
    else if (count == 2 && !gIsClassDone(cls))
    {
        gSetClassDone(cls, true);
        void* first = known ? known->members[0] : gClassFirstMember(cls);
        void* second = known ? known->members[1] : gClassSecondMember(cls, kind);
        if (gIsSchematicMember(kind, first) == gIsSchematicMember(kind, second))
            gSetClassBad(cls, true);
        else if (kind == kElementClasses)
        {
            const auto* a = static_cast<const ElementRec*>(first);
            const auto* b = static_cast<const ElementRec*>(second);
            if (gIsClassSeries(cls) && gSeriesChecksWanted())
                gCheckSeriesMosfetClass(cls);
            else if (gCompareElementParams(a, b) != 0)
                gReportParametricMismatch(cls, a, b);
        }
    }
    else
    {
        std::int32_t layoutCount = 0;
        std::int32_t schematicCount = 0;
        gCountClassSides(cls, layoutCount, schematicCount);
        if (layoutCount != schematicCount)
            gGiveUpClass(cls);
    }
    return true;
}

} // namespace

void gClassifyClass(int kind, ClassRec* cls)
{
    if (!gJudgeClass(kind, cls))
        return;
    // NOTE: a class that was given up queues its neighbours too: their next signatures leave
    // its magic number out.
    gQueueNeighbourClasses(kind, cls);
}

bool gJudgeKnownClass(int kind, ClassRec* cls, const TKnownMembers& known)
{
    assert(gRefinementSession() == nullptr && known.count == static_cast<std::size_t>(cls->memberCount));
    return gJudgeClass(kind, cls, &known);
}

void gClassifyClassList(int kind, ClassListRec* list)
{
    for (ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
    {
        gThrowIfRunCanceled();
        gClassifyClass(kind, cls);
    }
}

void gClassifyAllClasses()
{
    // NOTE: the neighbours that each class would queue are left unqueued: the work lists are
    // freed at the end, which takes every class queued here off them and clears its HOT
    // again, and nothing between reads the work lists or HOT. That saves a walk of every
    // member's pins and an entry for every class.
    for (int kind : {kNodeClasses, kElementClasses})
    {
        const ClassListRec* list = gClassList(kind);
        for (ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
        {
            gThrowIfRunCanceled();
            gJudgeClass(kind, cls);
        }
    }
    gFreeWorkList(kNodeClasses);
    gFreeWorkList(kElementClasses);
}

int gCompareElementParams(const ElementRec* a, const ElementRec* b)
{
    // The slot itself decides "the same list" and "only one has a list"; a chain element's
    // slot holds its member list, which compares as a list here and is then left alone by
    // the series-class rule.
    if (a->params == b->params)
        return 0;
    if (a->params == nullptr)
        return 1;
    if (b->params == nullptr)
        return -1;
    if (a->cls != nullptr && gIsClassSeries(a->cls))
        return 0;
    const ParamListRec* listA = gElementParamLists(a);
    const ParamListRec* listB = gElementParamLists(b);
    int result = gCompareParameterLists(listA, listB, kParamGeometric);
    if (result != 0)
        return result;
    result = gCompareParameterLists(listB, listA, kParamGeometric);
    if (result != 0)
        return -result;
    result = gCompareParameterLists(listA, listB, kParamValue);
    if (result != 0)
        return result;
    return -gCompareParameterLists(listB, listA, kParamValue);
}

void gReportParametricMismatch(const ClassRec* cls, const ElementRec* a, const ElementRec* b)
{
    gParamMismatchFound = true;
    char layoutText[kDescriptionHeadSize];
    char schematicText[kDescriptionHeadSize];
    gDescribeElementPair(a, layoutText, b, schematicText);
    const ElementRec* layout = gElementSide(a) == kSideLayout ? a : b;
    const ElementRec* schematic = layout == a ? b : a;
    gWarningWithItems(
        gFormat(gTranslateU(kParametricMismatchText), gClassNameText(cls), layoutText, schematicText),
        gMakeElementListItem(layout), gMakeElementListItem(schematic));
}
