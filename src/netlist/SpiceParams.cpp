// Parameters and expressions of the SPICE reader. See SpiceParams.h.
#include "netlist/SpiceParams.h"

#include "context/Output.h"
#include "context/OutputServices.h"
#include "context/RunState.h"
#include "netlist/SpiceTokens.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Search.h"
#include "util/Expression.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

bool gNameEquals(const char* stored, const std::string& wanted)
{
    return gUtf8CompareNoCase(stored, wanted.c_str()) == 0;
}

// True when the entry's text, without its single quotes, is its own name (w=w, w='w').
bool gRefersToItself(const SpiceParamRec* entry)
{
    std::string text;
    for (const char* p = entry->expression; *p != '\0'; ++p)
        if (*p != '\'')
            text += *p;
    return gUtf8CompareNoCase(text.c_str(), entry->name) == 0;
}

// The entries of the long default and call parameter lists by name, case ignored, each
// list under its first entry. A list never changes once its first entry is made (entries
// are put in front), so an index answers what a walk of that list answers. Short lists are
// walked: most calls name a few parameters.
constexpr std::size_t kIndexedListLength = 8;
constexpr std::unordered_map<const SpiceParamRec*, std::map<CStringIU, TListEntries>>& gListIndex =
    gSpiceReader.netlist.paramIndexes.byList;

// The index of a long list, made on its first lookup; null for a short one.
const std::map<CStringIU, TListEntries>* gIndexOfList(SpiceParamRec* list)
{
    std::size_t length = 0;
    for (const SpiceParamRec* entry = list; entry != nullptr && length <= kIndexedListLength;
         entry = entry->next)
        ++length;
    if (length <= kIndexedListLength)
        return nullptr;
    auto [index, isNew] = gListIndex.try_emplace(list);
    if (isNew)
    {
        for (SpiceParamRec* entry = list; entry != nullptr; entry = entry->next)
        {
            TListEntries& entries = index->second[CStringIU(CStringU(entry->name))];
            if (entries.firstNotSelf == nullptr && !gRefersToItself(entry))
                entries.firstNotSelf = entry;
            entries.last = entry;
        }
    }
    return &index->second;
}

const TListEntries* gListEntries(SpiceParamRec* list, const std::string& name)
{
    const std::map<CStringIU, TListEntries>* index = gIndexOfList(list);
    if (index == nullptr)
        return nullptr;
    const auto found = index->find(CStringIU(CStringU(name.c_str())));
    static const TListEntries none;
    return found != index->end() ? &found->second : &none;
}

// The first entry of the list with the name that does not refer to itself, or null.
SpiceParamRec* gFindLocal(SpiceParamRec* list, const std::string& name)
{
    if (const TListEntries* entries = gListEntries(list, name))
        return entries->firstNotSelf;
    for (SpiceParamRec* entry = list; entry != nullptr; entry = entry->next)
        if (gNameEquals(entry->name, name) && !gRefersToItself(entry))
            return entry;
    return nullptr;
}

// Every entry of the list with the name replaces the candidate.
void gScanGlobal(SpiceParamRec* list, const std::string& name, SpiceParamRec*& candidate)
{
    if (const TListEntries* entries = gListEntries(list, name))
    {
        if (entries->last != nullptr)
            candidate = entries->last;
        return;
    }
    for (SpiceParamRec* entry = list; entry != nullptr; entry = entry->next)
        if (gNameEquals(entry->name, name))
            candidate = entry;
}

// The .PARAM entries of each subcircuit by name, case ignored. A subcircuit's list holds a
// name at most once (a repeated .PARAM replaces the entry's text), so the index answers
// exactly what a walk of the list answers, without a walk per lookup: cell libraries and
// model files hold thousands of .PARAM names, and every device parameter looks names up.
constexpr std::unordered_map<const SubcktRec*, std::map<CStringIU, SpiceParamRec*>>& gParamIndex =
    gSpiceReader.netlist.paramIndexes.bySubckt;

SpiceParamRec* gFindSubcktParam(const SubcktRec* subckt, const std::string& name)
{
    const auto index = gParamIndex.find(subckt);
    if (index == gParamIndex.end())
        return nullptr;
    const auto found = index->second.find(CStringIU(CStringU(name.c_str())));
    return found != index->second.end() ? found->second : nullptr;
}

// The values of the parameters evaluated in each instance being expanded, outermost first:
// the last table is the scope of gEvalSubckt. Values are kept only while their instance is
// the one expanded, since a text's names resolve from the instance that asks.
constexpr std::vector<std::unordered_map<const SpiceParamRec*, TScopeValue>>& gScopeValues =
    gSpiceReader.netlist.paramIndexes.scopeValues;

// The deepest nesting level at which an evaluation began, since the outermost parameter
// evaluation in progress began.
constexpr std::int32_t& gDeepestLevel = gSpiceReader.deepestLevel;

SpiceParamRec* gCallParams(const SubcktRec* subckt)
{
    return subckt->currentCall != nullptr ? subckt->currentCall->params : nullptr;
}

// Holds one nesting level of the evaluations in progress and the text being evaluated; both
// are restored on every exit, exceptions included.
class TExpressionLevel
{
public:
    explicit TExpressionLevel(const CStringU& text)
        : m_depth(gExprContext.depth), m_currentText(std::move(gExprContext.currentText))
    {
        gExprContext.currentText = text;
        ++gExprContext.depth;
    }
    ~TExpressionLevel()
    {
        gExprContext.depth = m_depth;
        gExprContext.currentText = std::move(m_currentText);
    }
    TExpressionLevel(const TExpressionLevel&) = delete;
    TExpressionLevel& operator=(const TExpressionLevel&) = delete;

private:
    std::int32_t m_depth;
    CStringU m_currentText;
};

} // namespace

void gSpiceParseParam()
{
    TSpiceTokenizer split(gSpiceStatementCopy);
    split.NextString(kSpiceBlankDelimiters);
    for (std::string_view token; split.Next(kSpiceBlankDelimiters, token);)
    {
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos)
        {
            gMessage(kMsgWarningHere, gFormat(gTranslateU(kTextIncompleteParameter), std::string(token)),
                     CStringU(), 0);
            continue;
        }
        const std::string name(token.substr(0, equals));
        const std::string_view text = token.substr(equals + 1);
        SpiceParamRec* entry = gFindSubcktParam(gCurrentSubckt, name);
        if (entry != nullptr)
        {
            entry->expression = gSpcStrDup(std::string(text).c_str());
            continue;
        }
        entry = gSpiceNewParam(name, text);
        entry->next = gCurrentSubckt->parameters;
        gCurrentSubckt->parameters = entry;
        gParamIndex[gCurrentSubckt].emplace(CStringIU(CStringU(entry->name)), entry);
    }
}

SpiceParamRec* gSpiceNewParam(std::string_view name, std::string_view expression)
{
    auto* parameter = gSpcNew<SpiceParamRec>();
    parameter->name = gSpcStrDupN(name.data(), name.size());
    parameter->expression = gSpcStrDupN(expression.data(), expression.size());
    return parameter;
}

SpiceParamRec* gSpiceLookupParam(const SubcktRec* subckt, std::string_view name)
{
    const std::string wanted(name);
    if (gParHierMode == 0)
    {
        for (const SubcktRec* level = subckt; level != nullptr; level = level->caller)
        {
            if (SpiceParamRec* found = gFindLocal(gCallParams(level), wanted))
                return found;
            if (SpiceParamRec* found = gFindSubcktParam(level, wanted);
                found != nullptr && !gRefersToItself(found))
                return found;
            if (SpiceParamRec* found = gFindLocal(level->defaults, wanted))
                return found;
        }
        if (gRootSubckt == nullptr)
            return nullptr;
        return gFindSubcktParam(gRootSubckt, wanted);
    }
    SpiceParamRec* candidate = nullptr;
    for (const SubcktRec* level = subckt; level != nullptr; level = level->caller)
    {
        gScanGlobal(level->defaults, wanted, candidate);
        if (SpiceParamRec* found = gFindSubcktParam(level, wanted))
            candidate = found;
        gScanGlobal(gCallParams(level), wanted, candidate);
    }
    if (gRootSubckt != nullptr)
        if (SpiceParamRec* found = gFindSubcktParam(gRootSubckt, wanted))
            candidate = found;
    return candidate;
}

void gSpiceEnterParamScope()
{
    gScopeValues.emplace_back();
}

void gSpiceLeaveParamScope()
{
    if (!gScopeValues.empty())
        gScopeValues.pop_back();
}

void gSpiceClearParamScopes()
{
    gScopeValues.clear();
}

double gSpiceEvaluateParam(const SpiceParamRec* parameter)
{
    if (parameter == nullptr)
        gMessage(kMsgErrorNoFile, gTranslateU(kTextIllegalParameterAssignment), CStringU(), 0);
    ExprContext& context = gExprContext;
    const std::int32_t level = context.depth;
    if (!gScopeValues.empty())
    {
        const auto& values = gScopeValues.back();
        const auto found = values.find(parameter);
        if (found != values.end() && gSpiceMayTakeValueAgain(found->second, level))
        {
            gDeepestLevel = std::max(gDeepestLevel, level + found->second.height);
            context.result = found->second.value;
            return found->second.value;
        }
    }
    const std::int32_t deepestBefore = gDeepestLevel;
    gDeepestLevel = level;
    bool failed = false;
    const double value = gEvaluateExpression(CStringU(parameter->expression), nullptr, 0, CStringU(), failed);
    if (!failed)
    {
        const std::int32_t height = gDeepestLevel - level;
        gDeepestLevel = std::max(deepestBefore, gDeepestLevel);
        if (!gScopeValues.empty())
            gScopeValues.back()[parameter] = TScopeValue{value, height};
        return value;
    }
    const CStringU text = context.outerLine == context.line
                              ? gFormat(gTranslateU(kTextParseErrorEvaluating), context.outerText)
                              : gFormat(gTranslateU(kTextParseErrorEvaluatingCalled), parameter->name,
                                        parameter->expression, context.outerLine, context.outerText);
    gMessage(kMsgError, text, context.file, context.line);
    throw std::runtime_error(kFatalErrorText); // not reached: the dispatcher throws
}

double gEvaluateExpression(const CStringU& text, const char* file, int line, const CStringU& device,
                           bool& failed)
{
    ExprContext& context = gExprContext;
    failed = true;
    if (text.IsEmpty())
        return 0.0;
    if (context.depth >= kSpiceMaxExpressionDepth)
    {
        gMessageHighlight = 2;
        gOutputMessage(kMaskRunLog, true, gTranslateU(kTextMaximumDepth));
        return 0.0;
    }
    gDeepestLevel = std::max(gDeepestLevel, context.depth);
    if (context.depth == 0)
    {
        context.outerText = text;
        context.outerLine = line;
    }
    if (file != nullptr)
    {
        context.file = CStringU(file);
        context.line = line;
        context.device = device;
    }

    const TExpressionLevel level(text);
    int status = 0;
    CStringW error;
    const double value = gParseExpression(text.ToWide(), status, error, gResolveSymbol);
    if (status != 0)
    {
        const CStringU devicePart = context.device.IsEmpty()
                                        ? CStringU()
                                        : gFormat(gTranslateU(kTextExpressionDevice), context.device);
        gMessage(kMsgExpressionError,
                 gFormat(gTranslateU(kTextExpressionError), error, context.currentText, devicePart,
                         context.outerLine, context.outerText),
                 context.file, context.line);
    }
    context.result = value;
    failed = false;
    return value;
}

double gResolveSymbol(const CStringW& name, bool& failed, CStringW& error)
{
    error.clear();
    failed = false;
    const CStringU text(name);
    if (const SpiceParamRec* parameter = gSpiceLookupParam(gEvalSubckt, text.GetUtf8()))
        return gSpiceEvaluateParam(parameter);
    error = gFormat(gTranslateU(kTextUnknownSymbol), text).ToWide();
    failed = true;
    return 0.0;
}
