// Series-MOSFET chains. See SeriesChains.h.
#include "engine/SeriesChains.h"

#include "context/EngineUi.h"
#include "engine/MergedNames.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "strings/CStringU.h"

#include <set>
#include <string>
#include <vector>

namespace
{

constexpr std::uint32_t kDrain = 0;
constexpr std::uint32_t kGate = 1;
constexpr std::uint32_t kSource = 2;
constexpr std::uint32_t kBulk = 3;

// The element across the node when it is a like link for e, or null. Only a series link
// (gIsSeriesLink) can be one: the outside reaches a stack at a port, so the devices on its
// two sides are not interchangeable.
ElementRec* gLikePartner(const ElementRec* e, NodeRec* node)
{
    if (!gIsSeriesLink(node))
        return nullptr;
    const PinRec* first = gNodePinAt(node, 0);
    const PinRec* second = gNodePinAt(node, 1);
    if (first->element == second->element || first->element->cls != second->element->cls)
        return nullptr;
    const PinRec* own = first->element == e ? first : second->element == e ? second : nullptr;
    if (own == nullptr)
        return nullptr;
    const PinRec* other = own == first ? second : first;
    return gIsLikeLink(e, static_cast<std::uint32_t>(own->terminal), other->element,
                       static_cast<std::uint32_t>(other->terminal))
               ? other->element
               : nullptr;
}

ElementRec* gDrainPartner(const ElementRec* e)
{
    return e->terminalCount > kSource ? gLikePartner(e, e->terminals[kDrain].node) : nullptr;
}

ElementRec* gSourcePartner(const ElementRec* e)
{
    return e->terminalCount > kSource ? gLikePartner(e, e->terminals[kSource].node) : nullptr;
}

// The chain element being built and where its pieces go.
struct TChainBuild
{
    ElementRec* chain;                // the new chain element
    std::vector<std::int32_t> codes;  // the definition's terminal codes by index
    std::int64_t n;                   // the chain's length
    ElementRec* lastMember = nullptr; // the tail of the chain element's member list
};

// The chain element's terminal for terminal t of the device at position p, or -1 when the
// terminal has no place (a link end of an inner device).
std::int64_t gChainTerminal(std::uint32_t t, std::int64_t p, std::int64_t n)
{
    switch (t)
    {
    case kDrain:
    case kSource:
        return p == 0 ? n : p == n - 1 ? n + 1 : -1;
    case kGate:
        return p;
    case kBulk:
        return n + 2 + p;
    default:
        return -1;
    }
}

// Moves every bound terminal of the device at position p to the chain element.
void gMoveTerminals(TChainBuild& build, ElementRec* d, std::int64_t p)
{
    for (std::uint32_t t = 0; t < d->terminalCount; ++t)
    {
        if (d->terminals[t].node != nullptr)
            gMoveToChainTerminal(build.chain, build.codes, d, t, gChainTerminal(t, p, build.n));
    }
}

// Unbinds the device's terminal on the link node, which is flagged deleted.
void gCutLink(ElementRec* d, NodeRec* link)
{
    if (link == nullptr)
        return;
    for (std::uint32_t t : {kDrain, kSource})
    {
        if (d->terminals[t].node == link)
        {
            d->terminals[t].node = nullptr;
            break;
        }
    }
    gSetNodeDeleted(link, true);
}

// Moves the device's terminals, appends its copy to the chain's members and flags it
// deleted.
void gTakeDevice(TChainBuild& build, ElementRec* d, std::int64_t p)
{
    gMoveTerminals(build, d, p);
    ElementRec* copy = gCloneElement(d);
    if (build.lastMember == nullptr)
        build.chain->members = copy;
    else
        build.lastMember->next = copy;
    build.lastMember = copy;
    gSetElementDeleted(d, true);
}

} // namespace

bool gHasChainBulk(const ElementRec* device)
{
    return device->terminalCount == kBulk + 1;
}

bool gIsLikeLink(const ElementRec* a, std::uint32_t ta, const ElementRec* b, std::uint32_t tb)
{
    if (a->terminalCount != b->terminalCount || a->terminals[ta].code != b->terminals[tb].code)
        return false;
    return !gHasChainBulk(a) || a->terminals[kBulk].node == b->terminals[kBulk].node;
}

std::uint32_t gChainMemberCount(const ElementRec* chain)
{
    std::uint32_t count = 0;
    for (const ElementRec* m = chain->members; m != nullptr; m = m->next)
        ++count;
    return count;
}

std::vector<std::int32_t> gChainTerminalCodes(const ElementDefRec* def)
{
    std::vector<std::int32_t> codes;
    codes.reserve(static_cast<std::size_t>(def->terminalCount > 0 ? def->terminalCount : 0));
    for (const TerminalDefRec* t = def->firstTerminal; t != nullptr; t = t->next)
        codes.push_back(t->code);
    return codes;
}

void gMoveToChainTerminal(ElementRec* chain, const std::vector<std::int32_t>& codes, ElementRec* e,
                          std::uint32_t t, std::int64_t k)
{
    if (k < 0 || k >= static_cast<std::int64_t>(codes.size()) || codes[static_cast<std::size_t>(k)] == -1)
    {
        gRemoveElementPin(e, t);
        return;
    }
    const auto index = static_cast<std::uint32_t>(k);
    chain->terminals[index] = TerminalRec{codes[index], 0, e->terminals[t].node};
    gRetargetElementPin(e, t, chain, index);
}

bool gChainNextDevice(const ElementRec* e, NodeRec*& node, std::int32_t& pinIndex)
{
    gStepCurrentProgress();
    node = nullptr;
    pinIndex = -1;
    const ElementRec* drainPartner = gDrainPartner(e);
    const ElementRec* sourcePartner = gSourcePartner(e);
    if ((drainPartner == nullptr) == (sourcePartner == nullptr))
        return false;
    node = e->terminals[drainPartner != nullptr ? kDrain : kSource].node;
    pinIndex = gNodePinAt(node, 0)->element == e ? 1 : 0;
    return true;
}

std::int32_t gSeriesChainLength(const ElementRec* e)
{
    NodeRec* link = nullptr;
    std::int32_t index = -1;
    if (!gChainNextDevice(e, link, index))
        return 0;
    const ElementRec* previous = e;
    const ElementRec* current = gNodePinAt(link, index)->element;
    // NOTE: a like link joins exactly two devices and a device has at most two, so from a
    // chain end the walk follows a path; the bound only guards that argument.
    const std::int64_t bound = e->cls != nullptr ? std::int64_t{e->cls->memberCount} + 1 : 0;
    std::int64_t count = 1;
    for (;;)
    {
        const ElementRec* drainPartner = gDrainPartner(current);
        const ElementRec* sourcePartner = gSourcePartner(current);
        if (drainPartner == nullptr || sourcePartner == nullptr)
            break;
        if (++count > bound)
            return 0;
        const ElementRec* next = drainPartner != previous ? drainPartner : sourcePartner;
        previous = current;
        current = next;
    }
    return gChainNextDevice(current, link, index) ? static_cast<std::int32_t>(count + 1) : 0;
}

ElementDefRec* gGetSeriesChainDefinition(const ClassRec* cls, std::int32_t n, bool withBulk)
{
    const std::string name =
        std::to_string(n) + "xSERIES_" + (gClassName(cls) != nullptr ? gClassName(cls) : "");
    if (ElementDefRec* existing = gFindElementDefinition(CStringU(name.c_str())))
        return existing;
    std::string statement = "|| d " + name + " ";
    statement.reserve(statement.size() + static_cast<std::size_t>(n) * 7 + 40);
    for (std::int32_t i = 0; i < n; ++i)
        statement += "G ";
    statement += "DS DS ";
    if (withBulk)
    {
        for (std::int32_t i = 0; i < n; ++i)
            statement += "BULK ";
        statement += "(G==,DS==,BULK==) ;";
    }
    else
        statement += "(G==,DS==) ;";
    ElementDefRec* def = gParseElementDefinition(CStringU(statement.c_str()), false);
    gCollectTerminalNames(def);
    return def;
}

ElementRec* gCreateSeriesChainElement(ElementDefRec* def, ClassRec* cls, NetlistSide side)
{
    const std::string name = std::string(def->name->text) + "_" + std::to_string(def->instanceCount);
    ElementRec* chain = gCreateElement(def, cls, side, name.c_str());
    chain->flags |= kElementChain;
    gSetClassSeries(cls, true);
    return chain;
}

void gMergeSeriesChain(ElementRec* e, std::int32_t& merged, std::int32_t& eliminated)
{
    const std::int32_t n = gSeriesChainLength(e);
    if (n < 2)
        return;
    ElementDefRec* def = gGetSeriesChainDefinition(e->cls, n, gHasChainBulk(e));
    ClassRec* cls = gGetOrCreateElementClass(def);
    TChainBuild build{gCreateSeriesChainElement(def, cls, gElementSide(e)), gChainTerminalCodes(def), n};
    std::set<std::string> names{e->name};

    NodeRec* link = nullptr;
    std::int32_t index = -1;
    gChainNextDevice(e, link, index);
    ElementRec* previous = e;
    ElementRec* current = gNodePinAt(link, index)->element;
    gCutLink(e, link);
    gTakeDevice(build, e, 0);
    std::int64_t position = 1;
    for (;;)
    {
        ElementRec* drainPartner = gDrainPartner(current);
        ElementRec* sourcePartner = gSourcePartner(current);
        if (drainPartner == nullptr || sourcePartner == nullptr || position >= n - 1)
            break;
        names.insert(current->name);
        ElementRec* next = drainPartner != previous ? drainPartner : sourcePartner;
        NodeRec* drainLink = current->terminals[kDrain].node;
        NodeRec* sourceLink = current->terminals[kSource].node;
        gCutLink(current, drainLink);
        gCutLink(current, sourceLink);
        gTakeDevice(build, current, position++);
        previous = current;
        current = next;
    }
    names.insert(current->name);
    gChainNextDevice(current, link, index);
    gCutLink(current, link);
    gTakeDevice(build, current, n - 1);
    gSetMergedNames(build.chain, std::move(names));
    merged += n;
    eliminated += n - 1;
}
