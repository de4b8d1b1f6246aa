// Shorting parasitic devices. See NodeShorting.h.
//
// One call: select the devices, join the nodes of each device into groups (a union of node
// indexes), choose each group's survivor by the name rule (among its ports, when it holds
// any), point every terminal on the other nodes of the group at the survivor, give the
// survivor the group's pins in name order without those of the shorted devices, flag the
// other nodes deleted, file the names of ports joined into another node under it, and free
// the shorted devices. Shorted devices are known by identity (flagged deleted), so two
// devices of one name never take each other's pins.
#include "engine/NodeShorting.h"

#include "context/Memory.h"
#include "engine/ParasiticDevices.h"
#include "engine/ReductionSupport.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/SymbolTable.h"
#include "strings/Utf8Iter.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// The nodes met at the shorted devices of one call and the groups they form.
class TNodeGroups
{
public:
    // Joins the nodes of the device's terminals into the group of its terminal 0 (unbound
    // terminals are skipped).
    void JoinTerminals(const ElementRec* e)
    {
        std::int32_t first = -1;
        for (std::uint32_t t = 0; t < e->terminalCount; ++t)
        {
            NodeRec* node = e->terminals[t].node;
            if (node == nullptr)
                continue;
            const std::int32_t index = IndexOf(node);
            if (first < 0)
                first = index;
            else
                m_parent[static_cast<std::size_t>(Root(index))] = Root(first);
        }
    }

    // The groups, each a list of its nodes in the order they were met.
    std::vector<std::vector<NodeRec*>> Groups()
    {
        std::vector<std::vector<NodeRec*>> groups;
        std::vector<std::int32_t> groupOfRoot(m_nodes.size(), -1);
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
        {
            const auto root = static_cast<std::size_t>(Root(static_cast<std::int32_t>(i)));
            if (groupOfRoot[root] < 0)
            {
                groupOfRoot[root] = static_cast<std::int32_t>(groups.size());
                groups.emplace_back();
            }
            groups[static_cast<std::size_t>(groupOfRoot[root])].push_back(m_nodes[i]);
        }
        return groups;
    }

private:
    std::int32_t IndexOf(NodeRec* node)
    {
        const auto [found, isNew] = m_index.emplace(node, static_cast<std::int32_t>(m_nodes.size()));
        if (isNew)
        {
            m_nodes.push_back(node);
            m_parent.push_back(found->second);
        }
        return found->second;
    }

    std::int32_t Root(std::int32_t i)
    {
        while (m_parent[static_cast<std::size_t>(i)] != i)
        {
            auto& parent = m_parent[static_cast<std::size_t>(i)];
            parent = m_parent[static_cast<std::size_t>(parent)];
            i = parent;
        }
        return i;
    }

    std::vector<NodeRec*> m_nodes;
    std::vector<std::int32_t> m_parent;
    std::unordered_map<NodeRec*, std::int32_t> m_index;
};

// Sorts the group by the order of its names (CStringU's key order) and returns the survivor.
// NOTE: when the group holds ports of the compared cell, the name rule chooses among the
// ports only: a port then keeps its own node and name, and a later step still finds it by
// its name (an inner net's shorter name would otherwise take the port's node away).
NodeRec* gChooseSurvivor(std::vector<NodeRec*>& group)
{
    std::vector<std::pair<CStringU, NodeRec*>> named;
    named.reserve(group.size());
    for (NodeRec* node : group)
        named.emplace_back(CStringU(node->name), node);
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool hasPort = std::any_of(group.begin(), group.end(), gIsPortNode);
    std::size_t candidate = named.size();
    for (std::size_t i = 0; i < named.size(); ++i)
    {
        if (hasPort && !gIsPortNode(named[i].second))
            continue;
        if (candidate == named.size())
        {
            candidate = i;
            continue;
        }
        const CStringU& current = named[candidate].first;
        const CStringU& name = named[i].first;
        const int depth = gNodeNameDepth(name);
        const int candidateDepth = gNodeNameDepth(current);
        if (gParseInt(current) != 0 || depth < candidateDepth ||
            (depth == candidateDepth && name.GetLength() < current.GetLength()))
            candidate = i;
    }
    for (std::size_t i = 0; i < named.size(); ++i)
        group[i] = named[i].second;
    return named[candidate].second;
}

// Points every terminal that a pin of the node names at the survivor.
void gRewirePins(const NodeRec* node, NodeRec* survivor)
{
    const std::int32_t slots = node->pinCount + node->pinHoles;
    for (std::int32_t i = 0; i < slots; ++i)
    {
        const PinRec& pin = node->pins[i];
        if (pin.element != nullptr)
            pin.element->terminals[pin.terminal].node = survivor;
    }
}

// Gives the survivor every pin of the group (in group order, each node's pins in order) but
// those of deleted devices, and flags the other nodes deleted, the survivor too when no pin
// is left unless it joins ports. The survivor of a group with ports is a port, and joins
// ports when the group held two ports or a node that already joined some.
void gMergeGroup(const std::vector<NodeRec*>& group, NodeRec* survivor)
{
    std::size_t ports = 0;
    for (const NodeRec* node : group)
        ports += gJoinsPorts(node) ? 2 : gIsPortNode(node) ? 1 : 0;
    if (ports >= 2)
        survivor->flags |= kNodePort | kNodeJoinedPorts;

    std::vector<PinRec> kept;
    for (const NodeRec* node : group)
    {
        const std::int32_t slots = node->pinCount + node->pinHoles;
        for (std::int32_t i = 0; i < slots; ++i)
        {
            const PinRec& pin = node->pins[i];
            if (pin.element != nullptr && !gElementDeleted(pin.element))
                kept.push_back(pin);
        }
    }
    PinRec* pins = nullptr;
    if (!kept.empty())
    {
        pins = static_cast<PinRec*>(gMemAlloc(kept.size() * sizeof(PinRec)));
        std::copy(kept.begin(), kept.end(), pins);
    }
    for (NodeRec* node : group)
    {
        if (node != survivor)
            gSetNodeDeleted(node, true);
    }
    gAdoptPinArray(survivor, pins, static_cast<std::int32_t>(kept.size()));
    gRefileNode(survivor);
    if (kept.empty() && !gJoinsPorts(survivor))
        gSetNodeDeleted(survivor, true);
}

// The survivor of each port node that a call joined into another node.
using TPortSurvivors = std::unordered_map<const NodeRec*, NodeRec*>;

// Files every port name of the side that leads to a joined port node under that node's
// survivor, so that each port's name still finds its node. The name's text is that of the
// side's port list, which lives as long as the node table.
void gLeadPortNamesToSurvivors(NetlistSide side, const TPortSurvivors& survivors)
{
    SymbolTable* table = gNodeNameTable[side];
    for (std::string& name : gCellPortNames[side])
    {
        const SymbolRec* filed = gSymbolFind(table, name.c_str());
        const auto found =
            filed != nullptr ? survivors.find(static_cast<const NodeRec*>(filed->data)) : survivors.end();
        if (found == survivors.end())
            continue;
        gSymbolRemove(table, name.c_str());
        gSymbolInsert(table, NODE_SYM, name.data(), found->second);
    }
}

// Frees the deleted members of the class on the side.
void gFreeShortedMembers(ClassRec* cls, NetlistSide side)
{
    ElementRec* previous = nullptr;
    for (ElementRec* e = gFirstElement(cls); e != nullptr;)
    {
        ElementRec* following = e->next;
        if (gElementSide(e) == side && gElementDeleted(e))
            gDeleteElement(cls, previous, e);
        else
            previous = e;
        e = following;
    }
}

} // namespace

void gShortParasitics(ClassRec* cls, char kind, double limit, std::int32_t& count, NetlistSide side)
{
    TNodeGroups groups;
    bool isAnyShorted = false;
    for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
    {
        if (gElementSide(e) != side || gElementDeleted(e) || !gPassesShortTest(e, kind, limit))
            continue;
        ++count;
        gWriteElementDetail(kTextParasiticShorted, e);
        gSetElementDeleted(e, true);
        groups.JoinTerminals(e);
        isAnyShorted = true;
    }
    if (!isAnyShorted)
        return;
    TPortSurvivors portSurvivors;
    for (std::vector<NodeRec*>& group : groups.Groups())
    {
        NodeRec* survivor = gChooseSurvivor(group);
        for (const NodeRec* node : group)
        {
            if (node == survivor)
                continue;
            gRewirePins(node, survivor);
            if (gIsPortNode(node))
                portSurvivors.emplace(node, survivor);
        }
        gMergeGroup(group, survivor);
    }
    if (!portSurvivors.empty())
        gLeadPortNamesToSurvivors(side, portSurvivors);
    gFreeShortedMembers(cls, side);
}

void gShortParasiticsBothSides(ClassRec* cls, char kind, double limit, std::int32_t& layoutCount,
                               std::int32_t& schematicCount)
{
    gShortParasitics(cls, kind, limit, layoutCount, kSideLayout);
    gShortParasitics(cls, kind, limit, schematicCount, kSideSchematic);
}

int gNodeNameDepth(const CStringU& name)
{
    // NOTE: '/' never occurs inside a multi-byte UTF-8 character, so counting bytes counts
    // characters.
    return static_cast<int>(std::count(name.GetUtf8(), name.GetUtf8End(), '/'));
}
