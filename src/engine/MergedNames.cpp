// The merged-name record. See MergedNames.h.
#include "engine/MergedNames.h"

#include "context/Output.h"
#include "model/FlatModel.h"

#include <array>
#include <cstring>
#include <string>

namespace
{

// Takes the entry of the element's name out of the map when the element has one: its names;
// otherwise the name alone.
std::set<std::string> gTakeEntry(MergedNameMap& map, ElementRec* e)
{
    const std::string name = e->name != nullptr ? e->name : "";
    if (e->flags & kElementMergedEntry)
    {
        e->flags &= static_cast<std::uint8_t>(~kElementMergedEntry);
        const auto found = map.find(name);
        if (found != map.end())
        {
            std::set<std::string> names = std::move(found->second);
            map.erase(found);
            return names;
        }
    }
    return {name};
}

bool gHoldsMergedSuffix(const char* name)
{
    return std::strstr(name, kMergedElementsSuffix) != nullptr;
}

// Renames e to its name followed by "_Merged_Elements", joined on the stack when it is short.
void gAppendMergedSuffix(ElementRec* e)
{
    const std::size_t head = std::strlen(e->name);
    const std::size_t tail = std::strlen(kMergedElementsSuffix);
    std::array<char, 256> shortText;
    std::string longText;
    char* joined = shortText.data();
    if (head + tail >= shortText.size())
    {
        longText.resize(head + tail);
        joined = longText.data();
    }
    std::memcpy(joined, e->name, head);
    std::memcpy(joined + head, kMergedElementsSuffix, tail + 1);
    gRenameElement(e, joined);
}

} // namespace

bool gIsMergedNameRecordKept()
{
    return gIsCategoryWritten(kMaskScreenDetails | kMaskFileDetails);
}

CStringU gRecordMergedElementNames(ElementRec* a, ElementRec* b)
{
    MergedNameMap& map = gMergedNameMaps[gElementSide(a)];
    const std::string aName = a->name != nullptr ? a->name : "";
    const bool keepsName = gHoldsMergedSuffix(aName.c_str());
    if (!gIsMergedNameRecordKept())
        return keepsName ? CStringU() : CStringU((aName + kMergedElementsSuffix).c_str());
    if (keepsName && (a->flags & kElementMergedEntry))
    {
        // NOTE: the common case of a survivor absorbing one more: its entry stays in place.
        const auto found = map.find(aName);
        if (found != map.end())
        {
            std::set<std::string> bNames = gTakeEntry(map, b);
            found->second.merge(bNames);
            return CStringU();
        }
    }
    // NOTE: both entries are taken out before the survivor's entry is filled, so that a
    // partner named like the survivor's new name cannot take the names with it.
    std::set<std::string> aNames = gTakeEntry(map, a);
    std::set<std::string> bNames = gTakeEntry(map, b);
    const std::string key = keepsName ? aName : aName + kMergedElementsSuffix;
    std::set<std::string>& target = map[key];
    target.merge(aNames);
    target.merge(bNames);
    a->flags |= kElementMergedEntry;
    return keepsName ? CStringU() : CStringU(key.c_str());
}

void gRenameMergeSurvivor(ElementRec* a, ElementRec* b)
{
    // NOTE: without the record, an ASCII name (which the general path keeps byte for byte)
    // takes the suffix straight: a large merge renames a million survivors, and the general
    // path builds three strings for each.
    if (!gIsMergedNameRecordKept() && a->name != nullptr && gIsAsciiText(a->name))
    {
        if (!gHoldsMergedSuffix(a->name))
            gAppendMergedSuffix(a);
        return;
    }
    const CStringU name = gRecordMergedElementNames(a, b);
    if (!name.IsEmpty())
        gRenameElement(a, name.GetUtf8());
}

std::string gMergeSurvivorName(const char* name)
{
    const std::string text = name != nullptr ? name : "";
    return gHoldsMergedSuffix(text.c_str()) ? text : text + kMergedElementsSuffix;
}

void gSetMergedNames(ElementRec* e, std::set<std::string> names)
{
    if (!gIsMergedNameRecordKept())
        return;
    gMergedNameMaps[gElementSide(e)][e->name != nullptr ? e->name : ""] = std::move(names);
    e->flags |= kElementMergedEntry;
}

std::set<std::string> gTakeMergedNames(ElementRec* e)
{
    return gTakeEntry(gMergedNameMaps[gElementSide(e)], e);
}
