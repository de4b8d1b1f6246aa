// Trial matching: the parameter split, the pair choice with parallel twins, the forced pair
// and the driver of both steps.
#include "engine/TrialMatching.h"

#include "context/EngineUi.h"
#include "context/ErrorReport.h"
#include "context/FormatReport.h"
#include "context/Output.h"
#include "engine/ClassNames.h"
#include "engine/Classification.h"
#include "engine/Connectivity.h"
#include "engine/Iteration.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "model/ClassList.h"
#include "model/Descriptions.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"

#include <cassert>
#include <vector>

namespace
{

const char* gMemberName(int kind, const void* member)
{
    const char* name = kind == kElementClasses ? static_cast<const ElementRec*>(member)->name
                                               : static_cast<const NodeRec*>(member)->name;
    return name != nullptr ? name : "";
}

// The first class of the kind's list that is neither DONE nor BAD, or null.
ClassRec* gFirstOpenClass(int kind)
{
    if (TRefinementSession* session = gRefinementSession())
        return session->FirstOpenClass(kind);
    const ClassListRec* list = gClassList(kind);
    std::int64_t passed = 0;
    ClassRec* cls = list ? list->first : nullptr;
    for (; cls != nullptr && !gIsClassOpen(cls); cls = cls->next)
        ++passed;
    gNoteRecordWalkWork(passed, 0);
    return cls;
}

// Whether the class can give a pair: two members or more, from both netlists.
bool gHasCrossSidePair(const ClassRec* cls)
{
    std::int32_t layoutCount = 0;
    std::int32_t schematicCount = 0;
    gCountClassSides(cls, layoutCount, schematicCount);
    return cls->memberCount > 1 && layoutCount > 0 && schematicCount > 0;
}

// The first open class with members from both netlists; the open classes before it that
// cannot give a pair are given up on the way.
ClassRec* gFirstPairableClass(int kind)
{
    for (ClassRec* cls = gFirstOpenClass(kind); cls != nullptr; cls = gFirstOpenClass(kind))
    {
        if (gHasCrossSidePair(cls))
            return cls;
        gGiveUpClass(cls);
    }
    return nullptr;
}

// The members of the class in order.
std::vector<void*> gMembersOf(int kind, ClassRec* cls)
{
    std::vector<void*> members;
    gForEachMember(cls, kind,
                   [&members](void* member)
                   {
                       members.push_back(member);
                       return true;
                   });
    return members;
}

// The pair choice in a class with members from both netlists.
void gChoosePair(int kind, ClassRec* cls, void*& first, void*& second)
{
    first = nullptr;
    second = nullptr;
    // The first member and, after it, the first member from the other netlist (for elements
    // one with equal parameters). This is the answer unless no such element exists. Every
    // member of the other netlist comes after the first member.
    void* head = gClassFirstMember(cls);
    if (head == nullptr)
        return;
    gForEachMemberOfSide(cls, kind, !gIsSchematicMember(kind, head),
                         [&](void* member)
                         {
                             if (kind == kElementClasses &&
                                 gCompareElementParams(static_cast<const ElementRec*>(head),
                                                       static_cast<const ElementRec*>(member)) != 0)
                                 return true;
                             second = member;
                             return false;
                         });
    first = head;
    if (second != nullptr || kind != kElementClasses)
        return;

    // Elements: the first member that has a later member from the other netlist with equal
    // parameters; failing that the first member and the last member from the other netlist.
    const std::vector<void*> members = gMembersOf(kind, cls);
    for (std::size_t i = 1; i < members.size(); ++i)
    {
        for (std::size_t j = i + 1; j < members.size(); ++j)
        {
            if (gIsSchematicMember(kind, members[i]) != gIsSchematicMember(kind, members[j]) &&
                gCompareElementParams(static_cast<const ElementRec*>(members[i]),
                                      static_cast<const ElementRec*>(members[j])) == 0)
            {
                first = members[i];
                second = members[j];
                return;
            }
        }
    }
    first = members.front();
    for (std::size_t j = members.size(); j-- > 1;)
    {
        if (gIsSchematicMember(kind, members[j]) != gIsSchematicMember(kind, first))
        {
            second = members[j];
            return;
        }
    }
}

// The other members of e's class from e's netlist that are parallel to e, in member order.
std::vector<ElementRec*> gParallelTwins(ElementRec* e)
{
    if (TRefinementSession* session = gRefinementSession())
        return session->ParallelTwins(e);
    std::vector<ElementRec*> twins;
    for (ElementRec* x = gFirstElement(e->cls); x != nullptr; x = x->next)
    {
        if (x != e && gElementSide(x) == gElementSide(e) && gSameConnectivity(e, x))
            twins.push_back(x);
    }
    return twins;
}

// Forces a pair, queues its neighbours and appends it to the kind's list.
ClassRec* gForcePair(int kind, ClassRec* cls, void* first, void* second)
{
    ClassRec* pair = gMatchPair(kind, cls, first, second, false);
    gQueueNeighbourClasses(kind, pair);
    gAppendClassToList(kind, pair);
    return pair;
}

// Pairs the parallel twins of a and b before a and b themselves are paired.
void gPairParallelTwins(ClassRec* cls, ElementRec* a, ElementRec* b)
{
    const std::vector<ElementRec*> twinsOfA = gParallelTwins(a);
    if (twinsOfA.empty())
        return;
    const std::vector<ElementRec*> twinsOfB = gParallelTwins(b);
    std::size_t position = 0; // carried from twin to twin, never going back
    for (ElementRec* twin : twinsOfA)
    {
        while (position < twinsOfB.size())
        {
            ElementRec* candidate = twinsOfB[position++];
            if (gCompareElementParams(twin, candidate) == 0)
            {
                gForcePair(kElementClasses, cls, twin, candidate);
                break;
            }
        }
    }
}

// Step 2 of trial matching; returns when it ends.
void gRandomMatches(bool& changed)
{
    TRefinementScope session(TRefinementScope::kWhenSparse);
    for (;;)
    {
        gFreeWorkLists();
        for (;;)
        {
            bool found = false;
            gPairOneMatch(kElementClasses, found);
            if (!found)
                break;
            changed = true;
            bool stepChanged = false;
            do
            {
                gRefineStep(stepChanged);
                gReportIterationProgress();
            } while (stepChanged);
            if (gClassMismatchFound)
                return;
        }
        if (gClassMismatchFound)
            return;
        gFreeWorkLists();
        for (ClassRec* cls = gNodeClasses ? gNodeClasses->first : nullptr; cls != nullptr; cls = cls->next)
        {
            if (!gIsClassHot(cls) && !gIsClassBad(cls))
                gQueueClass(kNodeClasses, cls);
        }
        ClassRec* cls = gFirstPairableClass(kNodeClasses);
        if (cls == nullptr)
            return;
        void* first = nullptr;
        void* second = nullptr;
        gChoosePair(kNodeClasses, cls, first, second);
        gForcePair(kNodeClasses, cls, first, second);
        changed = true;
        gIterateUntilStable();
        if (gClassMismatchFound)
            return;
    }
}

} // namespace

ClassRec* gMatchPair(int kind, ClassRec* cls, void* m1, void* m2, bool keepOld)
{
    ClassRec* pair = gNewClass(cls->name, gRandomMagic());
    if (TRefinementSession* session = gRefinementSession())
        session->MovePairToNewClass(kind, cls, pair, m1, m2);
    else if (kind == kElementClasses)
    {
        gRemoveClassMember(cls, static_cast<ElementRec*>(m1));
        gRemoveClassMember(cls, static_cast<ElementRec*>(m2));
        gAddClassMember(pair, static_cast<ElementRec*>(m1));
        gAddClassMember(pair, static_cast<ElementRec*>(m2));
    }
    else
    {
        gRemoveClassMember(cls, static_cast<NodeRec*>(m1));
        gRemoveClassMember(cls, static_cast<NodeRec*>(m2));
        gAddClassMember(pair, static_cast<NodeRec*>(m1));
        gAddClassMember(pair, static_cast<NodeRec*>(m2));
    }
    pair->flags = DONE | (cls->flags & SERIES);
    gClassifyClass(kind, pair);
    // NOTE: a kept class is not classified, so nothing of the kind is emptied and there is
    // nothing to sweep; a sweep would only clear HOT on the classes still on the work list,
    // which could then be queued a second time.
    if (!keepOld)
    {
        gClassifyClass(kind, cls);
        gSweepClasses(kind); // cls may be gone from here on
    }

    void* layout = gIsSchematicMember(kind, m1) && !gIsSchematicMember(kind, m2) ? m2 : m1;
    void* schematic = layout == m1 ? m2 : m1;
    gFormatOutput(kMaskScreenDetails | kMaskFileDetails, true,
                  gTranslateU(kind == kNodeClasses ? kMatchedNodesText : kMatchedElementsText),
                  gMemberName(kind, layout), gMemberName(kind, schematic));
    if (kind == kElementClasses)
    {
        const auto* a = static_cast<const ElementRec*>(layout);
        const auto* b = static_cast<const ElementRec*>(schematic);
        if (gCompareElementParams(a, b) != 0)
        {
            gParamMismatchFound = true;
            char layoutText[kDescriptionParamsSize];
            char schematicText[kDescriptionParamsSize];
            gDescribeElement(a, layoutText, sizeof layoutText);
            gDescribeElement(b, schematicText, sizeof schematicText);
            gWarningWithItems(
                gFormat(gTranslateU(kForcedMismatchText), gClassNameText(pair), layoutText, schematicText),
                gMakeElementListItem(a), gMakeElementListItem(b));
        }
    }
    return pair;
}

void gMatchByParameters(ClassRec* cls, bool& changed)
{
    assert(gRefinementSession() == nullptr); // the split walks and relinks the records itself
    ClassListRec* parts = gNewClassList();
    for (ElementRec* e = gFirstElement(cls); e != nullptr;)
    {
        ElementRec* following = e->next;
        ClassRec* target = nullptr;
        for (ClassRec* part = parts->first; part != nullptr && target == nullptr; part = part->next)
        {
            const ElementRec* latest = gFirstElement(part);
            if ((e->params == nullptr && latest->params == nullptr) || gCompareElementParams(e, latest) == 0)
                target = part;
        }
        if (target == nullptr)
        {
            target = gNewClass(cls->name, gRandomMagic());
            target->flags = cls->flags & SERIES;
            if (parts->last != nullptr)
                parts->last->next = target;
            else
                parts->first = target;
            parts->last = target;
            ++parts->count;
        }
        gAddClassMember(target, e);
        e = following;
    }
    cls->members = nullptr;
    cls->memberCount = 0;
    cls->layoutCount = 0;
    gMarkClassEmptied(kElementClasses, cls);

    // NOTE: linked first, so that every class stays reachable whatever the classification
    // writes; the classification reads none of the list.
    std::vector<ClassRec*> made;
    for (ClassRec* part = parts->first; part != nullptr; part = part->next)
        made.push_back(part);
    gLinkNewClasses(kElementClasses, parts);
    gFreeClassListHead(parts);
    if (made.size() < 2)
        return;

    const bool mismatchBefore = gClassMismatchFound;
    changed = true;
    for (ClassRec* part : made)
        gClassifyClass(kElementClasses, part);
    ClassRec* gathering = nullptr;
    for (ClassRec* part : made)
    {
        if (!gIsClassBad(part))
            continue;
        if (gathering == nullptr)
        {
            gathering = part;
            gSetClassDone(part, false);
            gSetClassBad(part, false);
            continue;
        }
        while (ElementRec* e = gFirstElement(part))
        {
            gUnlinkFromClass(part, nullptr, e);
            gAddClassMember(gathering, e);
        }
        gMarkClassEmptied(kElementClasses, part);
    }
    for (ClassRec* part : made)
        gClassifyClass(kElementClasses, part);
    gClassMismatchFound = mismatchBefore;
}

void gMatchByParametersAll(bool& changed)
{
    if (gElementClasses == nullptr)
        gReportCorruptedDatabase();
    for (ClassRec* cls = gElementClasses->first; cls != nullptr;)
    {
        // The class stays on the list until the sweep; its parts go in front and are not met.
        gThrowIfRunCanceled();
        ClassRec* following = cls->next;
        if (gIsClassOpen(cls))
            gMatchByParameters(cls, changed);
        cls = following;
    }
    gSweepClasses(kElementClasses);
}

void gPairOneMatch(int kind, bool& found)
{
    found = false;
    ClassRec* cls = gFirstPairableClass(kind);
    if (cls == nullptr)
        return;
    void* first = nullptr;
    void* second = nullptr;
    gChoosePair(kind, cls, first, second);
    if (kind == kElementClasses)
        gPairParallelTwins(cls, static_cast<ElementRec*>(first), static_cast<ElementRec*>(second));
    gForcePair(kind, cls, first, second);
    found = true;
}

void gDetailedTrialMatching(bool& changed)
{
    changed = false;
    gOutputMessage(kMaskRunLog, true, gTranslateU(kTrialStep1Text));
    gMatchByParametersAll(changed);
    // One session for the iteration after step 1 and the random matches of step 2: the
    // iteration queues every class and step 2 refines around each forced pair, both of which
    // a session does in time proportional to what changes.
    TRefinementScope session(TRefinementScope::kNow);
    gBeginIteration();
    gIterateUntilStable();
    if (gClassMismatchFound)
        return;
    gOutputMessage(kMaskRunLog, true, gTranslateU(kTrialStep2Text));
    gRandomMatches(changed);
    gMessageLimit += 100;
}
