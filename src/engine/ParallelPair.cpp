// The merge of two parallel devices. See ParallelPair.h.
#include "engine/ParallelPair.h"

#include "context/Memory.h"
#include "context/RunState.h"
#include "engine/MergedNames.h"
#include "engine/ReductionSupport.h"
#include "engine/SeriesOrderChecks.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "strings/Translate.h"
#include "util/HashMix.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{

const char* const kTextMissingResistance =
    "Unable to merge parallel resistors due to missing resistance value\n%s\n%s\n";
const char* const kTextMissingCapacitance =
    "Unable to merge parallel capacitors due to missing parameters\n%s\n%s\n";
const char* const kTextMissingInductance =
    "Unable to merge parallel inductors due to missing value\n%s\n%s\n";
const char* const kTextDiodeArea = "Unable to merge parallel diodes due to missing area\n%s\n%s\n";
const char* const kTextDiodePerimeter = "Unable to merge parallel diodes due to missing perimeter\n%s\n%s\n";
const char* const kTextGaAsFetArea = "Unable to merge parallel GaAsFETs due to missing area\n%s\n%s\n";
const char* const kTextJfetArea = "Unable to merge parallel JFETs due to missing area\n%s\n%s\n";
const char* const kTextBjtArea = "Unable to merge parallel BJTs due to missing area\n%s\n%s\n";
const char* const kTextMesfetArea = "Unable to merge parallel MESFETs due to missing area\n%s\n%s\n";
const char16_t kTextMesfetLength[] =
    u"__$$Translatable$$_Unable to merge parallel MESFETS due to missing gate length";
const char16_t kTextMesfetLengths[] =
    u"__$$Translatable$$_Unable to merge parallel MESFETS due to gate length mismatch";
const char16_t kTextMesfetWidth[] =
    u"__$$Translatable$$_Unable to merge parallel MESFETS due to missing gate width";
const char* const kTextDescriptionLines = "\n   %s\n   %s\n";
const char* const kTextMosLength = "Unable to merge parallel MOSFETS due to missing gate length\n%s\n%s\n";
const char* const kTextMosLengths = "Unable to merge parallel MOSFETS due to gate length mismatch\n%s\n%s\n";
const char* const kTextMosWidth = "Unable to merge parallel MOSFETS due to missing gate width\n%s\n%s\n";
const char* const kTextMosAD = "Unable to merge parallel MOSFETS due to missing AD parameter\n%s\n%s\n";
const char* const kTextMosAS = "Unable to merge parallel MOSFETS due to missing AS parameter\n%s\n%s\n";
const char* const kTextMosPD = "Unable to merge parallel MOSFETS due to missing PD parameter\n%s\n%s\n";
const char* const kTextMosPS = "Unable to merge parallel MOSFETS due to missing PS parameter\n%s\n%s\n";

// How two values of a parameter combine.
enum TCombine
{
    kSum,      // a + b
    kParallel, // a x b / (a + b), 0 when a + b is 0
};

// One parameter that a letter's merge checks and combines.
struct TParamRule
{
    int considerParam;   // the switch that governs it
    int kind;            // kParamGeometric or kParamValue
    const char* name;    // the parameter
    const char* refusal; // the warning when exactly one device has it
    TCombine combine;
};

const TParamRule kResistorRules[] = {{kParamResistorR, kParamValue, "R", kTextMissingResistance, kParallel}};
const TParamRule kCapacitorRules[] = {{kParamCapacitorC, kParamValue, "C", kTextMissingCapacitance, kSum}};
const TParamRule kInductorRules[] = {{kParamInductorL, kParamValue, "L", kTextMissingInductance, kParallel}};
const TParamRule kDiodeRules[] = {{kParamDiodeArea, kParamGeometric, "AREA", kTextDiodeArea, kSum},
                                  {kParamDiodeArea, kParamGeometric, "PJ", kTextDiodePerimeter, kSum}};
const TParamRule kGaAsFetRules[] = {{kParamGaAsFetArea, kParamGeometric, "AREA", kTextGaAsFetArea, kSum}};
const TParamRule kJfetRules[] = {{kParamJfetArea, kParamGeometric, "AREA", kTextJfetArea, kSum}};
const TParamRule kBjtRules[] = {{kParamBjtArea, kParamGeometric, "AREA", kTextBjtArea, kSum}};

// Where a refusal goes: written as a warning naming both devices, or, when capture is set,
// only its format kept there for the caller.
struct TRefusal
{
    CStringU* capture;

    // Refuses the merge of a and b with the format; always false.
    bool operator()(const CStringU& format, const ElementRec* a, const ElementRec* b) const
    {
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

double gCombine(TCombine combine, double x, double y)
{
    if (combine == kSum)
        return x + y;
    return gParallelValue(x, y);
}

// The rules of the letters merged by their parameter rules alone; empty for the others.
std::pair<const TParamRule*, std::size_t> gRulesOf(char letter)
{
    switch (letter)
    {
    case 'R':
        return {kResistorRules, std::size(kResistorRules)};
    case 'C':
        return {kCapacitorRules, std::size(kCapacitorRules)};
    case 'L':
        return {kInductorRules, std::size(kInductorRules)};
    case 'D':
        return {kDiodeRules, std::size(kDiodeRules)};
    case 'B':
        return {kGaAsFetRules, std::size(kGaAsFetRules)};
    case 'J':
        return {kJfetRules, std::size(kJfetRules)};
    case 'Q':
        return {kBjtRules, std::size(kBjtRules)};
    default:
        return {nullptr, 0};
    }
}

// Checks every rule, then combines them all; false (after the refusal) when one refuses.
bool gMergeByRules(ElementRec* a, ElementRec* b, const TParamRule* rules, std::size_t count,
                   const TRefusal& refuse)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const TParamRule& rule = rules[i];
        if (gConsidered(rule.considerParam) && gExactlyOnePresent(gElementParam(a, rule.kind, rule.name),
                                                                  gElementParam(b, rule.kind, rule.name)))
            return refuse(CStringU(rule.refusal), a, b);
    }
    TMergedValues merged;
    for (std::size_t i = 0; i < count; ++i)
    {
        const TParamRule& rule = rules[i];
        if (!gConsidered(rule.considerParam))
            continue;
        ParamRec* x = gOwnElementParam(a, rule.kind, rule.name);
        const ParamRec* y = gElementParam(b, rule.kind, rule.name);
        if (x != nullptr && y != nullptr)
            merged.Set(x, gCombine(rule.combine, x->value, y->value));
    }
    return merged.Commit(kTextParallelOutOfRange, a, b, refuse.capture);
}

// A MESFET's refusal: the translated text followed by the two descriptions.
bool gRefuseMesfet(const char16_t* text, const ElementRec* a, const ElementRec* b, const TRefusal& refuse)
{
    return refuse(gTranslateU(text) + kTextDescriptionLines, a, b);
}

const TParamRule kMesfetSums[] = {{kParamMesfetArea, kParamGeometric, "AREA", kTextMesfetArea, kSum},
                                  {kParamMesfetArea, kParamGeometric, "W", kTextMesfetArea, kSum}};

bool gMergeMesfets(ElementRec* a, ElementRec* b, const TRefusal& refuse)
{
    if (!gConsidered(kParamMesfetArea))
        return true;
    const ParamRec* aL = gElementParam(a, kParamGeometric, "L");
    const ParamRec* bL = gElementParam(b, kParamGeometric, "L");
    if (gExactlyOnePresent(aL, bL))
        return gRefuseMesfet(kTextMesfetLength, a, b, refuse);
    if (aL != nullptr && gCompareWithTolerance(aL->value, bL->value, gEngineOptions.geometricTolerance) != 0)
        return gRefuseMesfet(kTextMesfetLengths, a, b, refuse);
    if (gExactlyOnePresent(gElementParam(a, kParamGeometric, "W"), gElementParam(b, kParamGeometric, "W")))
        return gRefuseMesfet(kTextMesfetWidth, a, b, refuse);
    // NOTE: W was checked above; the rule's refusal can only come from AREA.
    return gMergeByRules(a, b, kMesfetSums, std::size(kMesfetSums), refuse);
}

} // namespace

namespace
{

// The drain and source parameters of one group (areas or perimeters) with their refusals.
struct TSourceDrainRule
{
    const char* drain;
    const char* source;
    const char* drainRefusal;
    const char* sourceRefusal;
};

const TSourceDrainRule kAreas = {"AD", "AS", kTextMosAD, kTextMosAS};
const TSourceDrainRule kPerimeters = {"PD", "PS", kTextMosPD, kTextMosPS};

// b's parameter that meets a's drain (or source) one: the other one when b is flipped.
const ParamRec* gPartnerParam(const ElementRec* b, const TSourceDrainRule& rule, bool isDrain, bool isFlipped)
{
    return gElementParam(b, kParamGeometric, isDrain != isFlipped ? rule.drain : rule.source);
}

bool gCheckSourceDrain(const ElementRec* a, const ElementRec* b, const TSourceDrainRule& rule, bool isFlipped,
                       const TRefusal& refuse)
{
    if (gExactlyOnePresent(gElementParam(a, kParamGeometric, rule.drain),
                           gPartnerParam(b, rule, true, isFlipped)))
        return refuse(CStringU(rule.drainRefusal), a, b);
    if (gExactlyOnePresent(gElementParam(a, kParamGeometric, rule.source),
                           gPartnerParam(b, rule, false, isFlipped)))
        return refuse(CStringU(rule.sourceRefusal), a, b);
    return true;
}

void gAddSourceDrain(ElementRec* a, const ElementRec* b, const TSourceDrainRule& rule, bool isFlipped,
                     TMergedValues& merged)
{
    for (bool isDrain : {true, false})
    {
        ParamRec* x = gOwnElementParam(a, kParamGeometric, isDrain ? rule.drain : rule.source);
        const ParamRec* y = gPartnerParam(b, rule, isDrain, isFlipped);
        if (x != nullptr && y != nullptr)
            merged.Set(x, x->value + y->value);
    }
}

bool gCheckGate(const ElementRec* a, const ElementRec* b, const TRefusal& refuse)
{
    const ParamRec* aL = gElementParam(a, kParamGeometric, "L");
    const ParamRec* bL = gElementParam(b, kParamGeometric, "L");
    const char* refusal = nullptr;
    if (gExactlyOnePresent(aL, bL))
        refusal = kTextMosLength;
    else if (aL != nullptr &&
             gCompareWithTolerance(aL->value, bL->value, gEngineOptions.geometricTolerance) != 0)
        refusal = kTextMosLengths;
    else if (gExactlyOnePresent(gElementParam(a, kParamGeometric, "W"),
                                gElementParam(b, kParamGeometric, "W")))
        refusal = kTextMosWidth;
    if (refusal == nullptr)
        return true;
    return refuse(CStringU(refusal), a, b);
}

// Which of a MOSFET's parameter groups the switches have compared and combined.
struct TMosfetGroups
{
    bool gate = gConsidered(kParamMosLength) || gConsidered(kParamMosWidth);
    bool areas = gConsidered(kParamMosSourceArea) || gConsidered(kParamMosDrainArea);
    bool perimeters = gConsidered(kParamMosSourcePerimeter) || gConsidered(kParamMosDrainPerimeter);
};

bool gMergeMosfets(ElementRec* a, ElementRec* b, const TRefusal& refuse)
{
    const bool isFlipped = gIsFlippedPartner(a, b);
    const TMosfetGroups groups;
    const bool gate = groups.gate;
    const bool areas = groups.areas;
    const bool perimeters = groups.perimeters;
    if ((gate && !gCheckGate(a, b, refuse)) ||
        (areas && !gCheckSourceDrain(a, b, kAreas, isFlipped, refuse)) ||
        (perimeters && !gCheckSourceDrain(a, b, kPerimeters, isFlipped, refuse)))
        return false;
    TMergedValues merged;
    if (gate)
    {
        ParamRec* aW = gOwnElementParam(a, kParamGeometric, "W");
        const ParamRec* bW = gElementParam(b, kParamGeometric, "W");
        if (aW != nullptr && bW != nullptr)
            merged.Set(aW, aW->value + bW->value);
    }
    if (areas)
        gAddSourceDrain(a, b, kAreas, isFlipped, merged);
    if (perimeters)
        gAddSourceDrain(a, b, kPerimeters, isFlipped, merged);
    return merged.Commit(kTextParallelOutOfRange, a, b, refuse.capture);
}

// The node of a chain element's first free end (terminal n, n its members), or null.
const NodeRec* gChainStart(const ElementRec* chain)
{
    std::uint32_t n = 0;
    for (const ElementRec* p = chain->members; p != nullptr; p = p->next)
        ++n;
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
    switch (letter)
    {
    case 'T':
    case 'V':
    case 'X':
    case '?':
        return false;
    case 'M':
        if ((a->flags & kElementChain) && (b->flags & kElementChain))
            return gMergeChains(a, b, refuse);
        return gMergeMosfets(a, b, refuse);
    case 'Z':
        return gMergeMesfets(a, b, refuse);
    default:
    {
        const auto [rules, count] = gRulesOf(letter);
        return gMergeByRules(a, b, rules, count, refuse);
    }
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
    TTraitsBuilder traits;
    switch (letter)
    {
    case 'M':
    {
        if (e->flags & kElementChain)
            return gChainTraits(e);
        const TMosfetGroups groups;
        if (groups.gate)
        {
            traits.Length(gElementParam(e, kParamGeometric, "L"));
            traits.Present(gElementParam(e, kParamGeometric, "W"));
        }
        for (const TSourceDrainRule* rule :
             {groups.areas ? &kAreas : nullptr, groups.perimeters ? &kPerimeters : nullptr})
        {
            if (rule == nullptr)
                continue;
            traits.Present(gPartnerParam(e, *rule, true, isFlipped));
            traits.Present(gPartnerParam(e, *rule, false, isFlipped));
        }
        break;
    }
    case 'Z':
        if (gConsidered(kParamMesfetArea))
        {
            traits.Length(gElementParam(e, kParamGeometric, "L"));
            for (const TParamRule& rule : kMesfetSums)
                traits.Present(gElementParam(e, rule.kind, rule.name));
        }
        break;
    default:
    {
        const auto [rules, count] = gRulesOf(letter);
        for (std::size_t i = 0; i < count; ++i)
        {
            if (gConsidered(rules[i].considerParam))
                traits.Present(gElementParam(e, rules[i].kind, rules[i].name));
        }
        break;
    }
    }
    return traits.Done();
}
