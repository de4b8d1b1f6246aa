// The series test and the series pair merge. See SeriesPair.h.
#include "engine/SeriesPair.h"

#include "context/RunState.h"
#include "engine/DeviceReductions.h"
#include "engine/MergedNames.h"
#include "engine/ReductionSupport.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"

namespace
{

const char* const kTextMissingWidth = "Unable to merge series mosfets due to missing gate width\n%s\n%s\n";
const char* const kTextWidthsDiffer =
    "Unable to merge series mosfets due to mismatched gate widths\n%s\n%s\n";
const char* const kTextMissingLength = "Unable to merge series mosfets due to missing gate length\n%s\n%s\n";
const char* const kTextMissingArea = "Unable to merge series mosfets due to missing S/D area\n%s\n%s\n";
const char* const kTextMissingPerimeter =
    "Unable to merge series mosfets due to missing S/D perimeter\n%s\n%s\n";

// Terminals of a MOSFET.
constexpr std::uint32_t kDrain = 0;
constexpr std::uint32_t kGate = 1;
constexpr std::uint32_t kSource = 2;
constexpr std::uint32_t kBulk = 3;

NodeRec* gNodeAt(const ElementRec* e, std::uint32_t t)
{
    return t < e->terminalCount ? e->terminals[t].node : nullptr;
}

bool gIsPolarized(const ElementRec* e, TSeriesEnds ends)
{
    return e->terminals[ends.first].code != e->terminals[ends.second].code;
}

bool gConsidered(int considerParam)
{
    return gEngineOptions.considerParams[static_cast<std::size_t>(considerParam)];
}

// The end rules shared by all letters: the shared node of a and b, or null.
NodeRec* gSharedEnd(const ElementRec* a, const ElementRec* b, TSeriesEnds ends)
{
    NodeRec* a0 = gNodeAt(a, ends.first);
    NodeRec* a1 = gNodeAt(a, ends.second);
    NodeRec* b0 = gNodeAt(b, ends.first);
    NodeRec* b1 = gNodeAt(b, ends.second);
    if ((a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0))
        return nullptr;
    NodeRec* shared = nullptr;
    if (a0 == b0 || a0 == b1)
        shared = a0;
    if (a1 == b0 || a1 == b1)
        shared = a1;
    if (!gIsSeriesLink(shared))
        return nullptr;
    if (gIsPolarized(a, ends) && a0 != b1 && a1 != b0)
        return nullptr;
    return shared;
}

} // namespace

TSeriesEnds gSeriesEnds(char letter)
{
    return gDeviceReduction(letter).series == kSeriesByMosfet ? TSeriesEnds{kDrain, kSource}
                                                              : TSeriesEnds{0, 1};
}

bool gIsSeriesPair(const ElementRec* a, const ElementRec* b, char letter, NodeRec** shared)
{
    if (shared != nullptr)
        *shared = nullptr;
    if (a->cls != b->cls)
        return false;
    const TSeriesMerge rule = gDeviceReduction(letter).series;
    switch (rule)
    {
    case kSeriesByMosfet:
        if (a->terminalCount < 3 || b->terminalCount < 3 || gNodeAt(a, kGate) != gNodeAt(b, kGate))
            return false;
        if (!gEngineOptions.excludeBulk && gNodeAt(a, kBulk) != gNodeAt(b, kBulk))
            return false;
        break;
    case kSeriesByParams:
        break;
    case kSeriesNever:
    case kSeriesUnchanged:
        return false;
    default:
        gReportUnknownMergeRule(rule);
    }
    if (a->terminalCount < 2 || b->terminalCount < 2)
        return false;
    NodeRec* node = gSharedEnd(a, b, gSeriesEnds(letter));
    if (shared != nullptr)
        *shared = node;
    return node != nullptr;
}

namespace
{

// The parameters of the letter that the series merge compares.
bool gIsComparedInSeries(const MergedParamRec& param)
{
    return param.inSeries != kCombineNone && gIsMergedParamConsidered(param);
}

// The checks and the values of a pair of two-terminal devices (a resistor, capacitor or
// inductor pair): each compared value that one of them lacks refuses the merge with a
// warning; the others combine by the letter's series rule.
bool gCombineTwoTerminal(ElementRec* a, ElementRec* b, const DeviceReductionRec& row, const NodeRec* shared)
{
    // NOTE: a polarized pair merges only head to tail: the shared node must be terminal 0 of
    // exactly one of the two.
    if (gIsPolarized(b, TSeriesEnds{0, 1}) &&
        (a->terminals[0].node == shared) == (b->terminals[0].node == shared))
        return false;
    for (const MergedParamRec& param : row.params)
    {
        if (gIsComparedInSeries(param) && gExactlyOnePresent(gElementParam(a, param.list, param.name),
                                                             gElementParam(b, param.list, param.name)))
        {
            gWarnRefusedMerge(CStringU(param.seriesMissing), b, a);
            return false;
        }
    }
    TMergedValues merged;
    for (const MergedParamRec& param : row.params)
    {
        if (!gIsComparedInSeries(param))
            continue;
        ParamRec* x = gOwnElementParam(a, param.list, param.name);
        const ParamRec* y = gElementParam(b, param.list, param.name);
        if (x != nullptr && y != nullptr)
            merged.Set(x, gCombineValues(param.inSeries, x->value, y->value));
    }
    return merged.Commit(kTextSeriesOutOfRange, b, a);
}

// A refusal when exactly one of a's parameter and its partner in b is present.
bool gRefusesPair(const ElementRec* a, const char* aName, const ElementRec* b, const char* bName,
                  const char* refusal)
{
    if (!gExactlyOnePresent(gElementParam(a, kParamGeometric, aName),
                            gElementParam(b, kParamGeometric, bName)))
        return false;
    gWarnRefusedMerge(CStringU(refusal), b, a);
    return true;
}

// The checks of a MOSFET pair's considered parameters; false after a refusal.
bool gCheckMosfetPair(const ElementRec* a, const ElementRec* b, bool isLikeJoined)
{
    if (gConsidered(kParamMosLength) || gConsidered(kParamMosWidth))
    {
        const ParamRec* aW = gElementParam(a, kParamGeometric, "W");
        const ParamRec* bW = gElementParam(b, kParamGeometric, "W");
        if (gRefusesPair(a, "W", b, "W", kTextMissingWidth))
            return false;
        if (aW != nullptr && aW->value != bW->value)
        {
            gWarnRefusedMerge(CStringU(kTextWidthsDiffer), b, a);
            return false;
        }
        if (gRefusesPair(a, "L", b, "L", kTextMissingLength))
            return false;
    }
    const char* sameSource = isLikeJoined ? "AS" : "AD";
    const char* sameDrain = isLikeJoined ? "AD" : "AS";
    if ((gConsidered(kParamMosSourceArea) || gConsidered(kParamMosDrainArea)) &&
        (gRefusesPair(a, "AS", b, sameSource, kTextMissingArea) ||
         gRefusesPair(a, "AD", b, sameDrain, kTextMissingArea)))
        return false;
    const char* samePerimeterS = isLikeJoined ? "PS" : "PD";
    const char* samePerimeterD = isLikeJoined ? "PD" : "PS";
    if ((gConsidered(kParamMosSourcePerimeter) || gConsidered(kParamMosDrainPerimeter)) &&
        (gRefusesPair(a, "PS", b, samePerimeterS, kTextMissingPerimeter) ||
         gRefusesPair(a, "PD", b, samePerimeterD, kTextMissingPerimeter)))
        return false;
    return true;
}

double gValueOrZero(const ElementRec* e, const char* name)
{
    const ParamRec* found = gElementParam(e, kParamGeometric, name);
    return found != nullptr ? found->value : 0;
}

// The diffusions at the shared node, added and split equally between the two outer ends:
// a's source and drain parameters (sourceName, drainName) become the outer ends' values.
void gSplitSourceDrain(ElementRec* a, const ElementRec* b, const char* sourceName, const char* drainName,
                       bool isDrainOfA, bool isDrainOfB, TMergedValues& merged)
{
    const double aS = gValueOrZero(a, sourceName);
    const double aD = gValueOrZero(a, drainName);
    const double bS = gValueOrZero(b, sourceName);
    const double bD = gValueOrZero(b, drainName);
    const double inner = ((isDrainOfA ? aD : aS) + (isDrainOfB ? bD : bS)) / 2;
    const double outerOfB = isDrainOfB ? bS : bD;
    const double newSource = isDrainOfA ? aS + inner : outerOfB + inner;
    const double newDrain = isDrainOfA ? outerOfB + inner : aD + inner;
    merged.Set(gOwnElementParam(a, kParamGeometric, sourceName), newSource);
    merged.Set(gOwnElementParam(a, kParamGeometric, drainName), newDrain);
}

// The checks and the combination of a MOSFET pair.
bool gCombineMosfets(ElementRec* a, const ElementRec* b, const NodeRec* shared)
{
    const NodeRec* aD = gNodeAt(a, kDrain);
    const NodeRec* aS = gNodeAt(a, kSource);
    const NodeRec* bD = gNodeAt(b, kDrain);
    const NodeRec* bS = gNodeAt(b, kSource);
    const bool isDrainOfA = aD == bD || aD == bS;
    const bool isLikeJoined = aD == bD || aS == bS;
    if (gIsPolarized(b, TSeriesEnds{kDrain, kSource}) && aD != bS && aS != bD)
        return false;
    if (!gCheckMosfetPair(a, b, isLikeJoined))
        return false;
    TMergedValues merged;
    if (gConsidered(kParamMosLength) || gConsidered(kParamMosWidth))
    {
        ParamRec* aL = gOwnElementParam(a, kParamGeometric, "L");
        const ParamRec* bL = gElementParam(b, kParamGeometric, "L");
        if (aL != nullptr && bL != nullptr)
            merged.Set(aL, aL->value + bL->value);
    }
    const bool isDrainOfB = bD == shared;
    if (gConsidered(kParamMosSourceArea) || gConsidered(kParamMosDrainArea))
        gSplitSourceDrain(a, b, "AS", "AD", isDrainOfA, isDrainOfB, merged);
    if (gConsidered(kParamMosSourcePerimeter) || gConsidered(kParamMosDrainPerimeter))
        gSplitSourceDrain(a, b, "PS", "PD", isDrainOfA, isDrainOfB, merged);
    return merged.Commit(kTextSeriesOutOfRange, b, a);
}

// a's end on the shared node moves to b's far node, whose pin of b becomes a's; b's other
// pins (a MOSFET's gate and bulk, any further terminal) leave their nodes, so that no pin of
// b outlives it.
void gTakeOverFarEnd(ElementRec* a, ElementRec* b, char letter, const NodeRec* shared)
{
    const TSeriesEnds ends = gSeriesEnds(letter);
    const std::uint32_t farOfB = gNodeAt(b, ends.first) == shared ? ends.second : ends.first;
    // NOTE: a MOSFET's end is found by its drain, as its parameters were combined.
    const std::uint32_t endOfA =
        gDeviceReduction(letter).series == kSeriesByMosfet
            ? (gNodeAt(a, kDrain) == gNodeAt(b, kDrain) || gNodeAt(a, kDrain) == gNodeAt(b, kSource)
                   ? kDrain
                   : kSource)
            : (gNodeAt(a, ends.first) == shared ? ends.first : ends.second);
    NodeRec* far = gNodeAt(b, farOfB);
    gRetargetElementPin(b, farOfB, a, endOfA);
    a->terminals[endOfA].node = far;
    for (std::uint32_t t = 0; t < b->terminalCount; ++t)
    {
        if (t != farOfB && b->terminals[t].node != shared)
            gRemoveElementPin(b, t);
    }
}

} // namespace

bool gMergeSeriesPair(ElementRec* a, ElementRec* b, char letter, NodeRec* shared)
{
    const DeviceReductionRec& row = gDeviceReduction(letter);
    switch (row.series)
    {
    case kSeriesByMosfet:
        if (!gCombineMosfets(a, b, shared))
            return false;
        break;
    case kSeriesByParams:
        if (!gCombineTwoTerminal(a, b, row, shared))
            return false;
        break;
    case kSeriesNever:
        return false;
    case kSeriesUnchanged:
        break;
    default:
        gReportUnknownMergeRule(row.series);
    }
    gRenameMergeSurvivor(a, b);
    gTakeOverFarEnd(a, b, letter, shared);
    return true;
}
