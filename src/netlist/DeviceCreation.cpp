// Device creation. See DeviceCreation.h.
//
// Each line is described by the row of its list's letter (gDescribeDevice,
// model/DeviceLetters.h): the terminal nodes of the record's slots in index order, the model,
// the multiplicity, and the record's parameter texts in the row's slots; one body then makes
// the copies, binds and adds parameters for every letter as the row says (its parameters in
// row order, its value rule, its merge list).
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
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace
{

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

// What one element line is made of.
struct TDeviceDesc
{
    std::array<SpiceNodeRec*, kMaxNodeSlots> nodes{}; // the terminal nodes in index order
    std::uint32_t nodeCount = 0;                      // the terminals bound
    ModelRec* model = nullptr;
    const SpiceParamRec* multiplicity = nullptr;
    const DeviceLetterRec* row = nullptr;     // the row of the list's letter: what the parameters are
    std::span<SpiceParamRec* const> params{}; // the line's parameters, by the row's slots
};

// Describes the line by its list's letter; false for a letter without devices. The optional
// terminal is bound only when the line has it and bulk terminals are not excluded.
bool gDescribeDevice(char letter, SpiceElementRec* element, TDeviceDesc& desc)
{
    const DeviceLetterRec& row = gDeviceLetter(letter);
    if (row.line == kLineNone || row.line == kLineCall)
        return false;
    const auto* device = static_cast<const SpiceDeviceRec*>(element);
    const std::span<SpiceNodeRec* const> nodes = gDeviceNodes(device);
    const std::size_t terminals = nodes.size() - (row.optionalTerminal != nullptr ? 1 : 0);
    for (std::size_t i = 0; i < nodes.size(); ++i)
    {
        if (i < terminals || (nodes[i] != nullptr && !gEngineOptions.excludeBulk))
            desc.nodes[desc.nodeCount++] = nodes[i];
    }
    desc.model = device->model;
    desc.multiplicity = device->multiplicity;
    desc.row = &row;
    desc.params = gDeviceParams(device);
    return true;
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

// The parameters of the line that the row adds, each when its -c group is set.
void gAddTableParams(const TParamContext& context, const TDeviceDesc& desc)
{
    const std::span<const LineParamRec> specs = desc.row->params;
    for (std::size_t i = 0; i < specs.size(); ++i)
    {
        const LineParamRec& spec = specs[i];
        const SpiceParamRec* field = desc.params[i];
        if (spec.name == nullptr || field == nullptr || !gEngineOptions.considerParams[spec.consider])
            continue;
        double value = 0;
        if (!gEvaluateParam(context, field->expression, spec.badText, value) && !spec.isZeroOnFailure)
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
void gAddTwoTerminalValue(const TParamContext& context, const TDeviceDesc& desc, const TValueRuleSpec& rule)
{
    if (!gEngineOptions.considerParams[rule.consider])
        return;
    // NOTE: the row of a letter with a value rule has its value, length and width first.
    const SpiceParamRec* const given = desc.params[0];
    const SpiceParamRec* const length = desc.params[1];
    const SpiceParamRec* const width = desc.params[2];
    const ModelRec* const model = desc.model;
    double value = 0;
    if (given != nullptr)
    {
        gEvaluateParam(context, gTextOf(given), rule.badValue, value);
        if ((length != nullptr || width != nullptr) &&
            (rule.isValueAndSizeWarnedInCdl || gSpiceDialect != kDialectCdl))
            gWarnAt(context.line, rule.valueAndSize);
    }
    else if (width != nullptr)
    {
        if (length == nullptr)
            return gWarnAt(context.line, rule.lengthMissing);
        if (model == nullptr || model->parameters == nullptr)
            return gWarnAt(context.line, rule.sizedModelMissing);
        double lengthValue = 0;
        double widthValue = 0;
        gEvaluateParam(context, gTextOf(length), rule.badLength, lengthValue);
        gEvaluateParam(context, gTextOf(width), rule.badWidth, widthValue);
        if (!rule.valueOfSize(context, model, lengthValue, widthValue, value))
            return;
    }
    else if (length != nullptr)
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
double gDeviceMultiplicity(const TDeviceDesc& desc, const SpiceElementRec* line, const std::string& flatName)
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
                   gTranslateU(desc.row->badMultiplicity));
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
    if (!gDescribeDevice(listLetter, const_cast<SpiceElementRec*>(element), desc))
        return -1;
    return static_cast<int>(desc.nodeCount);
}

void gPrefetchDeviceLine(char listLetter, const SpiceElementRec* element, int stage)
{
    TDeviceDesc desc;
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
    const double m = gDeviceMultiplicity(desc, element, flatName);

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
            if (desc.row->valueRule != kRuleNone)
                gAddTwoTerminalValue(context, desc,
                                     desc.row->valueRule == kRuleCapacitor ? kCapacitorRule : kResistorRule);
            gShareElementParams(made);
        }
        if (single || static_cast<double>(copy) >= m - 1)
            break;
    }
    gFlattenProgressStep();
}
