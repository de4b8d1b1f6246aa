// The order check of matched series-MOSFET chains. See SeriesOrderChecks.h.
#include "engine/SeriesOrderChecks.h"

#include "context/ErrorReport.h"
#include "context/FormatReport.h"
#include "context/OutputRouter.h"
#include "context/RunState.h"
#include "engine/Classification.h"
#include "engine/Refinement.h"
#include "model/ClassList.h"
#include "model/Descriptions.h"
#include "model/FlatModel.h"

namespace
{

const char* const kTextTraversing = "Traversing chain in %s from node %s to node %s";
const char* const kTextOrderAndParameters = "Error in order between elements (also parametric mismatch)";
const char* const kTextOrder = "Error in order between elements";
const char* const kTextGateNode = "\t%s node: %s";
constexpr int kSeriesOrderMask = 0x208;
constexpr std::uint32_t kGate = 1;

std::int64_t gMemberCount(const ElementRec* chain)
{
    std::int64_t count = 0;
    for (const ElementRec* p = chain->members; p != nullptr; p = p->next)
        ++count;
    return count;
}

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
           n + 1 < static_cast<std::int64_t>(b->terminalCount) && gMemberCount(b) == n;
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

} // namespace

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
    const std::int64_t n = a != nullptr ? gMemberCount(a) : 0;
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
    const std::int64_t n = a != nullptr ? gMemberCount(a) : 0;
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
