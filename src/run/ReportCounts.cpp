// Element and node counts per side for the reports.
//
// NOTE: after the refinement there may be a class per element; the element counts are
// therefore summed per shared name record first (one hash lookup per class), then per
// name text, and only then read per definition.
#include "run/ReportCounts.h"

#include "context/EngineUi.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"

#include <string>
#include <unordered_map>

namespace
{

// Classes counted between two run-continue checks.
constexpr std::size_t kClassesPerCheck = 4096;

using TSideCounts = std::array<std::int32_t, kSideCount>;

} // namespace

std::vector<TDefinitionCount> gCountElementsPerDefinition()
{
    std::unordered_map<const SharedNameRec*, TSideCounts> byRecord;
    const ClassListRec* list = gElementClasses;
    std::size_t walked = 0;
    for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
    {
        if (++walked % kClassesPerCheck == 0)
            gRunContinueCheck();
        if (cls->name == nullptr || cls->name->text == nullptr)
            continue;
        TSideCounts& sum = byRecord.try_emplace(cls->name, TSideCounts{}).first->second;
        std::int32_t layout = 0;
        std::int32_t schematic = 0;
        gCountClassSides(cls, layout, schematic);
        sum[kSideLayout] += layout;
        sum[kSideSchematic] += schematic;
    }
    std::unordered_map<std::string, TSideCounts> byText;
    for (const auto& [name, counts] : byRecord)
    {
        TSideCounts& sum = byText.try_emplace(name->text, TSideCounts{}).first->second;
        for (int side = 0; side < kSideCount; ++side)
            sum[side] += counts[side];
    }

    std::vector<TDefinitionCount> result;
    result.reserve(gElementDefinitions.size());
    for (const auto& [key, def] : gElementDefinitions)
    {
        const char* name = def->name ? def->name->text : nullptr;
        TDefinitionCount row{name ? name : "", {0, 0}};
        if (name != nullptr)
        {
            const auto found = byText.find(name);
            if (found != byText.end())
                row.counts = found->second;
        }
        result.push_back(row);
    }
    return result;
}

TNodeCounts gCountNodesByPins()
{
    TNodeCounts counts;
    const ClassListRec* list = gNodeClasses;
    std::size_t walked = 0;
    for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
    {
        if (++walked % kClassesPerCheck == 0)
            gRunContinueCheck();
        for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
        {
            if (gNodePinCount(n) >= 2)
                ++counts.connected[gNodeSide(n)];
            else
                ++counts.singlePin[gNodeSide(n)];
        }
    }
    return counts;
}
