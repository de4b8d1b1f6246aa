// Port pairing by name: the pairing key of a name, the pairs found through the name tables,
// and their forcing and check after the iteration.
#include "engine/PortPairs.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/RunFiles.h"
#include "engine/Iteration.h"
#include "engine/PrematchFile.h"
#include "engine/PrematchPairs.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "engine/TrialMatching.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace
{

// One pair of namesake ports.
struct TPortPair
{
    std::string name;   // the layout's spelling
    NodeRec* layout;    // the layout's node; null when the port reaches no device there
    NodeRec* schematic; // the schematic's node; likewise (never both null)
};

// The ports of one side that share a pairing key.
struct TNamesake
{
    std::string name;         // the first spelling met
    NodeRec* node = nullptr;  // their node; null while none of them has one
    bool isReached = false;   // one of them had a node when the netlist was read
    bool isAmbiguous = false; // they stand for two different nodes
};

using TNamesakes = std::unordered_map<std::string, TNamesake>;

// What port pairing keeps through a run, from the loading to the verdict.
struct TPortPairing
{
    // By side, for each port of gCellPortNames: whether it had a flat node when the
    // netlists were read, before any reduction.
    std::array<std::vector<bool>, kSideCount> reached;
    std::vector<TPortPair> pairs; // found, not yet forced
    std::int32_t differing = 0;   // ports found connected differently
};

TPortPairing gPortPairing;

bool gIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The side's node of a port name as written, else as the netlists file it (GND as GROUND,
// 01 as 1); null for none, and for a node in no class.
NodeRec* gFindPortNode(const std::string& name, NetlistSide side)
{
    NodeRec* node = gFindNodeByName(name.c_str(), side);
    if (node == nullptr)
    {
        const std::string normalized = gNormalizeNodeName(name);
        if (normalized != name)
            node = gFindNodeByName(normalized.c_str(), side);
    }
    return node != nullptr && node->cls != nullptr && !gNodeDeleted(node) ? node : nullptr;
}

// The side's ports by pairing key.
TNamesakes gCollectNamesakes(NetlistSide side, bool isCaseSensitive)
{
    TNamesakes namesakes;
    const std::vector<std::string>& names = gCellPortNames[side];
    const std::vector<bool>& reached = gPortPairing.reached[side];
    namesakes.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const std::string& name = names[i];
        NodeRec* node = gFindPortNode(name, side);
        auto [found, isNew] = namesakes.try_emplace(gPortPairingKey(name, isCaseSensitive));
        TNamesake& namesake = found->second;
        if (isNew)
            namesake.name = name;
        // NOTE: without a note of the netlist as read, every port counts as reached: a
        // port is only ever called open on that note's word.
        namesake.isReached = namesake.isReached || reached.size() != names.size() || reached[i];
        if (namesake.node == nullptr)
            namesake.node = node;
        else if (node != nullptr && node != namesake.node)
            namesake.isAmbiguous = true;
    }
    return namesakes;
}

// Whether the side's ports of a name can be paired: they have a node that the prematch file
// did not pair, or they never had one (the port is open there). A port whose node a
// reduction joined to another node (its name went with it) is left to topology.
bool gIsPairable(const TNamesake& namesake)
{
    return namesake.node != nullptr ? !gIsPrematchPairedNode(namesake.node) : !namesake.isReached;
}

void gWarnAmbiguous(const TNamesake& namesake, NetlistSide side)
{
    gFormatWarning(gTranslateU(kPortNameNotUniqueText), namesake.name.c_str(), gRunFileOfSide(side).path);
}

// Forces the pair out of the open class its two nodes share, and refines around it until a
// step changes nothing.
void gForcePortPair(const TPortPair& pair)
{
    ClassRec* matched = gMatchPair(kNodeClasses, pair.layout->cls, pair.layout, pair.schematic, false);
    gQueueNeighbourClasses(kNodeClasses, matched);
    gAppendClassToList(kNodeClasses, matched);
    bool changed = false;
    do
    {
        gRefineStep(changed);
        gReportIterationProgress();
    } while (changed);
    gFreeWorkLists();
    gRunContinueCheck();
}

bool gSharesOpenClass(const TPortPair& pair)
{
    return pair.layout != nullptr && pair.schematic != nullptr && pair.layout->cls == pair.schematic->cls &&
           gIsClassOpen(pair.layout->cls);
}

// The other member of the node's matched pair, or null when its class is no matched pair.
const NodeRec* gMatchedPartner(NodeRec* node)
{
    ClassRec* cls = node->cls;
    if (!gIsClassDone(cls) || gIsClassBad(cls) || cls->memberCount != 2)
        return nullptr;
    auto* first = static_cast<const NodeRec*>(gClassFirstMember(cls));
    return first != node ? first : static_cast<const NodeRec*>(gClassSecondMember(cls, kNodeClasses));
}

// Whether the pair's ports are connected differently, and the warning that says how:
//   - both have nodes, in different classes. Two nodes in one given-up class are not shown
//     to differ: that class is a mismatch of its own, already reported as fragmented;
//   - one reaches no device, and the other's node is matched with a node that is no port
//     there: the pin is left open on one side. A node matched with a port node (one that
//     took the port over when nodes were joined) is the port's connection after all; a node
//     left unmatched is the mismatch or the automorphism of its class.
bool gWarnIfConnectedDifferently(const TPortPair& pair)
{
    if (pair.layout != nullptr && pair.schematic != nullptr)
    {
        if (pair.layout->cls == pair.schematic->cls)
            return false;
        gFormatWarning(gTranslateU(kPortDiffersText), pair.name.c_str());
        return true;
    }
    const bool isOpenInLayout = pair.layout == nullptr;
    const NodeRec* partner = gMatchedPartner(isOpenInLayout ? pair.schematic : pair.layout);
    if (partner == nullptr || gIsPortNode(partner))
        return false;
    gFormatWarning(gTranslateU(kPortOpenText), pair.name.c_str(),
                   gRunFileOfSide(isOpenInLayout ? kSideLayout : kSideSchematic).path);
    return true;
}

} // namespace

std::string gPortPairingKey(std::string_view name, bool isCaseSensitive)
{
    std::string key(name);
    if (!isCaseSensitive)
    {
        for (char& c : key)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    // A last index "[k]" is written "<k>".
    if (key.size() >= 3 && key.back() == ']')
    {
        const std::size_t open = key.rfind('[');
        bool isIndex = open != std::string::npos && open > 0 && open + 2 < key.size();
        for (std::size_t i = open + 1; isIndex && i + 1 < key.size(); ++i)
            isIndex = gIsDigit(key[i]);
        if (isIndex)
        {
            key[open] = '<';
            key.back() = '>';
        }
    }
    return key;
}

void gNoteReachedPorts()
{
    for (int side = 0; side < kSideCount; ++side)
    {
        const std::vector<std::string>& names = gCellPortNames[side];
        std::vector<bool>& reached = gPortPairing.reached[side];
        reached.assign(names.size(), false);
        for (std::size_t i = 0; i < names.size(); ++i)
            reached[i] = gFindPortNode(names[i], static_cast<NetlistSide>(side)) != nullptr;
    }
}

void gFindPortPairs()
{
    gPortPairing.pairs.clear();
    gPortPairing.differing = 0;
    if (gCellPortNames[kSideLayout].empty() || gCellPortNames[kSideSchematic].empty())
        return;
    // NOTE: only two Verilog netlists tell names apart by case; a SPICE netlist cannot keep
    // case, so against it a Verilog name is compared as SPICE names are.
    const bool isCaseSensitive = gRunFiles[kRunFileLayout].dialect == kDialectVerilog &&
                                 gRunFiles[kRunFileSchematic].dialect == kDialectVerilog;
    TNamesakes layoutPorts = gCollectNamesakes(kSideLayout, isCaseSensitive);
    TNamesakes schematicPorts = gCollectNamesakes(kSideSchematic, isCaseSensitive);
    for (const std::string& name : gCellPortNames[kSideLayout])
    {
        const std::string key = gPortPairingKey(name, isCaseSensitive);
        auto layout = layoutPorts.find(key);
        auto schematic = schematicPorts.find(key);
        // NOTE: a key is taken once, at its first port; its entries are erased then.
        if (layout == layoutPorts.end() || schematic == schematicPorts.end())
            continue;
        const TNamesake& ours = layout->second;
        const TNamesake& theirs = schematic->second;
        if (ours.isAmbiguous || theirs.isAmbiguous)
        {
            if (ours.isAmbiguous)
                gWarnAmbiguous(ours, kSideLayout);
            if (theirs.isAmbiguous)
                gWarnAmbiguous(theirs, kSideSchematic);
        }
        else if (gIsPairable(ours) && gIsPairable(theirs) && (ours.node != nullptr || theirs.node != nullptr))
            gPortPairing.pairs.push_back(TPortPair{ours.name, ours.node, theirs.node});
        layoutPorts.erase(layout);
        schematicPorts.erase(schematic);
    }
}

void gPairPorts()
{
    bool isAnyOpen = false;
    for (const TPortPair& pair : gPortPairing.pairs)
        isAnyOpen = isAnyOpen || gSharesOpenClass(pair);
    if (isAnyOpen)
    {
        TRefinementScope session(TRefinementScope::kWhenSparse);
        gFreeWorkLists();
        for (const TPortPair& pair : gPortPairing.pairs)
        {
            if (gSharesOpenClass(pair))
                gForcePortPair(pair);
        }
    }
    for (const TPortPair& pair : gPortPairing.pairs)
    {
        if (gWarnIfConnectedDifferently(pair))
            ++gPortPairing.differing;
    }
    if (gPortPairing.differing != 0)
        gClassMismatchFound = true;
    gPortPairing.pairs.clear();
}

void gIterateAndPairPorts()
{
    // NOTE: opening a second session would visit every member again.
    TRefinementScope session(TRefinementScope::kWhenSparse);
    gIterateUntilStable();
    gPairPorts();
}

std::int32_t gDifferingPortCount()
{
    return gPortPairing.differing;
}

void gForgetPortPairs()
{
    gPortPairing = TPortPairing();
    gForgetPrematchPairedNodes();
}
