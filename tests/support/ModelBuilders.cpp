// The model builders and checker of tests/support/ModelBuilders.h.
#include "support/ModelBuilders.h"

#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/ModelLifetime.h"
#include "platform/Random.h"

#include "context/Memory.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// State left by an earlier test is reset before the root node class is created. The fixed seed
// gives each scope the same random sequence, so runs are repeatable.
TModelScope::TModelScope()
{
    gResetModelState();
    gSrand(4660);
    gCreateRootNodeClass();
}

TModelScope::~TModelScope()
{
    gFreeModelData();
    gResetModelCounts();
}

ElementDefRec* TCircuitBuilder::Define(const char* statement)
{
    return gParseElementDefinition(CStringU(statement), false);
}

// Only records the device; the model is untouched until Build, which needs the complete list to
// size the pin arrays. Returning the builder lets calls be chained.
TCircuitBuilder& TCircuitBuilder::Device(NetlistSide side, const std::string& definition,
                                         const std::string& name, const std::vector<std::string>& nodes)
{
    m_devices.push_back(TDevice{side, definition, name, nodes});
    return *this;
}

// Works in two passes because a node's pin array is allocated once at its exact size, which is
// known only after all devices have been counted.
void TCircuitBuilder::Build()
{
    // Pass 0: every node exists and knows how many pins it will get.
    for (const TDevice& device : m_devices)
    {
        for (const std::string& nodeName : device.nodes)
        {
            NodeRec* node = gFindNodeByName(nodeName.c_str(), device.side);
            if (node == nullptr)
                node = gCreateNode(nodeName.c_str(), device.side);
            // Here pinCount is a tally of pins to come. A device that names the same node on two
            // terminals adds two, since each terminal gets its own pin.
            ++node->pinCount;
        }
    }
    // Pass 1: elements, exact pin arrays, bound terminals.
    for (const TDevice& device : m_devices)
    {
        // The definition is looked up here and not in Device, so it has to exist by the time Build
        // runs.
        ElementDefRec* def = gFindElementDefinition(CStringU(device.definition.c_str()));
        ClassRec* cls = gGetOrCreateElementClass(def);
        ElementRec* e = gCreateElement(def, cls, device.side, device.name.c_str());
        for (std::uint32_t i = 0; i < device.nodes.size(); ++i)
        {
            NodeRec* node = gFindNodeByName(device.nodes[i].c_str(), device.side);
            // The first terminal to reach a node allocates its array from the tally, then sets the
            // count back to zero so that it can count the pins really appended. A node named by
            // three terminals gets room for three pins.
            if (node->pins == nullptr)
            {
                node->pins = static_cast<PinRec*>(gMemAlloc(std::size_t(node->pinCount) * sizeof(PinRec)));
                node->pinCount = 0;
            }
            // The position of a name in the device's node list is the terminal index, used alike
            // for the binding and for the pin. gCheckModel later tests that these two directions
            // agree.
            gBindTerminal(def, i, e, node);
            gAppendPin(node, e, static_cast<std::int32_t>(i));
        }
    }
    // Without this a second Build would create the same devices again.
    m_devices.clear();
}

ElementRec* TCircuitBuilder::Element(NetlistSide side, const std::string& name) const
{
    return gFindElementByName(name.c_str(), side);
}

NodeRec* TCircuitBuilder::Node(NetlistSide side, const std::string& name) const
{
    return gFindNodeByName(name.c_str(), side);
}

namespace
{

// Names may be null, and a std::string must not be built from a null pointer.
std::string gNameOf(const char* name)
{
    return name ? name : "(null)";
}

// Recounts one class list by walking it and compares the result with the stored counts and last
// pointer. Problems are appended and the walk goes on, so one call reports them all.
void gCheckList(const ClassListRec* list, int kind, std::vector<std::string>& problems)
{
    const char* listName = kind == kElementClasses ? "element classes" : "node classes";
    std::int32_t classes = 0;
    // Stays null for an empty list, whose last pointer must then be null too.
    const ClassRec* last = nullptr;
    for (const ClassRec* cls = list->first; cls != nullptr; cls = cls->next)
    {
        ++classes;
        last = cls;
        std::int32_t members = 0;
        std::int32_t layoutMembers = 0;
        if (kind == kElementClasses)
        {
            for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next, ++members)
            {
                if (e->cls != cls)
                    problems.push_back("element " + gNameOf(e->name) + " does not point back to its class");
                // Only layout members are counted, as the schematic ones are the rest of
                // memberCount.
                layoutMembers += gElementSide(e) == kSideLayout ? 1 : 0;
            }
        }
        else
        {
            for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next, ++members)
            {
                if (n->cls != cls)
                    problems.push_back("node " + gNameOf(n->name) + " does not point back to its class");
                layoutMembers += gNodeSide(n) == kSideLayout ? 1 : 0;
            }
        }
        if (members != cls->memberCount)
            problems.push_back(std::string(listName) + ": class " + gNameOf(gClassName(cls)) + " counts " +
                               std::to_string(cls->memberCount) + " members but holds " +
                               std::to_string(members));
        if (layoutMembers != cls->layoutCount)
            problems.push_back(std::string(listName) + ": class " + gNameOf(gClassName(cls)) + " counts " +
                               std::to_string(cls->layoutCount) + " layout members but holds " +
                               std::to_string(layoutMembers));
    }
    if (classes != list->count)
        problems.push_back(std::string(listName) + ": count " + std::to_string(list->count) + " but " +
                           std::to_string(classes) + " classes");
    if (last != list->last)
        problems.push_back(std::string(listName) + ": last pointer is not the last class");
}

} // namespace

// Returns one text per broken rule, and an empty vector for a consistent model. It first checks
// the lists, then pins against terminals in both directions, then deletion flags and the name
// lookup. A list that does not exist is skipped.
std::vector<std::string> gCheckModel()
{
    std::vector<std::string> problems;
    if (gElementClasses != nullptr)
        gCheckList(gElementClasses, kElementClasses, problems);
    if (gNodeClasses != nullptr)
        gCheckList(gNodeClasses, kNodeClasses, problems);

    // Every live pin stands for a terminal bound to its node, once.
    struct TPinHash
    {
        std::size_t operator()(const std::pair<const ElementRec*, std::int32_t>& pin) const
        {
            return std::hash<const void*>()(pin.first) * 31 + static_cast<std::size_t>(pin.second);
        }
    };
    // Counts the pins found on all nodes for each element and terminal pair. The walk over the
    // elements below reads it to find terminals with no pin or with several.
    std::unordered_map<std::pair<const ElementRec*, std::int32_t>, int, TPinHash> pinsSeen;
    for (const ClassRec* cls = gNodeClasses ? gNodeClasses->first : nullptr; cls != nullptr; cls = cls->next)
    {
        for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
        {
            std::int32_t live = 0;
            // Removed pins leave holes with a null element, so the slots in use number pinCount
            // plus pinHoles. With 3 pins and 1 hole, 4 slots are scanned and 3 must be live.
            for (std::int32_t i = 0; i < n->pinCount + n->pinHoles; ++i)
            {
                const PinRec& pin = n->pins[i];
                if (pin.element == nullptr)
                    continue;
                ++live;
                // The range tests come first so that the terminals array is never read with a bad
                // index; the negative test has to precede the cast to unsigned.
                if (pin.terminal < 0 ||
                    static_cast<std::uint32_t>(pin.terminal) >= pin.element->terminalCount ||
                    pin.element->terminals[pin.terminal].node != n)
                    problems.push_back("node " + gNameOf(n->name) + ": pin of " + gNameOf(pin.element->name) +
                                       " terminal " + std::to_string(pin.terminal) + " is not bound to it");
                ++pinsSeen[{pin.element, pin.terminal}];
            }
            if (live != n->pinCount)
                problems.push_back("node " + gNameOf(n->name) + ": pin count " + std::to_string(n->pinCount) +
                                   " but " + std::to_string(live) + " live pins");
        }
    }
    // Collects the elements that belong to a class. It is filled completely before the name
    // checks, because a lookup may return an element from a class later in the list.
    std::unordered_set<const ElementRec*> live;
    for (const ClassRec* cls = gElementClasses ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
        {
            live.insert(e);
            for (std::uint32_t t = 0; t < e->terminalCount; ++t)
            {
                // Unbound terminals and deleted elements are exempt from the pin checks.
                if (e->terminals[t].node == nullptr || gElementDeleted(e))
                    continue;
                // A pair never seen reads as 0 here, so a missing pin is reported as 0 and a
                // doubled one as 2.
                const int seen = pinsSeen[{e, static_cast<std::int32_t>(t)}];
                if (seen != 1)
                    problems.push_back("element " + gNameOf(e->name) + " terminal " + std::to_string(t) +
                                       " has " + std::to_string(seen) + " pins on its node");
                const NodeRec* n = e->terminals[t].node;
                // The terminal remembers which slot of its node's array holds its pin. The slot is
                // tested against the used length before it is read, and must lead back to this
                // element and terminal.
                const std::uint32_t slot = e->terminals[t].pinSlot;
                if (slot >= static_cast<std::uint32_t>(n->pinCount + n->pinHoles) ||
                    n->pins[slot].element != e || n->pins[slot].terminal != static_cast<std::int32_t>(t))
                    problems.push_back("element " + gNameOf(e->name) + " terminal " + std::to_string(t) +
                                       " has a stale pin hint");
            }
        }
    }
    // No record flagged deleted outlives its pass, a lookup by name finds an element of a
    // class (the element itself, or another of that name), and the classless member copies
    // of a chain element are never what it finds.
    for (const ClassRec* cls = gNodeClasses ? gNodeClasses->first : nullptr; cls != nullptr; cls = cls->next)
    {
        for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
        {
            if (gNodeDeleted(n))
                problems.push_back("node " + gNameOf(n->name) + " is flagged deleted");
        }
    }
    // The purge of deleted nodes trusts this count to skip its walk.
    if (gNodesAwaitingPurge != 0)
        problems.push_back(std::to_string(gNodesAwaitingPurge) + " nodes are counted as awaiting the purge");
    for (const ClassRec* cls = gElementClasses ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
        {
            if (gElementDeleted(e))
                problems.push_back("element " + gNameOf(e->name) + " is flagged deleted");
            // The lookup runs only for a named element on a side that has a name table; otherwise
            // found stays null.
            const ElementRec* found = e->name != nullptr && gElementNameTable[gElementSide(e)] != nullptr
                                          ? gFindElementByName(e->name, gElementSide(e))
                                          : nullptr;
            // With a table present, an element without a name also counts as not found. Finding a
            // different element is accepted as long as that one is on a class.
            if (gElementNameTable[gElementSide(e)] != nullptr && (found == nullptr || found->cls == nullptr))
                problems.push_back("element " + gNameOf(e->name) + " is not found by its name");
            else if (found != nullptr && found != e && live.count(found) == 0)
                problems.push_back("element " + gNameOf(e->name) + " is filed for a record on no class");
            for (const ElementRec* m = (e->flags & kElementChain) ? e->members : nullptr; m != nullptr;
                 m = m->next)
            {
                // Records are compared by address, so a chain element may share a name with one of
                // its members provided the lookup does not return the member.
                if (found == m || (m->name != nullptr && gFindElementByName(m->name, gElementSide(e)) == m))
                    problems.push_back("member copy " + gNameOf(m->name) + " is filed by name");
            }
        }
    }
    if (!gClassNameIndexAgreesWithList())
        problems.push_back("the class-name index differs from a walk of the element classes");
    return problems;
}

// Joins the output deliveries of one mask into lines, ending a line at each flush: "ab" unflushed
// and then "c" flushed give "abc". The mask must be equal, not merely share a bit. Deliveries of
// other masks in between are skipped without ending the line, and text after the last flush is not
// returned.
std::vector<std::string> gRecordedLines(const TRecordingOutput& output, int mask)
{
    std::vector<std::string> lines;
    std::string pending;
    for (const TDelivery& delivery : output.deliveries)
    {
        if (delivery.what != TDelivery::kOutput || delivery.mask != mask)
            continue;
        pending += delivery.text.GetRaw();
        if (delivery.flush)
        {
            lines.push_back(pending);
            pending.clear();
        }
    }
    return lines;
}
