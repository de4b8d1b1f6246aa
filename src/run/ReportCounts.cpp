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
// Element classes whose member lists are walked side by side.
constexpr std::size_t kWalks = 8;

using TSideCounts = std::array<std::int32_t, kSideCount>;

// The members of each named element class from first on, counted by side and handed to
// done(class, counts) when its list ends.
// NOTE: after the merges a large class's list runs through memory in no order, so a walk
// waits for each member in turn; walking several classes' lists side by side overlaps those
// waits. Which class ends first does not matter: the counts are summed.
template <class TDone> void gCountMembersBySide(const ClassRec* first, TDone done)
{
    struct TWalk
    {
        const ClassRec* cls = nullptr;  // the class walked; null for an idle walk
        const ElementRec* at = nullptr; // the next member to count
        TSideCounts counts{};
    };
    std::array<TWalk, kWalks> walks;
    const ClassRec* nextClass = first;
    std::size_t started = 0;
    // Starts the walk on the next named class; false when none is left.
    auto start = [&](TWalk& walk)
    {
        while (nextClass != nullptr && (nextClass->name == nullptr || nextClass->name->text == nullptr))
            nextClass = nextClass->next;
        walk = TWalk{};
        if (nextClass == nullptr)
            return false;
        if (++started % kClassesPerCheck == 0)
            gRunContinueCheck();
        walk.cls = nextClass;
        walk.at = gFirstElement(nextClass);
        nextClass = nextClass->next;
        return true;
    };
    std::size_t active = 0;
    for (TWalk& walk : walks)
        active += start(walk) ? 1 : 0;
    while (active > 0)
    {
        for (TWalk& walk : walks)
        {
            if (walk.cls == nullptr)
                continue;
            if (walk.at != nullptr)
            {
                ++walk.counts[gElementSide(walk.at)];
                walk.at = walk.at->next;
                continue;
            }
            done(walk.cls, walk.counts);
            if (!start(walk))
                --active;
        }
    }
}

} // namespace

std::vector<TDefinitionCount> gCountElementsPerDefinition()
{
    std::unordered_map<const SharedNameRec*, TSideCounts> byRecord;
    const ClassListRec* list = gElementClasses;
    gCountMembersBySide(list ? list->first : nullptr,
                        [&byRecord](const ClassRec* cls, const TSideCounts& counts)
                        {
                            TSideCounts& sum = byRecord.try_emplace(cls->name, TSideCounts{}).first->second;
                            for (int side = 0; side < kSideCount; ++side)
                                sum[side] += counts[side];
                        });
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
