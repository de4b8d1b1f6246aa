// The merge of two parallel devices. See ParallelPair.h.
#include "engine/ParallelPair.h"

#include "context/Memory.h"
#include "context/RunState.h"
#include "engine/DeviceReductions.h"
#include "engine/MergedNames.h"
#include "engine/ReductionSupport.h"
#include "engine/SeriesChains.h"
#include "engine/SeriesOrderChecks.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "strings/Translate.h"
#include "util/HashMix.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace
{

const char* const kTextDescriptionLines = "\n   %s\n   %s\n";

// Where a refusal goes: written as a warning naming both devices, or, when capture is set,
// only its format kept there for the caller.
struct TRefusal
{
    CStringU* capture;

    // Refuses the merge of a and b with the warning; always false.
    bool operator()(const TMergeRefusal& refusal, const ElementRec* a, const ElementRec* b) const
    {
        const CStringU format = refusal.text != nullptr ? gTranslateU(refusal.text) + kTextDescriptionLines
                                                        : CStringU(refusal.format);
        if (capture != nullptr)
            *capture = format;
        else
            gWarnRefusedMerge(format, a, b);
        return false;
    }
};

bool gConsidered(int considerParam)
{
    return gEngineOptions.considerParams[static_cast<std::size_t>(considerParam)];
}

// The parameter of b that meets param of a: its partner when b is taken the other way round.
const ParamRec* gMeetingParam(const ElementRec* b, const MergedParamRec& param, bool isFlipped)
{
    return gElementParam(b, param.list, isFlipped && param.partner != nullptr ? param.partner : param.name);
}

// The checks of the compared parameters in their order, then the combination of them all in
// a; false (after the refusal) when one refuses.
bool gMergeByParams(ElementRec* a, ElementRec* b, std::span<const MergedParamRec> params,
                    const TRefusal& refuse)
{
    const bool isFlipped = gIsFlippedPartner(a, b);
    for (const MergedParamRec& param : params)
    {
        if (!gIsMergedParamConsidered(param))
            continue;
        const ParamRec* x = gElementParam(a, param.list, param.name);
        const ParamRec* y = gMeetingParam(b, param, isFlipped);
        if (gExactlyOnePresent(x, y))
            return refuse(param.missing, a, b);
        if (param.isLength && x != nullptr &&
            gCompareWithTolerance(x->value, y->value, gEngineOptions.geometricTolerance) != 0)
            return refuse(param.mismatch, a, b);
    }
    TMergedValues merged;
    for (const MergedParamRec& param : params)
    {
        if (param.inParallel == kCombineNone || !gIsMergedParamConsidered(param))
            continue;
        ParamRec* x = gOwnElementParam(a, param.list, param.name);
        const ParamRec* y = gMeetingParam(b, param, isFlipped);
        if (x != nullptr && y != nullptr)
            merged.Set(x, gCombineValues(param.inParallel, x->value, y->value));
    }
    return merged.Commit(kTextParallelOutOfRange, a, b, refuse.capture);
}

// The node of a chain element's first free end (terminal n, n its members), or null.
const NodeRec* gChainStart(const ElementRec* chain)
{
    const std::uint32_t n = gChainMemberCount(chain);
    return n < chain->terminalCount ? chain->terminals[n].node : nullptr;
}

// The members of a chain element in list order, or reversed when reversed is set.
std::vector<ElementRec*> gChainMembers(const ElementRec* chain, bool reversed)
{
    std::vector<ElementRec*> members;
    for (ElementRec* p = chain->members; p != nullptr; p = p->next)
        members.push_back(p);
    if (reversed)
        std::reverse(members.begin(), members.end());
    return members;
}

// b's members in the order of a's: a chain's members run from the end its walk started at,
// which the netlist's statement order chose, so a parallel chain built from the other end
// is read backwards. Position by position they then sit at the same place of the stack.
std::vector<ElementRec*> gMembersAlongside(const ElementRec* a, const ElementRec* b)
{
    return gChainMembers(b, gChainStart(b) != gChainStart(a));
}

// Whether every member pair of two chain elements has equal gate lengths (or both none).
bool gChainLengthsAgree(const ElementRec* a, const ElementRec* b)
{
    const std::vector<ElementRec*> alongside = gMembersAlongside(a, b);
    auto q = alongside.begin();
    for (const ElementRec* p = a->members; p != nullptr && q != alongside.end(); p = p->next, ++q)
    {
        const ParamRec* pL = gElementParam(p, kParamGeometric, "L");
        const ParamRec* qL = gElementParam(*q, kParamGeometric, "L");
        if (gExactlyOnePresent(pL, qL) ||
            (pL != nullptr &&
             gCompareWithTolerance(pL->value, qL->value, gEngineOptions.geometricTolerance) != 0))
            return false;
    }
    return true;
}

// Whether two chain elements have the same gate at every place of the stack.
bool gChainGatesAlike(const ElementRec* a, const ElementRec* b)
{
    constexpr std::uint32_t kGate = 1;
    const std::vector<ElementRec*> alongside = gMembersAlongside(a, b);
    auto q = alongside.begin();
    for (const ElementRec* p = a->members; p != nullptr && q != alongside.end(); p = p->next, ++q)
    {
        const NodeRec* gateOfP = p->terminalCount > kGate ? p->terminals[kGate].node : nullptr;
        const NodeRec* gateOfQ = (*q)->terminalCount > kGate ? (*q)->terminals[kGate].node : nullptr;
        if (gateOfP != gateOfQ)
            return false;
    }
    return true;
}

// Two chain elements of the split-gate merge, member by member; refusals are silent but for a
// width sum out of range.
bool gMergeChains(ElementRec* a, ElementRec* b, const TRefusal& refuse)
{
    if (a->terminalCount != b->terminalCount)
        return false;
    // NOTE: with the order check on (-q, -rs), the merged chain would keep the gate order of
    // whichever stack the netlist listed first, and the check would then judge that order: two
    // stacks merge only when their gates stand in the same order, so that the verdict never
    // depends on the order of the statements.
    if (gSeriesChecksWanted() && !gChainGatesAlike(a, b))
        return false;
    if (gConsidered(kParamMosLength) && !gChainLengthsAgree(a, b))
        return false;
    // NOTE: the member copies take the survivor's merged name, but they are classless copies
    // and stay out of the element name table: a lookup by name must only ever find an element
    // of a class.
    TMergedValues merged;
    if (gConsidered(kParamMosWidth))
    {
        const std::vector<ElementRec*> alongside = gMembersAlongside(a, b);
        auto q = alongside.begin();
        for (ElementRec* p = a->members; p != nullptr && q != alongside.end(); p = p->next, ++q)
        {
            ParamRec* pW = gOwnElementParam(p, kParamGeometric, "W");
            const ParamRec* qW = gElementParam(*q, kParamGeometric, "W");
            if (pW != nullptr && qW != nullptr)
                merged.Set(pW, pW->value + qW->value);
        }
    }
    if (!merged.Commit(kTextParallelOutOfRange, a, b, refuse.capture))
        return false;
    const std::string name = gMergeSurvivorName(a->name);
    for (ElementRec* p = a->members; p != nullptr; p = p->next)
    {
        gSetElementName(p, name.c_str());
    }
    return true;
}

// The checks and the combination of the letter; false when the merge is refused.
bool gCombineParameters(ElementRec* a, ElementRec* b, char letter, const TRefusal& refuse)
{
    const DeviceReductionRec& row = gDeviceReduction(letter);
    switch (row.parallel)
    {
    case kParallelNever:
        return false;
    case kParallelByParamsOrChain:
        if ((a->flags & kElementChain) && (b->flags & kElementChain))
            return gMergeChains(a, b, refuse);
        return gMergeByParams(a, b, row.params, refuse);
    case kParallelByParams:
        return gMergeByParams(a, b, row.params, refuse);
    default:
        gReportUnknownMergeRule(row.parallel);
    }
}

} // namespace

bool gMergeParallelPair(ElementRec* a, ElementRec* b, char letter, bool removesPins, CStringU* refusal)
{
    if (!gCombineParameters(a, b, letter, TRefusal{refusal}))
        return false;
    gRenameMergeSurvivor(a, b);
    if (removesPins)
    {
        for (std::uint32_t t = 0; t < b->terminalCount; ++t)
            gRemoveElementPin(b, t);
    }
    return true;
}

bool gIsFlippedPartner(const ElementRec* a, const ElementRec* b)
{
    // NOTE: b is flipped when its source sits on a's drain, which only a class with
    // interchangeable drain and source allows (or a device whose drain and source are one
    // node): its drain parameters then meet a's source ones.
    return a->terminalCount > 2 && b->terminalCount > 2 && b->terminals[2].node == a->terminals[0].node;
}

namespace
{

// The bits of a length, -0 taken as 0, so that equal lengths give equal bits.
std::uint64_t gLengthBits(double length)
{
    return std::bit_cast<std::uint64_t>(length == 0 ? 0.0 : length);
}

// Collects the traits of one element: a bit for each compared parameter (after a leading 1, so
// that the count of bits shows), and the length compared within the tolerance.
class TTraitsBuilder
{
public:
    void Present(const ParamRec* p) { m_bits = m_bits << 1 | (p != nullptr ? 1u : 0u); }

    void Length(const ParamRec* p)
    {
        Present(p);
        if (p == nullptr)
            return;
        m_traits.hasLength = true;
        m_traits.length = p->value;
        m_traits.lengths = gLengthBits(p->value);
    }

    TMergeTraits Done()
    {
        m_traits.presence = m_bits;
        return m_traits;
    }

private:
    std::uint64_t m_bits = 1;
    TMergeTraits m_traits;
};

// A chain element's traits: with gate lengths compared, which members have one and all of
// them, member by member; the first member's that has one stands for them in the ordering.
// NOTE: the members are read from the end whose node comes first in memory: chains in
// parallel share both ends, so each is read from the same end, however it was built (the
// order only decides which chains are compared, never what is written).
TMergeTraits gChainTraits(const ElementRec* e)
{
    TMergeTraits traits;
    traits.presence = kHashSeed;
    if (!gConsidered(kParamMosLength))
        return traits;
    traits.lengths = kHashSeed;
    std::vector<ElementRec*> members = gChainMembers(e, false);
    const std::size_t n = members.size();
    const NodeRec* start = n < e->terminalCount ? e->terminals[n].node : nullptr;
    const NodeRec* end = n + 1 < e->terminalCount ? e->terminals[n + 1].node : nullptr;
    if (std::less<const NodeRec*>()(end, start))
        std::reverse(members.begin(), members.end());
    for (const ElementRec* p : members)
    {
        const ParamRec* length = gElementParam(p, kParamGeometric, "L");
        traits.presence = gHashCombine(traits.presence, length != nullptr ? 2 : 1);
        if (length == nullptr)
            continue;
        traits.lengths = gHashCombine(traits.lengths, gLengthBits(length->value));
        if (!traits.hasLength)
        {
            traits.hasLength = true;
            traits.length = length->value;
        }
    }
    return traits;
}

} // namespace

TMergeTraits gMergeTraits(const ElementRec* e, char letter, bool isFlipped)
{
    const DeviceReductionRec& row = gDeviceReduction(letter);
    if (row.parallel == kParallelByParamsOrChain && (e->flags & kElementChain))
        return gChainTraits(e);
    // NOTE: read from the description the pair check reads, in its order: each compared
    // parameter that e has, and the length compared within the tolerance.
    TTraitsBuilder traits;
    for (const MergedParamRec& param : row.params)
    {
        if (!gIsMergedParamConsidered(param))
            continue;
        const ParamRec* p = gMeetingParam(e, param, isFlipped);
        if (param.isLength)
            traits.Length(p);
        else
            traits.Present(p);
    }
    return traits.Done();
}

bool gIsOrientedMerge(char letter)
{
    const std::span<const MergedParamRec> params = gDeviceReduction(letter).params;
    return std::any_of(params.begin(), params.end(),
                       [](const MergedParamRec& param) { return param.partner != nullptr; });
}
