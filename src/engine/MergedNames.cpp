// The merged-name record. See MergedNames.h.
#include "engine/MergedNames.h"

#include "model/FlatModel.h"

#include <cstring>
#include <string>

namespace
{

// Takes the entry of the name out of the map: its names, or the name alone when it has none.
std::set<std::string> gTakeEntry(MergedNameMap& map, const std::string& name)
{
    const auto found = map.find(name);
    if (found == map.end())
        return {name};
    std::set<std::string> names = std::move(found->second);
    map.erase(found);
    return names;
}

bool gHoldsMergedSuffix(const char* name)
{
    return std::strstr(name, kMergedElementsSuffix) != nullptr;
}

} // namespace

CStringU gRecordMergedElementNames(const ElementRec* a, const ElementRec* b)
{
    MergedNameMap& map = gMergedNameMaps[gElementSide(a)];
    const std::string aName = a->name != nullptr ? a->name : "";
    const std::string bName = b->name != nullptr ? b->name : "";
    // NOTE: both entries are taken out before the survivor's entry is filled, so that a
    // partner named like the survivor's new name cannot take the names with it.
    std::set<std::string> aNames = gTakeEntry(map, aName);
    std::set<std::string> bNames = gTakeEntry(map, bName);
    const bool keepsName = gHoldsMergedSuffix(aName.c_str());
    const std::string key = keepsName ? aName : aName + kMergedElementsSuffix;
    std::set<std::string>& target = map[key];
    target.merge(aNames);
    target.merge(bNames);
    return keepsName ? CStringU() : CStringU(key.c_str());
}

void gRenameMergeSurvivor(ElementRec* a, const ElementRec* b)
{
    const CStringU name = gRecordMergedElementNames(a, b);
    if (!name.IsEmpty())
        gRenameElement(a, name.GetUtf8());
}

std::string gMergeSurvivorName(const char* name)
{
    const std::string text = name != nullptr ? name : "";
    return gHoldsMergedSuffix(text.c_str()) ? text : text + kMergedElementsSuffix;
}
