// Device models of the SPICE reader. See SpiceModels.h.
#include "netlist/SpiceModels.h"

#include "context/Output.h"
#include "netlist/SpiceParams.h"
#include "netlist/SpiceTokens.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Search.h"

#include <map>
#include <unordered_map>
#include <vector>

namespace
{

// The index of gModelList by name (case ignored), and the list head it was built for.
constexpr std::map<CStringIU, ModelRec*>& gModelIndex = gSpiceReader.netlist.modelIndex.byName;
constexpr ModelRec*& gIndexedHead = gSpiceReader.netlist.modelIndex.indexedHead;

// Rebuilds the index when gModelList was changed from outside; the newest model of a name
// wins, as a search from the head would find it.
void gSyncModelIndex()
{
    if (gModelList == gIndexedHead)
        return;
    gModelIndex.clear();
    std::vector<ModelRec*> models;
    for (ModelRec* model = gModelList; model != nullptr; model = model->next)
        models.push_back(model);
    for (auto it = models.rbegin(); it != models.rend(); ++it)
        gModelIndex[CStringIU(CStringU((*it)->name))] = *it;
    gIndexedHead = gModelList;
}

// The answers of gSpiceFindModel by the name as asked (exact bytes): an element line asks
// for the same few names again and again. They hold while the list head and the aliases
// they were found with stay (every model is added at the head, every alias through
// gSpiceAddModelAlias, which forgets them).
constexpr std::unordered_map<std::string, ModelRec*>& gFindAnswers = gSpiceReader.netlist.modelIndex.answers;
constexpr const ModelRec*& gAnswersHead = gSpiceReader.netlist.modelIndex.answersHead;
constexpr std::size_t& gAnswersAliasCount = gSpiceReader.netlist.modelIndex.answersAliasCount;
constexpr std::size_t kMostFindAnswers = 4096;

void gForgetFindAnswers()
{
    gFindAnswers.clear();
}

// The name after alias resolution.
std::string gResolveAlias(std::string_view name)
{
    const auto alias = gModelAliasMap.find(std::string(name));
    return alias != gModelAliasMap.end() ? alias->second : std::string(name);
}

} // namespace

ModelRec* gSpiceFindModel(std::string_view name)
{
    if (gModelList != gAnswersHead || gModelAliasMap.size() != gAnswersAliasCount ||
        gFindAnswers.size() >= kMostFindAnswers)
    {
        gFindAnswers.clear();
        gAnswersHead = gModelList;
        gAnswersAliasCount = gModelAliasMap.size();
    }
    std::string asked(name);
    if (const auto answer = gFindAnswers.find(asked); answer != gFindAnswers.end())
        return answer->second;
    gSyncModelIndex();
    const std::string resolved = gResolveAlias(name);
    const auto found = gModelIndex.find(CStringIU(CStringU(resolved.c_str())));
    ModelRec* model = found != gModelIndex.end() ? found->second : nullptr;
    gFindAnswers.emplace(std::move(asked), model);
    return model;
}

ModelRec* gSpiceGetModel(std::string_view name)
{
    if (name.empty())
        gMessage(kMsgParseErrorHere, gTranslateU(kTextMissingModelName), CStringU(), 0);
    if (ModelRec* model = gSpiceFindModel(name))
        return model;
    if (!gIsValidModelName(name))
        gMessage(kMsgParseErrorHere, gFormat(gTranslateU(kTextInvalidModelName), std::string(name)),
                 CStringU(), 0);
    const std::string created = gResolveAlias(name);
    auto* model = gSpcNew<ModelRec>();
    model->name = gSpcStrDup(created.c_str());
    model->kind = '?';
    model->next = gModelList;
    gModelList = model;
    gModelIndex[CStringIU(CStringU(model->name))] = model;
    gIndexedHead = gModelList;
    return model;
}

void gSpiceDefineModel(std::string_view name, const std::string& statement)
{
    ModelRec* model = gSpiceGetModel(name);
    if (model->parameters != nullptr)
    {
        gMessage(kMsgWarningHere, gFormat(gTranslateU(kTextMultipleModels), std::string(name)), CStringU(),
                 0);
        return;
    }
    model->kind = '?';
    TSpiceTokenizer split(statement);
    split.NextString(kSpiceBlankDelimiters);
    split.NextString(kSpiceBlankDelimiters);
    std::string_view type;
    split.Next(kSpiceBlankDelimiters, type);
    if (gSpiceEqualsNoCase(type, "R"))
        model->kind = 'R';
    else if (gSpiceEqualsNoCase(type, "C"))
        model->kind = 'C';
    else
        return;
    for (std::string_view token; split.Next(kSpiceBlankDelimiters, token);)
    {
        if (token[0] == '$' || token[0] == ';')
            break;
        const std::size_t equals = token.find('=');
        if (equals == std::string_view::npos)
            continue;
        SpiceParamRec* parameter = gSpiceNewParam(token.substr(0, equals), token.substr(equals + 1));
        parameter->next = model->parameters;
        model->parameters = parameter;
    }
}

bool gIsValidModelName(std::string_view text)
{
    if (text.empty())
        return false;
    const char first = text[0];
    if (!gIsAsciiLetter(first))
        return false;
    return text.find_first_not_of(kSpiceModelNameCharacters) == std::string_view::npos;
}

SpiceParamRec* gFindModelParameter(const ModelRec* model, std::string_view name)
{
    if (model == nullptr)
        return nullptr;
    const CStringU wanted(std::string(name).c_str());
    for (SpiceParamRec* parameter = model->parameters; parameter != nullptr; parameter = parameter->next)
        if (gUtf8CompareNoCase(parameter->name, wanted.GetUtf8()) == 0)
            return parameter;
    return nullptr;
}

void gSpiceAddModelAlias(std::string_view model, std::string_view alias)
{
    gModelAliasMap[std::string(alias)] = std::string(model);
    gForgetFindAnswers();
}
