// The names the flattener makes, kept apart from the names the netlist writes. See
// FlatNames.h.
//
// One state serves a walk: whether an expanded call's name holds '/' (then instance paths
// can meet, and each is filed), the call names of each subcircuit that hold '<' (which a
// copy name could equal), and the names the netlist writes for nets of the top circuit
// that hold '(' (which a local net's made name could equal; the side's node name table
// tells the names made before). A local net is named once, when pass 0 makes its flat node:
// the walk knows that node by where it sits, never by its name.
#include "netlist/FlatNames.h"

#include "context/Output.h"
#include "model/FlatModel.h"
#include "model/SymbolTable.h"
#include "netlist/Flatten.h"
#include "netlist/MadeNames.h"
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

struct TCopyHash
{
    std::size_t operator()(const std::pair<const SpiceCallRec*, std::int64_t>& key) const
    {
        return static_cast<std::size_t>(gHashCombine(gSpreadBits(reinterpret_cast<std::uintptr_t>(key.first)),
                                                     static_cast<std::uint64_t>(key.second)));
    }
};

bool gIsNodeOfSide(const std::string& name);

struct TFlatNames
{
    const SubcktRec* top = nullptr;
    NetlistSide side = kSideLayout;
    int pass = 0;
    bool isKept = false;       // a complete pass 0 of top and side found pathsMayMeet
    bool pathsMayMeet = false; // the name of some expanded call holds '/'
    // The call names of each subcircuit that hold '<', filed at its first copy name.
    std::unordered_map<const SubcktRec*, TMadeNames> callNames;
    // The paths of the walk's instances, without their trailing '/'; only where they may meet.
    TMadeNames paths;
    // The local nets' names: apart from the names of the side's nodes and from those the
    // netlist writes for nets of the top circuit that hold '(', as every made name of a
    // local net does (filed at the first local net an instance creates).
    TMadeNames netNames{gIsNodeOfSide};
    bool isWrittenFiled = false;
    // The copies warned about: call line and copy.
    std::unordered_set<std::pair<const SpiceCallRec*, std::int64_t>, TCopyHash> warnedCopies;
};

TFlatNames gNames;

bool gIsNodeOfSide(const std::string& name)
{
    return gFindNodeByName(name.c_str(), gNames.side) != nullptr;
}

void gClear()
{
    gNames.isKept = false;
    gNames.pathsMayMeet = false;
    gNames.callNames.clear();
    gNames.paths.Clear();
    gNames.netNames.Clear();
    gNames.isWrittenFiled = false;
    gNames.warnedCopies.clear();
}

// One expanded call of a subcircuit, by the hash of its name.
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

// A flatten error at the later of two calls of one name, the first such in list order.
// NOTE: one sorted block per subcircuit rather than a record per name, since a top circuit
// may hold a million calls.
void gRefuseDuplicateCalls(std::vector<TCallEntry>& entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const TCallEntry& a, const TCallEntry& b)
              {
                  const int order = gCompareEntryName(a, b.hash, b.call->name);
                  return order != 0 ? order < 0 : a.order < b.order;
              });
    const SpiceElementRec* duplicate = nullptr;
    std::uint32_t duplicateOrder = 0;
    for (std::size_t i = 1; i < entries.size(); ++i)
    {
        const TCallEntry& entry = entries[i];
        if (gCompareEntryName(entries[i - 1], entry.hash, entry.call->name) == 0 &&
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

// Looks at the calls of every subcircuit the top reaches through expanded calls, each
// subcircuit once, with an explicit stack: refuses two expanded calls of one name in one
// subcircuit, and notes whether an expanded one's name holds '/'.
// NOTE: a device call makes an element name, never a path, so only the names of expanded
// calls can meet those of other instances.
void gLookAtReachedCalls(SubcktRec* top, TExpandedSubcktFn expanded)
{
    std::vector<SubcktRec*> stack{top};
    std::unordered_set<const SubcktRec*> reached{top};
    std::vector<TCallEntry> entries;
    while (!stack.empty())
    {
        SubcktRec* subckt = stack.back();
        stack.pop_back();
        entries.clear();
        const ElementListRec* list = gCallList(subckt);
        for (SpiceElementRec* element = list != nullptr ? list->head : nullptr; element != nullptr;
             element = element->next)
        {
            SubcktRec* called = expanded(static_cast<SpiceCallRec*>(element));
            if (called == nullptr)
                continue;
            const char* name = element->name != nullptr ? element->name : "";
            entries.push_back(
                TCallEntry{gSymbolHashValue(name), static_cast<std::uint32_t>(entries.size()), element});
            gNames.pathsMayMeet = gNames.pathsMayMeet || std::strchr(name, '/') != nullptr;
            if (reached.insert(called).second)
                stack.push_back(called);
        }
        gRefuseDuplicateCalls(entries);
    }
}

// The names of the calls of a subcircuit that a copy name could equal: those that hold '<'.
TMadeNames& gCallNamesOf(const SubcktRec* subckt)
{
    const auto [entry, isNew] = gNames.callNames.try_emplace(subckt);
    if (isNew)
    {
        const ElementListRec* list = gCallList(subckt);
        for (const SpiceElementRec* call = list != nullptr ? list->head : nullptr; call != nullptr;
             call = call->next)
            if (call->name != nullptr && std::strchr(call->name, '<') != nullptr)
                entry->second.Reserve(call->name);
    }
    return entry->second;
}

// Files the names the netlist writes for nets of the top circuit (local, port or global) and
// the .GLOBAL names that hold '(': one look at the top circuit's names, a few of which hold
// '(' if any, rather than a lookup among them for every local net.
void gFileWrittenNetNames()
{
    gNames.isWrittenFiled = true;
    if (gNames.top != nullptr)
    {
        const SpiceNodeTable& table = gNames.top->nodeTable;
        for (std::uint32_t i = 0; i < table.bucketCount; ++i)
        {
            const SpiceNodeRec* node = table.slots[i].node;
            if (node != nullptr && node->name != nullptr && std::strchr(node->name, '(') != nullptr)
                gNames.netNames.Reserve(node->name);
        }
    }
    for (const GlobalNodeRec* global = gGlobalNodeList; global != nullptr; global = global->next)
        if (global->name != nullptr && std::strchr(global->name, '(') != nullptr)
            gNames.netNames.Reserve(global->name);
}

} // namespace

const ElementListRec* gCallList(const SubcktRec* subckt)
{
    for (const ElementListRec* list = subckt->elementLists; list != nullptr; list = list->next)
        if (list->letter == 'X')
            return list;
    return nullptr;
}

void gBeginFlatNames(int pass, SubcktRec* top, NetlistSide side, TExpandedSubcktFn expanded)
{
    const bool keeps = pass == 1 && gNames.isKept && gNames.top == top && gNames.side == side;
    if (!keeps)
        gClear();
    gNames.top = top;
    gNames.side = side;
    gNames.pass = pass;
    gNames.isKept = false;
    gNames.paths.Clear();
    if (keeps || top == nullptr || top->elementLists == nullptr)
        return;
    gLookAtReachedCalls(top, expanded);
}

void gEndFlatNames(int pass, bool isComplete)
{
    if (pass == 0 && isComplete)
    {
        gNames.isKept = true;
        gNames.paths.Clear();
        gNames.netNames.Clear();
        gNames.isWrittenFiled = false;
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
    std::string distinct = gCallNamesOf(caller).Make(name);
    if (distinct != name && gNames.pass == 0 && gNames.warnedCopies.emplace(call, copy).second)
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
    if (!gNames.pathsMayMeet)
        return;
    // NOTE: the path ends with '/'; the suffix goes before it.
    const std::string stem = gInstancePath.substr(0, gInstancePath.size() - 1);
    if (gNames.paths.Reserve(stem))
        return;
    const std::string distinct = gNames.paths.Make(stem);
    gNames.paths.Reserve(distinct);
    gInstancePath = distinct + '/';
    if (gNames.pass == 0)
        gWarning(gFormat(gTranslateU(kTextInstanceRenamed), stem, distinct, stem));
}

void gMakeInstanceNetName(const SpiceNodeRec* node, std::size_t pathLength, std::string& name)
{
    if (!gNames.isWrittenFiled)
        gFileWrittenNetNames();
    if (!gNames.netNames.IsTaken(name))
        return;
    const std::string taken = name;
    name = gNames.netNames.Make(taken);
    gWarning(gFormat(gTranslateU(kTextNetRenamed), std::string(node->name),
                     gInstancePath.substr(0, pathLength != 0 ? pathLength - 1 : 0), name, taken));
}
