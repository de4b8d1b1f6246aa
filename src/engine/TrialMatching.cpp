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
#include "engine/ParameterPairing.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "model/ClassList.h"
#include "model/Descriptions.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"

#include <cassert>
#include <unordered_map>
#include <unordered_set>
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

// The pairs planned for the element classes of step 2: a pairing of a class's members with
// as many pairs of equal parameters as there can be, made when the class is first met and
// again once refinement has changed it; forced pairs are taken from it. A class whose
// members all have equal parameters needs none: any pair is as good as another.
//
// NOTE: a plan belongs to a set of members, not to a class record: a class only ever loses
// members (to refinement's splits and to forced pairs), so the class of a member that has
// exactly the count its plan expects still holds the plan's members. Records are another
// matter: a split may leave the old record to either part.
struct TPlan
{
    std::int32_t memberCount; // the planned members' count once the pairs forced from them are gone
    bool isAnyPair;           // every two of them have equal parameters
};
struct TPlanned
{
    ElementRec* partner; // null: none (or any, in a plan of equal parameters)
    std::size_t plan;    // its plan in gPlans
};
std::vector<TPlan> gPlans;
std::unordered_map<const ElementRec*, TPlanned> gPlannedMembers;

// The plan of the class, found through its first member, or made afresh for its members.
const TPlan& gPlanOfClass(ClassRec* cls)
{
    const auto found = gPlannedMembers.find(static_cast<const ElementRec*>(gClassFirstMember(cls)));
    if (found != gPlannedMembers.end())
    {
        // NOTE: a subset of members of equal parameters has equal parameters.
        const TPlan& plan = gPlans[found->second.plan];
        if (plan.memberCount == cls->memberCount || (plan.isAnyPair && cls->memberCount < plan.memberCount))
            return plan;
    }
    std::vector<ElementRec*> members;
    for (void* member : gMembersOf(kElementClasses, cls))
        members.push_back(static_cast<ElementRec*>(member));
    bool isComplete = false;
    const std::vector<std::size_t> partners = gParameterPairing(members, isComplete);
    const std::size_t number = gPlans.size();
    gPlans.push_back(TPlan{cls->memberCount, isComplete});
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        ElementRec* partner = !isComplete && partners[i] != kNoPartner ? members[partners[i]] : nullptr;
        gPlannedMembers[members[i]] = TPlanned{partner, number};
    }
    return gPlans[number];
}

// The element's planned partner while both are still in the class, else null.
ElementRec* gPlannedPartner(const ClassRec* cls, const ElementRec* e)
{
    const auto found = gPlannedMembers.find(e);
    ElementRec* partner = found != gPlannedMembers.end() ? found->second.partner : nullptr;
    return partner != nullptr && partner->cls == cls && e->cls == cls ? partner : nullptr;
}

// Counts a pair forced from a class out of the plan of its members.
void gNotePairForced(const ElementRec* member)
{
    const auto found = gPlannedMembers.find(member);
    if (found != gPlannedMembers.end())
        gPlans[found->second.plan].memberCount -= 2;
}

// The first member and the last member from the other netlist: the pair when no member has
// a partner of equal parameters.
void gChooseFirstAndLastOfOtherSide(int kind, const std::vector<void*>& members, void*& first, void*& second)
{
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

// The pair of an element class whose members do not all have equal parameters: the first
// member in member order with a planned partner, and that partner; failing that, the first
// member and the last member from the other netlist.
void gChoosePlannedPair(ClassRec* cls, void*& first, void*& second)
{
    auto* head = static_cast<ElementRec*>(gClassFirstMember(cls));
    if (ElementRec* partner = gPlannedPartner(cls, head))
    {
        first = head;
        second = partner;
        return;
    }
    const std::vector<void*> members = gMembersOf(kElementClasses, cls);
    for (void* member : members)
    {
        if (ElementRec* partner = gPlannedPartner(cls, static_cast<ElementRec*>(member)))
        {
            first = member;
            second = partner;
            return;
        }
    }
    gChooseFirstAndLastOfOtherSide(kElementClasses, members, first, second);
}

// The pair choice in a class with members from both netlists.
void gChoosePair(int kind, ClassRec* cls, void*& first, void*& second)
{
    first = nullptr;
    second = nullptr;
    if (kind == kElementClasses && !gPlanOfClass(cls).isAnyPair)
    {
        gChoosePlannedPair(cls, first, second);
        return;
    }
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
    // NOTE: in a class whose members all have equal parameters the head always has a partner;
    // the last member from the other netlist is only a guard.
    if (second == nullptr && kind == kElementClasses)
        gChooseFirstAndLastOfOtherSide(kind, gMembersOf(kind, cls), first, second);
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
    if (kind == kElementClasses)
        gNotePairForced(static_cast<const ElementRec*>(first));
    ClassRec* pair = gMatchPair(kind, cls, first, second, false);
    gQueueNeighbourClasses(kind, pair);
    gAppendClassToList(kind, pair);
    return pair;
}

// Pairs the parallel twins of a and b before a and b themselves are paired: in a class of
// equal parameters each twin of a with the next twin of b with equal parameters, otherwise
// each twin of a with its planned partner when that is a twin of b.
void gPairParallelTwins(ClassRec* cls, ElementRec* a, ElementRec* b)
{
    const std::vector<ElementRec*> twinsOfA = gParallelTwins(a);
    if (twinsOfA.empty())
        return;
    const std::vector<ElementRec*> twinsOfB = gParallelTwins(b);
    if (!gPlanOfClass(cls).isAnyPair)
    {
        const std::unordered_set<const ElementRec*> isTwinOfB(twinsOfB.begin(), twinsOfB.end());
        for (ElementRec* twin : twinsOfA)
        {
            ElementRec* partner = gPlannedPartner(cls, twin);
            if (partner != nullptr && partner != b && isTwinOfB.count(partner) != 0)
                gForcePair(kElementClasses, cls, twin, partner);
        }
        return;
    }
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
    // NOTE: members are joined when equal directly or through others, so that the parts do
    // not depend on the members' order; where equality is transitive these are the parts a
    // comparison with each part's latest member gave.
    std::vector<ElementRec*> members;
    for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
        members.push_back(e);
    ClassListRec* parts = gNewClassList();
    std::vector<ClassRec*> partOfMember(members.size(), nullptr);
    for (const std::vector<std::size_t>& part : gParameterParts(members))
    {
        ClassRec* target = gNewClass(cls->name, gRandomMagic());
        target->flags = cls->flags & SERIES;
        if (parts->last != nullptr)
            parts->last->next = target;
        else
            parts->first = target;
        parts->last = target;
        ++parts->count;
        for (std::size_t member : part)
            partOfMember[member] = target;
    }
    for (std::size_t i = 0; i < members.size(); ++i)
        gAddClassMember(partOfMember[i], members[i]);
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

void gForgetPlannedPairs()
{
    gPlans.clear();
    gPlannedMembers.clear();
}

void gDetailedTrialMatching(bool& changed)
{
    changed = false;
    gForgetPlannedPairs();
    // NOTE: the plans name elements of this run only.
    const struct TPlansForgotten
    {
        ~TPlansForgotten() { gForgetPlannedPairs(); }
    } plansForgotten;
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
    // NOTE: a chain pair forced here is made DONE at once, so classification never checks
    // its order (parallel twins are paired this way); every such pair is checked now.
    gCheckMatchedSeriesClasses();
    gMessageLimit += 100;
}
