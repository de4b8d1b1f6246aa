// The flat size before the walk. See FlatSize.h.
#include "netlist/FlatSize.h"

#include "context/Memory.h"
#include "context/Output.h"
#include "model/DeviceLetters.h"
#include "netlist/DeviceCreation.h"
#include "netlist/Flatten.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Expression.h"
#include "util/SystemInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

std::unordered_map<std::string, TTextValue> gTextValues;
constexpr std::size_t kMostTextValues = 65536;

// The copies a call makes at least, as far as they are known before the walk: those of a
// constant multiplicity, else none (the walk counts them).
double gLeastCopies(const SpiceCallRec* call)
{
    if (call->multiplicity == nullptr)
        return 1;
    const char* text = call->multiplicity->expression;
    if (text == nullptr || *text == '\0')
        return 0;
    const TTextValue& known = gTextValue(text);
    if (!known.isConstant || !(known.value > 0 && known.value < kMaxMultiplicityCopies + 1.0))
        return 0;
    return std::trunc(known.value);
}

// A sum of counts, held below the largest double so that a product with it stays a number.
constexpr double kMostFlatCount = 1e300;

// What one expansion of a subcircuit makes at least (its own call aside), as far as it is
// known before the walk: a multiplicity that is not a constant counts no copy, a device line
// one element. Instances' names and those of their nodes carry the instance path, so the
// names of a deep hierarchy outgrow its records.
struct TFlatSize
{
    double count = 0;     // elements and subcircuit instances, the count the limit bounds
    double elements = 0;  // flat elements
    double terminals = 0; // their terminals, each one pin of a node
    double nodes = 0;     // flat nodes of its own (its local nodes, and those of its instances)
    double nameBytes = 0; // the bytes of its elements' and nodes' names, terminators included
};

// Lists of at most this many lines are read line by line for their terminals and names;
// longer ones (a flat netlist's, whose size its file bounds) are counted by their letter.
constexpr std::int64_t kMostLinesRead = 4096;

// Adds the nodes of the subcircuit that are neither ports nor global to size: one flat node
// each for every expansion of it. Their names are read when they are few.
void gAddLocalNodes(const SubcktRec* subckt, TFlatSize& size)
{
    double others = 0;
    for (const PortMapRec* port = subckt->firstPort; port != nullptr; port = port->next)
        ++others;
    for (const SpiceNodeLinkRec* global = subckt->globalNodes; global != nullptr; global = global->next)
        ++others;
    const double locals = std::max(0.0, static_cast<double>(subckt->nodeTable.count) - others);
    size.nodes += locals;
    if (locals > static_cast<double>(kMostLinesRead))
    {
        // NOTE: a name is at least one character and its terminator.
        size.nameBytes += locals * 2;
        return;
    }
    for (const SpiceNodeLinkRec* local = subckt->localNodes; local != nullptr; local = local->next)
    {
        const char* name = local->node != nullptr ? local->node->name : nullptr;
        size.nameBytes += 1.0 + (name != nullptr ? static_cast<double>(std::strlen(name)) : 0);
    }
}

// Adds what the lines of a device list (letter not X) make to size.
void gAddDeviceLines(const ElementListRec* list, TFlatSize& size)
{
    const auto lines = static_cast<double>(list->count);
    size.count = std::min(size.count + lines, kMostFlatCount);
    if (gFewestTerminals(list->letter) < 0)
        return;
    size.elements += lines;
    if (list->count > kMostLinesRead)
    {
        // NOTE: a name is at least its letter and one character, and its terminator.
        size.terminals += lines * gFewestTerminals(list->letter);
        size.nameBytes += lines * 3;
        return;
    }
    for (const SpiceElementRec* line = list->head; line != nullptr; line = line->next)
    {
        size.terminals += std::max(0, gDeviceLineTerminals(list->letter, line));
        size.nameBytes += 2.0 + (line->name != nullptr ? static_cast<double>(std::strlen(line->name)) : 0);
    }
}

// Adds what copies instances of called (whose size is each) make to size, called by the call:
// each of their names carries the call's path component ("X" and its name and '/', and the
// copy's "<i>" when it has several).
void gAddInstances(const SpiceCallRec* call, double copies, const TFlatSize& each, TFlatSize& size)
{
    const double component = 2.0 + static_cast<double>(std::strlen(call->name)) + (copies > 1 ? 3 : 0);
    size.count = std::min(size.count + copies + copies * each.count, kMostFlatCount);
    size.elements = std::min(size.elements + copies * each.elements, kMostFlatCount);
    size.terminals = std::min(size.terminals + copies * each.terminals, kMostFlatCount);
    size.nodes = std::min(size.nodes + copies * each.nodes, kMostFlatCount);
    size.nameBytes =
        std::min(size.nameBytes + copies * (each.nameBytes + (each.elements + each.nodes) * component),
                 kMostFlatCount);
}

// One subcircuit whose least flat size is being found, and where its scan stands.
struct TSizeFrame
{
    SubcktRec* subckt;
    ElementListRec* list;     // the X list being scanned for callees not yet sized
    SpiceElementRec* element; // the next call of it
};

// The least flat size of each subcircuit the top reaches (what one expansion of it makes, its
// own call aside), each found once, callees before callers; false when the hierarchy calls
// itself (the walk reports that).
bool gLeastFlatSizes(SubcktRec* top, TExpandedSubcktFn expanded,
                     std::unordered_map<const SubcktRec*, TFlatSize>& sizes)
{
    constexpr double kInProgress = -1;
    std::vector<TSizeFrame> stack;
    auto push = [&](SubcktRec* subckt)
    {
        sizes[subckt].count = kInProgress;
        ElementListRec* list = subckt->elementLists;
        while (list != nullptr && list->letter != 'X')
            list = list->next;
        stack.push_back(TSizeFrame{subckt, list, list != nullptr ? list->head : nullptr});
    };
    push(top);
    while (!stack.empty())
    {
        TSizeFrame& frame = stack.back();
        SubcktRec* pending = nullptr;
        for (; frame.element != nullptr && pending == nullptr; frame.element = frame.element->next)
        {
            SubcktRec* called = expanded(static_cast<SpiceCallRec*>(frame.element));
            if (called == nullptr)
                continue;
            const auto found = sizes.find(called);
            if (found == sizes.end())
                pending = called;
            else if (found->second.count == kInProgress)
                return false;
        }
        if (pending != nullptr)
        {
            push(pending);
            continue;
        }
        TFlatSize size;
        gAddLocalNodes(frame.subckt, size);
        for (ElementListRec* list = frame.subckt->elementLists; list != nullptr; list = list->next)
        {
            // NOTE: a device line counts one; a flat netlist's millions of lines are counted
            // by their list, not walked.
            if (list->letter != 'X')
            {
                gAddDeviceLines(list, size);
                continue;
            }
            for (SpiceElementRec* element = list->head; element != nullptr; element = element->next)
            {
                auto* call = static_cast<SpiceCallRec*>(element);
                if (SubcktRec* called = expanded(call))
                    gAddInstances(call, gLeastCopies(call), sizes[called], size);
            }
        }
        sizes[frame.subckt] = size;
        stack.pop_back();
    }
    return true;
}

// The limit's error at the line, named as the walk names it inside the instance path.
[[noreturn]] void gReportFlatLimit(const SpiceElementRec* line, const std::string& path, std::int64_t limit)
{
    std::string name(1, line->letter);
    name += line->name;
    if (!path.empty())
        name += "(" + path.substr(0, path.size() - 1) + ")";
    gReportError(CStringU(line->file), line->line, kErrorPlain,
                 gFormat(gTranslateU(kTextFlatNetlistTooLarge), std::to_string(limit), name));
    std::terminate(); // not reached: gReportError throws
}

// Refuses, before the walk, a top circuit whose flat size is beyond the limit even when
// every count not known yet is taken at its least: the line and the instance named are the
// ones at which the walk's count would pass the limit. Each subcircuit is sized once, so a
// hierarchy that doubles at every level is refused at once instead of after visiting its
// instances.
void gRefuseOversizedHierarchy(SubcktRec* top, TExpandedSubcktFn expanded, std::int64_t limit,
                               const std::unordered_map<const SubcktRec*, TFlatSize>& sizes)
{
    if (sizes.at(top).count <= static_cast<double>(limit))
        return;
    double room = static_cast<double>(limit);
    std::string path;
    SubcktRec* subckt = top;
    // NOTE: each step either names a line or enters an instance in which the count passes
    // the limit; the hierarchy has no cycle, so the descent ends.
    while (subckt != nullptr)
    {
        SubcktRec* entered = nullptr;
        for (ElementListRec* list = subckt->elementLists; list != nullptr && entered == nullptr;
             list = list->next)
        {
            for (SpiceElementRec* element = list->head; element != nullptr && entered == nullptr;
                 element = element->next)
            {
                if (list->letter != 'X')
                {
                    if (room < 1)
                        gReportFlatLimit(element, path, limit);
                    room -= 1;
                    continue;
                }
                auto* call = static_cast<SpiceCallRec*>(element);
                SubcktRec* called = expanded(call);
                if (called == nullptr)
                    continue;
                const double copies = gLeastCopies(call);
                if (copies > room)
                    gReportFlatLimit(element, path, limit);
                room -= copies;
                const double each = sizes.at(called).count;
                if (copies * each <= room)
                {
                    room -= copies * each;
                    continue;
                }
                // The copy in which the count passes the limit: those before it fit whole.
                const double before = std::floor(room / each);
                room -= before * each;
                path += call->letter;
                path += call->name;
                if (copies != 1)
                    path += "<" + std::to_string(static_cast<std::int64_t>(before)) + ">";
                path += '/';
                entered = called;
            }
        }
        subckt = entered;
    }
}

// What a run takes for each record of a side's flat netlist, in bytes, once it is made:
// the record, its name and its slot in the side's name table, a node's pin array, an
// element's terminals and parameters, and what the reduction and the refinement add for it
// (classes, their members and magic numbers), up to the verdict. The names' bytes come on
// top, each byte once.
// NOTE: measured as the peak resident size (VmHWM) of command-line runs, on the heap they
// have, from the moment both netlists were read through the reduction, the iteration and
// the verdict: generated flat netlists of known size, each compared with a copy of itself
// and the figure halved for one side, of 10^6 resistors or MOSFETs on 2*10^5 to 2*10^6
// nodes with names of 2 to 28 characters. A least-squares fit gave 233 to 267 bytes per
// element (a resistor's value included), 221 to 269 per node, a few per terminal beyond
// those, 1 per byte of name, and 12 MB for the program itself. The figures below stand some
// 25% under them, so that a netlist refused would not have fitted: they weigh those runs at
// 76% to 84% of what they took, and the 10^7 resistors of a hierarchy of seven levels of
// ten calls, whose flattening alone reaches 4.45 GB of address space, at 90%; the
// 10^6-device logic pair of the benchmarks (a flat layout against a hierarchical schematic)
// is refused only under an address-space limit within 3% of the least it runs in.
constexpr double kElementBytes = 180;
constexpr double kNodeBytes = 180;
constexpr double kTerminalBytes = 8;
// A flat netlist that needs less than this is made without asking the system for its memory.
constexpr double kLeastBytesWorthAsking = 16.0 * (1 << 20);

// A size in bytes as the messages give it: in GB with one decimal from 1 GB on, else in MB.
std::string gMemoryText(double bytes)
{
    constexpr double kMegabyte = 1 << 20;
    constexpr double kGigabyte = kMegabyte * 1024;
    if (bytes >= kGigabyte)
        return gFormatRaw("%.1f GB", bytes / kGigabyte);
    return gFormatRaw("%.0f MB", std::max(1.0, bytes / kMegabyte));
}

// Refuses, before the walk, a flat netlist that needs more memory than the process can still
// be given (gGetMemoryAvailableToProcess) or holds free in its heap, so that a small file
// whose hierarchy expands beyond the machine ends with a message instead of a failed
// allocation deep in the walk or the system ending the process. The need counted is what the run takes for
// the side's flat netlist up to its verdict, a little under what it was measured to take, so a netlist
// refused would not fit. The schematic side is weighed once the layout's flat netlist is
// made: the memory that one holds is no longer available, and what the run adds to it later
// is a few percent of it.
void gRefuseFlatNetlistBeyondMemory(const TFlatSize& size)
{
    const double need = size.elements * kElementBytes + size.nodes * kNodeBytes +
                        size.terminals * kTerminalBytes + size.nameBytes;
    if (need < kLeastBytesWorthAsking)
        return;
    // NOTE: what the heap holds free counts too: the reader's records of a large netlist,
    // released after its flattening, leave their memory to the process, which the system
    // then counts as used (and under an address-space limit as taken).
    const double available =
        static_cast<double>(gGetMemoryAvailableToProcess()) + static_cast<double>(gHeapBytesFree());
    if (need <= available)
        return;
    gReportError(CStringU(), 0, kErrorPlain,
                 gFormat(gTranslateU(kTextFlatNetlistBeyondMemory), gFormatRaw("%.0f", size.elements),
                         gMemoryText(need), gMemoryText(available)));
}

} // namespace

const TTextValue& gTextValue(const char* text)
{
    if (gTextValues.size() >= kMostTextValues)
        gTextValues.clear();
    auto [entry, isNew] = gTextValues.try_emplace(text, TTextValue{false, 0.0});
    if (isNew)
    {
        bool asked = false;
        int status = 0;
        CStringW error;
        const double value = gParseExpression(CStringU(text).ToWide(), status, error,
                                              [&asked](const CStringW&, bool& symbolFailed, CStringW&)
                                              {
                                                  asked = true;
                                                  symbolFailed = true;
                                                  return 0.0;
                                              });
        entry->second = TTextValue{status == kExpressionOk && !asked, value};
    }
    return entry->second;
}

void gRefuseOversizedFlatNetlist(SubcktRec* top, TExpandedSubcktFn expanded, std::int64_t limit)
{
    std::unordered_map<const SubcktRec*, TFlatSize> sizes;
    if (!gLeastFlatSizes(top, expanded, sizes))
        return;
    gRefuseOversizedHierarchy(top, expanded, limit, sizes);
    gRefuseFlatNetlistBeyondMemory(sizes.at(top));
}
