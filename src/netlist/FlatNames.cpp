// The names the flattener makes, kept apart from the names the netlist writes. See
// FlatNames.h.
//
// One state serves a walk: the calls of each subcircuit the top reaches (for the copy names
// and the duplicate check), whether an expanded call's name holds '/' or '(' (the two ways
// in which made names of different instances or nets can meet), the top-level and .GLOBAL
// names that hold '(' (which a local net's made name could equal), the local nets named
// apart, and, only where they can meet, the instance paths and the owner of each local
// net's flat node. Names compare as the flat model's name tables compare them: ASCII
// letters without regard to case.
#include "netlist/FlatNames.h"

#include "context/Output.h"
#include "model/FlatModel.h"
#include "model/SymbolTable.h"
#include "netlist/Flatten.h"
#include "netlist/SubcktDevice.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/HashMix.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{

// One call of a subcircuit, by the hash of its name.
struct TCallEntry
{
    std::uint32_t hash;  // gSymbolHashValue of the name
    std::uint32_t order; // the call's place in its list
    const SpiceElementRec* call;
};

// An entry against a name: by hash, then by name (ASCII case ignored).
int gCompareEntryName(const TCallEntry& entry, std::uint32_t hash, const char* name)
{
    if (entry.hash != hash)
        return entry.hash < hash ? -1 : 1;
    return gSymbolCompare(entry.call->name, name);
}

// Calls of one subcircuit, sorted by the hash of their names: one block per subcircuit
// rather than a record per name, since a top circuit may hold a million calls, and a
// lookup that costs a logarithm of their number whatever the names hash to. Before the walk
// it holds the calls expanded as instances (two of one name would make one path); a copy
// name asks about every call, and the block then takes them all.
struct TCallNames
{
    std::vector<TCallEntry> entries;
    bool hasAngle = false;     // some call name holds '<', so a copy name may meet one
    bool hasEveryCall = false; // entries hold every call, device calls too

    bool Contains(const char* name) const
    {
        const std::uint32_t hash = gSymbolHashValue(name);
        const auto entry = std::lower_bound(entries.begin(), entries.end(), name,
                                            [hash](const TCallEntry& e, const char* key)
                                            { return gCompareEntryName(e, hash, key) < 0; });
        return entry != entries.end() && gCompareEntryName(*entry, hash, name) == 0;
    }
};

// Who a local net's flat node was made for: the node and the path of its instance.
struct TNetOwner
{
    const SpiceNodeRec* node;
    std::string path;
};

struct TCopyHash
{
    std::size_t operator()(const std::pair<const SpiceCallRec*, std::int64_t>& key) const
    {
        return static_cast<std::size_t>(gHashCombine(gSpreadBits(reinterpret_cast<std::uintptr_t>(key.first)),
                                                     static_cast<std::uint64_t>(key.second)));
    }
};

// The flat nodes of the local nets whose made name met another net's, and the suffix the
// next one tries first; without this, a net looked up again would try every suffix the
// netlist writes once more.
struct TRenamedNets
{
    std::vector<NodeRec*> flats;
    std::int64_t nextSuffix = 1;
};

struct TFlatNames
{
    const SubcktRec* top = nullptr;
    NetlistSide side = kSideLayout;
    int pass = 0;
    bool isKept = false; // a complete pass 0 of top and side found what follows
    std::unordered_map<const SubcktRec*, TCallNames> calls;
    bool pathsMayMeet = false; // the name of some expanded call holds '/'
    bool netsMayMeet = false;  // the name of some expanded call holds '('
    // The names the netlist writes for nets whose flat names they are (the top circuit's
    // names and the .GLOBAL names) that hold '(', as every made name of a local net does;
    // found at the first local net an instance creates.
    std::unordered_set<std::string, TSymbolNameHash, TSymbolNameEqual> writtenWithParenthesis;
    bool isWrittenFound = false;
    // Filed only where they may meet: the paths of the walk's instances, and the owner of
    // every local net's flat node.
    std::unordered_set<std::string, TSymbolNameHash, TSymbolNameEqual> paths;
    std::unordered_map<const NodeRec*, TNetOwner> owners;
    // The local nets named apart, by the made name they met, with the next suffix to try.
    std::unordered_map<std::string, TRenamedNets, TSymbolNameHash, TSymbolNameEqual> renamedNets;
    // The copies warned about: call line and copy.
    std::unordered_set<std::pair<const SpiceCallRec*, std::int64_t>, TCopyHash> warnedCopies;
};

TFlatNames gNames;

void gClear()
{
    gNames.isKept = false;
    gNames.calls.clear();
    gNames.pathsMayMeet = false;
    gNames.netsMayMeet = false;
    gNames.writtenWithParenthesis.clear();
    gNames.isWrittenFound = false;
    gNames.paths.clear();
    gNames.owners.clear();
    gNames.renamedNets.clear();
    gNames.warnedCopies.clear();
}

const ElementListRec* gCallList(const SubcktRec* subckt)
{
    for (const ElementListRec* list = subckt->elementLists; list != nullptr; list = list->next)
        if (list->letter == 'X')
            return list;
    return nullptr;
}

void gAddCall(TCallNames& names, const SpiceElementRec* call)
{
    names.entries.push_back(TCallEntry{gSymbolHashValue(call->name != nullptr ? call->name : ""),
                                       static_cast<std::uint32_t>(names.entries.size()), call});
}

// Sorts the entries; calls of one name then stand together in list order.
void gSortCalls(TCallNames& names)
{
    std::sort(names.entries.begin(), names.entries.end(),
              [](const TCallEntry& a, const TCallEntry& b)
              {
                  const int order = gCompareEntryName(a, b.hash, b.call->name);
                  return order != 0 ? order < 0 : a.order < b.order;
              });
}

// A flatten error at the later of two expanded calls of one name, the first such in list
// order.
void gRefuseDuplicateCalls(const TCallNames& names)
{
    const SpiceElementRec* duplicate = nullptr;
    std::uint32_t duplicateOrder = 0;
    for (std::size_t i = 1; i < names.entries.size(); ++i)
    {
        const TCallEntry& entry = names.entries[i];
        if (gCompareEntryName(names.entries[i - 1], entry.hash, entry.call->name) == 0 &&
            (duplicate == nullptr || entry.order < duplicateOrder))
        {
            duplicate = entry.call;
            duplicateOrder = entry.order;
        }
    }
    if (duplicate != nullptr)
        gMessageAt(
            kMsgFlattenError, duplicate->line, CStringU(duplicate->file),
            gFormat(gTranslateU(kTextMultipleSubcktCalls),
                    std::string(1, duplicate->letter) + (duplicate->name != nullptr ? duplicate->name : "")));
}

// Files the calls of every subcircuit the top reaches through expanded calls, each
// subcircuit once, with an explicit stack: the expanded calls of each (refusing two of one
// name), whether a call name holds '<', and whether an expanded one holds '/' or '('.
// NOTE: a device call makes an element name, never a path or a net name, so only the
// names of expanded calls can meet those of other instances.
void gFileReachedCallNames(SubcktRec* top, TExpandedSubcktFn expanded)
{
    std::vector<SubcktRec*> stack{top};
    gNames.calls.try_emplace(top);
    while (!stack.empty())
    {
        SubcktRec* subckt = stack.back();
        stack.pop_back();
        TCallNames& names = gNames.calls[subckt];
        const ElementListRec* list = gCallList(subckt);
        for (SpiceElementRec* element = list != nullptr ? list->head : nullptr; element != nullptr;
             element = element->next)
        {
            const char* name = element->name != nullptr ? element->name : "";
            // NOTE: nearly every name holds none of the three.
            const bool isPlain = std::strpbrk(name, "</(") == nullptr;
            names.hasAngle = names.hasAngle || (!isPlain && std::strchr(name, '<') != nullptr);
            const bool hasSlash = !isPlain && std::strchr(name, '/') != nullptr;
            const bool hasParenthesis = !isPlain && std::strchr(name, '(') != nullptr;
            SubcktRec* called = expanded(static_cast<SpiceCallRec*>(element));
            if (called == nullptr)
                continue;
            gAddCall(names, element);
            gNames.pathsMayMeet = gNames.pathsMayMeet || hasSlash;
            gNames.netsMayMeet = gNames.netsMayMeet || hasParenthesis;
            if (gNames.calls.try_emplace(called).second)
                stack.push_back(called);
        }
        gSortCalls(names);
        gRefuseDuplicateCalls(names);
    }
}

// The calls of a subcircuit, every one of them.
const TCallNames& gEveryCallOf(const SubcktRec* subckt)
{
    TCallNames& names = gNames.calls[subckt];
    if (!names.hasEveryCall)
    {
        names.entries.clear();
        const ElementListRec* list = gCallList(subckt);
        for (const SpiceElementRec* call = list != nullptr ? list->head : nullptr; call != nullptr;
             call = call->next)
        {
            gAddCall(names, call);
            names.hasAngle =
                names.hasAngle || (call->name != nullptr && std::strchr(call->name, '<') != nullptr);
        }
        gSortCalls(names);
        names.hasEveryCall = true;
    }
    return names;
}

// name followed by the suffix of number k.
std::string gSuffixed(std::string_view name, std::int64_t k)
{
    std::string text(name);
    text += kFlatNameSuffixMark;
    text += std::to_string(k);
    return text;
}

// Files the names of writtenWithParenthesis: one look at the top circuit's names, a few
// of which hold '(' if any, rather than a lookup among them for every local net.
void gFindWrittenNames()
{
    gNames.isWrittenFound = true;
    if (gNames.top != nullptr)
    {
        const SpiceNodeTable& table = gNames.top->nodeTable;
        for (std::uint32_t i = 0; i < table.bucketCount; ++i)
        {
            const SpiceNodeRec* node = table.slots[i].node;
            if (node != nullptr && node->name != nullptr && std::strchr(node->name, '(') != nullptr)
                gNames.writtenWithParenthesis.insert(node->name);
        }
    }
    for (const GlobalNodeRec* global = gGlobalNodeList; global != nullptr; global = global->next)
        if (global->name != nullptr && std::strchr(global->name, '(') != nullptr)
            gNames.writtenWithParenthesis.insert(global->name);
}

// A name the netlist writes for a net whose flat name it is: a name of the top circuit
// (local, port or global) or a .GLOBAL name. Asked only of names that hold '('.
bool gIsWrittenNetName(const std::string& name)
{
    if (!gNames.isWrittenFound)
        gFindWrittenNames();
    return !gNames.writtenWithParenthesis.empty() && gNames.writtenWithParenthesis.count(name) != 0;
}

// The first pathLength bytes of the instance path, without the trailing '/'.
std::string gInstanceOf(std::size_t pathLength)
{
    return gInstancePath.substr(0, pathLength != 0 ? pathLength - 1 : 0);
}

// Whether the flat node was made for the local node of the instance of that path length.
bool gIsOwnNode(const NodeRec* flat, const SpiceNodeRec* node, std::size_t pathLength)
{
    if ((flat->flags & kNodeInstanceName) == 0)
        return false;
    if (!gNames.netsMayMeet)
        return true;
    const auto found = gNames.owners.find(flat);
    // NOTE: a node pass 0 made without an owner (not reached here) is taken as it was.
    if (found == gNames.owners.end())
        return true;
    return found->second.node == node && found->second.path.size() == pathLength &&
           gInstancePath.compare(0, pathLength, found->second.path) == 0;
}

NodeRec* gCreateInstanceNode(const std::string& name, const SpiceNodeRec* node, std::size_t pathLength,
                             NetlistSide side)
{
    NodeRec* flat = gCreateNode(name.c_str(), side);
    flat->flags |= kNodeInstanceName;
    if (gNames.netsMayMeet)
        gNames.owners.emplace(flat, TNetOwner{node, gInstancePath.substr(0, pathLength)});
    return flat;
}

} // namespace

void gBeginFlatNames(int pass, SubcktRec* top, NetlistSide side, TExpandedSubcktFn expanded)
{
    const bool keeps = pass == 1 && gNames.isKept && gNames.top == top && gNames.side == side;
    if (!keeps)
        gClear();
    gNames.top = top;
    gNames.side = side;
    gNames.pass = pass;
    gNames.isKept = false;
    gNames.paths.clear();
    if (keeps || top == nullptr || top->elementLists == nullptr)
        return;
    gFileReachedCallNames(top, expanded);
}

void gEndFlatNames(int pass, bool isComplete)
{
    if (pass == 0 && isComplete)
    {
        gNames.isKept = true;
        gNames.paths.clear();
        return;
    }
    gClear();
    gNames.top = nullptr;
}

std::string gCallCopyName(const SubcktRec* caller, const SpiceCallRec* call, std::int64_t copy)
{
    std::string name = call->name != nullptr ? call->name : "";
    name += '<';
    name += std::to_string(copy);
    name += '>';
    // NOTE: the walk's look at the calls noted whether any name holds '<'; only then are the
    // names of all calls wanted.
    const auto filed = gNames.calls.find(caller);
    if (filed != gNames.calls.end() && !filed->second.hasAngle)
        return name;
    const TCallNames& calls = gEveryCallOf(caller);
    if (!calls.hasAngle || !calls.Contains(name.c_str()))
        return name;
    std::int64_t k = 1;
    while (calls.Contains(gSuffixed(name, k).c_str()))
        ++k;
    std::string distinct = gSuffixed(name, k);
    if (gNames.pass == 0 && gNames.warnedCopies.emplace(call, copy).second)
    {
        std::string flat(1, call->letter);
        flat += call->name != nullptr ? call->name : "";
        const std::string path = gInstancePathForNames();
        const std::string where = path.empty() ? std::string() : "(" + path + ")";
        gWarningAt(CStringU(call->file), call->line,
                   gFormat(gTranslateU(kTextCopyRenamed), std::to_string(copy), flat + where,
                           std::string(1, call->letter) + distinct + where,
                           std::string(1, call->letter) + name + where));
    }
    return distinct;
}

void gMakeInstancePathDistinct()
{
    if (!gNames.pathsMayMeet || gNames.paths.insert(gInstancePath).second)
        return;
    // NOTE: the path ends with '/'; the suffix goes before it.
    const std::string taken = gInstancePath;
    const std::string_view stem(taken.data(), taken.size() - 1);
    std::int64_t k = 1;
    do
        gInstancePath = gSuffixed(stem, k++) + '/';
    while (!gNames.paths.insert(gInstancePath).second);
    if (gNames.pass == 0)
        gWarning(gFormat(gTranslateU(kTextInstanceRenamed), std::string(stem),
                         gInstancePath.substr(0, gInstancePath.size() - 1), std::string(stem)));
}

NodeRec* gFindInstanceNode(int pass, const SpiceNodeRec* node, std::size_t pathLength, std::string& name,
                           NetlistSide side)
{
    NodeRec* flat = gFindNodeByName(name.c_str(), side);
    if (flat != nullptr ? gIsOwnNode(flat, node, pathLength) : !gIsWrittenNetName(name))
    {
        if (flat == nullptr && pass == 0)
            flat = gCreateInstanceNode(name, node, pathLength, side);
        return flat;
    }
    // The made name is another net's: the net's own suffixed name, else the first suffixed
    // name that is no other net's.
    const std::string taken = name;
    TRenamedNets& renamed = gNames.renamedNets[taken];
    for (NodeRec* own : renamed.flats)
    {
        if (gIsOwnNode(own, node, pathLength))
        {
            name = own->name;
            return own;
        }
    }
    for (;; ++renamed.nextSuffix)
    {
        name = gSuffixed(taken, renamed.nextSuffix);
        if (gIsWrittenNetName(name))
            continue;
        flat = gFindNodeByName(name.c_str(), side);
        if (flat != nullptr)
        {
            // NOTE: only a pass 1 without the findings of its pass 0 meets its own net here.
            if (gIsOwnNode(flat, node, pathLength))
                return flat;
            continue;
        }
        if (pass != 0)
            return nullptr;
        flat = gCreateInstanceNode(name, node, pathLength, side);
        renamed.flats.push_back(flat);
        ++renamed.nextSuffix;
        gWarning(gFormat(gTranslateU(kTextNetRenamed), std::string(node->name), gInstanceOf(pathLength), name,
                         taken));
        return flat;
    }
}
