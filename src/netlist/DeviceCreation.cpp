// Device creation. See DeviceCreation.h.
//
// Each line is described once by its record's fields (gDescribeDevice): the terminal nodes in
// index order, the model, the multiplicity and the parameters in the order they are added;
// one body then makes the copies, binds and adds parameters for every letter, its merge list
// read from the letter's row (model/DeviceLetters.h).
#include "netlist/DeviceCreation.h"

#include "context/ModelList.h"
#include "context/Output.h"
#include "context/OutputServices.h"
#include "model/ClassList.h"
#include "model/DeviceLetters.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/SymbolTable.h"
#include "netlist/Flatten.h"
#include "platform/Prefetch.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/HashMix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace
{

// ---- warnings of the parameters ----
const char16_t kTextBadArea[] = u"__$$Translatable$$_Incomplete or illegal area parameter.";
const char16_t kTextBadPerimeter[] = u"__$$Translatable$$_Incomplete or illegal perimeter parameter.";
const char16_t kTextBadInductance[] = u"__$$Translatable$$_Incomplete or illegal inductance parameter.";
const char16_t kTextBadLength[] = u"__$$Translatable$$_Incomplete or illegal length parameter.";
const char16_t kTextBadWidth[] = u"__$$Translatable$$_Incomplete or illegal width parameter.";
const char16_t kTextBadAs[] = u"__$$Translatable$$_Incomplete or illegal AS parameter.";
const char16_t kTextBadAd[] = u"__$$Translatable$$_Incomplete or illegal AD parameter.";
const char16_t kTextBadPd[] = u"__$$Translatable$$_Incomplete or illegal PD parameter.";
const char16_t kTextBadPs[] = u"__$$Translatable$$_Incomplete or illegal PS parameter.";
const char16_t kTextBadNrd[] = u"__$$Translatable$$_Incomplete or illegal NRD parameter.";
const char16_t kTextBadNrs[] = u"__$$Translatable$$_Incomplete or illegal NRS parameter.";
const char16_t kTextBadNrg[] = u"__$$Translatable$$_Incomplete or illegal NRG parameter.";
const char16_t kTextBadNrb[] = u"__$$Translatable$$_Incomplete or illegal NRB parameter.";
const char16_t kTextBadZ0[] = u"__$$Translatable$$_Incomplete or illegal Z0 parameter.";
const char16_t kTextBadTd[] = u"__$$Translatable$$_Incomplete or illegal TD parameter.";
const char16_t kTextBadF[] = u"__$$Translatable$$_Incomplete or illegal F parameter.";
const char16_t kTextBadNl[] = u"__$$Translatable$$_Incomplete or illegal NL parameter.";

// ---- capacitor rules ----
const char16_t kTextBadCapacitance[] = u"__$$Translatable$$_Incomplete or illegal capacitance parameter.";
const char16_t kTextCapValueAndSize[] =
    u"__$$Translatable$$_Capacitor has value AND length or width. L and W ignored.";
const char16_t kTextCapLengthMissing[] = u"__$$Translatable$$_Capacitor length parameter missing.";
const char16_t kTextCapWidthMissing[] = u"__$$Translatable$$_Capacitor width parameter missing.";
const char16_t kTextCapModelMissing[] =
    u"__$$Translatable$$_Capacitor model or capacitance parameter missing.";
const char16_t kTextBadCapLength[] = u"__$$Translatable$$_Incomplete or illegal capacitor L parameter.";
const char16_t kTextBadCapWidth[] = u"__$$Translatable$$_Incomplete or illegal capacitor W parameter.";
const char16_t kTextBadCox[] =
    u"__$$Translatable$$_Incomplete or illegal area capacitance parameter (cox) in model.";
const char16_t kTextBadCapsw[] =
    u"__$$Translatable$$_Incomplete or illegal perimeter capacitance parameter (capsw) in model.";
const char16_t kTextCapModelParamsMissing[] =
    u"__$$Translatable$$_Missing capacitor model parameters: cox or capsw required.";
const char16_t kTextCapDefaultMissing[] =
    u"__$$Translatable$$_Missing capacitor model default capacitance value.";
const char16_t kTextBadModelCapacitance[] =
    u"__$$Translatable$$_Incomplete or illegal capacitance value in model.";

// ---- resistor rules ----
const char16_t kTextBadResistance[] = u"__$$Translatable$$_Incomplete or illegal resistance parameter.";
const char16_t kTextResValueAndSize[] =
    u"__$$Translatable$$_Resistor has value AND length or width. L and W ignored.";
const char16_t kTextResLengthMissing[] = u"__$$Translatable$$_Resistor length parameter missing.";
const char16_t kTextResWidthMissing[] = u"__$$Translatable$$_Resistor width parameter missing.";
const char16_t kTextResModelMissing[] =
    u"__$$Translatable$$_Resistor model or resistivity parameter missing.";
const char16_t kTextBadResLength[] = u"__$$Translatable$$_Incomplete or illegal resistor L parameter.";
const char16_t kTextBadResWidth[] = u"__$$Translatable$$_Incomplete or illegal resistor R parameter.";
const char16_t kTextRshMissing[] = u"__$$Translatable$$_Missing resistor model resistivity parameter.";
const char16_t kTextBadRsh[] = u"__$$Translatable$$_Incomplete or illegal resistivity parameter in model.";
const char16_t kTextResModelResMissing[] =
    u"__$$Translatable$$_Resistor model or resistance parameter missing.";
const char16_t kTextResDefaultMissing[] =
    u"__$$Translatable$$_Missing resistor model default resistance value.";
const char16_t kTextBadModelResistance[] =
    u"__$$Translatable$$_Incomplete or illegal resistance value in model.";

// How the multiplicity acts on a parameter of a single element.
enum TFactor : int
{
    kFactorNone = 0,
    kFactorTimes = 1,  // multiplied by M
    kFactorDivide = 2, // divided by M
};

// How the netlist's SCALE acts on a parameter.
enum TScale : int
{
    kScaleNone = 0,
    kScaleLength = 1, // gSpiceScale
    kScaleArea = 2,   // gSpiceScaleSquared
};

// One parameter of a letter's table.
struct TParamSpec
{
    const SpiceParamRec* field; // the line's parameter; null when absent
    const char* name;           // the name it is added under
    int list;                   // kParamGeometric or kParamValue
    int consider;               // its entry of considerParams
    TFactor factor;
    TScale scale;
    const char16_t* warning; // given when it cannot be evaluated
    bool zeroOnFailure;      // added as 0 after the warning (T lines)
};

// The value rule of a letter beyond its table.
enum TValueRule : int
{
    kRuleNone = 0,
    kRuleCapacitor = 1,
    kRuleResistor = 2,
};

// What one element line is made of.
struct TDeviceDesc
{
    std::array<SpiceNodeRec*, 4> nodes{}; // the terminal nodes in index order
    std::uint32_t nodeCount = 0;          // the terminals bound
    ModelRec* model = nullptr;
    const SpiceParamRec* multiplicity = nullptr;
    std::array<TParamSpec, 10> params; // the first paramCount are set (left uninitialised for speed)
    int paramCount = 0;
    TValueRule rule = kRuleNone;
    const SpiceTwoTerminalRec* twoTerminal = nullptr; // C, R and V lines: value, length, width
    bool nodesOnly = false; // set: only the terminal nodes are wanted (fetching ahead)
};

void gAddNode(TDeviceDesc& desc, SpiceNodeRec* node)
{
    desc.nodes[desc.nodeCount++] = node;
}

// The optional fourth terminal: bound only when the line has it and bulk terminals are
// not excluded.
void gAddOptionalNode(TDeviceDesc& desc, SpiceNodeRec* node)
{
    if (node != nullptr && !gEngineOptions.excludeBulk)
        gAddNode(desc, node);
}

void gAddParam(TDeviceDesc& desc, const SpiceParamRec* field, const char* name, int list, int consider,
               TFactor factor, TScale scale, const char16_t* warning, bool zeroOnFailure = false)
{
    if (desc.nodesOnly)
        return;
    desc.params[desc.paramCount++] =
        TParamSpec{field, name, list, consider, factor, scale, warning, zeroOnFailure};
}

// Describes the line by its list's letter; false for a letter without devices.
bool gDescribeDevice(char letter, SpiceElementRec* element, TDeviceDesc& desc)
{
    switch (letter)
    {
    case 'B':
    case 'J':
    {
        auto* fet = static_cast<SpiceFetRec*>(element);
        gAddNode(desc, fet->drain);
        gAddNode(desc, fet->gate);
        gAddNode(desc, fet->source);
        gAddOptionalNode(desc, fet->bulk);
        desc.model = fet->model;
        desc.multiplicity = fet->multiplicity;
        gAddParam(desc, fet->area, "AREA", kParamGeometric,
                  letter == 'B' ? kParamGaAsFetArea : kParamJfetArea, kFactorTimes, kScaleArea, kTextBadArea);
        return true;
    }
    case 'C':
    case 'R':
    case 'V':
    {
        auto* two = static_cast<SpiceTwoTerminalRec*>(element);
        gAddNode(desc, two->plus);
        gAddNode(desc, two->minus);
        desc.model = two->model;
        desc.multiplicity = two->multiplicity;
        desc.rule = letter == 'C' ? kRuleCapacitor : kRuleResistor;
        desc.twoTerminal = two;
        return true;
    }
    case 'D':
    {
        auto* diode = static_cast<SpiceDiodeRec*>(element);
        gAddNode(desc, diode->plus);
        gAddNode(desc, diode->minus);
        desc.model = diode->model;
        desc.multiplicity = diode->multiplicity;
        gAddParam(desc, diode->area, "AREA", kParamGeometric, kParamDiodeArea, kFactorTimes, kScaleArea,
                  kTextBadArea);
        gAddParam(desc, diode->perimeter, "PJ", kParamGeometric, kParamDiodeArea, kFactorTimes, kScaleLength,
                  kTextBadPerimeter);
        return true;
    }
    case 'L':
    {
        auto* inductor = static_cast<SpiceInductorRec*>(element);
        gAddNode(desc, inductor->plus);
        gAddNode(desc, inductor->minus);
        desc.model = inductor->model;
        desc.multiplicity = inductor->multiplicity;
        gAddParam(desc, inductor->value, "L", kParamValue, kParamInductorL, kFactorDivide, kScaleNone,
                  kTextBadInductance);
        return true;
    }
    case 'M':
    {
        auto* mos = static_cast<SpiceMosfetRec*>(element);
        gAddNode(desc, mos->drain);
        gAddNode(desc, mos->gate);
        gAddNode(desc, mos->source);
        gAddOptionalNode(desc, mos->bulk);
        desc.model = mos->model;
        desc.multiplicity = mos->multiplicity;
        gAddParam(desc, mos->L, "L", kParamGeometric, kParamMosLength, kFactorNone, kScaleLength,
                  kTextBadLength);
        gAddParam(desc, mos->W, "W", kParamGeometric, kParamMosWidth, kFactorTimes, kScaleLength,
                  kTextBadWidth);
        gAddParam(desc, mos->AS, "AS", kParamGeometric, kParamMosSourceArea, kFactorTimes, kScaleArea,
                  kTextBadAs);
        gAddParam(desc, mos->AD, "AD", kParamGeometric, kParamMosDrainArea, kFactorTimes, kScaleArea,
                  kTextBadAd);
        gAddParam(desc, mos->PD, "PD", kParamGeometric, kParamMosDrainPerimeter, kFactorTimes, kScaleLength,
                  kTextBadPd);
        gAddParam(desc, mos->PS, "PS", kParamGeometric, kParamMosSourcePerimeter, kFactorTimes, kScaleLength,
                  kTextBadPs);
        gAddParam(desc, mos->NRD, "NRD", kParamValue, kParamMosNRD, kFactorTimes, kScaleNone, kTextBadNrd);
        gAddParam(desc, mos->NRS, "NRS", kParamValue, kParamMosNRS, kFactorTimes, kScaleNone, kTextBadNrs);
        gAddParam(desc, mos->NRG, "NRG", kParamValue, kParamMosNRG, kFactorTimes, kScaleNone, kTextBadNrg);
        gAddParam(desc, mos->NRB, "NRB", kParamValue, kParamMosNRB, kFactorTimes, kScaleNone, kTextBadNrb);
        return true;
    }
    case 'Q':
    {
        auto* bjt = static_cast<SpiceBjtRec*>(element);
        gAddNode(desc, bjt->collector);
        gAddNode(desc, bjt->base);
        gAddNode(desc, bjt->emitter);
        gAddOptionalNode(desc, bjt->substrate);
        desc.model = bjt->model;
        desc.multiplicity = bjt->multiplicity;
        gAddParam(desc, bjt->area, "AREA", kParamGeometric, kParamBjtArea, kFactorTimes, kScaleArea,
                  kTextBadArea);
        return true;
    }
    case 'T':
    {
        auto* line = static_cast<SpiceTlineRec*>(element);
        gAddNode(desc, line->aPlus);
        gAddNode(desc, line->aMinus);
        gAddNode(desc, line->bPlus);
        gAddNode(desc, line->bMinus);
        desc.multiplicity = line->multiplicity;
        gAddParam(desc, line->Z0, "Z0", kParamValue, kParamTlineZ0, kFactorNone, kScaleNone, kTextBadZ0,
                  true);
        gAddParam(desc, line->TD, "TD", kParamValue, kParamTlineTD, kFactorNone, kScaleNone, kTextBadTd,
                  true);
        gAddParam(desc, line->F, "F", kParamValue, kParamTlineF, kFactorNone, kScaleNone, kTextBadF, true);
        gAddParam(desc, line->NL, "NL", kParamValue, kParamTlineNL, kFactorNone, kScaleNone, kTextBadNl,
                  true);
        return true;
    }
    case 'Z':
    {
        auto* mesfet = static_cast<SpiceMesfetRec*>(element);
        gAddNode(desc, mesfet->drain);
        gAddNode(desc, mesfet->gate);
        gAddNode(desc, mesfet->source);
        gAddOptionalNode(desc, mesfet->bulk);
        desc.model = mesfet->model;
        desc.multiplicity = mesfet->multiplicity;
        gAddParam(desc, mesfet->area, "AREA", kParamGeometric, kParamMesfetArea, kFactorTimes, kScaleArea,
                  kTextBadArea);
        gAddParam(desc, mesfet->length, "L", kParamGeometric, kParamMesfetArea, kFactorNone, kScaleLength,
                  kTextBadLength);
        gAddParam(desc, mesfet->width, "W", kParamGeometric, kParamMesfetArea, kFactorTimes, kScaleLength,
                  kTextBadWidth);
        return true;
    }
    default:
        return false;
    }
}

// Everything the parameters of one element need.
struct TParamContext
{
    ElementRec* element;
    const SpiceElementRec* line;
    const std::string* flatName; // names the device in expression messages
    bool single;                 // the element carries the whole multiplicity
    double multiplicity;
};

void gWarnAt(const SpiceElementRec* line, const char16_t* text)
{
    gMessageAt(kMsgWarning, line->line, CStringU(line->file), gTranslateU(text));
}

// The value of a parameter text; false (and a warning) when it is absent, empty or cannot
// be evaluated.
bool gEvaluateParam(const TParamContext& context, const char* text, const char16_t* warning, double& value)
{
    bool failed = true;
    value = 0;
    if (text != nullptr && *text != '\0')
        value = gFlattenEvaluate(text, context.line->file, context.line->line, *context.flatName, failed);
    if (failed)
    {
        value = 0;
        gWarnAt(context.line, warning);
        return false;
    }
    return true;
}

const char* gTextOf(const SpiceParamRec* param)
{
    return param != nullptr ? param->expression : nullptr;
}

// The model's parameter of that name, ASCII case ignored; null when absent.
const SpiceParamRec* gModelParam(const ModelRec* model, const char* name)
{
    for (const SpiceParamRec* p = model->parameters; p != nullptr; p = p->next)
    {
        if (gSymbolCompare(p->name, name) == 0)
            return p;
    }
    return nullptr;
}

// The value of a parameter of the element: a single element carries the whole multiplicity.
double gWithMultiplicity(const TParamContext& context, TFactor factor, double value)
{
    if (context.single && factor == kFactorTimes)
        return value * context.multiplicity;
    if (context.single && factor == kFactorDivide)
        return value / context.multiplicity;
    return value;
}

void gAddTableParams(const TParamContext& context, const TDeviceDesc& desc)
{
    for (int i = 0; i < desc.paramCount; ++i)
    {
        const TParamSpec& spec = desc.params[i];
        if (spec.field == nullptr || !gEngineOptions.considerParams[spec.consider])
            continue;
        double value = 0;
        if (!gEvaluateParam(context, spec.field->expression, spec.warning, value) && !spec.zeroOnFailure)
            continue;
        value = gWithMultiplicity(context, spec.factor, value);
        if (spec.scale == kScaleLength)
            value *= gSpiceScale;
        else if (spec.scale == kScaleArea)
            value *= gSpiceScaleSquared;
        gSetElementParam(spec.list, context.element, spec.name, value);
    }
}

// How the value of a C or R line is found; the decision is the same for both.
struct TValueRuleSpec
{
    int consider;                        // its entry of considerParams
    const char* name;                    // the parameter it is added under
    TFactor factor;                      // how the multiplicity of a single element acts on it
    const char16_t* badValue;            // the line's value cannot be evaluated
    const char16_t* valueAndSize;        // the line gives a value and a length or width
    bool isValueAndSizeWarnedInCdl;      // ... which is worth a warning in CDL too
    const char16_t* lengthMissing;       // a width without a length
    const char16_t* widthMissing;        // a length without a width
    const char16_t* sizedModelMissing;   // a length and width without model parameters
    const char16_t* badLength;           // the line's length cannot be evaluated
    const char16_t* badWidth;            // the line's width cannot be evaluated
    const char16_t* defaultModelMissing; // nothing given, and a model without parameters
    const char* defaultName;             // the model's parameter of the default value
    const char16_t* defaultMissing;      // ... which the model lacks
    const char16_t* badDefault;          // ... which cannot be evaluated
    bool isBadDefaultAdded;              // a default that cannot be evaluated is added as 0
    // The value of a line of that length and width from the model's parameters; false, after
    // its warning, when the model cannot give one.
    bool (*valueOfSize)(const TParamContext& context, const ModelRec* model, double length, double width,
                        double& value);
};

// cox per area and capsw per perimeter; either may be absent, not both.
bool gCapacitanceOfSize(const TParamContext& context, const ModelRec* model, double length, double width,
                        double& value)
{
    const SpiceParamRec* cox = gModelParam(model, "cox");
    const SpiceParamRec* capsw = gModelParam(model, "capsw");
    double coxValue = 0;
    double capswValue = 0;
    if (cox != nullptr)
        gEvaluateParam(context, cox->expression, kTextBadCox, coxValue);
    if (capsw != nullptr)
        gEvaluateParam(context, capsw->expression, kTextBadCapsw, capswValue);
    if (cox == nullptr && capsw == nullptr)
    {
        gWarnAt(context.line, kTextCapModelParamsMissing);
        return false;
    }
    value = coxValue * length * width + capswValue * 2 * (length + width);
    return true;
}

// rsh per square; a width of 0 counts as 1.
bool gResistanceOfSize(const TParamContext& context, const ModelRec* model, double length, double width,
                       double& value)
{
    const SpiceParamRec* rsh = gModelParam(model, "rsh");
    if (rsh == nullptr)
    {
        gWarnAt(context.line, kTextRshMissing);
        return false;
    }
    double rshValue = 0;
    gEvaluateParam(context, rsh->expression, kTextBadRsh, rshValue);
    if (width == 0)
        width = 1;
    value = rshValue * length / width;
    return true;
}

const TValueRuleSpec kCapacitorRule{kParamCapacitorC,
                                    "C",
                                    kFactorTimes,
                                    kTextBadCapacitance,
                                    kTextCapValueAndSize,
                                    true,
                                    kTextCapLengthMissing,
                                    kTextCapWidthMissing,
                                    kTextCapModelMissing,
                                    kTextBadCapLength,
                                    kTextBadCapWidth,
                                    kTextCapModelMissing,
                                    "cap",
                                    kTextCapDefaultMissing,
                                    kTextBadModelCapacitance,
                                    false,
                                    gCapacitanceOfSize};

const TValueRuleSpec kResistorRule{kParamResistorR,
                                   "R",
                                   kFactorDivide,
                                   kTextBadResistance,
                                   kTextResValueAndSize,
                                   false,
                                   kTextResLengthMissing,
                                   kTextResWidthMissing,
                                   kTextResModelMissing,
                                   kTextBadResLength,
                                   kTextBadResWidth,
                                   kTextResModelResMissing,
                                   "res",
                                   kTextResDefaultMissing,
                                   kTextBadModelResistance,
                                   true,
                                   gResistanceOfSize};

// The value of a C or R line: the line's own value, else one from its length and width and
// the model's parameters, else the model's default; each missing piece is warned about.
void gAddTwoTerminalValue(const TParamContext& context, const SpiceTwoTerminalRec* line,
                          const ModelRec* model, const TValueRuleSpec& rule)
{
    if (!gEngineOptions.considerParams[rule.consider])
        return;
    double value = 0;
    if (line->value != nullptr)
    {
        gEvaluateParam(context, gTextOf(line->value), rule.badValue, value);
        if ((line->length != nullptr || line->width != nullptr) &&
            (rule.isValueAndSizeWarnedInCdl || gSpiceDialect != kDialectCdl))
            gWarnAt(context.line, rule.valueAndSize);
    }
    else if (line->width != nullptr)
    {
        if (line->length == nullptr)
            return gWarnAt(context.line, rule.lengthMissing);
        if (model == nullptr || model->parameters == nullptr)
            return gWarnAt(context.line, rule.sizedModelMissing);
        double length = 0;
        double width = 0;
        gEvaluateParam(context, gTextOf(line->length), rule.badLength, length);
        gEvaluateParam(context, gTextOf(line->width), rule.badWidth, width);
        if (!rule.valueOfSize(context, model, length, width, value))
            return;
    }
    else if (line->length != nullptr)
        return gWarnAt(context.line, rule.widthMissing);
    else if (model == nullptr)
        return;
    else if (model->parameters == nullptr)
        return gWarnAt(context.line, rule.defaultModelMissing);
    else
    {
        const SpiceParamRec* fallback = gModelParam(model, rule.defaultName);
        if (fallback == nullptr)
            return gWarnAt(context.line, rule.defaultMissing);
        if (!gEvaluateParam(context, fallback->expression, rule.badDefault, value) && !rule.isBadDefaultAdded)
            return;
    }
    gSetElementParam(kParamValue, context.element, rule.name, gWithMultiplicity(context, rule.factor, value));
}

// A whole multiplicity that a 32-bit counter holds.
bool gIsWholeCount(double m)
{
    return std::isfinite(m) && std::fabs(m) < 2147483648.0 && m == std::trunc(m);
}

// The multiplicity of the line, or a flatten error.
double gDeviceMultiplicity(char letter, const TDeviceDesc& desc, const SpiceElementRec* line,
                           const std::string& flatName)
{
    if (desc.multiplicity == nullptr)
        return 1.0;
    bool failed = true;
    double m = 0;
    const char* text = desc.multiplicity->expression;
    if (text != nullptr && *text != '\0')
        m = gFlattenEvaluate(text, line->file, line->line, flatName, failed);
    if (failed)
        gMessageAt(kMsgFlattenError, line->line, CStringU(line->file),
                   gTranslateU(letter == 'R' || letter == 'V' ? kTextIllegalResistorMultiplicity
                                                              : kTextIllegalMultiplicity));
    return m;
}

// The definition of a line's device type, its class, and whether the letter's merge list
// names that class: the same for every line of one letter and model, so found once per walk.
struct TDeviceType
{
    ElementDefRec* def;
    ClassRec* cls;
    bool merged;
};

struct TDeviceTypeKeyHash
{
    std::size_t operator()(const std::pair<const ModelRec*, int>& key) const
    {
        return static_cast<std::size_t>(gHashCombine(reinterpret_cast<std::uintptr_t>(key.first),
                                                     static_cast<std::uint64_t>(key.second)));
    }
};

std::unordered_map<std::pair<const ModelRec*, int>, TDeviceType, TDeviceTypeKeyHash> gDeviceTypes;
std::string gFlatNameBuffer;

// "%c%s" of the letter and name, with "(%s)" of the instance path without its trailing '/'
// inside an instance.
void gAppendFlatName(char letter, const char* name, std::string& out)
{
    out += letter;
    out += name;
    if (!gInstancePath.empty())
    {
        out += '(';
        out.append(gInstancePath, 0, gInstancePath.size() - 1);
        out += ')';
    }
}

// The device type of a line (definition "%c_%s" of its letter and model, or "%c"), with
// the flatten errors of a missing definition and of a terminal-count mismatch; merged when
// the letter's -m list (mergeList, -1 for none) names its class.
const TDeviceType& gFindDeviceType(const SpiceElementRec* element, char listLetter, const ModelRec* model,
                                   const TDeviceDesc& desc, int mergeList)
{
    const std::pair<const ModelRec*, int> key{model, (listLetter << 8) |
                                                         static_cast<unsigned char>(element->letter)};
    auto found = gDeviceTypes.find(key);
    if (found == gDeviceTypes.end())
    {
        const std::string definitionName = model != nullptr
                                               ? gFormatRaw("%c_%s", element->letter, model->name)
                                               : gFormatRaw("%c", element->letter);
        ElementDefRec* def = gFindElementDefinition(CStringU(definitionName));
        if (def == nullptr)
            gMessageAt(kMsgFlattenError, element->line, CStringU(element->file),
                       gTranslateU(kTextCannotCreateDevice));
        ClassRec* cls = gGetOrCreateElementClass(def);
        const bool merged =
            mergeList >= 0 && gIsModelInList(gClassName(cls), gEngineOptions.mergeModels[mergeList]);
        found = gDeviceTypes.emplace(key, TDeviceType{def, cls, merged}).first;
    }
    const TDeviceType& type = found->second;
    if (type.def->terminalCount < 0 || desc.nodeCount != static_cast<std::uint32_t>(type.def->terminalCount))
        gReportTerminalCountMismatch(element->letter, element->name,
                                     model != nullptr ? model->name : gClassName(type.cls), desc.nodeCount,
                                     type.def->terminalCount, element->file, element->line);
    return type;
}

} // namespace

void gReportTerminalCountMismatch(char letter, const std::string& name, const char* detail,
                                  std::int64_t actual, std::int64_t modelCount, const char* file, int line)
{
    const CStringU format =
        gFormat(gTranslateU(actual > modelCount ? kTextTooManyTerminals : kTextTooFewTerminals), "%c%s (%s)",
                "%I64d", "%I64d");
    gMessageAt(kMsgFlattenError, line, CStringU(file),
               gFormat(format, letter, name, detail != nullptr ? detail : "", actual, modelCount));
    throw std::runtime_error(kFatalErrorText); // not reached: the flatten error throws
}

int gDeviceLineTerminals(char listLetter, const SpiceElementRec* element)
{
    TDeviceDesc desc;
    desc.nodesOnly = true;
    if (!gDescribeDevice(listLetter, const_cast<SpiceElementRec*>(element), desc))
        return -1;
    return static_cast<int>(desc.nodeCount);
}

void gPrefetchDeviceLine(char listLetter, const SpiceElementRec* element, int stage)
{
    TDeviceDesc desc;
    desc.nodesOnly = true;
    if (element == nullptr || !gDescribeDevice(listLetter, const_cast<SpiceElementRec*>(element), desc))
        return;
    for (std::uint32_t i = 0; i < desc.nodeCount; ++i)
    {
        const SpiceNodeRec* node = desc.nodes[i];
        if (node == nullptr)
            continue;
        if (stage == 0)
        {
            ZMC_PREFETCH(node);
            continue;
        }
        const NodeRec* flat = gCachedFlatNode(node);
        if (stage == 1)
            ZMC_PREFETCH(flat);
        else if (flat != nullptr && flat->pins != nullptr)
            ZMC_PREFETCH(flat->pins + flat->pinCount, 1);
    }
}

void gPrefetchDeviceName(const SpiceElementRec* element, NetlistSide side)
{
    if (!gInstancePath.empty() || element->name == nullptr)
        return;
    const char letter[2] = {element->letter, '\0'};
    gSymbolPrefetchJoined(gElementNameTable[side], letter, element->name);
}

void gClearDeviceTypeCache()
{
    gDeviceTypes.clear();
}

void gCreateDevice(int pass, ElementListRec* list, SpiceElementRec* element, SubcktRec* subckt,
                   NetlistSide side)
{
    TDeviceDesc desc;
    if (!gDescribeDevice(list->letter, element, desc))
        gReportInternalError(CStringU(element->file), element->line, gTranslateU(kTextNoSuchElement));
    const int mergeList = gDeviceLetter(list->letter).mergeList;
    const ModelRec* model = desc.model;

    // NOTE: the flat name is needed in pass 1, and in pass 0 only to name the device in the
    // messages of its multiplicity.
    std::string& flatName = gFlatNameBuffer;
    flatName.clear();
    if (pass == 1 || desc.multiplicity != nullptr)
        gAppendFlatName(element->letter, element->name, flatName);
    const double m = gDeviceMultiplicity(list->letter, desc, element, flatName);

    const TDeviceType& type = gFindDeviceType(element, list->letter, model, desc, mergeList);
    ElementDefRec* def = type.def;
    ClassRec* cls = type.cls;

    // NOTE: the parameters of a letter that no -m list names (a transmission line's) never
    // carry a multiplicity: its lines are copied, for a fractional multiplicity too; a
    // multiplicity that no 32-bit counter holds (or NaN) would never end that loop, so it is
    // refused.
    bool single = m == 1.0;
    if (mergeList >= 0)
        single = single || !gIsWholeCount(m) || type.merged;
    if (!single && !(m - 1 < kMaxMultiplicityCopies))
        gMessageAt(kMsgFlattenError, element->line, CStringU(element->file),
                   gTranslateU(kTextIllegalMultiplicity));
    // The copies the loop below makes: one, or one for each whole step of m.
    gCountFlatElements(pass, single ? 1.0 : std::max(1.0, std::ceil(m)), element);

    // The flat nodes first, each fetched ahead of its use: the records of a large netlist
    // lie far apart in memory, and the terminals of a device do not wait for each other.
    // The slot of the element's name is fetched meanwhile too.
    if (pass == 1 && single)
        gSymbolPrefetch(gElementNameTable[side], flatName.c_str());
    std::array<NodeRec*, 4> flats{};
    for (std::uint32_t i = 0; i < desc.nodeCount; ++i)
        ZMC_PREFETCH(desc.nodes[i]);
    for (std::uint32_t i = 0; i < desc.nodeCount; ++i)
    {
        flats[i] = gFindFlatNode(pass, desc.nodes[i], side);
        ZMC_PREFETCH(flats[i], 1);
    }

    for (std::int64_t copy = 0;; ++copy)
    {
        ElementRec* made = nullptr;
        if (pass == 1)
        {
            const std::string copyName = single ? std::string() : gFormatRaw("%s_%I64d", flatName, copy + 1);
            const char* name = single ? flatName.c_str() : copyName.c_str();
            // NOTE: the name table keeps the first element of a name, so a name already
            // taken leaves its count unchanged: one lookup instead of two.
            const std::uint64_t filed = gSymbolCount(gElementNameTable[side]);
            made = gCreateElement(def, cls, side, name);
            if (gSymbolCount(gElementNameTable[side]) == filed)
                gMessageAt(kMsgFlattenError, element->line, CStringU(element->file),
                           gFormat(gTranslateU(kTextMultipleDevices), name));
        }
        const TerminalDefRec* terminal = def->firstTerminal;
        for (std::uint32_t i = 0; i < desc.nodeCount;
             ++i, terminal = terminal != nullptr ? terminal->next : nullptr)
            gAddTerminalPin(pass, flats[i], terminal, made, i);
        if (pass == 1)
        {
            const TParamContext context{made, element, &flatName, single, m};
            gAddTableParams(context, desc);
            if (desc.rule != kRuleNone)
                gAddTwoTerminalValue(context, desc.twoTerminal, desc.model,
                                     desc.rule == kRuleCapacitor ? kCapacitorRule : kResistorRule);
            gShareElementParams(made);
        }
        if (single || static_cast<double>(copy) >= m - 1)
            break;
    }
    gFlattenProgressStep();
}
