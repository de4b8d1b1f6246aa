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
#include <array>
#include <optional>
#include <span>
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

// What the reader takes of one device line before it makes the line's record: the nodes
// and parameters by their slots in the letter's row, the model and the multiplicity.
struct TLineParts
{
    std::array<SpiceNodeRec*, kMaxNodeSlots> nodes{};
    ModelRec* model = nullptr;
    std::array<SpiceParamRec*, kMaxLineParams> params{};
    SpiceParamRec* multiplicity = nullptr;
};

// A value stored under name, or the duplicate warning.
void gSetValue(SpiceParamRec*& field, std::string_view storedName, std::string_view value,
               const char16_t* duplicateText)
{
    if (field != nullptr)
        gWarnText(duplicateText);
    else
        field = gSpiceNewParam(storedName, value);
}

// Sets the parameter of the row, or the multiplicity, that a name=value token names; false
// when the letter knows no such name.
bool gSetNamed(const DeviceLetterRec& row, TLineParts& parts, std::string_view name, std::string_view value)
{
    for (std::size_t i = 0; i < row.params.size(); ++i)
    {
        const LineParamRec& param = row.params[i];
        for (std::string_view accepted : param.names)
        {
            if (accepted.empty() || !gSpiceEqualsNoCase(name, accepted))
                continue;
            gSetValue(parts.params[i],
                      param.storedName != nullptr ? std::string_view(param.storedName) : name, value,
                      param.duplicateText);
            return true;
        }
    }
    if (!gSpiceEqualsNoCase(name, "M"))
        return false;
    gSetValue(parts.multiplicity, name, value, kTextMultipleM);
    return true;
}

// Sets the parameter that a bare value token gives a line of the row; a letter without one
// reports the token as unrecognizable.
void gSetBare(const DeviceLetterRec& row, TLineParts& parts, char letter, std::string_view token)
{
    if (row.bareParam < 0)
        return gSpiceIgnoreParameter(letter, token);
    const LineParamRec& param = row.params[static_cast<std::size_t>(row.bareParam)];
    gSetValue(parts.params[static_cast<std::size_t>(row.bareParam)], param.storedName, token,
              param.duplicateText);
}

// True when the token ends the statement of a line (of a letter that keeps no comment
// tokens): a comment start that the dialect's line rules left standing. A PSpice global node
// ("$G_...") is a node name, not a comment.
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

// The parameter tokens of a line of the row, t[from] on, by the row's names and bare value.
void gReadRowParameters(const TTokens& t, std::size_t from, char letter, const DeviceLetterRec& row,
                        TLineParts& parts)
{
    gReadParameters(
        t, from, letter,
        [&](std::string_view name, std::string_view value) { return gSetNamed(row, parts, name, value); },
        [&](std::string_view token) { gSetBare(row, parts, letter, token); });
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

// The record of a device line of the row, of the letter and name (without the letter),
// holding what the reader took of the line.
SpiceDeviceRec* gNewDevice(const DeviceLetterRec& row, char letter, std::string_view name,
                           const TLineParts& parts, const char* file, int line)
{
    SpiceDeviceRec* e = gSpiceNewDevice(gNodeSlots(row), static_cast<std::uint32_t>(row.params.size()));
    e->letter = letter;
    e->name = gSpcStrDupN(name.data(), name.size());
    e->file = file;
    e->line = line;
    const std::span<SpiceNodeRec*> nodes = gDeviceNodes(e);
    std::copy_n(parts.nodes.begin(), nodes.size(), nodes.begin());
    e->model = parts.model;
    const std::span<SpiceParamRec*> params = gDeviceParams(e);
    std::copy_n(parts.params.begin(), params.size(), params.begin());
    e->multiplicity = parts.multiplicity;
    return e;
}

SpiceNodeRec* gIntern(std::string_view name)
{
    return gSpiceInternNode(gCurrentSubckt, name);
}

// Reads the first count terminal nodes of a line of the row, each after its check.
void gReadNodes(const TTokens& t, const DeviceLetterRec& row, char letter, std::size_t count,
                TLineParts& parts)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        if (t.size() <= i + 1)
            gFailFor(row.missingTerminal[i], letter, t[0].substr(1));
        parts.nodes[i] = gIntern(t[i + 1]);
    }
}

// Reads the two terminal nodes of a line of the row, both checked first.
void gReadTwoNodes(const TTokens& t, const DeviceLetterRec& row, char letter, TLineParts& parts)
{
    const std::string_view name = t[0].substr(1);
    if (t.size() < 2)
        gFailFor(row.missingTerminal[0], letter, name);
    if (t.size() < 3)
        gFailFor(row.missingTerminal[1], letter, name);
    parts.nodes[0] = gIntern(t[1]);
    parts.nodes[1] = gIntern(t[2]);
}

// The model a token names, made (with the warning that names the device word) when the
// netlist does not define it.
ModelRec* gBindModel(std::string_view token, const char* deviceWord)
{
    const bool isKnown = gSpiceFindModel(token) != nullptr;
    ModelRec* model = gSpiceGetModel(token);
    if (!isKnown)
        gWarn(gFormat(gTranslateU(kTextImplicitModel), deviceWord, std::string(token)));
    return model;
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

// Defines the device type of a line of the letter without a definition yet; checks a line
// against an existing one: unless bulk terminals are excluded, the line has a bulk exactly
// when the type has one.
void gDefineOrCheckDevice(const DeviceLetterRec& row, char letter, const ModelRec* model, bool hasOptional)
{
    const bool excludeBulk = gEngineOptions.excludeBulk;
    const std::string definitionName = gDefinitionName(letter, model);
    const ElementDefRec* def = gFindElementDefinition(CStringU(definitionName.c_str()));
    if (def == nullptr)
        return gDefineDeviceOfLetter(letter, definitionName, hasOptional && !excludeBulk);
    if (excludeBulk || row.optionalTerminal == nullptr)
        return;
    const auto fewest = static_cast<std::int32_t>(gTerminalCount(row));
    if (hasOptional && def->terminalCount == fewest)
        gFail(gFormat("%s\n%s", gTranslateU(kTextInconsistentBulk), gTranslateU(kTextBulkOptionHint)));
    if (!hasOptional && def->terminalCount == fewest + 1)
        gFail(gFormat("%s\n%s", gTranslateU(row.missingOptional), gTranslateU(kTextBulkOptionHint)));
}

// ---- transistors (kLineFet) ----

SpiceElementRec* gParseFet(const TTokens& t, const DeviceLetterRec& row, const char* file, int line)
{
    const char letter = row.letter;
    const std::string_view name = t[0].substr(1);
    const std::size_t terminals = gTerminalCount(row);
    TLineParts parts;
    gReadNodes(t, row, letter, terminals, parts);
    std::size_t at = terminals + 1;
    if (t.size() <= at)
        gFailFor(row.missingModel, letter, name);
    // A token that names no model is the optional terminal, and the model follows it.
    parts.model = gSpiceFindModel(t[at]);
    const bool hasOptional = parts.model == nullptr;
    if (hasOptional)
    {
        if (!gEngineOptions.excludeBulk)
            parts.nodes[terminals] = gIntern(t[at]);
        if (t.size() <= ++at)
            gFailFor(kTextMissingModelReference, letter, name);
        parts.model = gBindModel(t[at], row.modelWord);
    }
    gReadRowParameters(t, at + 1, letter, row, parts);
    gDefineOrCheckDevice(row, letter, parts.model, hasOptional);
    return gNewDevice(row, letter, t[0].substr(1), parts, file, line);
}

// ---- two-terminal devices with a value (kLineTwoTerminal) ----

SpiceElementRec* gParseTwoTerminal(const TTokens& t, const DeviceLetterRec& row, const char* file, int line)
{
    const char letter = row.letter;
    TLineParts parts;
    gReadTwoNodes(t, row, letter, parts);
    ModelRec*& model = parts.model;
    const auto bare = [&](std::string_view token)
    {
        ModelRec* found = gSpiceFindModel(token);
        if (found != nullptr && model == nullptr)
            model = found;
        else if (gIsValueToken(token, gCurrentSubckt))
            gSetBare(row, parts, letter, token);
        else if (model != nullptr)
            gWarn(gFormat(gTranslateU(kTextMultipleModels), std::string(token)));
        else if (gIsValidModelName(token))
            model = gBindModel(token, row.modelWord);
        else
            gSpiceIgnoreParameter(letter, token);
    };
    gReadParameters(
        t, 3, letter,
        [&](std::string_view name, std::string_view value) { return gSetNamed(row, parts, name, value); },
        bare);

    const std::string definitionName = gDefinitionName(letter, model);
    if (!gHasDefinition(definitionName))
        gDefineDeviceOfLetter(letter, definitionName, false);
    return gNewDevice(row, letter, t[0].substr(1), parts, file, line);
}

// ---- D ----

SpiceElementRec* gParseDiode(const TTokens& t, const DeviceLetterRec& row, const char* file, int line)
{
    const char letter = row.letter;
    TLineParts parts;
    gReadTwoNodes(t, row, letter, parts);
    if (t.size() < 4)
        gFailFor(row.missingModel, letter, t[0].substr(1));
    parts.model = gBindModel(t[3], row.modelWord);
    gReadRowParameters(t, 4, letter, row, parts);

    const std::string definitionName = gDefinitionName(letter, parts.model);
    if (!gHasDefinition(definitionName))
        gDefineDeviceOfLetter(letter, definitionName, false);
    return gNewDevice(row, letter, t[0].substr(1), parts, file, line);
}

// ---- T ----

SpiceElementRec* gParseTline(const TTokens& t, const DeviceLetterRec& row, const char* file, int line)
{
    const char letter = row.letter;
    const std::size_t terminals = gTerminalCount(row);
    TLineParts parts;
    gReadNodes(t, row, letter, terminals, parts);
    gReadRowParameters(t, terminals + 1, letter, row, parts);
    const std::string definitionName = gDefinitionName(letter, nullptr);
    if (!gHasDefinition(definitionName))
        gDefineDeviceOfLetter(letter, definitionName, false);
    return gNewDevice(row, letter, t[0].substr(1), parts, file, line);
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
// shorted-source model between the nodes of parts, its value 0 (the resistor's record is laid
// out by the source's row, which has the resistor's parameters). The first one of the netlist
// gives the note on such sources.
SpiceElementRec* gNewShortedSource(char letter, const std::string& name, TLineParts& parts, const char* file,
                                   int line)
{
    if (gZeroVoltNotePending)
    {
        gZeroVoltNotePending = false;
        gWarn(gFormat(gTranslateU(kTextZeroVoltSource), kShortedVsourceClass));
    }
    gSpiceAddShortModel(kShortedVsourceClass);

    const DeviceLetterRec& row = gDeviceLetter(letter);
    parts.params[0] = gSpiceNewParam(row.params[0].storedName, "0");
    parts.model = gSpiceGetModel(kShortedVsourceModel);
    SpiceDeviceRec* e = gNewDevice(row, 'R', name + "_tobedeleted", parts, file, line);
    if (!gHasDefinition(kShortedVsourceClass))
        gDefineDeviceOfLetter(letter, kShortedVsourceClass, false);
    return e;
}

SpiceElementRec* gParseVoltageSource(const TTokens& t, const DeviceLetterRec& row, const char* file, int line)
{
    const char letter = row.letter;
    const std::string name(t[0].substr(1));
    // Each missing token has its warning. The nodes are looked up whatever the value, so
    // that their own warnings (a ground alias, an illegal name) come in statement order.
    TLineParts parts;
    for (std::size_t i = 0; i < 2; ++i)
        parts.nodes[i] = gSourceNode(t, i + 1, row.missingTerminal[i], letter, name);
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
    return gNewShortedSource(letter, name, parts, file, line);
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

SpiceElementRec* gParseCall(const TTokens& t, const DeviceLetterRec& row, const char* file, int line)
{
    const char letter = row.letter;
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
    const DeviceLetterRec& row = gDeviceLetter(letter);
    TSpiceTokenizer tokenizer(statement);
    for (std::string_view token; tokenizer.Next(kSpiceBlankDelimiters, token);)
    {
        // Everything from a comment token on is ignored, nodes and model included.
        if (!row.keepsCommentTokens && !tokens.empty() && gEndsStatement(token))
            break;
        tokens.push_back(token);
    }
    if (tokens.empty())
        return nullptr;
    switch (row.line)
    {
    case kLineNone:
        return nullptr;
    case kLineFet:
        return gParseFet(tokens, row, file, line);
    case kLineTwoTerminal:
        return gParseTwoTerminal(tokens, row, file, line);
    case kLineDiode:
        return gParseDiode(tokens, row, file, line);
    case kLineTline:
        return gParseTline(tokens, row, file, line);
    case kLineSource:
        return gParseVoltageSource(tokens, row, file, line);
    case kLineCall:
        return gParseCall(tokens, row, file, line);
    default:
        gMessageNoFile(kMsgErrorNoFile, gFormat(kTextUnknownLineKind, static_cast<int>(row.line)));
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
