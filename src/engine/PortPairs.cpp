// The pins of the compared cell: their designation on a side without a port list, the pairs
// found through the name tables, their forcing after the iteration, the rule, and the
// warnings that name the pins that differ and the pins without a namesake.
#include "engine/PortPairs.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/RunFiles.h"
#include "engine/Iteration.h"
#include "engine/PinDifferences.h"
#include "engine/PrematchFile.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "engine/SeriesOrderChecks.h"
#include "engine/TrialMatching.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/PinNames.h"
#include "strings/Translate.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

// One pin of a side, after the reductions.
struct TSidePin
{
    std::string name;         // the side's spelling, the first met for its name
    NodeRec* node = nullptr;  // the net that carries it; null when it reaches no device
    bool isAmbiguous = false; // the name stands for two different nets of the side
};

// The pins of the two sides under one name.
struct TPinPair
{
    TSidePin layout;
    TSidePin schematic;
};

// The pins of one side by name, in the side's port order.
struct TSidePins
{
    std::vector<TSidePin> pins;                              // one per name, in port order
    std::vector<std::string> keys;                           // each pin's name's key, alike
    std::unordered_map<std::string, std::size_t> indexOfKey; // the index of each key's pin
};

// The first pin (in port order) of each net of a side that carries one.
using TPinOfNet = std::unordered_map<const NodeRec*, std::string>;

// What the pins keep through a run, from the reductions to the verdict.
struct TPortPairing
{
    std::vector<TPinPair> pairs;                         // names both sides have, layout port order
    std::array<std::vector<TSidePin>, kSideCount> alone; // pins without a namesake, port order
    std::array<std::vector<TSidePin>, kSideCount> pins;  // every pin of each side, port order
    // By side, made from pins when a warning first names a net's pin (gPinOfNet): a run that
    // warns about no pin does not pay for it.
    std::array<std::optional<TPinOfNet>, kSideCount> pinOfNet;
    std::int32_t differing = 0; // pins that break the rule
};

TPortPairing gPortPairing;

NetlistSide gOtherSide(NetlistSide side)
{
    return side == kSideLayout ? kSideSchematic : kSideLayout;
}

const char* gSidePath(NetlistSide side)
{
    return gRunFileOfSide(side).path.c_str();
}

// A live node in a class, or null.
NodeRec* gLiveNode(NodeRec* node)
{
    return node != nullptr && node->cls != nullptr && !gNodeDeleted(node) ? node : nullptr;
}

// The side's node of a name as written, else as the netlists file it (GND as GROUND, 01 as
// 1); null for none, and for a node in no class.
NodeRec* gFindPinNode(const std::string& name, NetlistSide side)
{
    NodeRec* node = gFindNodeByName(name.c_str(), side);
    if (node == nullptr)
    {
        const std::string normalized = gNormalizeNodeName(name);
        if (normalized != name)
            node = gFindNodeByName(normalized.c_str(), side);
    }
    return gLiveNode(node);
}

// The side's node that another side's pin name names: as written, with its bus indexes in
// either spelling, or as the netlists file it.
NodeRec* gFindNamesakeNode(const std::string& name, NetlistSide side)
{
    for (const std::string& spelling :
         {name, gBusIndexSpelling(name, '<', '>'), gBusIndexSpelling(name, '[', ']')})
    {
        if (NodeRec* node = gFindPinNode(spelling, side))
            return node;
    }
    return nullptr;
}

// The side's pins by key, with their nets.
TSidePins gCollectPins(NetlistSide side, bool isCaseSensitive)
{
    TSidePins pins;
    const std::vector<std::string>& names = gCellPortNames[side];
    pins.indexOfKey.reserve(names.size());
    for (const std::string& name : names)
    {
        NodeRec* node = gFindPinNode(name, side);
        // NOTE: names the netlists file as one node (GND and 0, 01 and 1) are one pin.
        std::string key = gPinNameKey(gNormalizeNodeName(name), isCaseSensitive);
        const auto [found, isNew] = pins.indexOfKey.try_emplace(key, pins.pins.size());
        if (isNew)
        {
            pins.pins.push_back(TSidePin{name});
            pins.keys.push_back(std::move(key));
        }
        TSidePin& pin = pins.pins[found->second];
        if (pin.node == nullptr)
            pin.node = node;
        else if (node != nullptr && node != pin.node)
            pin.isAmbiguous = true;
    }
    return pins;
}

void gWarnAmbiguous(const TSidePin& pin, NetlistSide side)
{
    gFormatWarning(gTranslateU(kPortNameNotUniqueText), pin.name.c_str(), gSidePath(side));
}

// The side's first pin (in port order) of each net that carries one, made on the first call.
const TPinOfNet& gPinOfNet(NetlistSide side)
{
    std::optional<TPinOfNet>& pinOfNet = gPortPairing.pinOfNet[side];
    if (!pinOfNet)
    {
        pinOfNet.emplace();
        for (const TSidePin& pin : gPortPairing.pins[side])
        {
            if (pin.node != nullptr)
                pinOfNet->try_emplace(pin.node, pin.name);
        }
    }
    return *pinOfNet;
}

// ---- forcing ----

bool gSharesOpenClass(const TPinPair& pair)
{
    return pair.layout.node != nullptr && pair.schematic.node != nullptr &&
           pair.layout.node->cls == pair.schematic.node->cls && gIsClassOpen(pair.layout.node->cls);
}

// Forces the pair out of the open class its two nets share, and refines around it until a
// step changes nothing.
void gForcePinPair(const TPinPair& pair)
{
    ClassRec* matched =
        gMatchPair(kNodeClasses, pair.layout.node->cls, pair.layout.node, pair.schematic.node, false);
    gQueueNeighbourClasses(kNodeClasses, matched);
    gAppendClassToList(kNodeClasses, matched);
    bool changed = false;
    do
    {
        gRefineStep(changed);
        gReportIterationProgress();
    } while (changed);
    gFreeWorkLists();
}

// Forces every pair whose nets share an open class, in the layout's port order, pumping the
// window once per kPinPumpInterval pairs; false when there was none.
bool gForcePinPairs()
{
    const bool isAnyOpen =
        std::any_of(gPortPairing.pairs.begin(), gPortPairing.pairs.end(), gSharesOpenClass);
    if (!isAnyOpen)
        return false;
    TRefinementScope session(TRefinementScope::kWhenSparse);
    gFreeWorkLists();
    std::int32_t forced = 0;
    for (const TPinPair& pair : gPortPairing.pairs)
    {
        if (!gSharesOpenClass(pair))
            continue;
        gForcePinPair(pair);
        if (++forced % kPinPumpInterval == 0)
            gRunContinueCheck();
    }
    gRunContinueCheck();
    return true;
}

// ---- the rule ----

// The other member of the node's matched pair, or null when its class is no matched pair.
const NodeRec* gMatchedPartner(const NodeRec* node)
{
    ClassRec* cls = node != nullptr ? node->cls : nullptr;
    if (cls == nullptr || !gIsClassDone(cls) || gIsClassBad(cls) || cls->memberCount != 2)
        return nullptr;
    auto* first = static_cast<const NodeRec*>(gClassFirstMember(cls));
    return first != node ? first : static_cast<const NodeRec*>(gClassSecondMember(cls, kNodeClasses));
}

// Whether the pair breaks the rule: open on one side only, or its nets not matched with each
// other.
bool gBreaksRule(const TPinPair& pair)
{
    if (pair.layout.node == nullptr || pair.schematic.node == nullptr)
        return true;
    return gMatchedPartner(pair.layout.node) != pair.schematic.node;
}

// The continuation line of a pin's net on one side: what the net is matched with.
CStringU gPinNetLine(NetlistSide side, const NodeRec* node)
{
    const NetlistSide other = gOtherSide(side);
    if (node == nullptr)
        return gFormat(gTranslateU(kPinReachesNothingText), gSidePath(side));
    const NodeRec* partner = gMatchedPartner(node);
    if (partner == nullptr)
        return gFormat(gTranslateU(kPinNetMatchesNothingText), gSidePath(side), node->name, gSidePath(other));
    const TPinOfNet& pinOfNet = gPinOfNet(other);
    const auto pin = pinOfNet.find(partner);
    if (pin != pinOfNet.end())
        return gFormat(gTranslateU(kPinNetMatchesPortText), gSidePath(side), node->name, pin->second.c_str(),
                       gSidePath(other));
    return gFormat(gTranslateU(kPinNetMatchesNetText), gSidePath(side), node->name, partner->name,
                   gSidePath(other));
}

// Warns with the head line and the line of each side's net.
void gWarnPin(const CStringU& head, const TPinPair& pair)
{
    gWarning(head + "\n" + gPinNetLine(kSideLayout, pair.layout.node) + "\n" +
             gPinNetLine(kSideSchematic, pair.schematic.node));
}

// The names of the members of the fragmented element classes of a side, at most kShown.
std::vector<std::string> gFragmentedDevices(NetlistSide side)
{
    constexpr std::size_t kShown = 10;
    std::vector<std::string> names;
    for (ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr;
         cls != nullptr && names.size() <= kShown; cls = cls->next)
    {
        if (!gIsClassBad(cls))
            continue;
        gForEachMemberOfSide(cls, kElementClasses, side == kSideSchematic,
                             [&](void* member)
                             {
                                 names.emplace_back(static_cast<const ElementRec*>(member)->name);
                                 return names.size() <= kShown;
                             });
    }
    if (names.size() > kShown)
        names.back() = "...";
    return names;
}

// Names the devices of the fragmented element classes; false when there are none.
bool gWarnDevicesThatDiffer()
{
    CStringU text = gTranslateU(kPortDevicesDifferText);
    bool isAny = false;
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        const std::vector<std::string> names = gFragmentedDevices(side);
        if (names.empty())
            continue;
        isAny = true;
        std::string list;
        for (const std::string& name : names)
            list += (list.empty() ? "" : ", ") + name;
        text += CStringU("\n") + gFormat("%s: %s", gSidePath(side), list.c_str());
    }
    if (isAny)
        gWarning(text);
    return isAny;
}

// Warns about the pins that differ: see the file's comment.
void gNamePinsThatDiffer(const std::vector<bool>& isBreak)
{
    const std::vector<TPinPair>& pairs = gPortPairing.pairs;
    std::vector<TPinNets> nets;
    nets.reserve(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        nets.push_back(TPinNets{pairs[i].layout.node, pairs[i].schematic.node, isBreak[i]});
    const std::vector<std::size_t> named = gPinsToName(nets);
    for (std::size_t i : named)
    {
        const TPinPair& pair = pairs[i];
        if (pair.layout.node == nullptr || pair.schematic.node == nullptr)
        {
            const NetlistSide open = pair.layout.node == nullptr ? kSideLayout : kSideSchematic;
            gWarnPin(gFormat(gTranslateU(kPortOpenText), pair.layout.name.c_str(), gSidePath(open)), pair);
        }
        else
            gWarnPin(gFormat(gTranslateU(kPortDiffersText), pair.layout.name.c_str()), pair);
    }
    // NOTE: a break is never passed over in silence: when no pin tells where the circuits
    // differ and no device class fell apart either, the pins that break the rule are named.
    if (!named.empty() || std::find(isBreak.begin(), isBreak.end(), true) == isBreak.end() ||
        gWarnDevicesThatDiffer())
        return;
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        if (isBreak[i])
            gWarnPin(gFormat(gTranslateU(kPortDiffersText), pairs[i].layout.name.c_str()), pairs[i]);
    }
}

// Checks the rule on every pair, and names the pins that differ. Nothing is named where no
// pin breaks the rule and every class can match.
void gCheckPinRule()
{
    const std::vector<TPinPair>& pairs = gPortPairing.pairs;
    std::vector<bool> isBreak(pairs.size(), false);
    for (std::size_t i = 0; i < pairs.size(); ++i)
    {
        isBreak[i] = gBreaksRule(pairs[i]);
        gPortPairing.differing += isBreak[i] ? 1 : 0;
    }
    if (gPortPairing.differing != 0)
        gClassMismatchFound = true;
    if (gClassMismatchFound)
        gNamePinsThatDiffer(isBreak);
}

} // namespace

void gSettleCellPins()
{
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        const std::vector<std::string>& others = gCellPortNames[gOtherSide(side)];
        if (!gCellPortNames[side].empty() || others.empty())
            continue;
        std::vector<std::string> names;
        for (const std::string& name : others)
        {
            if (const NodeRec* node = gFindNamesakeNode(name, side))
                names.emplace_back(node->name);
        }
        gMarkCellPorts(side, std::move(names));
    }
}

void gFindPortPairs()
{
    gPortPairing = TPortPairing();
    // NOTE: only two Verilog netlists tell names apart by case; a SPICE netlist cannot keep
    // case, so against it a Verilog name is compared as SPICE names are.
    const bool isCaseSensitive = gRunFiles[kRunFileLayout].dialect == kDialectVerilog &&
                                 gRunFiles[kRunFileSchematic].dialect == kDialectVerilog;
    TSidePins layout = gCollectPins(kSideLayout, isCaseSensitive);
    TSidePins schematic = gCollectPins(kSideSchematic, isCaseSensitive);
    std::vector<bool> hasNamesake(schematic.pins.size(), false);
    for (std::size_t i = 0; i < layout.pins.size(); ++i)
    {
        const TSidePin& ours = layout.pins[i];
        const auto found = schematic.indexOfKey.find(layout.keys[i]);
        if (found == schematic.indexOfKey.end())
        {
            gPortPairing.alone[kSideLayout].push_back(ours);
            continue;
        }
        hasNamesake[found->second] = true;
        const TSidePin& theirs = schematic.pins[found->second];
        if (ours.isAmbiguous || theirs.isAmbiguous)
        {
            if (ours.isAmbiguous)
                gWarnAmbiguous(ours, kSideLayout);
            if (theirs.isAmbiguous)
                gWarnAmbiguous(theirs, kSideSchematic);
            continue;
        }
        const bool isPrematched = (ours.node != nullptr && gIsPrematchedNode(ours.node)) ||
                                  (theirs.node != nullptr && gIsPrematchedNode(theirs.node));
        // NOTE: two pins that reach nothing are alike, and need no pair.
        if (!isPrematched && (ours.node != nullptr || theirs.node != nullptr))
            gPortPairing.pairs.push_back(TPinPair{ours, theirs});
    }
    for (std::size_t i = 0; i < schematic.pins.size(); ++i)
    {
        if (!hasNamesake[i])
            gPortPairing.alone[kSideSchematic].push_back(schematic.pins[i]);
    }
    gPortPairing.pins = {std::move(layout.pins), std::move(schematic.pins)};
}

void gIterateAndPairPorts()
{
    {
        // NOTE: one scope for the iteration and the forced pairs: opening a second session
        // would visit every member again.
        TRefinementScope session(TRefinementScope::kWhenSparse);
        gIterateUntilStable();
        const bool isAnyForced = gForcePinPairs();
        // The stacks the pins settled are paired by their gate order, and every chain class
        // matched since the iteration's own check gets that check.
        const bool isAnyPaired = gPairSettledChains();
        if (isAnyForced || isAnyPaired)
            gCheckMatchedSeriesClasses();
    }
    gCheckPinRule();
}

void gReportPinsWithoutNamesake()
{
    std::unordered_set<const NodeRec*> named; // schematic nets of layout pins already named
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        const NetlistSide other = gOtherSide(side);
        for (const TSidePin& pin : gPortPairing.alone[side])
        {
            const NodeRec* partner = gMatchedPartner(pin.node);
            if (side == kSideSchematic && pin.node != nullptr && named.count(pin.node) != 0)
                continue;
            if (side == kSideLayout && partner != nullptr)
                named.insert(partner);
            gWarning(gFormat(gTranslateU(kPortWithoutNamesakeText), pin.name.c_str(), gSidePath(side),
                             gSidePath(other)) +
                     "\n" + gPinNetLine(side, pin.node));
        }
    }
}

std::int32_t gDifferingPortCount()
{
    return gPortPairing.differing;
}

void gForgetPortPairs()
{
    gPortPairing = TPortPairing();
}
