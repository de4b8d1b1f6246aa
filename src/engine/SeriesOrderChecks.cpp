// The order check of matched series-MOSFET chains. See SeriesOrderChecks.h.
#include "engine/SeriesOrderChecks.h"

#include "context/ErrorReport.h"
#include "context/FormatReport.h"
#include "context/OutputRouter.h"
#include "context/RunState.h"
#include "engine/Classification.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "engine/SeriesChains.h"
#include "engine/TrialMatching.h"
#include "model/ClassList.h"
#include "model/Descriptions.h"
#include "model/FlatModel.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace
{

const char* const kTextTraversing = "Traversing chain in %s from node %s to node %s";
const char* const kTextOrderAndParameters = "Error in order between elements (also parametric mismatch)";
const char* const kTextOrder = "Error in order between elements";
const char* const kTextGateNode = "\t%s node: %s";
constexpr int kSeriesOrderMask = 0x208;
constexpr std::uint32_t kGate = 1;

// The node class of a terminal, or null.
ClassRec* gNodeClassAt(const ElementRec* e, std::int64_t t)
{
    if (t < 0 || t >= static_cast<std::int64_t>(e->terminalCount))
        return nullptr;
    const NodeRec* node = e->terminals[t].node;
    return node != nullptr ? node->cls : nullptr;
}

// Whether the pair is two chain elements of n members with both chain ends.
bool gIsChainPair(const ElementRec* a, const ElementRec* b, std::int64_t n)
{
    return a != nullptr && b != nullptr && (a->flags & kElementChain) && (b->flags & kElementChain) &&
           n > 0 && n + 1 < static_cast<std::int64_t>(a->terminalCount) &&
           n + 1 < static_cast<std::int64_t>(b->terminalCount) && gChainMemberCount(b) == n;
}

// Whether b runs the same way as a: the node class of a's terminal n is that of b's.
bool gRunsSameWay(const ElementRec* a, const ElementRec* b, std::int64_t n)
{
    return gNodeClassAt(a, n) == gNodeClassAt(b, n);
}

bool gIsDone(const ClassRec* cls)
{
    return cls != nullptr && gIsClassDone(cls);
}

bool gSameMagic(ClassRec* x, ClassRec* y)
{
    return gClassMagic(x, kNodeClasses) == gClassMagic(y, kNodeClasses);
}

void gReverseMembers(ElementRec* chain)
{
    ElementRec* reversed = nullptr;
    for (ElementRec* p = chain->members; p != nullptr;)
    {
        ElementRec* following = p->next;
        p->next = reversed;
        reversed = p;
        p = following;
    }
    chain->members = reversed;
}

// The parameter walk of a checked pair: a warning for each device pair that differs.
void gCompareChainDevices(const ElementRec* a, const ElementRec* b)
{
    for (const ElementRec *p = a->members, *q = b->members; p != nullptr && q != nullptr;
         p = p->next, q = q->next)
    {
        if (gCompareElementParams(p, q) == 0)
            continue;
        gParamMismatchFound = true;
        char layoutText[kDescriptionHeadSize];
        char schematicText[kDescriptionHeadSize];
        gDescribeElementPair(p, layoutText, q, schematicText);
        gWarningWithItems(gFormat(kTextSeriesParametricMismatch, layoutText, schematicText),
                          gMakeElementListItem(p), gMakeElementListItem(q));
    }
}

// Whether every terminal of the chain lies on a matched node (a DONE class that is not BAD).
bool gIsSettledChain(const ElementRec* e, std::int64_t n)
{
    if (!(e->flags & kElementChain) || gChainMemberCount(e) != n ||
        n + 1 >= static_cast<std::int64_t>(e->terminalCount))
        return false;
    for (std::uint32_t t = 0; t < e->terminalCount; ++t)
    {
        const ClassRec* cls = e->terminals[t].node != nullptr ? e->terminals[t].node->cls : nullptr;
        if (cls == nullptr || !gIsClassDone(cls) || gIsClassBad(cls))
            return false;
    }
    return true;
}

// The gate order of a settled chain as its gates' node classes, read from the end whose class
// comes first by address (from the smaller reading when both ends share a class): two chains
// of the two sides stand in the same order exactly when their orders are equal. Within a run
// it depends on the classes alone.
using TChainOrder = std::vector<const ClassRec*>;

// Orders chain orders by the addresses of their classes, for a map that only groups them.
struct TChainOrderLess
{
    bool operator()(const TChainOrder& a, const TChainOrder& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            std::less<const ClassRec*>());
    }
};

TChainOrder gChainOrder(const ElementRec* e, std::int64_t n)
{
    TChainOrder order;
    order.reserve(static_cast<std::size_t>(n));
    for (std::int64_t k = 0; k < n; ++k)
        order.push_back(gNodeClassAt(e, k));
    const ClassRec* head = gNodeClassAt(e, n);
    const ClassRec* tail = gNodeClassAt(e, n + 1);
    TChainOrder reversed(order.rbegin(), order.rend());
    if (std::less<const ClassRec*>()(tail, head) || (head == tail && TChainOrderLess()(reversed, order)))
        return reversed;
    return order;
}

// The members of one side of a class, in the class's order.
std::vector<ElementRec*> gMembersOfSide(ClassRec* cls, NetlistSide side)
{
    std::vector<ElementRec*> members;
    gForEachMemberOfSide(cls, kElementClasses, side == kSideSchematic,
                         [&](void* member)
                         {
                             members.push_back(static_cast<ElementRec*>(member));
                             return true;
                         });
    return members;
}

// Pairs the members of one open chain class as gPairSettledChains says; false when the class
// is not settled.
bool gPairChainsOfClass(ClassRec* cls)
{
    const std::vector<ElementRec*> layout = gMembersOfSide(cls, kSideLayout);
    const std::vector<ElementRec*> schematic = gMembersOfSide(cls, kSideSchematic);
    if (layout.empty() || layout.size() != schematic.size())
        return false;
    const std::int64_t n = gChainMemberCount(layout.front());
    const auto isSettled = [n](const ElementRec* e) { return gIsSettledChain(e, n); };
    if (!std::all_of(layout.begin(), layout.end(), isSettled) ||
        !std::all_of(schematic.begin(), schematic.end(), isSettled))
        return false;
    std::map<TChainOrder, std::deque<ElementRec*>, TChainOrderLess> schematicOfOrder;
    for (ElementRec* e : schematic)
        schematicOfOrder[gChainOrder(e, n)].push_back(e);
    std::vector<std::pair<ElementRec*, ElementRec*>> pairs;
    std::vector<ElementRec*> unpaired;
    for (ElementRec* e : layout)
    {
        std::deque<ElementRec*>& alike = schematicOfOrder[gChainOrder(e, n)];
        if (alike.empty())
            unpaired.push_back(e);
        else
        {
            pairs.emplace_back(e, alike.front());
            alike.pop_front();
        }
    }
    // NOTE: the rest differ in order whichever way they are paired; they are paired in the
    // class's order, so that the report does not depend on addresses.
    std::vector<ElementRec*> rest;
    for (ElementRec* e : schematic)
    {
        std::deque<ElementRec*>& alike = schematicOfOrder[gChainOrder(e, n)];
        if (!alike.empty() && alike.front() == e)
        {
            rest.push_back(e);
            alike.pop_front();
        }
    }
    for (std::size_t i = 0; i < unpaired.size() && i < rest.size(); ++i)
        pairs.emplace_back(unpaired[i], rest[i]);
    for (const auto& [first, second] : pairs)
    {
        ClassRec* pair = gMatchPair(kElementClasses, first->cls, first, second, false);
        gQueueNeighbourClasses(kElementClasses, pair);
        gAppendClassToList(kElementClasses, pair);
    }
    return true;
}

} // namespace

bool gPairSettledChains()
{
    if (!gSeriesChecksWanted() || gElementClasses == nullptr)
        return false;
    std::vector<ClassRec*> open;
    for (ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        if (gIsClassSeries(cls) && gIsClassOpen(cls) && cls->memberCount > 2)
            open.push_back(cls);
    }
    bool isAnyPaired = false;
    for (ClassRec* cls : open)
        isAnyPaired = gPairChainsOfClass(cls) || isAnyPaired;
    if (!isAnyPaired)
        return false;
    bool changed = false;
    do
        gRefineStep(changed);
    while (changed);
    gFreeWorkLists();
    return true;
}

bool gSeriesChecksWanted()
{
    // NOTE: -g only merges split-gate chains; it does not ask for the order check. The order
    // a merged chain keeps is that of whichever stack the netlist listed first, so checking it
    // under -g made the verdict depend on statement order, and it ran while the configuration
    // report said the check was off.
    return gEngineOptions.catchPermutedSeries;
}

void gCheckSeriesMosfetClass(ClassRec* cls)
{
    if (gIsClassChainChecked(cls))
        return;
    auto* a = static_cast<ElementRec*>(gClassFirstMember(cls));
    auto* b = static_cast<ElementRec*>(gClassSecondMember(cls, kElementClasses));
    const std::int64_t n = a != nullptr ? gChainMemberCount(a) : 0;
    if (!gIsChainPair(a, b, n))
        return;
    const bool isSameWay = gRunsSameWay(a, b, n);
    for (std::int64_t k = 0; k < n; ++k)
    {
        ClassRec* gateOfA = gNodeClassAt(a, k);
        ClassRec* gateOfB = gNodeClassAt(b, isSameWay ? k : n - 1 - k);
        if (!gIsDone(gateOfA) || !gIsDone(gateOfB))
            return;
        if (!gSameMagic(gateOfA, gateOfB))
        {
            gSetClassSwizzled(cls, true);
            break;
        }
    }
    if (!isSameWay)
    {
        gReverseMembers(b);
        gSetClassReversed(cls, true);
    }
    gCompareChainDevices(a, b);
    gSetClassChainChecked(cls, true);
}

namespace
{

const char* gNodeNameAt(const ElementRec* e, std::int64_t t)
{
    const NodeRec* node =
        t >= 0 && t < static_cast<std::int64_t>(e->terminalCount) ? e->terminals[t].node : nullptr;
    return node != nullptr && node->name != nullptr ? node->name : "";
}

// The two lines of one device pair: the description and gate node of each, with its item.
void gListDevicePair(const ElementRec* p, const ElementRec* q, bool isOrderError)
{
    char layoutText[kDescriptionHeadSize];
    char schematicText[kDescriptionHeadSize];
    gDescribeElementPair(p, layoutText, q, schematicText);
    if (isOrderError)
        gOutputMessage(kSeriesOrderMask, true,
                       CStringU(gCompareElementParams(p, q) != 0 ? kTextOrderAndParameters : kTextOrder));
    gOutputMessageItem(gFormat(kTextGateNode, layoutText, gNodeNameAt(p, kGate)), kSeriesOrderMask, true,
                       gMakeElementListItem(p));
    gOutputMessageItem(gFormat(kTextGateNode, schematicText, gNodeNameAt(q, kGate)), kSeriesOrderMask, true,
                       gMakeElementListItem(q));
}

} // namespace

void gCheckSeriesChain(ClassRec* cls)
{
    auto* a = static_cast<ElementRec*>(gClassFirstMember(cls));
    auto* b = static_cast<ElementRec*>(gClassSecondMember(cls, kElementClasses));
    const std::int64_t n = a != nullptr ? gChainMemberCount(a) : 0;
    if (!gIsChainPair(a, b, n))
        return;
    const ElementRec* layout = gElementSide(a) == kSideLayout ? a : b;
    const ElementRec* schematic = layout == a ? b : a;
    gFormatOutput(kSeriesOrderMask, true, kTextTraversing, gRunFileOfSide(kSideLayout).path,
                  gNodeNameAt(layout, n), gNodeNameAt(layout, n + 1));
    const bool isReversed = gIsClassReversed(cls);
    gFormatOutput(kSeriesOrderMask, true, kTextTraversing, gRunFileOfSide(kSideSchematic).path,
                  gNodeNameAt(schematic, isReversed ? n + 1 : n),
                  gNodeNameAt(schematic, isReversed ? n : n + 1));
    // NOTE: the devices are paired in member order, which the check has aligned, and each
    // position compares the gates of the two devices it lists.
    for (const ElementRec *p = layout->members, *q = schematic->members; p != nullptr && q != nullptr;
         p = p->next, q = q->next)
    {
        ClassRec* gateOfP = gNodeClassAt(p, kGate);
        ClassRec* gateOfQ = gNodeClassAt(q, kGate);
        if (gIsDone(gateOfP) && gIsDone(gateOfQ))
            gListDevicePair(p, q, !gSameMagic(gateOfP, gateOfQ));
    }
    gOutputMessage(kSeriesOrderMask, true, CStringU());
}
