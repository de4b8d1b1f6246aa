// The names the flattener makes, kept apart from the names the netlist writes. See
// FlatNames.h.
//
// One state serves a walk: the call names of each subcircuit the top reaches (for the copy
// names and the duplicate check), whether any call name holds '/' or '(' (the two ways in
// which made names of different instances or nets can meet), the .GLOBAL names that hold
// '(' (which a local net's made name could equal), and, only where they can meet, the
// instance paths and the owner of each local net's flat node. Names compare as the flat
// model's name tables compare them: ASCII letters without regard to case.
#include "netlist/FlatNames.h"

#include "context/Output.h"
#include "model/FlatModel.h"
#include "model/SymbolTable.h"
#include "netlist/Flatten.h"
#include "netlist/SpiceSubckts.h"
#include "netlist/SubcktDevice.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/HashMix.h"

#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{

// Names hashed and compared as the flat model's name tables do (ASCII case ignored).
struct TNameHash
{
    std::size_t operator()(const char* name) const { return gSymbolHashValue(name); }
    std::size_t operator()(const std::string& name) const { return gSymbolHashValue(name.c_str()); }
};

struct TNameEqual
{
    bool operator()(const char* a, const char* b) const { return gSymbolCompare(a, b) == 0; }
    bool operator()(const std::string& a, const std::string& b) const
    {
        return gSymbolCompare(a.c_str(), b.c_str()) == 0;
    }
};

// The names of the calls of one subcircuit (the reader's records' names).
struct TCallNames
{
    std::unordered_set<const char*, TNameHash, TNameEqual> names;
    bool hasAngle = false; // some name holds '<', so a copy name may meet one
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

struct TFlatNames
{
    const SubcktRec* top = nullptr;
    NetlistSide side = kSideLayout;
    int pass = 0;
    bool isKept = false; // a complete pass 0 of top and side found what follows
    std::unordered_map<const SubcktRec*, TCallNames> calls;
    bool pathsMayMeet = false; // some call name holds '/'
    bool netsMayMeet = false;  // some call name holds '('
    std::unordered_set<std::string, TNameHash, TNameEqual> globalsWithParenthesis;
    // Filed only where they may meet: the paths of the walk's instances, and the owner of
    // every local net's flat node.
    std::unordered_set<std::string, TNameHash, TNameEqual> paths;
    std::unordered_map<const NodeRec*, TNetOwner> owners;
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
    gNames.globalsWithParenthesis.clear();
    gNames.paths.clear();
    gNames.owners.clear();
    gNames.warnedCopies.clear();
}

const ElementListRec* gCallList(const SubcktRec* subckt)
{
    for (const ElementListRec* list = subckt->elementLists; list != nullptr; list = list->next)
        if (list->letter == 'X')
            return list;
    return nullptr;
}

// Files the call names of one subcircuit; the second call of a name is a flatten error.
void gFileCallNames(const SubcktRec* subckt, TCallNames& names)
{
    const ElementListRec* list = gCallList(subckt);
    if (list == nullptr)
        return;
    for (const SpiceElementRec* call = list->head; call != nullptr; call = call->next)
    {
        const std::string_view name = call->name != nullptr ? call->name : "";
        if (!names.names.insert(name.data()).second)
            gMessageAt(kMsgFlattenError, call->line, CStringU(call->file),
                       gFormat(gTranslateU(kTextMultipleSubcktCalls),
                               std::string(1, call->letter) + std::string(name)));
        names.hasAngle = names.hasAngle || name.find('<') != std::string_view::npos;
        gNames.pathsMayMeet = gNames.pathsMayMeet || name.find('/') != std::string_view::npos;
        gNames.netsMayMeet = gNames.netsMayMeet || name.find('(') != std::string_view::npos;
    }
}

// Files the call names of every subcircuit the top reaches through expanded calls, each
// subcircuit once, with an explicit stack.
void gFileReachedCallNames(SubcktRec* top, TExpandedSubcktFn expanded)
{
    std::vector<SubcktRec*> stack{top};
    gNames.calls.try_emplace(top);
    while (!stack.empty())
    {
        SubcktRec* subckt = stack.back();
        stack.pop_back();
        gFileCallNames(subckt, gNames.calls[subckt]);
        const ElementListRec* list = gCallList(subckt);
        for (SpiceElementRec* element = list != nullptr ? list->head : nullptr; element != nullptr;
             element = element->next)
        {
            SubcktRec* called = expanded(static_cast<SpiceCallRec*>(element));
            if (called != nullptr && gNames.calls.try_emplace(called).second)
                stack.push_back(called);
        }
    }
}

// The call names of a subcircuit; filed now when the walk's look did not reach it.
const TCallNames& gCallNamesOf(const SubcktRec* subckt)
{
    const auto [entry, isNew] = gNames.calls.try_emplace(subckt);
    if (isNew)
        gFileCallNames(subckt, entry->second);
    return entry->second;
}

// name followed by the suffix of number k.
std::string gSuffixed(std::string_view name, std::int64_t k)
{
    std::string text(name);
    text += kFlatNameSuffixMark;
    text += std::to_string(k);
    return text;
}

// A name the netlist writes for a net whose flat name it is: a top-level name (local, port
// or global) or a .GLOBAL name a made name could equal.
bool gIsWrittenNetName(const std::string& name)
{
    if (gNames.top != nullptr && gSpiceFindNode(gNames.top, name) != nullptr)
        return true;
    return !gNames.globalsWithParenthesis.empty() && gNames.globalsWithParenthesis.count(name) != 0;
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
    for (const GlobalNodeRec* global = gGlobalNodeList; global != nullptr; global = global->next)
        if (global->name != nullptr && std::strchr(global->name, '(') != nullptr)
            gNames.globalsWithParenthesis.insert(global->name);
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
    const TCallNames& calls = gCallNamesOf(caller);
    if (!calls.hasAngle || calls.names.count(name.c_str()) == 0)
        return name;
    std::int64_t k = 1;
    while (calls.names.count(gSuffixed(name, k).c_str()) != 0)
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
    // The made name is another net's: the first suffixed name that is no other net's.
    const std::string taken = name;
    for (std::int64_t k = 1;; ++k)
    {
        name = gSuffixed(taken, k);
        if (gIsWrittenNetName(name))
            continue;
        flat = gFindNodeByName(name.c_str(), side);
        if (flat != nullptr)
        {
            if (gIsOwnNode(flat, node, pathLength))
                return flat;
            continue;
        }
        if (pass != 0)
            return nullptr;
        flat = gCreateInstanceNode(name, node, pathLength, side);
        gWarning(gFormat(gTranslateU(kTextNetRenamed), std::string(node->name), gInstanceOf(pathLength), name,
                         taken));
        return flat;
    }
}
