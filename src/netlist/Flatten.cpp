// Subcircuit flattening. See Flatten.h.
//
// The walk keeps one frame per subcircuit being expanded, from the top circuit to the
// innermost instance, on an explicit stack. A frame walks its subcircuit's element lists;
// at a call it expands the copies one after another by pushing the called subcircuit's
// frame, and finishes the copy when that frame is popped. Port bindings of the instances
// in progress sit on a second stack.
//
// A node's link field serves two uses that never meet: a port of an instance holds the
// index of its binding, tagged with the low bit; any other node holds its flat NodeRec once
// found, so that a name is looked up once instead of once per terminal. A node whose flat
// name does not depend on the instance (a global node, or any node of the top circuit,
// whose ports are never bound) keeps it from pass 0 through pass 1; a local node of an
// instance keeps it while its instance is expanded (a frame that ends clears the links of
// its own local nodes, and those of enclosing instances stay). Each local node of each
// instance is therefore met uncached once: pass 0 makes its flat node and records it, and
// pass 1, whose walk meets the same nodes in the same order, takes the records in turn.
#include "netlist/Flatten.h"

#include "context/EngineUi.h"
#include "context/Memory.h"
#include "context/Output.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/SymbolTable.h"
#include "netlist/DeviceCreation.h"
#include "netlist/FlatNames.h"
#include "netlist/FlatSize.h"
#include "netlist/SpiceParams.h"
#include "netlist/SubcktDevice.h"
#include "platform/Prefetch.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Expression.h"
#include "util/SystemInfo.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

std::string gInstancePath;
std::int32_t gFlattenStepCount = 0;

namespace
{

// What a port of an instance stands for: a node of an enclosing level, named with the
// instance path as it was when that level was entered (length 0: the name alone).
struct TNodeBinding
{
    const SpiceNodeRec* node; // a local or global node of an enclosing level, or a top port
    std::size_t pathLength;   // the decoration of a local node; 0 for the others
};

// One subcircuit being expanded.
struct TFrame
{
    SubcktRec* subckt;        // the subcircuit
    std::size_t pathLength;   // gInstancePath's length when it was entered
    std::size_t cacheBase;    // the size of gWalk.frameCached when it was entered
    ElementListRec* list;     // the element list being walked
    SpiceElementRec* element; // the element of it being handled; null when the list is done
    // A call whose copies are being expanded (null when none):
    SpiceCallRec* call;
    std::int32_t copy;          // the copy in progress, from 0
    std::int32_t copies;        // the number of copies
    std::size_t pathBefore;     // gInstancePath's length before the copy's component
    std::size_t bindingsBefore; // the binding stack's size before the copy's bindings
    double ownedBefore;         // pass 0's memory owned by instances when the copy began
    double elementsBefore;      // and the elements it had counted then
};

// One flat node pass 0 made for a local node of an instance, in walk order.
struct TLocalFlat
{
    const SpiceNodeRec* node; // the local node, which pass 1 must meet at the same place
    NodeRec* flat;
};

// A local node of an instance whose link holds its flat node, and the instance path's length
// of its instance (the frame it belongs to).
struct TCachedLocal
{
    SpiceNodeRec* node;
    std::size_t pathLength;
};

struct TWalk
{
    std::vector<TFrame> frames;
    std::vector<TNodeBinding> bindings;
    std::vector<SpiceNodeRec*> walkCached; // context-free nodes whose link holds their flat node
    std::vector<TCachedLocal> frameCached; // instance-local nodes whose link holds it
    std::unordered_map<const SubcktRec*, bool> deviceCalls; // called subcircuit -> its calls are devices
    // The local flat nodes of the last pass 0, in walk order, and what they hold for: its
    // top circuit and side, complete only when that pass ended normally, and the count of
    // released nodes then (a release since makes them unusable). Pass 1 takes them in turn
    // from replayed on.
    std::vector<TLocalFlat> localFlats;
    const SubcktRec* localFlatsTop = nullptr;
    NetlistSide localFlatsSide = kSideLayout;
    bool localFlatsComplete = false;
    std::int64_t localFlatsReleases = 0;
    bool isReplaying = false;
    std::size_t replayed = 0;
    // Device creation steps of the last complete pass 0: the element names pass 1 files.
    std::int64_t devicesCounted = 0;
    // Flat elements and instances the running pass 0 has counted, against the limit.
    double flatCount = 0;
    // The memory the flat netlist of the running pass 0 takes, as far as it has counted it
    // (FlatSize.h's measures of its elements, nodes, terminals and names), the part of it in
    // nodes no instance owns (of the top circuit, global), the elements counted, the need at
    // which it is weighed next, and the memory available (negative until asked).
    double memoryNeed = 0;
    double sharedNeed = 0;
    double elements = 0;
    double memoryWeighedAt = kLeastFlatBytesWorthAsking;
    double memoryAvailable = -1;
    // The calls whose multiplicity was warned about in this netlist's pass 0.
    std::unordered_set<const SpiceCallRec*> warnedCalls;
};

std::int64_t gFlatElementLimit = kMaxFlatElements;

TWalk gWalk;
std::string gNodeNameBuffer;

// Stops pass 0 when the memory its flat netlist takes passes what the process can be given,
// with the error the count before the walk gives (gReportFlatNetlistBeyondMemory), so that a
// multiplicity that count could not know ends the same way. The memory available is asked
// once, when the need first passes kLeastFlatBytesWorthAsking (or was asked by that count);
// the need stops the pass once the message gives it as more than that (within a step of the
// sizes it shows: pass 0 itself holds only the nodes, far less than the need counted).
// The need named is the least the whole flat netlist takes: each copy still to come of an
// instance in progress makes what the copy in progress has made so far (its nodes of its own,
// elements, terminals and names; they differ only in the copy's index), and those of the
// instances in progress within it.
void gWeighFlatMemory()
{
    if (gWalk.memoryAvailable < 0)
    {
        gWalk.memoryAvailable = gFlatMemoryAvailable();
        gWalk.memoryWeighedAt = gFlatMemoryShownAbove(gWalk.memoryAvailable);
    }
    if (gWalk.memoryNeed <= gWalk.memoryWeighedAt)
        return;
    const double owned = gWalk.memoryNeed - gWalk.sharedNeed;
    double moreElements = 0;
    double moreNeed = 0;
    for (auto frame = gWalk.frames.rbegin(); frame != gWalk.frames.rend(); ++frame)
    {
        if (frame->call == nullptr)
            continue;
        const double toCome = static_cast<double>(frame->copies - frame->copy - 1);
        const double copyElements = gWalk.elements - frame->elementsBefore + moreElements;
        const double copyNeed = owned - frame->ownedBefore + moreNeed;
        moreElements += toCome * copyElements;
        moreNeed += toCome * copyNeed;
    }
    gReportFlatNetlistBeyondMemory(gWalk.elements + moreElements, gWalk.memoryNeed + moreNeed,
                                   gWalk.memoryAvailable);
}

// Adds bytes to the memory pass 0 has counted, and weighs it when it passes the mark.
inline void gAddFlatMemory(double bytes)
{
    gWalk.memoryNeed += bytes;
    if (gWalk.memoryNeed > gWalk.memoryWeighedAt)
        gWeighFlatMemory();
}

// Adds a flat node pass 0 made, named name, to the memory counted; shared when no instance
// owns it.
void gAddFlatNodeMemory(const std::string& name, bool shared)
{
    const double bytes = kFlatNodeBytes + static_cast<double>(name.size()) + 1;
    if (shared)
        gWalk.sharedNeed += bytes;
    gAddFlatMemory(bytes);
}

// The tagged link of a port bound to binding index.
void* gBindingLink(std::size_t index)
{
    return reinterpret_cast<void*>((static_cast<std::uintptr_t>(index) << 1) | 1u);
}

// The binding of a port while its subcircuit is expanded, or null.
const TNodeBinding* gPortBinding(const SpiceNodeRec* port)
{
    const auto value = reinterpret_cast<std::uintptr_t>(port->link);
    return (value & 1u) == 0 ? nullptr : &gWalk.bindings[value >> 1];
}

// Caches the flat node of a node bound with that decoration (0: a context-free node).
void gCacheFlatNode(const SpiceNodeRec* node, NodeRec* flat, std::size_t pathLength)
{
    auto* writable = const_cast<SpiceNodeRec*>(node);
    writable->link = flat;
    if (pathLength == 0)
        gWalk.walkCached.push_back(writable);
    else
        gWalk.frameCached.push_back(TCachedLocal{writable, pathLength});
}

// Clears the cached links of the context-free nodes.
void gClearWalkCache()
{
    for (SpiceNodeRec* node : gWalk.walkCached)
        node->link = nullptr;
    gWalk.walkCached.clear();
}

// Clears the cached links of the local nodes of the instances whose path is at least
// pathLength long, among those cached from index from on; the others stay, moved down.
void gClearFrameCache(std::size_t from, std::size_t pathLength)
{
    std::vector<TCachedLocal>& cached = gWalk.frameCached;
    std::size_t kept = from;
    for (std::size_t i = from; i < cached.size(); ++i)
    {
        if (cached[i].pathLength < pathLength)
            cached[kept++] = cached[i];
        else
            cached[i].node->link = nullptr;
    }
    cached.resize(kept);
}

// name, or "%s(%s)" of the name and the first pathLength bytes of the instance path.
void gDecoratedName(const char* name, std::size_t pathLength, std::string& out)
{
    out.assign(name);
    if (pathLength == 0)
        return;
    out += '(';
    out.append(gInstancePath, 0, pathLength);
    out += ')';
}

// What a node of the subcircuit entered at localPathLength stands for.
TNodeBinding gResolveNode(const SpiceNodeRec* node, std::size_t localPathLength)
{
    switch (node->kind)
    {
    case kSpiceNodePort:
        if (const TNodeBinding* binding = gPortBinding(node))
            return *binding;
        return TNodeBinding{node, 0}; // a port of the top circuit
    case kSpiceNodeGlobal:
        return TNodeBinding{node, 0};
    default:
        return TNodeBinding{node, localPathLength};
    }
}

CStringU gFileOf(const SpiceElementRec* element)
{
    return CStringU(element->file);
}

// The call's copy count, or a fatal error.
std::int32_t gInstanceCopies(const SpiceCallRec* call, int pass)
{
    if (call->multiplicity == nullptr)
        return 1;
    bool failed = true;
    double value = 0;
    const char* text = call->multiplicity->expression;
    if (text != nullptr && *text != '\0')
        value = gFlattenEvaluate(text, call->file, call->line, gInstancePath, failed);
    // NOTE: a value beyond the 32-bit range cannot be counted; it is refused like an
    // unreadable one instead of wrapping into a small or negative count.
    if (failed || std::isnan(value) || value >= kMaxMultiplicityCopies + 1.0)
        gReportError(gFileOf(call), call->line, kErrorPlain, gTranslateU(kTextIllegalInstanceMultiplicity));
    const std::int32_t copies = value <= 0 ? 0 : static_cast<std::int32_t>(value);
    gWarnOddMultiplicity(pass, call, value, copies);
    return copies;
}

// Binds the called subcircuit's ports to the call's actual nodes, in order.
void gMapCallNodes(const TFrame& caller, SpiceCallRec* call, SubcktRec* called)
{
    SpiceNodeLinkRec* actual = call->firstNode;
    PortMapRec* port = called->firstPort;
    for (; actual != nullptr && port != nullptr; actual = actual->next, port = port->next)
    {
        gWalk.bindings.push_back(gResolveNode(actual->node, caller.pathLength));
        port->mapped = const_cast<SpiceNodeRec*>(gWalk.bindings.back().node);
        port->port->link = gBindingLink(gWalk.bindings.size() - 1);
    }
    if (port != nullptr)
        gReportError(gFileOf(call), call->line, kErrorPlain,
                     gFormat(gTranslateU(kTextTooFewNodes), call->name, called->name, port->port->name));
    if (actual != nullptr)
    {
        // The node's own current name: a port of the caller is named by itself here.
        const SpiceNodeRec* surplus = actual->node;
        std::string name;
        gDecoratedName(surplus->name, surplus->kind == kSpiceNodeLocal ? caller.pathLength : 0, name);
        // NOTE: the call is named as written, letter included; its record keeps the name
        // without the letter.
        gReportError(gFileOf(call), call->line, kErrorPlain,
                     gFormat(gTranslateU(kTextTooManyNodes), std::string(1, call->letter) + call->name,
                             called->name, name));
    }
}

// Drops the bindings of the called subcircuit's ports.
void gUnmapCallNodes(SubcktRec* called, std::size_t bindingsBefore)
{
    for (PortMapRec* port = called->firstPort; port != nullptr; port = port->next)
    {
        port->mapped = nullptr;
        port->port->link = nullptr;
    }
    gWalk.bindings.resize(bindingsBefore);
}

// Pushes the frame of a subcircuit with element lines; nothing for one without.
void gEnterSubckt(SubcktRec* subckt)
{
    if (subckt == nullptr || subckt->elementLists == nullptr)
        return;
    subckt->busy = 1;
    gEvalSubckt = subckt;
    gSpiceEnterParamScope();
    TFrame frame{};
    frame.subckt = subckt;
    frame.pathLength = gInstancePath.size();
    frame.cacheBase = gWalk.frameCached.size();
    frame.list = subckt->elementLists;
    frame.element = frame.list->head;
    gWalk.frames.push_back(frame);
}

// Starts copy frame.copy of the frame's call: its path component, its port bindings and
// the called subcircuit's frame. frame is invalid afterwards (the stack may grow).
void gStartCopy(std::size_t frameIndex)
{
    TFrame& frame = gWalk.frames[frameIndex];
    SpiceCallRec* call = frame.call;
    SubcktRec* called = call->subckt;
    // "%c%s/", or "%c%s<%d>/" with the copy index when the call has several copies; a name
    // that another instance has is made distinct (netlist/FlatNames.h).
    const std::string copyName =
        frame.copies != 1 ? gCallCopyName(frame.subckt, call, frame.copy) : std::string();
    frame.ownedBefore = gWalk.memoryNeed - gWalk.sharedNeed;
    frame.elementsBefore = gWalk.elements;
    gInstancePath += call->letter;
    gInstancePath += frame.copies != 1 ? copyName.c_str() : call->name;
    gInstancePath += '/';
    gMakeInstancePathDistinct();
    gMapCallNodes(frame, call, called);
    called->currentCall = call;
    called->caller = frame.subckt;
    gEnterSubckt(called);
}

// Ends the copy in progress of the frame's call (its subcircuit's frame has been popped);
// starts the next copy, or ends the call and moves to the next element.
void gFinishCopy(std::size_t frameIndex)
{
    TFrame& frame = gWalk.frames[frameIndex];
    SubcktRec* called = frame.call->subckt;
    called->currentCall = nullptr;
    gUnmapCallNodes(called, frame.bindingsBefore);
    gInstancePath.resize(frame.pathBefore);
    if (++frame.copy < frame.copies)
    {
        gStartCopy(frameIndex);
        return;
    }
    frame.call = nullptr;
    gEvalSubckt = frame.subckt;
    frame.element = frame.element->next;
}

// Counts, in pass 0, the count elements or instances the line is about to make toward the
// limit of gCountFlatElements, which a count beyond it ends with kTextFlatNetlistTooLarge.
void gCountTowardLimit(int pass, double count, const SpiceElementRec* line)
{
    if (pass != 0)
        return;
    // NOTE: a count of one line may be far beyond any integer (a multiplicity of 1e300).
    if (!(count <= static_cast<double>(gFlatElementLimit) - gWalk.flatCount))
        gReportFlatNetlistTooLarge(line, gInstancePath, gFlatElementLimit);
    gWalk.flatCount += count;
}

// gSubcktCallIsDevice, asked once per called subcircuit and walk: the answer stays the same
// for every call of a subcircuit (the first call that makes an implicit definition answers
// true, as every later one would).
bool gIsDeviceCall(SpiceCallRec* call)
{
    auto found = gWalk.deviceCalls.find(call->subckt);
    if (found != gWalk.deviceCalls.end())
        return found->second;
    const bool isDevice = gSubcktCallIsDevice(call);
    gWalk.deviceCalls.emplace(call->subckt, isDevice);
    return isDevice;
}

// Handles one call of the frame's X list: a device, nothing, or the start of its copies.
void gHandleCall(std::size_t frameIndex, int pass, NetlistSide side)
{
    TFrame& frame = gWalk.frames[frameIndex];
    auto* call = static_cast<SpiceCallRec*>(frame.element);
    SubcktRec* called = call->subckt;
    if (called != nullptr && called->busy)
        gReportError(gFileOf(call), call->line, kErrorPlain,
                     gFormat(gTranslateU(kTextRecursiveCall), called->name));
    if (gIsDeviceCall(call))
    {
        gCreateSubcktDevice(pass, call, gInstancePathForNames(), frame.subckt, side);
        frame.element = frame.element->next;
        return;
    }
    const std::int32_t copies = gInstanceCopies(call, pass);
    if (called == nullptr || called->elementLists == nullptr)
        gReportError(gFileOf(call), call->line, kErrorPlain,
                     gFormat(gTranslateU(kTextEmptySubckt), called != nullptr ? called->name : ""));
    if (copies <= 0)
    {
        frame.element = frame.element->next;
        return;
    }
    gCountTowardLimit(pass, copies, call);
    frame.call = call;
    frame.copy = 0;
    frame.copies = copies;
    frame.pathBefore = gInstancePath.size();
    frame.bindingsBefore = gWalk.bindings.size();
    gStartCopy(frameIndex);
}

// Undoes what the frames still on the stack changed, innermost first; the walk is empty
// and the path at the top level afterwards. Runs after a complete walk too (with nothing
// left to undo).
class TWalkGuard
{
public:
    TWalkGuard(int pass, const SubcktRec* top, NetlistSide side)
        : m_pass(pass), m_exceptions(std::uncaught_exceptions())
    {
        // The local flat nodes: pass 0 records them afresh; pass 1 replays those of the pass 0
        // just before it, of the same top circuit and side, when no node went since.
        gWalk.isReplaying = pass == 1 && gWalk.localFlatsComplete && gWalk.localFlatsTop == top &&
                            gWalk.localFlatsSide == side &&
                            gWalk.localFlatsReleases == gModelRecordStats.nodesReleased;
        gWalk.replayed = 0;
        if (!gWalk.isReplaying)
            gWalk.localFlats.clear();
        if (gWalk.isReplaying)
        {
            // The element names pass 1 files: the table is sized for them at once.
            gCreateElementNameTables();
            SymbolTable* names = gElementNameTable[side];
            gSymbolReserve(names, gSymbolCount(names) + static_cast<std::uint64_t>(gWalk.devicesCounted));
        }
        if (pass == 0)
        {
            gWalk.flatCount = 0;
            gWalk.memoryNeed = 0;
            gWalk.sharedNeed = 0;
            gWalk.elements = 0;
            gWalk.memoryWeighedAt = kLeastFlatBytesWorthAsking;
            gWalk.memoryAvailable = -1;
            gWalk.warnedCalls.clear();
        }
        if (pass == 0 && top != nullptr)
        {
            // The node names pass 0 files: at least one per node name of the top circuit.
            gCreateNodeNameTables();
            SymbolTable* names = gNodeNameTable[side];
            gSymbolReserve(names, gSymbolCount(names) + top->nodeTable.count);
        }
        m_stepsBefore = gFlattenStepCount;
        gWalk.localFlatsComplete = false;
        gWalk.localFlatsTop = top;
        gWalk.localFlatsSide = side;
        gWalk.frames.clear();
        gWalk.bindings.clear();
        gClearFrameCache(0, 0);
        if (pass == 0)
            gClearWalkCache();
        gClearDeviceTypeCache();
        gWalk.deviceCalls.clear();
        gInstancePath.clear();
        gSpiceClearParamScopes();
    }
    ~TWalkGuard()
    {
        while (!gWalk.frames.empty())
        {
            TFrame& frame = gWalk.frames.back();
            if (frame.call != nullptr && frame.call->subckt != nullptr)
            {
                frame.call->subckt->currentCall = nullptr;
                gUnmapCallNodes(frame.call->subckt, frame.bindingsBefore);
            }
            frame.subckt->busy = 0;
            gWalk.frames.pop_back();
        }
        gWalk.bindings.clear();
        gClearFrameCache(0, 0);
        // NOTE: the context-free nodes keep their flat nodes from pass 0 into pass 1.
        if (m_pass != 0 || std::uncaught_exceptions() > m_exceptions)
            gClearWalkCache();
        gWalk.isReplaying = false;
        if (m_pass == 0 && std::uncaught_exceptions() <= m_exceptions)
        {
            gWalk.localFlatsComplete = true;
            gWalk.localFlatsReleases = gModelRecordStats.nodesReleased;
            gWalk.devicesCounted = std::max<std::int64_t>(0, std::int64_t{gFlattenStepCount} - m_stepsBefore);
        }
        else
        {
            gWalk.localFlats.clear();
            gWalk.localFlats.shrink_to_fit();
        }
        gEndFlatNames(m_pass, std::uncaught_exceptions() <= m_exceptions);
        gClearDeviceTypeCache();
        gWalk.deviceCalls.clear();
        gInstancePath.clear();
        gSpiceClearParamScopes();
    }
    TWalkGuard(const TWalkGuard&) = delete;
    TWalkGuard& operator=(const TWalkGuard&) = delete;

private:
    int m_pass;
    int m_exceptions;
    std::int64_t m_stepsBefore = 0;
};

// The subcircuit a call expands as an instance, or null for a device call or a call the
// walk refuses.
SubcktRec* gExpandedSubckt(SpiceCallRec* call)
{
    SubcktRec* called = call->subckt;
    if (called == nullptr || called->elementLists == nullptr)
        return nullptr;
    // NOTE: for a subcircuit with element lines the question has no side effect.
    return gIsDeviceCall(call) ? nullptr : called;
}

// The flat node of a local node of an instance, met uncached (once per instance): pass 0
// creates it under a name no other net has (netlist/FlatNames.h) and records it; pass 1
// takes the record of the same place in the walk. A pass 1 that meets another node there,
// or that has no records of its pass 0, is a fault of the program, stopped with an internal
// error rather than left to join two nets.
NodeRec* gInstanceFlatNode(int pass, const TNodeBinding& binding, NetlistSide side)
{
    if (pass == 0)
    {
        gDecoratedName(binding.node->name, binding.pathLength, gNodeNameBuffer);
        gMakeInstanceNetName(binding.node, binding.pathLength, gNodeNameBuffer);
        NodeRec* flat = gCreateNode(gNodeNameBuffer.c_str(), side);
        flat->flags |= kNodeInstanceName;
        gWalk.localFlats.push_back(TLocalFlat{binding.node, flat});
        gAddFlatNodeMemory(gNodeNameBuffer, false);
        return flat;
    }
    if (!gWalk.isReplaying || gWalk.replayed >= gWalk.localFlats.size() ||
        gWalk.localFlats[gWalk.replayed].node != binding.node)
    {
        gDecoratedName(binding.node->name, binding.pathLength, gNodeNameBuffer);
        gReportInternalError(gFormat(kTextNodeNotCreated, gNodeNameBuffer));
    }
    return gWalk.localFlats[gWalk.replayed++].flat;
}

// Before the first pass over a top circuit with lines: refuses a flat netlist beyond the
// element limit or the memory the run can be given, and notes the memory weighed.
void gRefuseOversizedTop(SubcktRec* top)
{
    if (top == nullptr || top->elementLists == nullptr)
        return;
    const double available = gRefuseOversizedFlatNetlist(top, gExpandedSubckt, gFlatElementLimit);
    if (available >= 0)
    {
        gWalk.memoryAvailable = available;
        gWalk.memoryWeighedAt = gFlatMemoryShownAbove(available);
    }
}

// Moves the frame past the lists it has finished, to its next line; false when none is left.
bool gMoveToNextLine(TFrame& frame)
{
    while (frame.element == nullptr && frame.list != nullptr)
    {
        frame.list = frame.list->next;
        frame.element = frame.list != nullptr ? frame.list->head : nullptr;
    }
    return frame.list != nullptr;
}

// Leaves the subcircuit of the innermost frame, whose lines are done, and pops the frame.
void gLeaveFrame(TFrame& frame)
{
    frame.subckt->busy = 0;
    gClearFrameCache(frame.cacheBase, frame.pathLength);
    gWalk.frames.pop_back();
    gSpiceLeaveParamScope();
}

// Fetches ahead of the device line about to be made.
// NOTE: the lines of a large subcircuit lie far apart in memory, and so do their nodes: the
// line four ahead is fetched, the nodes of the one three ahead (and its device name's slot),
// the flat nodes of the one two ahead and the pin slots of the next, so that their waits
// overlap the work on this one.
void gPrefetchAhead(char letter, SpiceElementRec* element, int pass, NetlistSide side)
{
    SpiceElementRec* next = element->next;
    if (next == nullptr)
        return;
    if (SpiceElementRec* second = next->next)
    {
        if (SpiceElementRec* third = second->next)
        {
            ZMC_PREFETCH(third->next);
            gPrefetchDeviceLine(letter, third, 0);
            if (pass == 1)
                gPrefetchDeviceName(third, side);
        }
        gPrefetchDeviceLine(letter, second, 1);
    }
    if (pass == 1)
        gPrefetchDeviceLine(letter, next, 2);
}

} // namespace

NodeRec* gCachedFlatNode(const SpiceNodeRec* node)
{
    const auto value = reinterpret_cast<std::uintptr_t>(node->link);
    return (value & 1u) == 0 ? static_cast<NodeRec*>(node->link) : nullptr;
}

void gFlattenSubckt(SubcktRec* top, int pass, NetlistSide side)
{
    TWalkGuard guard(pass, top, side);
    if (pass == 0)
        gRefuseOversizedTop(top);
    gBeginFlatNames(pass, top, side, gExpandedSubckt);
    gEnterSubckt(top);
    while (!gWalk.frames.empty())
    {
        const std::size_t index = gWalk.frames.size() - 1;
        TFrame& frame = gWalk.frames[index];
        // NOTE: a frame whose call is set has just had a copy's subcircuit popped.
        if (frame.call != nullptr)
            gFinishCopy(index);
        else if (!gMoveToNextLine(frame))
            gLeaveFrame(frame);
        else if (frame.list->letter == 'X')
            gHandleCall(index, pass, side);
        else
        {
            SpiceElementRec* element = frame.element;
            frame.element = element->next;
            gPrefetchAhead(frame.list->letter, element, pass, side);
            gCreateDevice(pass, frame.list, element, frame.subckt, side);
        }
    }
}

NodeRec* gFindFlatNode(int pass, SpiceNodeRec* node, NetlistSide side)
{
    const TNodeBinding binding = gResolveNode(node, gInstancePath.size());
    NodeRec* flat = gCachedFlatNode(binding.node);
    if (flat != nullptr)
        return flat;
    if (binding.pathLength != 0)
        flat = gInstanceFlatNode(pass, binding, side);
    else
    {
        gNodeNameBuffer.assign(binding.node->name);
        flat = gFindNodeByName(gNodeNameBuffer.c_str(), side);
        if (flat == nullptr && pass == 0)
        {
            flat = gCreateNode(gNodeNameBuffer.c_str(), side);
            gAddFlatNodeMemory(gNodeNameBuffer, true);
        }
        if (flat == nullptr || (pass == 1 && flat->pins == nullptr && flat->pinCount <= 0))
            gReportInternalError(gFormat(kTextNodeNotCreated, gNodeNameBuffer));
    }
    gCacheFlatNode(binding.node, flat, binding.pathLength);
    return flat;
}

void gAddTerminalPin(int pass, NodeRec* flat, const TerminalDefRec* terminal, ElementRec* element,
                     std::uint32_t index)
{
    if (pass == 0)
    {
        ++flat->pinCount;
        gAddFlatMemory(kFlatTerminalBytes);
        return;
    }
    if (flat->pins == nullptr)
    {
        flat->pins =
            static_cast<PinRec*>(gMemAlloc(sizeof(PinRec) * static_cast<std::size_t>(flat->pinCount)));
        flat->pinCount = 0;
    }
    assert(element != nullptr && index < element->terminalCount);
    if (terminal != nullptr && terminal->code != -1)
    {
        element->terminals[index].code = terminal->code;
        element->terminals[index].node = flat;
    }
    gAppendPin(flat, element, static_cast<std::int32_t>(index));
}

void gBindDeviceTerminal(int pass, SubcktRec* subckt, SpiceNodeRec* node, const TerminalDefRec* terminal,
                         ElementRec* element, std::uint32_t index, NetlistSide side)
{
    if (pass != 0 && pass != 1)
        return;
    gAddTerminalPin(pass, gFindFlatNode(pass, node, side), terminal, element, index);
}

void gCountFlatElements(int pass, double count, const SpiceElementRec* line)
{
    if (pass != 0)
        return;
    gCountTowardLimit(pass, count, line);
    // NOTE: each element's name is its line's letter and name with the instance path, and a
    // copy's number or a made suffix, which are not counted.
    gWalk.elements += count;
    const double nameBytes = 3.0 + static_cast<double>(std::strlen(line->name) + gInstancePath.size());
    gAddFlatMemory(count * (kFlatElementBytes + nameBytes));
}

std::int64_t gSetFlatElementLimit(std::int64_t limit)
{
    const std::int64_t previous = gFlatElementLimit;
    gFlatElementLimit = limit;
    return previous;
}

void gWarnOddMultiplicity(int pass, const SpiceCallRec* call, double m, std::int64_t copies)
{
    if (pass != 0 || (m >= 1 && m == std::trunc(m)) || !gWalk.warnedCalls.insert(call).second)
        return;
    std::string name = "X";
    name += call->name;
    if (!gInstancePath.empty())
        name += "(" + gInstancePathForNames() + ")";
    const std::string value = gFormatRaw("%g", m);
    if (copies <= 0)
        gWarningAt(CStringU(call->file), call->line,
                   gFormat(gTranslateU(kTextNoInstanceMultiplicity), value, name));
    else
        gWarningAt(CStringU(call->file), call->line,
                   gFormat(gTranslateU(kTextFractionalMultiplicity), value, name, std::to_string(copies)));
}

std::string gInstancePathForNames()
{
    if (gInstancePath.empty())
        return std::string();
    return gInstancePath.substr(0, gInstancePath.size() - 1);
}

void gFlattenProgressStep()
{
    ++gFlattenStepCount;
    if (gFlattenStepCount % 1000 != 0)
        return;
    if (gFlattenStepCount % 100000 == 0)
        gOutputMessage(kMaskRunLog, true,
                       gFormat("\t%8ld ", gFlattenStepCount) + gTranslateU(kTextFlattenedElements));
    // NOTE: a zero progress count (nothing counted yet) leaves the bar alone rather than
    // dividing by it.
    if (gProgressCount > 0)
        gSetCurrentProgress(
            static_cast<int>(static_cast<double>(gFlattenStepCount) / gProgressCount * 100.0));
}

double gFlattenEvaluate(const char* text, const char* file, int line, const std::string& device, bool& failed)
{
    if (text != nullptr && *text != '\0' && gExprContext.depth == 0)
    {
        const TTextValue& known = gTextValue(text);
        if (known.isConstant)
        {
            // What gEvaluateExpression leaves behind for the messages of later evaluations,
            // as it would: the outermost text and line, the caller's file, line and device,
            // the result.
            ExprContext& context = gExprContext;
            context.outerText = CStringU(text);
            context.outerLine = line;
            if (file != nullptr)
            {
                // NOTE: the same file as before (the usual case) keeps its text.
                if (!gIsAsciiText(file) || std::strcmp(context.file.GetUtf8(), file) != 0)
                    context.file = CStringU(file);
                context.line = line;
                context.device = CStringU(device);
            }
            context.result = known.value;
            failed = false;
            return known.value;
        }
    }
    return gEvaluateExpression(CStringU(text != nullptr ? text : ""), file, line, CStringU(device), failed);
}
