// The merge of two parallel devices. See ParallelPair.h.
#include "engine/ParallelPair.h"

#include "context/Memory.h"
#include "context/RunState.h"
#include "engine/MergedNames.h"
#include "engine/ReductionSupport.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "strings/Translate.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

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

// Checks every rule, then combines them all; false (after the warning) when one refuses.
bool gMergeByRules(ElementRec* a, ElementRec* b, const TParamRule* rules, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const TParamRule& rule = rules[i];
        if (gConsidered(rule.considerParam) && gExactlyOnePresent(gElementParam(a, rule.kind, rule.name),
                                                                  gElementParam(b, rule.kind, rule.name)))
        {
            gWarnRefusedMerge(CStringU(rule.refusal), a, b);
            return false;
        }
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
    return merged.Commit(kTextParallelOutOfRange, a, b);
}

// A MESFET's refusal: the translated text followed by the two descriptions.
bool gRefuseMesfet(const char16_t* text, const ElementRec* a, const ElementRec* b)
{
    gWarnRefusedMerge(gTranslateU(text) + kTextDescriptionLines, a, b);
    return false;
}

bool gMergeMesfets(ElementRec* a, ElementRec* b)
{
    if (!gConsidered(kParamMesfetArea))
        return true;
    const ParamRec* aL = gElementParam(a, kParamGeometric, "L");
    const ParamRec* bL = gElementParam(b, kParamGeometric, "L");
    if (gExactlyOnePresent(aL, bL))
        return gRefuseMesfet(kTextMesfetLength, a, b);
    if (aL != nullptr && gCompareWithTolerance(aL->value, bL->value, gEngineOptions.geometricTolerance) != 0)
        return gRefuseMesfet(kTextMesfetLengths, a, b);
    if (gExactlyOnePresent(gElementParam(a, kParamGeometric, "W"), gElementParam(b, kParamGeometric, "W")))
        return gRefuseMesfet(kTextMesfetWidth, a, b);
    static const TParamRule kSummed[] = {{kParamMesfetArea, kParamGeometric, "AREA", kTextMesfetArea, kSum},
                                         {kParamMesfetArea, kParamGeometric, "W", kTextMesfetArea, kSum}};
    // NOTE: W was checked above; the rule's refusal can only come from AREA.
    return gMergeByRules(a, b, kSummed, std::size(kSummed));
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

bool gCheckSourceDrain(const ElementRec* a, const ElementRec* b, const TSourceDrainRule& rule, bool isFlipped)
{
    if (gExactlyOnePresent(gElementParam(a, kParamGeometric, rule.drain),
                           gPartnerParam(b, rule, true, isFlipped)))
    {
        gWarnRefusedMerge(CStringU(rule.drainRefusal), a, b);
        return false;
    }
    if (gExactlyOnePresent(gElementParam(a, kParamGeometric, rule.source),
                           gPartnerParam(b, rule, false, isFlipped)))
    {
        gWarnRefusedMerge(CStringU(rule.sourceRefusal), a, b);
        return false;
    }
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

bool gCheckGate(const ElementRec* a, const ElementRec* b)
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
    gWarnRefusedMerge(CStringU(refusal), a, b);
    return false;
}

bool gMergeMosfets(ElementRec* a, ElementRec* b)
{
    // NOTE: b is flipped when its source sits on a's drain, which only a class with
    // interchangeable drain and source allows: its drain parameters then meet a's source ones.
    const bool isFlipped =
        a->terminalCount > 2 && b->terminalCount > 2 && b->terminals[2].node == a->terminals[0].node;
    const bool gate = gConsidered(kParamMosLength) || gConsidered(kParamMosWidth);
    const bool areas = gConsidered(kParamMosSourceArea) || gConsidered(kParamMosDrainArea);
    const bool perimeters = gConsidered(kParamMosSourcePerimeter) || gConsidered(kParamMosDrainPerimeter);
    if ((gate && !gCheckGate(a, b)) || (areas && !gCheckSourceDrain(a, b, kAreas, isFlipped)) ||
        (perimeters && !gCheckSourceDrain(a, b, kPerimeters, isFlipped)))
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
    return merged.Commit(kTextParallelOutOfRange, a, b);
}

// Whether every member pair of two chain elements has equal gate lengths (or both none).
bool gChainLengthsAgree(const ElementRec* a, const ElementRec* b)
{
    for (const ElementRec *p = a->members, *q = b->members; p != nullptr && q != nullptr;
         p = p->next, q = q->next)
    {
        const ParamRec* pL = gElementParam(p, kParamGeometric, "L");
        const ParamRec* qL = gElementParam(q, kParamGeometric, "L");
        if (gExactlyOnePresent(pL, qL) ||
            (pL != nullptr &&
             gCompareWithTolerance(pL->value, qL->value, gEngineOptions.geometricTolerance) != 0))
            return false;
    }
    return true;
}

// Two chain elements of the split-gate merge, member by member; refusals are silent.
bool gMergeChains(ElementRec* a, ElementRec* b)
{
    if (a->terminalCount != b->terminalCount)
        return false;
    if (gConsidered(kParamMosLength) && !gChainLengthsAgree(a, b))
        return false;
    // NOTE: the member copies take the survivor's merged name, but they are classless copies
    // and stay out of the element name table: a lookup by name must only ever find an element
    // of a class.
    TMergedValues merged;
    for (ElementRec *p = a->members, *q = b->members;
         gConsidered(kParamMosWidth) && p != nullptr && q != nullptr; p = p->next, q = q->next)
    {
        ParamRec* pW = gOwnElementParam(p, kParamGeometric, "W");
        const ParamRec* qW = gElementParam(q, kParamGeometric, "W");
        if (pW != nullptr && qW != nullptr)
            merged.Set(pW, pW->value + qW->value);
    }
    if (!merged.Commit(kTextParallelOutOfRange, a, b))
        return false;
    const std::string name = gMergeSurvivorName(a->name);
    for (ElementRec* p = a->members; p != nullptr; p = p->next)
    {
        gSetElementName(p, name.c_str());
    }
    return true;
}

// The checks and the combination of the letter; false when the merge is refused.
bool gCombineParameters(ElementRec* a, ElementRec* b, char letter)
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
            return gMergeChains(a, b);
        return gMergeMosfets(a, b);
    case 'Z':
        return gMergeMesfets(a, b);
    default:
    {
        const auto [rules, count] = gRulesOf(letter);
        return gMergeByRules(a, b, rules, count);
    }
    }
}

} // namespace

bool gMergeParallelPair(ElementRec* a, ElementRec* b, char letter, bool removesPins)
{
    if (!gCombineParameters(a, b, letter))
        return false;
    gRenameMergeSurvivor(a, b);
    if (removesPins)
    {
        for (std::uint32_t t = 0; t < b->terminalCount; ++t)
            gRemoveElementPin(b, t);
    }
    return true;
}
