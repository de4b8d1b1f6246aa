// The element line parser of the SPICE reader. See SpiceElements.h.
#include "netlist/SpiceElements.h"

#include "context/Output.h"
#include "context/OutputServices.h"
#include "context/RunState.h"
#include "model/DeviceLetters.h"
#include "model/ElementDefs.h"
#include "netlist/SpiceModels.h"
#include "netlist/SpiceParams.h"
#include "netlist/SpiceSubckts.h"
#include "netlist/SpiceTokens.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Iter.h"
#include "strings/Utf8Search.h"
#include "util/EngineeringScan.h"
#include "util/Expression.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <vector>

namespace
{

using TTokens = std::vector<std::string_view>;

// ---- messages ----

void gWarn(const CStringU& text)
{
    gMessage(kMsgWarningHere, text, CStringU(), 0);
}

void gWarnText(const char16_t* text)
{
    gWarn(gTranslateU(text));
}

[[noreturn]] void gFail(const CStringU& text)
{
    gMessage(kMsgParseErrorHere, text, CStringU(), 0);
    throw std::runtime_error(kFatalErrorText); // not reached: the dispatcher throws
}

// A fatal parse error of a format with the element's letter and name.
[[noreturn]] void gFailFor(const char16_t* format, char letter, std::string_view name)
{
    gFail(gFormat(gTranslateU(format), letter, std::string(name)));
}

// ---- parameters ----

// A parameter a name=value token may set: its accepted names, the field, the name it is
// stored under (null: as written) and the warning for a second definition.
struct TParamSlot
{
    std::string_view names[2]; // the second may be empty
    SpiceParamRec** field;
    const char* storedName;
    const char16_t* duplicateText;
};

// Sets the field of the slot that accepts the name; false when none does.
bool gApplySlot(std::initializer_list<TParamSlot> slots, std::string_view name, std::string_view value)
{
    for (const TParamSlot& slot : slots)
    {
        for (std::string_view accepted : slot.names)
        {
            if (accepted.empty() || !gSpiceEqualsNoCase(name, accepted))
                continue;
            if (*slot.field != nullptr)
                gWarnText(slot.duplicateText);
            else
                *slot.field = gSpiceNewParam(
                    slot.storedName != nullptr ? std::string_view(slot.storedName) : name, value);
            return true;
        }
    }
    return false;
}

// A bare value stored under name, or the duplicate warning.
void gSetValue(SpiceParamRec*& field, std::string_view storedName, std::string_view value,
               const char16_t* duplicateText)
{
    if (field != nullptr)
        gWarnText(duplicateText);
    else
        field = gSpiceNewParam(storedName, value);
}

// True when the token ends the statement of a line (every letter but V and X): a comment
// start that the dialect's line rules left standing. A PSpice global node ("$G_...") is a
// node name, not a comment.
bool gEndsStatement(std::string_view token)
{
    if (token[0] == ';')
        return true;
    const bool isPspiceGlobal = gSpiceDialect == kDialectPspice && token.size() >= 3 &&
                                (token[1] == 'G' || token[1] == 'g') && token[2] == '_';
    return token[0] == '$' && !isPspiceGlobal;
}

// The one reading of a line's parameter tokens, t[from] on: a name=value token goes to named
// (name, value), which returns whether it knows the name, and an unknown name is reported
// once as unrecognizable; any other token goes to bare (token).
template <class Named, class Bare>
void gReadParameters(const TTokens& t, std::size_t from, char letter, Named named, Bare bare)
{
    for (std::size_t i = from; i < t.size(); ++i)
    {
        const std::string_view token = t[i];
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos)
        {
            bare(token);
            continue;
        }
        const std::string_view name = token.substr(0, equals);
        if (!named(name, token.substr(equals + 1)))
            gSpiceIgnoreParameter(letter, name);
    }
}

// ---- element records ----

template <class T> T* gNewElement(char letter, std::string_view token, const char* file, int line)
{
    T* element = gSpcNew<T>();
    element->letter = letter;
    element->name = gSpcStrDupN(token.data() + 1, token.size() - 1);
    element->file = file;
    element->line = line;
    return element;
}

SpiceNodeRec* gIntern(std::string_view name)
{
    return gSpiceInternNode(gCurrentSubckt, name);
}

// ---- definitions ----

std::string gDefinitionName(char letter, const ModelRec* model)
{
    std::string name(1, letter);
    if (model != nullptr)
        name.append("_").append(model->name);
    return name;
}

bool gHasDefinition(const std::string& name)
{
    return gFindElementDefinition(CStringU(name.c_str())) != nullptr;
}

// Whether the definition of a device of the letter makes its terminals interchangeable: the
// letter's option, inverted when its exception list names the definition; always for a
// letter whose group no option governs, never for a letter without a group.
bool gAreInterchangeable(const DeviceLetterRec& row, const std::string& definitionName)
{
    if (row.interchangeable == nullptr)
        return false;
    if (row.swapOption == nullptr)
        return true;
    const bool isOption = gEngineOptions.*row.swapOption;
    const std::string list = CStringU(gEngineOptions.*row.swapExceptions).GetRaw();
    for (std::string_view entry : gSpiceSplit(list, TSpiceDelimiters(" ;/", false)))
    {
        const std::string text(entry);
        const bool isEqual = row.isExceptionCaseExact
                                 ? text == definitionName
                                 : gUtf8CompareNoCase(text.c_str(), definitionName.c_str()) == 0;
        if (isEqual)
            return !isOption;
    }
    return isOption;
}

// Defines the device type of a line of the letter: the letter's terminals, its optional one
// when the line has it, and its group when the terminals are interchangeable.
void gDefineDeviceOfLetter(char letter, const std::string& definitionName, bool withOptional)
{
    const DeviceLetterRec& row = gDeviceLetter(letter);
    std::vector<std::string> terminals;
    for (const char* terminal : row.terminals)
    {
        if (terminal != nullptr)
            terminals.emplace_back(terminal);
    }
    if (withOptional && row.optionalTerminal != nullptr)
        terminals.emplace_back(row.optionalTerminal);
    gSpiceDefineDevice(definitionName, terminals,
                       gAreInterchangeable(row, definitionName) ? row.interchangeable : nullptr);
}

// ---- B J M Q Z ----

struct TFetWords
{
    const char16_t* missing[3];  // the missing-terminal texts of the three nodes
    const char* device;          // the word of the implicit-model warning
    const char16_t* missingBulk; // the text for a missing bulk against a 4-terminal type
};

TFetWords gFetWords(char letter)
{
    const TFetWords fet = {{kTextMissingDrain, kTextMissingGate, kTextMissingSource}, "", nullptr};
    TFetWords words = fet;
    switch (letter)
    {
    case 'B':
        words.device = "gaasfet";
        words.missingBulk = kTextGaAsFetMissingSubstrate;
        break;
    case 'J':
        words.device = "jfet";
        words.missingBulk = kTextJfetMissingSubstrate;
        break;
    case 'M':
        words.device = "mosfet";
        words.missingBulk = kTextMosfetMissingBulk;
        break;
    case 'Q':
        words = {
            {kTextMissingCollector, kTextMissingBase, kTextMissingEmitter}, "bjt", kTextBjtMissingSubstrate};
        break;
    default:
        words.device = "mesfet";
        words.missingBulk = kTextMesfetMissingSubstrate;
        break;
    }
    return words;
}

// The parameters any of the five kinds may carry.
struct TFetParams
{
    SpiceParamRec* area = nullptr;
    SpiceParamRec* multiplicity = nullptr;
    SpiceParamRec* length = nullptr;
    SpiceParamRec* width = nullptr;
    SpiceParamRec* AD = nullptr;
    SpiceParamRec* AS = nullptr;
    SpiceParamRec* PD = nullptr;
    SpiceParamRec* PS = nullptr;
    SpiceParamRec* NRD = nullptr;
    SpiceParamRec* NRS = nullptr;
    SpiceParamRec* NRG = nullptr;
    SpiceParamRec* NRB = nullptr;
};

bool gApplyFetParameter(char letter, TFetParams& p, std::string_view name, std::string_view value)
{
    switch (letter)
    {
    case 'M':
        return gApplySlot({{{"L"}, &p.length, nullptr, kTextMultipleL},
                           {{"W"}, &p.width, nullptr, kTextMultipleW},
                           {{"AS"}, &p.AS, nullptr, kTextMultipleAS},
                           {{"AD"}, &p.AD, nullptr, kTextMultipleAD},
                           {{"PD"}, &p.PD, nullptr, kTextMultiplePD},
                           {{"PS"}, &p.PS, nullptr, kTextMultiplePS},
                           {{"NRD"}, &p.NRD, nullptr, kTextMultipleNRD},
                           {{"NRS"}, &p.NRS, nullptr, kTextMultipleNRS},
                           {{"NRG"}, &p.NRG, nullptr, kTextMultipleNRG},
                           {{"NRB"}, &p.NRB, nullptr, kTextMultipleNRB},
                           {{"M"}, &p.multiplicity, nullptr, kTextMultipleM}},
                          name, value);
    case 'Z':
        return gApplySlot({{{"AREA", "A"}, &p.area, "AREA", kTextMultipleArea},
                           {{"L"}, &p.length, nullptr, kTextMultipleL},
                           {{"W"}, &p.width, nullptr, kTextMultipleW},
                           {{"M"}, &p.multiplicity, nullptr, kTextMultipleM}},
                          name, value);
    default:
        return gApplySlot({{{"AREA", "A"}, &p.area, "AREA", kTextMultipleArea},
                           {{"M"}, &p.multiplicity, nullptr, kTextMultipleM}},
                          name, value);
    }
}

SpiceElementRec* gParseFet(const TTokens& t, char letter, const char* file, int line)
{
    const TFetWords words = gFetWords(letter);
    const std::string_view name = t[0].substr(1);
    SpiceNodeRec* nodes[3] = {};
    for (std::size_t i = 0; i < 3; ++i)
    {
        if (t.size() <= i + 1)
            gFailFor(words.missing[i], letter, name);
        nodes[i] = gIntern(t[i + 1]);
    }
    if (t.size() <= 4)
        gFailFor(letter == 'J' ? kTextMissingModelNameFor : kTextMissingModelReference, letter, name);

    const bool excludeBulk = gEngineOptions.excludeBulk;
    ModelRec* model = gSpiceFindModel(t[4]);
    SpiceNodeRec* bulk = nullptr;
    bool hasBulk = false;
    std::size_t next = 5;
    if (model == nullptr)
    {
        hasBulk = true;
        if (!excludeBulk)
            bulk = gIntern(t[4]);
        if (t.size() <= 5)
            gFailFor(kTextMissingModelReference, letter, name);
        const bool isKnown = gSpiceFindModel(t[5]) != nullptr;
        model = gSpiceGetModel(t[5]);
        if (!isKnown)
            gWarn(gFormat(gTranslateU(kTextImplicitModel), words.device, std::string(t[5])));
        next = 6;
    }

    TFetParams p;
    gReadParameters(
        t, next, letter,
        [&](std::string_view parameter, std::string_view value)
        { return gApplyFetParameter(letter, p, parameter, value); },
        [&](std::string_view token)
        {
            if (letter == 'M')
                gSpiceIgnoreParameter(letter, token);
            else
                gSetValue(p.area, "AREA", token, kTextMultipleArea);
        });

    const std::string definitionName = gDefinitionName(letter, model);
    if (ElementDefRec* def = gFindElementDefinition(CStringU(definitionName.c_str())))
    {
        if (!excludeBulk)
        {
            if (hasBulk && def->terminalCount == 3)
                gFail(
                    gFormat("%s\n%s", gTranslateU(kTextInconsistentBulk), gTranslateU(kTextBulkOptionHint)));
            if (!hasBulk && def->terminalCount == 4)
                gFail(gFormat("%s\n%s", gTranslateU(words.missingBulk), gTranslateU(kTextBulkOptionHint)));
        }
    }
    else
        gDefineDeviceOfLetter(letter, definitionName, hasBulk && !excludeBulk);

    switch (letter)
    {
    case 'M':
    {
        auto* e = gNewElement<SpiceMosfetRec>(letter, t[0], file, line);
        e->drain = nodes[0];
        e->gate = nodes[1];
        e->source = nodes[2];
        e->bulk = bulk;
        e->model = model;
        e->L = p.length;
        e->W = p.width;
        e->AD = p.AD;
        e->AS = p.AS;
        e->PD = p.PD;
        e->PS = p.PS;
        e->NRD = p.NRD;
        e->NRS = p.NRS;
        e->NRG = p.NRG;
        e->NRB = p.NRB;
        e->multiplicity = p.multiplicity;
        return e;
    }
    case 'Q':
    {
        auto* e = gNewElement<SpiceBjtRec>(letter, t[0], file, line);
        e->collector = nodes[0];
        e->base = nodes[1];
        e->emitter = nodes[2];
        e->substrate = bulk;
        e->model = model;
        e->area = p.area;
        e->multiplicity = p.multiplicity;
        return e;
    }
    case 'Z':
    {
        auto* e = gNewElement<SpiceMesfetRec>(letter, t[0], file, line);
        e->drain = nodes[0];
        e->gate = nodes[1];
        e->source = nodes[2];
        e->bulk = bulk;
        e->model = model;
        e->area = p.area;
        e->multiplicity = p.multiplicity;
        e->length = p.length;
        e->width = p.width;
        return e;
    }
    default:
    {
        auto* e = gNewElement<SpiceFetRec>(letter, t[0], file, line);
        e->drain = nodes[0];
        e->gate = nodes[1];
        e->source = nodes[2];
        e->bulk = bulk;
        e->model = model;
        e->area = p.area;
        e->multiplicity = p.multiplicity;
        return e;
    }
    }
}

// ---- C L R ----

// Reads the plus and minus nodes of a two-terminal line.
void gReadTwoNodes(const TTokens& t, char letter, SpiceNodeRec*& plus, SpiceNodeRec*& minus)
{
    const std::string_view name = t[0].substr(1);
    if (t.size() < 2)
        gFailFor(kTextMissingPlus, letter, name);
    if (t.size() < 3)
        gFailFor(kTextMissingMinus, letter, name);
    plus = gIntern(t[1]);
    minus = gIntern(t[2]);
}

const char* gTwoTerminalWord(char letter)
{
    return letter == 'C' ? "capacitor" : (letter == 'L' ? "inductor" : "resistor");
}

SpiceElementRec* gParseTwoTerminal(const TTokens& t, char letter, const char* file, int line)
{
    SpiceNodeRec* plus = nullptr;
    SpiceNodeRec* minus = nullptr;
    gReadTwoNodes(t, letter, plus, minus);
    ModelRec* model = nullptr;
    SpiceParamRec* value = nullptr;
    SpiceParamRec* length = nullptr;
    SpiceParamRec* width = nullptr;
    SpiceParamRec* multiplicity = nullptr;
    const std::string_view valueName = letter == 'C' ? "C" : (letter == 'R' ? "R" : "L");
    const auto named = [&](std::string_view name, std::string_view text)
    {
        if (letter == 'L')
            return gApplySlot({{{valueName}, &value, "value", kTextMultipleValue},
                               {{"M"}, &multiplicity, nullptr, kTextMultipleM}},
                              name, text);
        return gApplySlot({{{valueName}, &value, "value", kTextMultipleValue},
                           {{"L"}, &length, "L", kTextMultipleL},
                           {{"W"}, &width, "W", kTextMultipleW},
                           {{"M"}, &multiplicity, nullptr, kTextMultipleM}},
                          name, text);
    };
    const auto bare = [&](std::string_view token)
    {
        ModelRec* found = gSpiceFindModel(token);
        if (found != nullptr && model == nullptr)
            model = found;
        else if (gIsValueToken(token, gCurrentSubckt))
            gSetValue(value, "value", token, kTextMultipleValue);
        else if (model != nullptr)
            gWarn(gFormat(gTranslateU(kTextMultipleModels), std::string(token)));
        else if (gIsValidModelName(token))
        {
            model = gSpiceGetModel(token);
            gWarn(gFormat(gTranslateU(kTextImplicitModel), gTwoTerminalWord(letter), std::string(token)));
        }
        else
            gSpiceIgnoreParameter(letter, token);
    };
    gReadParameters(t, 3, letter, named, bare);

    const std::string definitionName = gDefinitionName(letter, model);
    if (!gHasDefinition(definitionName))
        gDefineDeviceOfLetter(letter, definitionName, false);

    if (letter == 'L')
    {
        auto* e = gNewElement<SpiceInductorRec>(letter, t[0], file, line);
        e->plus = plus;
        e->minus = minus;
        e->model = model;
        e->value = value;
        e->multiplicity = multiplicity;
        return e;
    }
    auto* e = gNewElement<SpiceTwoTerminalRec>(letter, t[0], file, line);
    e->plus = plus;
    e->minus = minus;
    e->model = model;
    e->value = value;
    e->length = length;
    e->width = width;
    e->multiplicity = multiplicity;
    return e;
}

// ---- D ----

SpiceElementRec* gParseDiode(const TTokens& t, const char* file, int line)
{
    constexpr char letter = 'D';
    SpiceNodeRec* plus = nullptr;
    SpiceNodeRec* minus = nullptr;
    gReadTwoNodes(t, letter, plus, minus);
    if (t.size() < 4)
        gFailFor(kTextMissingModelReference, letter, t[0].substr(1));
    const bool isKnown = gSpiceFindModel(t[3]) != nullptr;
    ModelRec* model = gSpiceGetModel(t[3]);
    if (!isKnown)
        gWarn(gFormat(gTranslateU(kTextImplicitModel), "diode", std::string(t[3])));

    SpiceParamRec* area = nullptr;
    SpiceParamRec* perimeter = nullptr;
    SpiceParamRec* multiplicity = nullptr;
    gReadParameters(
        t, 4, letter,
        [&](std::string_view name, std::string_view value)
        {
            return gApplySlot({{{"AREA", "A"}, &area, "AREA", kTextMultipleArea},
                               {{"P", "PJ"}, &perimeter, "PJ", kTextMultiplePerimeter},
                               {{"M"}, &multiplicity, nullptr, kTextMultipleM}},
                              name, value);
        },
        [&](std::string_view token) { gSetValue(area, "AREA", token, kTextMultipleArea); });

    const std::string definitionName = gDefinitionName(letter, model);
    if (!gHasDefinition(definitionName))
        gDefineDeviceOfLetter(letter, definitionName, false);

    auto* e = gNewElement<SpiceDiodeRec>(letter, t[0], file, line);
    e->plus = plus;
    e->minus = minus;
    e->model = model;
    e->area = area;
    e->perimeter = perimeter;
    e->multiplicity = multiplicity;
    return e;
}

// ---- T ----

SpiceElementRec* gParseTline(const TTokens& t, const char* file, int line)
{
    constexpr char letter = 'T';
    const char16_t* const missing[4] = {kTextMissingPositiveA, kTextMissingNegativeA, kTextMissingPositiveB,
                                        kTextMissingNegativeB};
    SpiceNodeRec* nodes[4] = {};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (t.size() <= i + 1)
            gFailFor(missing[i], letter, t[0].substr(1));
        nodes[i] = gIntern(t[i + 1]);
    }
    SpiceParamRec* z0 = nullptr;
    SpiceParamRec* td = nullptr;
    SpiceParamRec* f = nullptr;
    SpiceParamRec* nl = nullptr;
    SpiceParamRec* multiplicity = nullptr;
    gReadParameters(
        t, 5, letter,
        [&](std::string_view name, std::string_view value)
        {
            return gApplySlot({{{"Z0"}, &z0, nullptr, kTextMultipleZ0},
                               {{"TD"}, &td, nullptr, kTextMultipleTD},
                               {{"F"}, &f, nullptr, kTextMultipleF},
                               {{"NL"}, &nl, nullptr, kTextMultipleNL},
                               {{"M"}, &multiplicity, nullptr, kTextMultipleM}},
                              name, value);
        },
        [&](std::string_view token) { gSpiceIgnoreParameter(letter, token); });
    if (!gHasDefinition("T"))
        gDefineDeviceOfLetter(letter, "T", false);

    auto* e = gNewElement<SpiceTlineRec>(letter, t[0], file, line);
    e->aPlus = nodes[0];
    e->aMinus = nodes[1];
    e->bPlus = nodes[2];
    e->bMinus = nodes[3];
    e->Z0 = z0;
    e->TD = td;
    e->F = f;
    e->NL = nl;
    e->multiplicity = multiplicity;
    return e;
}

// ---- V ----

// The value that starts with first (a part of t[at]): when it opens a quote or a brace that
// its token does not close, the text up to the later token that closes it (blanks and all,
// as the statement holds it); otherwise first itself.
std::string_view gGroupedValue(const TTokens& t, std::size_t at, std::string_view first)
{
    if (first.empty() || (first[0] != '\'' && first[0] != '"' && first[0] != '{'))
        return first;
    const char open = first[0];
    const char close = open == '{' ? '}' : open;
    int depth = 0;
    for (std::size_t i = at; i < t.size(); ++i)
    {
        const std::string_view token = i == at ? first : t[i];
        for (std::size_t k = 0; k < token.size(); ++k)
        {
            const bool isFirst = i == at && k == 0;
            if (token[k] == open && (open == '{' || isFirst))
                ++depth;
            else if (token[k] == close && !isFirst)
                --depth;
            if (depth == 0)
            {
                // The tokens point into one statement: the span from the first to here.
                const char* const end = token.data() + k + 1;
                return std::string_view(first.data(), static_cast<std::size_t>(end - first.data()));
            }
        }
    }
    return first;
}

// The node at t[at] of source letter+name; null, with the warning missingText, when the
// statement ends before it.
SpiceNodeRec* gSourceNode(const TTokens& t, std::size_t at, const char16_t* missingText, char letter,
                          const std::string& name)
{
    if (t.size() <= at)
    {
        gWarn(gFormat(gTranslateU(missingText), letter, name));
        return nullptr;
    }
    return gIntern(t[at]);
}

// The value of a source: the token after the nodes, the one after a "DC" token, or the rest
// of a "DC=" token; a quoted or braced value that blanks split into tokens ('{ 0 }') runs on
// to its closing token. Empty when there is none.
std::string_view gSourceValueText(const TTokens& t)
{
    if (t.size() <= 3)
        return std::string_view();
    std::size_t at = 3;
    std::string_view value = t[at];
    if (gSpiceEqualsNoCase(value, "DC"))
        value = t.size() > ++at ? t[at] : std::string_view();
    else if (value.size() >= 3 && gSpiceStartsWithNoCase(value, "DC="))
        value.remove_prefix(3);
    return gGroupedValue(t, at, value);
}

// The short that stands for 0 V source letter+name: a resistor "<name>_tobedeleted" of the
// shorted-source model between its nodes. The first one of the netlist gives the note on
// such sources.
SpiceElementRec* gNewShortedSource(char letter, const std::string& name, SpiceNodeRec* plus,
                                   SpiceNodeRec* minus, const char* file, int line)
{
    if (gZeroVoltNotePending)
    {
        gZeroVoltNotePending = false;
        gWarn(gFormat(gTranslateU(kTextZeroVoltSource), kShortedVsourceClass));
    }
    gSpiceAddShortModel(kShortedVsourceClass);

    auto* e = gSpcNew<SpiceTwoTerminalRec>();
    e->letter = 'R';
    e->name = gSpcStrDup((name + "_tobedeleted").c_str());
    e->file = file;
    e->line = line;
    e->plus = plus;
    e->minus = minus;
    e->value = gSpiceNewParam("value", "0");
    e->model = gSpiceGetModel(kShortedVsourceModel);
    if (!gHasDefinition(kShortedVsourceClass))
        gDefineDeviceOfLetter(letter, kShortedVsourceClass, false);
    return e;
}

SpiceElementRec* gParseVoltageSource(const TTokens& t, const char* file, int line)
{
    constexpr char letter = 'V';
    const std::string name(t[0].substr(1));
    // Each missing token has its warning. The nodes are looked up whatever the value, so
    // that their own warnings (a ground alias, an illegal name) come in statement order.
    SpiceNodeRec* const plus = gSourceNode(t, 1, kTextMissingPlus, letter, name);
    SpiceNodeRec* const minus = gSourceNode(t, 2, kTextMissingMinus, letter, name);
    const std::string_view value = gSourceValueText(t);
    if (value.empty())
    {
        gWarn(gFormat(gTranslateU(kTextMissingValue), letter, name));
        gWarn(gFormat(gTranslateU(kTextIgnoringDevice), letter, name));
        return nullptr;
    }
    // NOTE: every spelling of 0 V shorts the source ("0", "DC 0", "DC=0", "0V", "'0'", "{0}"):
    // one dropped would leave apart what it joins.
    const TSourceValue kind = gSpiceSourceValue(value);
    if (kind != TSourceValue::kZero)
    {
        gWarn(gFormat(gTranslateU(kind == TSourceValue::kNotZero ? kTextIgnoringSourceNotZero
                                                                 : kTextIgnoringSourceNotConstant),
                      letter, name, std::string(value)));
        return nullptr;
    }
    return gNewShortedSource(letter, name, plus, minus, file, line);
}

// ---- X ----

// The subcircuit a call names; an implicit one, with a port per actual node read so far,
// when the name is not defined.
SubcktRec* gCalledSubckt(std::string_view name, std::size_t nodeCount, const char* file, int line)
{
    if (SubcktRec* subckt = gSpiceFindSubckt(name))
        return subckt;
    const std::string text(name);
    if (!gHasDefinition("X" + text))
        gMessage(kMsgWarning, gFormat(gTranslateU(kTextImplicitSubckt), text), CStringU(), 0);
    std::string header = ".subckt " + text;
    for (std::size_t i = 1; i <= nodeCount; ++i)
        header += " P" + std::to_string(i);
    return gSpiceParseSubckt(name, header, file, line);
}

SpiceElementRec* gParseCall(const TTokens& t, const char* file, int line)
{
    constexpr char letter = 'X';
    TTokens operands;
    for (std::size_t i = 1; i < t.size(); ++i)
    {
        if (gSpiceEqualsNoCase(t[i], "TEXT:"))
            break;
        if (!gSpiceEqualsNoCase(t[i], "PARAMS:"))
            operands.push_back(t[i]);
    }
    if (t.size() < 2 || operands.empty())
        gFailFor(kTextMissingCallNodes, letter, t[0].substr(1));

    auto* e = gNewElement<SpiceCallRec>(letter, t[0], file, line);
    e->caller = gCurrentSubckt;
    std::size_t nodeCount = 0;
    std::size_t i = 0;
    for (; i < operands.size() && e->subckt == nullptr; ++i)
    {
        const std::string_view current = operands[i];
        const bool hasLookAhead = i + 1 < operands.size();
        const bool isCurrentAssignment = current.find('=') != std::string_view::npos;
        const bool isLookAheadAssignment =
            hasLookAhead && operands[i + 1].find('=') != std::string_view::npos;
        if (hasLookAhead && !isCurrentAssignment && !isLookAheadAssignment)
        {
            auto* link = gSpcNew<SpiceNodeLinkRec>();
            link->node = gIntern(current);
            if (e->lastNode == nullptr)
                e->firstNode = link;
            else
                e->lastNode->next = link;
            e->lastNode = link;
            ++nodeCount;
        }
        else if (!hasLookAhead || isLookAheadAssignment)
            e->subckt = gCalledSubckt(current, nodeCount, file, line);
        // Otherwise an assignment before the subcircuit's name: dropped.
    }
    for (; i < operands.size(); ++i)
    {
        const std::string_view token = operands[i];
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos)
            continue;
        SpiceParamRec* parameter = gSpiceNewParam(token.substr(0, equals), token.substr(equals + 1));
        if (gSpiceEqualsNoCase(parameter->name, "M"))
            e->multiplicity = parameter;
        else
        {
            parameter->next = e->params;
            e->params = parameter;
        }
    }
    return e;
}

} // namespace

SpiceElementRec* gSpiceParseElement(const std::string& statement, char letter, const char* file, int line,
                                    TTokens& tokens)
{
    tokens.clear();
    TSpiceTokenizer tokenizer(statement);
    const bool mayEnd = letter != 'V' && letter != 'X';
    for (std::string_view token; tokenizer.Next(kSpiceBlankDelimiters, token);)
    {
        // Everything from a comment token on is ignored, nodes and model included.
        if (mayEnd && !tokens.empty() && gEndsStatement(token))
            break;
        tokens.push_back(token);
    }
    if (tokens.empty())
        return nullptr;
    switch (letter)
    {
    case 'B':
    case 'J':
    case 'M':
    case 'Q':
    case 'Z':
        return gParseFet(tokens, letter, file, line);
    case 'C':
    case 'L':
    case 'R':
        return gParseTwoTerminal(tokens, letter, file, line);
    case 'D':
        return gParseDiode(tokens, file, line);
    case 'T':
        return gParseTline(tokens, file, line);
    case 'V':
        return gParseVoltageSource(tokens, file, line);
    case 'X':
        return gParseCall(tokens, file, line);
    default:
        return nullptr;
    }
}

ElementDefRec* gSpiceDefineDevice(std::string_view name, const std::vector<std::string>& terminals,
                                  const char* group)
{
    ElementDefRec* def = gCreateElementDefinition(std::string(name).c_str(), false);
    for (const std::string& terminal : terminals)
        gAddTerminal(def, terminal.c_str());
    if (group != nullptr)
        gApplyTerminalGroup(def, CStringU(group));
    return def;
}

void gSpiceIgnoreParameter(char letter, std::string_view name)
{
    const std::string text(name);
    if (!gIgnoredParameters.emplace(letter, CStringIU(CStringU(text.c_str()))).second)
        return;
    gWarn(gFormat(gTranslateU(kTextIgnoringParameter), letter, text));
}

bool gIsValueToken(std::string_view token, const SubcktRec* subckt)
{
    if (token.empty())
        return false;
    const char c = token[0];
    if (gIsAsciiDigit(c) || c == '.' || c == '\'' || c == '{')
        return true;
    // NOTE: a signed value ("-1k") is a value as its keyword form R=-1k is; dropped as an
    // unrecognizable parameter, it left the device without a value, and -1k and -2k
    // compared "equal".
    if (c == '-' || c == '+')
        return gIsValueToken(token.substr(1), subckt);
    return gSpiceLookupParam(subckt, token) != nullptr;
}

TSourceValue gSpiceSourceValue(std::string_view value)
{
    if (value.empty())
        return TSourceValue::kNotConstant;
    const std::string text(value);
    std::optional<double> number;
    if (text[0] == '\'' || text[0] == '"' || text[0] == '{')
    {
        // A constant expression: every name fails, so a parameter is no constant here.
        int status = 0;
        CStringW error;
        const double result = gParseExpression(CStringU(text.c_str()).ToWide(), status, error,
                                               [](const CStringW&, bool& failed, CStringW&)
                                               {
                                                   failed = true;
                                                   return 0.0;
                                               });
        if (status == kExpressionOk)
            number = result;
    }
    else
        number = gScanWholeEngineeringNumber(text.c_str(), false, TNumberTail::kUnitLetters);
    if (!number)
        return TSourceValue::kNotConstant;
    return *number == 0.0 ? TSourceValue::kZero : TSourceValue::kNotZero;
}

bool gSpiceModelListHas(const std::string& list, std::string_view className)
{
    if (list.empty())
        return false;
    if (gSpiceEqualsNoCase(list, "ALL"))
        return true;
    const std::string pattern = "/" + std::string(className) + "/";
    return gUtf8FindNoCase(list.c_str(), pattern.c_str()) >= 0;
}

void gSpiceAddShortModel(std::string_view className)
{
    std::string& list = gEngineOptions.shortModels;
    if (gSpiceModelListHas(list, className))
        return;
    gEngineOptions.optimizeNetwork = true;
    if (list.empty())
        list = "/";
    else if (list.back() != '/')
        list += '/';
    list.append(className).append("/");
}
