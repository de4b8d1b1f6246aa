// Subcircuit definitions and node names of the SPICE reader. See SpiceSubckts.h.
#include "netlist/SpiceSubckts.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "model/ElementDefs.h"
#include "netlist/SpiceElements.h"
#include "netlist/SpiceParams.h"
#include "netlist/SpiceTokens.h"
#include "platform/Prefetch.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Search.h"
#include "util/EngineeringScan.h"
#include "util/HashMix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

// The .GLOBAL names of gGlobalNodeList as far as its head was when they were taken.
constexpr TGlobalNameIndex& gGlobalNameIndex = gSpiceReader.netlist.globalNameIndex;

// ---- the node table ----

constexpr std::uint32_t kNodeTableFirstSlots = 8;
// Slot arrays up to this size come from the reader pool; larger ones are large blocks,
// released when the table grows past them.
constexpr std::size_t kNodeTablePoolBytes = 4096;

// The symbol tables' hash of the name (gSymbolHashValue).
std::uint32_t gNodeHash(std::string_view name)
{
    return gSymbolHashValue(name);
}

bool gNodeNameEquals(const char* stored, std::string_view name)
{
    std::size_t i = 0;
    for (; i < name.size(); ++i)
        if (stored[i] == '\0' || gAsciiToLower(stored[i]) != gAsciiToLower(name[i]))
            return false;
    return stored[i] == '\0';
}

std::uint32_t gFirstSlot(std::uint32_t hash, std::uint32_t bucketCount)
{
    // NOTE: the multiplicative spread lets the short names of a netlist, whose h * 33 + c
    // differ mostly in the low bits, fill the table evenly.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(gSpreadBits32(hash)) * bucketCount) >> 32);
}

SpiceNodeSlot* gNewSlots(std::uint32_t count)
{
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(SpiceNodeSlot);
    void* memory = bytes <= kNodeTablePoolBytes ? Spc_MemAlloc(bytes) : gSpcLargeAlloc(bytes);
    std::memset(memory, 0, bytes);
    return static_cast<SpiceNodeSlot*>(memory);
}

void gFreeSlots(SpiceNodeSlot* slots, std::uint32_t count)
{
    if (static_cast<std::size_t>(count) * sizeof(SpiceNodeSlot) > kNodeTablePoolBytes)
        gSpcLargeFree(slots);
}

// The slot of the name: the one that holds it, or the free slot where it would go.
SpiceNodeSlot* gProbe(const SpiceNodeTable& table, std::string_view name, std::uint32_t hash)
{
    const std::uint32_t mask = table.bucketCount - 1;
    for (std::uint32_t i = gFirstSlot(hash, table.bucketCount);; i = (i + 1) & mask)
    {
        SpiceNodeSlot* slot = &table.slots[i];
        if (slot->node == nullptr || (slot->hash == hash && gNodeNameEquals(slot->node->name, name)))
            return slot;
    }
}

// Doubles the slots (or makes the first ones); every node moves by its kept hash.
void gGrowNodeTable(SpiceNodeTable& table)
{
    const std::uint32_t oldCount = table.bucketCount;
    const std::uint32_t newCount = oldCount == 0 ? kNodeTableFirstSlots : oldCount * 2;
    SpiceNodeSlot* slots = gNewSlots(newCount);
    for (std::uint32_t b = 0; b < oldCount; ++b)
    {
        const SpiceNodeSlot& old = table.slots[b];
        if (old.node == nullptr)
            continue;
        std::uint32_t i = gFirstSlot(old.hash, newCount);
        while (slots[i].node != nullptr)
            i = (i + 1) & (newCount - 1);
        slots[i] = old;
    }
    gFreeSlots(table.slots, oldCount);
    table.slots = slots;
    table.bucketCount = newCount;
}

SpiceNodeRec* gFindInTable(const SpiceNodeTable& table, std::string_view name, std::uint32_t hash)
{
    if (table.bucketCount == 0)
        return nullptr;
    return gProbe(table, name, hash)->node;
}

// Files a new node of the name; slot is the free slot gProbe gave for it, or null. When the
// table grows first, that slot is stale and the name's slot is probed again.
SpiceNodeRec* gMakeNodeAt(SubcktRec* subckt, std::string_view name, std::uint32_t hash, int kind,
                          SpiceNodeSlot* slot)
{
    SpiceNodeTable& table = subckt->nodeTable;
    if ((table.count + 1) * 2 > table.bucketCount)
    {
        gGrowNodeTable(table);
        slot = nullptr;
    }
    if (slot == nullptr)
        slot = gProbe(table, name, hash);
    // The record and its name in one request of the node pool, side by side; a name too
    // long for that goes to the main pool, as any long text does.
    const bool isNameBeside = name.size() < kSpcMemBlockSize - sizeof(SpiceNodeRec);
    void* memory = gSpcNodeAlloc(sizeof(SpiceNodeRec) + (isNameBeside ? name.size() + 1 : 0));
    auto* node = new (memory) SpiceNodeRec{};
    if (isNameBeside)
    {
        node->name = reinterpret_cast<char*>(node + 1);
        if (!name.empty())
            std::memcpy(node->name, name.data(), name.size());
        node->name[name.size()] = '\0';
    }
    else
        node->name = gSpcStrDupN(name.data(), name.size());
    node->kind = kind;
    node->hash = hash;
    slot->node = node;
    slot->hash = hash;
    ++table.count;
    return node;
}

// A new node filed in the subcircuit's table.
SpiceNodeRec* gMakeNode(SubcktRec* subckt, std::string_view name, int kind)
{
    return gMakeNodeAt(subckt, name, gNodeHash(name), kind, nullptr);
}

void gPushLink(SpiceNodeLinkRec*& list, SpiceNodeRec* node)
{
    auto* link = gSpcNew<SpiceNodeLinkRec>();
    link->node = node;
    link->next = list;
    list = link;
}

// ---- messages ----

void gWarnHere(const CStringU& text)
{
    gMessage(kMsgWarningHere, text, CStringU(), 0);
}

void gNoteGround(bool& pending, std::string_view given)
{
    if (!pending)
        return;
    pending = false;
    gWarnHere(gFormat(gTranslateU(kTextNodeAliased), std::string(given), kSpiceGroundName));
}

bool gIsGroundAlias(std::string_view name)
{
    return gSpiceEqualsNoCase(name, "GND") || gSpiceEqualsNoCase(name, "GND!") ||
           gSpiceEqualsNoCase(name, "GROUND");
}

// The ground note of a ground alias renamed to GROUND; GROUND itself gives none.
void gNoteGroundAlias(std::string_view given)
{
    if (gSpiceEqualsNoCase(given, "GND"))
        gNoteGround(gGndNotePending, given);
    else if (gSpiceEqualsNoCase(given, "GND!"))
        gNoteGround(gGndBangNotePending, given);
}

SpiceNodeRec* gIllegalNode(SubcktRec* subckt, std::string_view given)
{
    const std::string name = gFormat("ILLEGAL_NODE_%d", gIllegalNodeCounter++).GetRaw();
    gWarnHere(gFormat(gTranslateU(kTextIllegalNode), std::string(given), name));
    return gSpiceNewLocalNode(subckt, name);
}

// A name the dialect calls illegal: the node assigned to its spelling in the subcircuit,
// made and warned about at its first use.
// NOTE: a new node at every use split one net into as many as it has terminals (extracted
// netlists write net 4 as "\$4"), and two correct inverters in series compared unequal.
SpiceNodeRec* gIllegalSpelling(SubcktRec* subckt, std::string_view given)
{
    std::string key = gAsciiLowerCopy(given);
    auto& assigned = gIllegalNodes[subckt];
    const auto found = assigned.find(key);
    if (found != assigned.end())
        return found->second;
    SpiceNodeRec* node = gIllegalNode(subckt, given);
    assigned.emplace(std::move(key), node);
    return node;
}

// The HSPICE number rule: a name that is wholly a number ("007", "1k", "0.4") becomes the
// integer it reads as. Returns the new name; ground for 0; the name itself when the number
// needs more than 32 bits, and when the name is more than a number.
// NOTE: only a name that is a number and nothing else: "8[0]", "8[1]", "8_a" and "8@x" read
// by the number at their start all became node 8, and a short between two bits of a bus
// went unseen.
std::string gHspiceNumericName(std::string_view given)
{
    const std::string text(given);
    const TNodeNumber number = gReadNodeNumber(text.c_str());
    if (!number.isNumber)
        return text;
    if (number.isTooLarge)
    {
        gWarnHere(gFormat(gTranslateU(kTextNodeNumberTooLarge), text));
        return text;
    }
    if (number.value == 0)
    {
        gNoteGround(gZeroGroundNotePending, given);
        return kSpiceGroundName;
    }
    std::string name = std::to_string(number.value);
    if (!gSpiceEqualsNoCase(name, given))
        gWarnHere(gFormat(gTranslateU(kTextNodeAliased), text, name));
    return name;
}

bool gIsGlobal(std::string_view name)
{
    if (name == "0")
        return true;
    switch (gSpiceDialect)
    {
    case kDialectFerrox:
    case kDialectHspice:
        return name == kSpiceGroundName || gSpiceIsGlobalName(name);
    case kDialectCdl:
        return gSpiceIsGlobalName(name);
    case kDialectPspice:
        // NOTE: the dialect's own global names, and those a .GLOBAL statement declares, as in
        // the other dialects: a declaration accepted and then not applied left a net split
        // into one per subcircuit without a word.
        return (name.size() >= 3 && name[0] == '$' && (name[1] == 'G' || name[1] == 'g') && name[2] == '_') ||
               gSpiceIsGlobalName(name);
    default:
        return false;
    }
}

} // namespace

SubcktRec* gSpiceParseSubckt(std::string_view name, std::string_view text, const char* file, int line)
{
    if (name.empty())
        gMessage(kMsgParseErrorHere, gTranslateU(kTextMissingSubcktName), CStringU(), 0);
    SubcktRec* subckt = gSpiceFindSubckt(name);
    const bool isNew = subckt == nullptr;
    if (isNew)
    {
        subckt = gSpcNew<SubcktRec>();
        subckt->name = gSpcStrDup(std::string(name).c_str());
        subckt->line = -1;
    }
    else if (gStatementPass == 0)
    {
        if (subckt->firstPort != nullptr)
        {
            gWarnHere(gFormat(gTranslateU(kTextDuplicateSubckt), std::string(name)));
            gSkipSubcktBody = true;
            return subckt;
        }
    }
    else
    {
        if (subckt->elementLists != nullptr)
        {
            gSkipSubcktBody = true;
            return subckt;
        }
        if (subckt->firstPort != nullptr)
            return subckt;
    }

    if (!text.empty())
    {
        subckt->file = file;
        subckt->line = line;
        TSpiceTokenizer split(text);
        split.NextString(kSpiceBlankDelimiters);
        split.NextString(kSpiceBlankDelimiters);
        for (std::string_view token; split.Next(kSpiceBlankDelimiters, token);)
        {
            if (gSpiceEqualsNoCase(token, "PARAMS:"))
                continue;
            if (gSpiceEqualsNoCase(token, "TEXT:"))
                break;
            const std::size_t equals = token.find('=');
            if (equals != std::string_view::npos)
            {
                SpiceParamRec* parameter = gSpiceNewParam(token.substr(0, equals), token.substr(equals + 1));
                parameter->next = subckt->defaults;
                subckt->defaults = parameter;
                continue;
            }
            if (gSpiceFindNode(subckt, token) != nullptr)
                gMessage(kMsgParseErrorHere, gFormat(gTranslateU(kTextFormalNodeInUse), std::string(token)),
                         CStringU(), 0);
            auto* port = gSpcNew<PortMapRec>();
            port->port = gSpiceNewNode(subckt, token, kSpiceNodePort);
            if (subckt->lastPort == nullptr)
                subckt->firstPort = port;
            else
                subckt->lastPort->next = port;
            subckt->lastPort = port;
        }
    }
    if (isNew)
        gSubcktMap[CStringIU(CStringU(subckt->name))] = subckt;
    return subckt;
}

SubcktRec* gSpiceFindSubckt(std::string_view name)
{
    const auto found = gSubcktMap.find(CStringIU(CStringU(std::string(name).c_str())));
    return found != gSubcktMap.end() ? found->second : nullptr;
}

void gSpiceImplicitEmptySubckts()
{
    for (const auto& [key, subckt] : gSubcktMap)
    {
        if (subckt->elementLists != nullptr || std::strcmp(subckt->name, kSpiceRootName) == 0)
            continue;
        const std::string definitionName = std::string("X") + subckt->name;
        if (gFindElementDefinition(CStringU(definitionName.c_str())) != nullptr)
            continue;
        std::vector<std::string> ports;
        for (const PortMapRec* port = subckt->firstPort; port != nullptr; port = port->next)
        {
            const SpiceNodeRec* node = port->mapped != nullptr ? port->mapped : port->port;
            ports.emplace_back(node->name != nullptr ? node->name : "");
        }
        gSpiceDefineDevice(definitionName, ports);
        gMessage(kMsgWarning, gFormat(gTranslateU(kTextImplicitEmptySubckt), definitionName), CStringU(), 0);
    }
}

SpiceNodeRec* gSpiceInternNode(SubcktRec* subckt, std::string_view given)
{
    if (given == "?")
        return gIllegalNode(subckt, given);
    // One probe finds the name or the slot a new node of it takes.
    const std::uint32_t hash = gNodeHash(given);
    SpiceNodeSlot* slot =
        subckt->nodeTable.bucketCount != 0 ? gProbe(subckt->nodeTable, given, hash) : nullptr;
    SpiceNodeRec* found = slot != nullptr ? slot->node : nullptr;
    if (found != nullptr && found->kind == kSpiceNodePort)
        return found;

    std::string renamed;
    bool isRenamed = false;
    auto rename = [&](std::string name)
    {
        isRenamed = name != given;
        if (isRenamed)
            renamed = std::move(name);
    };
    switch (gSpiceDialect)
    {
    case kDialectHspice:
        if (kHspiceFirstCharacters.find(given[0]) == std::string_view::npos)
            return gIllegalSpelling(subckt, given);
        if (gIsGroundAlias(given))
        {
            gNoteGroundAlias(given);
            rename(kSpiceGroundName);
        }
        else if (gIsAsciiDigit(given[0]))
            rename(gHspiceNumericName(given));
        break;
    case kDialectFerrox:
        if (gIsGroundAlias(given) || given == "0")
        {
            if (given == "0")
                gNoteGround(gZeroGroundNotePending, given);
            else
                gNoteGroundAlias(given);
            rename(kSpiceGroundName);
        }
        break;
    default:
        break;
    }

    if (isRenamed)
    {
        if (gIsGlobal(renamed))
            return gSpiceNewGlobalNode(subckt, renamed);
        return gSpiceNewLocalNode(subckt, renamed);
    }
    // The name as given: the node filed under it, whatever its kind, or a new one in the
    // slot the probe found.
    if (found != nullptr)
        return found;
    const bool isGlobal = gIsGlobal(given);
    SpiceNodeRec* node =
        gMakeNodeAt(subckt, given, hash, isGlobal ? kSpiceNodeGlobal : kSpiceNodeLocal, slot);
    gPushLink(isGlobal ? subckt->globalNodes : subckt->localNodes, node);
    return node;
}

SpiceNodeRec* gSpiceNewNode(SubcktRec* subckt, std::string_view name, int kind)
{
    if (SpiceNodeRec* node = gSpiceFindNode(subckt, name))
        return node;
    return gMakeNode(subckt, name, kind);
}

SpiceNodeRec* gSpiceNewLocalNode(SubcktRec* subckt, std::string_view name)
{
    if (SpiceNodeRec* node = gSpiceFindNode(subckt, name))
        return node;
    SpiceNodeRec* node = gMakeNode(subckt, name, kSpiceNodeLocal);
    gPushLink(subckt->localNodes, node);
    return node;
}

SpiceNodeRec* gSpiceNewGlobalNode(SubcktRec* subckt, std::string_view name)
{
    if (SpiceNodeRec* node = gSpiceFindNode(subckt, name))
        return node;
    SpiceNodeRec* node = gMakeNode(subckt, name, kSpiceNodeGlobal);
    gPushLink(subckt->globalNodes, node);
    return node;
}

void TSpiceNodeLookAhead::Step(const SubcktRec* subckt, std::string_view unread)
{
    const char* const begin = unread.data();
    const char* const end = begin + unread.size();
    if (subckt == nullptr || subckt->nodeTable.bucketCount == 0 || unread.empty())
    {
        m_count = 0;
        m_scanned = m_unread = nullptr;
        return;
    }
    // A read position behind the last one is a new block (or input): start afresh there.
    // NOTE: std::less orders pointers into different blocks too.
    const std::less<const char*> before;
    if (before(begin, m_unread) || before(m_scanned, begin) || before(end, m_scanned))
    {
        m_count = 0;
        m_scanned = begin;
    }
    m_unread = begin;
    while (m_count > 0 && before(At(0).start, begin))
    {
        m_first = (m_first + 1) % kLinesAhead;
        --m_count;
    }
    const SpiceNodeTable& table = subckt->nodeTable;
    while (m_count < kLinesAhead && m_scanned < end)
    {
        const auto* newline =
            static_cast<const char*>(std::memchr(m_scanned, '\n', static_cast<std::size_t>(end - m_scanned)));
        if (newline == nullptr)
            break;
        TLine& line = At(m_count++);
        line.start = m_scanned;
        line.count = 0;
        line.nodesAsked = false;
        const char* p = m_scanned;
        m_scanned = newline + 1;
        while (p < newline && gSpiceIsSpace(*p))
            ++p;
        if (p == newline || !gIsAsciiLetter(static_cast<unsigned char>(*p)))
            continue;
        // The name first, then up to four terminal names; a parameter ends them.
        for (std::size_t token = 0; token <= kNamesPerLine && p < newline; ++token)
        {
            const char* const first = p;
            while (p < newline && !gSpiceIsSpace(*p))
                ++p;
            const std::string_view name(first, static_cast<std::size_t>(p - first));
            while (p < newline && gSpiceIsSpace(*p))
                ++p;
            if (token == 0)
                continue;
            if (name.find('=') != std::string_view::npos)
                break;
            const std::uint32_t hash = gNodeHash(name);
            line.hashes[line.count++] = hash;
            ZMC_PREFETCH(&table.slots[gFirstSlot(hash, table.bucketCount)]);
        }
    }
    for (std::size_t i = 0; i < std::min(m_count, kNodesAhead + 1); ++i)
    {
        TLine& line = At(i);
        if (line.nodesAsked)
            continue;
        line.nodesAsked = true;
        // NOTE: a name's slot is most often the first or the next few (they share its cache
        // line); the name follows its node record and may begin the next cache line.
        const std::uint32_t mask = table.bucketCount - 1;
        for (std::uint32_t k = 0; k < line.count; ++k)
        {
            std::uint32_t at = gFirstSlot(line.hashes[k], table.bucketCount);
            for (int probe = 0; probe < kSlotsProbed; ++probe, at = (at + 1) & mask)
            {
                const SpiceNodeSlot& slot = table.slots[at];
                if (slot.node == nullptr)
                    break;
                if (slot.hash == line.hashes[k])
                {
                    ZMC_PREFETCH(slot.node);
                    ZMC_PREFETCH(reinterpret_cast<const char*>(slot.node + 1) + kNameBytesFetched - 1);
                    break;
                }
            }
        }
    }
}

SpiceNodeRec* gSpiceFindNode(const SubcktRec* subckt, std::string_view name)
{
    return gFindInTable(subckt->nodeTable, name, gNodeHash(name));
}

bool gSpiceIsGlobalName(std::string_view name)
{
    // NOTE: the list only grows at its head, so the names put in front since the last lookup
    // are added to the index until its last head is met; a list that does not lead there (a
    // new netlist's) is indexed afresh. A netlist may name tens of thousands of globals, and
    // every node name of every statement asks.
    TGlobalNameIndex& index = gGlobalNameIndex;
    if (gGlobalNodeList == nullptr)
    {
        index = TGlobalNameIndex{};
        return false;
    }
    if (gGlobalNodeList != index.head)
    {
        std::vector<const GlobalNodeRec*> added;
        const GlobalNodeRec* global = gGlobalNodeList;
        for (; global != nullptr && global != index.head; global = global->next)
            added.push_back(global);
        if (global == nullptr)
            index.names.clear();
        for (const GlobalNodeRec* record : added)
            index.names.insert(CStringIU(CStringU(record->name)));
        index.head = gGlobalNodeList;
    }
    return index.names.count(CStringIU(CStringU(std::string(name).c_str()))) != 0;
}
