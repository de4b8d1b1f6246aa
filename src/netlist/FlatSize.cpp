// The flat size before the walk. See FlatSize.h.
#include "netlist/FlatSize.h"

#include "context/Memory.h"
#include "context/Output.h"
#include "model/DeviceLetters.h"
#include "netlist/DeviceCreation.h"
#include "netlist/Flatten.h"
#include "netlist/SpiceParams.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Expression.h"
#include "util/SystemInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{

std::unordered_map<std::string, TTextValue> gTextValues;
constexpr std::size_t kMostTextValues = 65536;

// The work the sizes may take beyond sizing each subcircuit once (a subcircuit sized again for
// other values, a name looked up, a parameter text evaluated), in steps of about one lookup:
// a hierarchy whose every instance sees values of its own is sized once per subcircuit
// instead, counting only the multiplicities that are constants (the walk counts the others).
constexpr std::int64_t kMostExtraSizingWork = 1'000'000;

// The names the multiplicities of a subcircuit's expansion looked up, itself and its
// instances, as they were met.
using TNames = std::set<std::string>;

// A subcircuit's caller and current call, which the walk sets while it expands an instance
// and through which a name is looked up from within it; the links found there are put back.
class TInstanceLinks
{
public:
    TInstanceLinks() = default;
    ~TInstanceLinks() { Restore(0); }
    TInstanceLinks(const TInstanceLinks&) = delete;
    TInstanceLinks& operator=(const TInstanceLinks&) = delete;
    // Links called as the walk links it while expanding the call within caller.
    void Enter(SubcktRec* called, SubcktRec* caller, SpiceCallRec* call)
    {
        m_saved.push_back(TSaved{called, called->caller, called->currentCall});
        called->caller = caller;
        called->currentCall = call;
    }
    // Puts back the links of the last subcircuits entered, down to count of them.
    void Restore(std::size_t count)
    {
        while (m_saved.size() > count)
        {
            const TSaved& saved = m_saved.back();
            saved.subckt->caller = saved.caller;
            saved.subckt->currentCall = saved.call;
            m_saved.pop_back();
        }
    }
    std::size_t Count() const { return m_saved.size(); }

private:
    struct TSaved
    {
        SubcktRec* subckt;
        SubcktRec* caller;
        SpiceCallRec* call;
    };
    std::vector<TSaved> m_saved;
};

// Evaluates multiplicities from one subcircuit as the walk evaluates them there (names looked
// up from it through its callers, parameters within parameters nested at most
// kSpiceMaxExpressionDepth deep, each parameter's value found once), but silently: a text the
// walk would refuse has no value here, and the walk reports it. Without names followed, only
// a text that is a constant has a value. Every name looked up is added to names.
class TScopeEvaluator
{
public:
    TScopeEvaluator(const SubcktRec* scope, bool followNames, TNames& names, std::int64_t& work)
        : m_scope(scope), m_followNames(followNames), m_names(names), m_work(work)
    {
    }
    TScopeEvaluator(const TScopeEvaluator&) = delete;
    TScopeEvaluator& operator=(const TScopeEvaluator&) = delete;

    // The value of the text, or false when it has none here.
    bool Evaluate(const char* text, double& value)
    {
        const TTextValue& known = gTextValue(text);
        if (known.isConstant || !m_followNames)
        {
            value = known.value;
            return known.isConstant;
        }
        bool failed = false;
        std::int32_t deepest = 0;
        value = EvaluateAt(CStringU(text).ToWide(), 0, deepest, failed);
        return !failed;
    }

private:
    // The text's value as an evaluation at nesting level level finds it; deepest receives the
    // deepest level reached.
    double EvaluateAt(const CStringW& text, std::int32_t level, std::int32_t& deepest, bool& failed)
    {
        if (level >= kSpiceMaxExpressionDepth || ++m_work > kMostExtraSizingWork)
        {
            failed = true;
            return 0;
        }
        deepest = std::max(deepest, level);
        bool nameFailed = false;
        int status = kExpressionOk;
        CStringW error;
        const double value = gParseExpression(text, status, error,
                                              [&](const CStringW& name, bool& symbolFailed, CStringW&)
                                              {
                                                  const double found =
                                                      ValueOf(name, level + 1, deepest, symbolFailed);
                                                  nameFailed = nameFailed || symbolFailed;
                                                  return found;
                                              });
        failed = status != kExpressionOk || nameFailed;
        return value;
    }

    // The value of the parameter the name denotes from the scope, evaluated at level.
    double ValueOf(const CStringW& name, std::int32_t level, std::int32_t& deepest, bool& failed)
    {
        const CStringU utf8(name);
        m_names.insert(utf8.GetUtf8());
        ++m_work;
        const SpiceParamRec* parameter = gSpiceLookupParam(m_scope, utf8.GetUtf8());
        failed = parameter == nullptr || parameter->expression == nullptr;
        if (failed)
            return 0;
        const auto found = m_known.find(parameter);
        if (found != m_known.end() && gSpiceMayTakeValueAgain(found->second, level))
        {
            deepest = std::max(deepest, level + found->second.height);
            return found->second.value;
        }
        std::int32_t reached = level;
        const double value = EvaluateAt(CStringU(parameter->expression).ToWide(), level, reached, failed);
        if (failed)
            return 0;
        m_known[parameter] = TScopeValue{value, reached - level};
        deepest = std::max(deepest, reached);
        return value;
    }

    const SubcktRec* m_scope;
    bool m_followNames;
    TNames& m_names;
    std::int64_t& m_work;
    // Each parameter's value and how many levels its evaluation nested below its own.
    std::unordered_map<const SpiceParamRec*, TScopeValue> m_known;
};

// The copies a call makes at least, as far as they are known before the walk: those of a
// multiplicity that evaluates in the call's scope, else none (the walk counts them).
double gLeastCopies(const SpiceCallRec* call, TScopeEvaluator& scope)
{
    if (call->multiplicity == nullptr)
        return 1;
    const char* text = call->multiplicity->expression;
    double value = 0;
    if (text == nullptr || *text == '\0' || !scope.Evaluate(text, value) ||
        !(value > 0 && value < kMaxMultiplicityCopies + 1.0))
        return 0;
    return std::trunc(value);
}

// A sum of counts, held below the largest double so that a product with it stays a number.
constexpr double kMostFlatCount = 1e300;

// What one expansion of a subcircuit makes at least (its own call aside), as far as it is
// known before the walk: a multiplicity that has no value before it counts no copy, a device
// line one element. Instances' names and those of their nodes carry the instance path, so the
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

// The least flat sizes of the subcircuits the top reaches: what one expansion of each makes,
// its own call aside, found callees before callers. A subcircuit is sized once for every set
// of parameters that the names its multiplicities (and those of its instances) look up
// denote from it: the walk finds the same values wherever those names denote the same
// parameters, since a name is looked up from the subcircuit through its callers and every
// level below it is the same in every expansion.
class TFlatSizes
{
public:
    enum class TOutcome
    {
        kSized,
        kCallsItself, // the hierarchy calls itself (the walk reports that)
        kTooMuchWork, // the instances see more values than the work allows to follow
    };

    TFlatSizes(TExpandedSubcktFn expanded, bool followNames)
        : m_expanded(expanded), m_followNames(followNames)
    {
    }

    // Sizes the top circuit, with its links as they are.
    TOutcome SizeTop(SubcktRec* top, TFlatSize& size);

    // The size found before for the subcircuit, with its links as they are now, or null; the
    // names it depends on are added to names.
    const TFlatSize* Find(const SubcktRec* subckt, TNames& names)
    {
        const auto groups = m_sizes.find(subckt);
        if (groups == m_sizes.end())
            return nullptr;
        for (const TGroup& group : groups->second)
        {
            const auto found = group.sizes.find(Key(subckt, group.names));
            if (found == group.sizes.end())
                continue;
            names.insert(group.names.begin(), group.names.end());
            return &found->second;
        }
        return nullptr;
    }

    bool FollowsNames() const { return m_followNames; }
    TExpandedSubcktFn Expanded() const { return m_expanded; }

private:
    // The sizes of a subcircuit whose multiplicities looked up the same names, by the
    // parameters those names denote from it.
    struct TGroup
    {
        std::vector<std::string> names;
        std::map<std::vector<const SpiceParamRec*>, TFlatSize> sizes;
    };

    // One subcircuit being sized, and where the scan of its calls for sizes not yet found stands.
    struct TFrame
    {
        SubcktRec* subckt;
        SpiceElementRec* call;          // the next call to look at
        std::size_t linksBefore;        // the links entered before this subcircuit's own
        std::vector<TFlatSize> callees; // the size of each expanded call's subcircuit, in order
        TNames names;                   // the names looked up from it and its instances
    };

    std::vector<const SpiceParamRec*> Key(const SubcktRec* subckt, const std::vector<std::string>& names)
    {
        std::vector<const SpiceParamRec*> key;
        key.reserve(names.size());
        for (const std::string& name : names)
            key.push_back(gSpiceLookupParam(subckt, name));
        m_work += static_cast<std::int64_t>(names.size());
        return key;
    }

    void Keep(const SubcktRec* subckt, const TNames& names, const TFlatSize& size)
    {
        std::vector<std::string> sorted(names.begin(), names.end());
        std::vector<TGroup>& groups = m_sizes[subckt];
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&sorted](const TGroup& g) { return g.names == sorted; });
        if (group == groups.end())
        {
            groups.push_back(TGroup{sorted, {}});
            group = groups.end() - 1;
        }
        group->sizes.emplace(Key(subckt, sorted), size);
    }

    // What one expansion of the subcircuit makes, from its callees' sizes in call order.
    TFlatSize SizeOf(SubcktRec* subckt, const std::vector<TFlatSize>& callees, TNames& names)
    {
        const bool again = m_sizes.count(subckt) != 0;
        TFlatSize size;
        gAddLocalNodes(subckt, size);
        TScopeEvaluator scope(subckt, m_followNames, names, m_work);
        std::size_t next = 0;
        for (ElementListRec* list = subckt->elementLists; list != nullptr; list = list->next)
        {
            // NOTE: a device line counts one; a flat netlist's millions of lines are counted
            // by their list, not walked.
            if (list->letter != 'X')
            {
                gAddDeviceLines(list, size);
                m_work += again ? std::min<std::int64_t>(list->count, kMostLinesRead) : 0;
                continue;
            }
            for (SpiceElementRec* element = list->head; element != nullptr; element = element->next)
            {
                auto* call = static_cast<SpiceCallRec*>(element);
                m_work += again ? 1 : 0;
                if (m_expanded(call) != nullptr)
                    gAddInstances(call, gLeastCopies(call, scope), callees[next++], size);
            }
        }
        return size;
    }

    TExpandedSubcktFn m_expanded;
    bool m_followNames;
    std::int64_t m_work = 0;
    std::unordered_map<const SubcktRec*, std::vector<TGroup>> m_sizes;
};

TFlatSizes::TOutcome TFlatSizes::SizeTop(SubcktRec* top, TFlatSize& size)
{
    TInstanceLinks links;
    std::vector<TFrame> stack;
    std::unordered_set<const SubcktRec*> onStack;
    auto push = [&](SubcktRec* subckt, std::size_t linksBefore)
    {
        onStack.insert(subckt);
        const ElementListRec* list = gCallList(subckt);
        stack.push_back(TFrame{subckt, list != nullptr ? list->head : nullptr, linksBefore, {}, {}});
    };
    push(top, links.Count());
    while (!stack.empty())
    {
        if (m_work > kMostExtraSizingWork)
            return TOutcome::kTooMuchWork;
        TFrame& frame = stack.back();
        SubcktRec* pending = nullptr;
        std::size_t linksBefore = 0;
        while (frame.call != nullptr && pending == nullptr)
        {
            auto* call = static_cast<SpiceCallRec*>(frame.call);
            frame.call = frame.call->next;
            SubcktRec* called = m_expanded(call);
            if (called == nullptr)
                continue;
            if (onStack.count(called) != 0)
                return TOutcome::kCallsItself;
            linksBefore = links.Count();
            links.Enter(called, frame.subckt, call);
            if (const TFlatSize* found = Find(called, frame.names))
            {
                frame.callees.push_back(*found);
                links.Restore(linksBefore);
                continue;
            }
            pending = called;
        }
        if (pending != nullptr)
        {
            // NOTE: its links stay as entered until its size is found.
            push(pending, linksBefore);
            continue;
        }
        size = SizeOf(frame.subckt, frame.callees, frame.names);
        Keep(frame.subckt, frame.names, size);
        TNames names = std::move(frame.names);
        links.Restore(frame.linksBefore);
        onStack.erase(frame.subckt);
        stack.pop_back();
        if (stack.empty())
            break;
        stack.back().callees.push_back(size);
        stack.back().names.insert(names.begin(), names.end());
    }
    return m_work > kMostExtraSizingWork ? TOutcome::kTooMuchWork : TOutcome::kSized;
}

// The descent of gRefuseOversizedHierarchy into the instance in which the count passes the
// limit: the room left under the limit and the instance path down to the subcircuit whose
// lines are being taken.
struct TLimitDescent
{
    TLimitDescent(TFlatSizes& flatSizes, std::int64_t flatLimit)
        : sizes(flatSizes), limit(flatLimit), room(static_cast<double>(flatLimit))
    {
    }

    TFlatSizes& sizes;
    std::int64_t limit;
    double room;           // how many more elements and instances the limit takes
    TInstanceLinks links;  // the callers and calls of the instances entered, put back at the end
    std::int64_t work = 0; // the evaluators' work (TScopeEvaluator)
    std::string path;      // the instance path of the subcircuit whose lines are taken
};

// Takes the copies of one call of subckt off the room (a call whose copies alone pass it is
// refused at its line), then their sizes: returns the subcircuit of the copy in which the
// count passes the limit, the copies before it taken whole and the instance path extended to
// it, or null when every copy fits (or the call makes no instance).
SubcktRec* gTakeCall(TLimitDescent& descent, SubcktRec* subckt, SpiceCallRec* call, TScopeEvaluator& scope,
                     TNames& names)
{
    SubcktRec* called = descent.sizes.Expanded()(call);
    if (called == nullptr)
        return nullptr;
    const double copies = gLeastCopies(call, scope);
    if (copies > descent.room)
        gReportFlatNetlistTooLarge(call, descent.path, descent.limit);
    descent.room -= copies;
    const std::size_t linksBefore = descent.links.Count();
    descent.links.Enter(called, subckt, call);
    const TFlatSize* found = descent.sizes.Find(called, names);
    const double each = found != nullptr ? found->count : 0;
    if (copies * each <= descent.room)
    {
        descent.room -= copies * each;
        descent.links.Restore(linksBefore);
        return nullptr;
    }
    // The copy in which the count passes the limit: those before it fit whole.
    const double before = std::floor(descent.room / each);
    descent.room -= before * each;
    std::string& path = descent.path;
    path += call->letter;
    path += call->name;
    if (copies != 1)
        path += "<" + std::to_string(static_cast<std::int64_t>(before)) + ">";
    path += '/';
    return called;
}

// Takes the lines of subckt off the room in their order: a device line that finds no room
// left is refused; returns the subcircuit of the instance in which the count passes the
// limit, or null when the lines fit.
SubcktRec* gTakeLines(TLimitDescent& descent, SubcktRec* subckt)
{
    TNames names;
    TScopeEvaluator scope(subckt, descent.sizes.FollowsNames(), names, descent.work);
    for (ElementListRec* list = subckt->elementLists; list != nullptr; list = list->next)
    {
        for (SpiceElementRec* element = list->head; element != nullptr; element = element->next)
        {
            if (list->letter != 'X')
            {
                if (descent.room < 1)
                    gReportFlatNetlistTooLarge(element, descent.path, descent.limit);
                descent.room -= 1;
                continue;
            }
            if (SubcktRec* entered =
                    gTakeCall(descent, subckt, static_cast<SpiceCallRec*>(element), scope, names))
                return entered;
        }
    }
    return nullptr;
}

// Refuses, before the walk, a top circuit whose flat size is beyond the limit even when
// every count not known yet is taken at its least: the line and the instance named are the
// ones at which the walk's count would pass the limit. Each subcircuit is sized once for each
// set of values it sees, so a hierarchy that doubles at every level is refused at once
// instead of after visiting its instances.
void gRefuseOversizedHierarchy(SubcktRec* top, TFlatSizes& sizes, std::int64_t limit,
                               const TFlatSize& topSize)
{
    if (topSize.count <= static_cast<double>(limit))
        return;
    TLimitDescent descent(sizes, limit);
    // NOTE: each step either names a line or enters an instance in which the count passes
    // the limit; the hierarchy has no cycle, so the descent ends.
    for (SubcktRec* subckt = top; subckt != nullptr;)
        subckt = gTakeLines(descent, subckt);
}

// The measures of the flat netlist's records (kFlatElementBytes, kFlatNodeBytes,
// kFlatTerminalBytes): the record, its name and its slot in the side's name table, a node's
// pin array, an element's terminals and parameters, and what the reduction and the
// refinement add for it (classes, their members and magic numbers), up to the verdict.
// NOTE: measured as the peak resident size (VmHWM) of command-line runs, on the heap they
// have, from the moment both netlists were read through the reduction, the iteration and
// the verdict: generated flat netlists of known size, each compared with a copy of itself
// and the figure halved for one side, of 10^6 resistors or MOSFETs on 2*10^5 to 2*10^6
// nodes with names of 2 to 28 characters. A least-squares fit gave 233 to 267 bytes per
// element (a resistor's value included), 221 to 269 per node, a few per terminal beyond
// those, 1 per byte of name, and 12 MB for the program itself. The measures stand some
// 25% under them, so that a netlist refused would not have fitted: they weigh those runs at
// 76% to 84% of what they took, and the 10^7 resistors of a hierarchy of seven levels of
// ten calls, whose flattening alone reaches 4.45 GB of address space, at 90%; the
// 10^6-device logic pair of the benchmarks (a flat layout against a hierarchical schematic)
// is refused only under an address-space limit within 3% of the least it runs in.

constexpr double kMegabyte = 1 << 20;
constexpr double kGigabyte = kMegabyte * 1024;
// The step in which the messages give a size: a tenth of a GB from 1 GB on, else a MB.
double gMemoryStep(double bytes)
{
    return bytes >= kGigabyte ? kGigabyte / 10 : kMegabyte;
}

// A size in bytes as the messages give it: in GB with one decimal from 1 GB on, else in MB.
std::string gMemoryText(double bytes)
{
    if (bytes >= kGigabyte)
        return gFormatRaw("%.1f GB", bytes / kGigabyte);
    return gFormatRaw("%.0f MB", std::max(1.0, bytes / kMegabyte));
}

// Refuses, before the walk, a flat netlist that needs more memory than the process can still
// be given (gFlatMemoryAvailable), so that a small file whose hierarchy expands beyond the
// machine ends with a message instead of a failed allocation deep in the walk or the system
// ending the process. The need counted is what the run takes for the side's flat netlist up
// to its verdict, a little under what it was measured to take, so a netlist refused would not
// fit. The schematic side is weighed once the layout's flat netlist is made: the memory that
// one holds is no longer available, and what the run adds to it later is a few percent of
// it. Returns the memory available when it asked for it, else -1.
double gRefuseFlatNetlistBeyondMemory(const TFlatSize& size)
{
    const double need = size.elements * kFlatElementBytes + size.nodes * kFlatNodeBytes +
                        size.terminals * kFlatTerminalBytes + size.nameBytes;
    if (need < kLeastFlatBytesWorthAsking)
        return -1;
    const double available = gFlatMemoryAvailable();
    if (need > available)
        gReportFlatNetlistBeyondMemory(size.elements, need, available);
    return available;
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

double gFlatMemoryAvailable()
{
    // NOTE: what the heap holds free counts too: the reader's records of a large netlist,
    // released after its flattening, leave their memory to the process, which the system
    // then counts as used (and under an address-space limit as taken).
    return static_cast<double>(gGetMemoryAvailableToProcess()) + static_cast<double>(gHeapBytesFree());
}

double gFlatMemoryShownAbove(double available)
{
    // NOTE: the size shown rounds to its step; half a step above the shown size the need reads
    // as the next one (a KB more, so that a tie rounded to even does too).
    const double step = gMemoryStep(available);
    const double shown = std::round(available / step) * step;
    const double above = shown + step / 2 + 1024;
    // From just under 1 GB, the next size shown is 1.1 GB.
    return shown < kGigabyte && above >= kGigabyte ? kGigabyte * 1.05 + 1024 : above;
}

void gReportFlatNetlistTooLarge(const SpiceElementRec* line, const std::string& path, std::int64_t limit)
{
    std::string name(1, line->letter);
    name += line->name;
    if (!path.empty())
        name += "(" + path.substr(0, path.size() - 1) + ")";
    gReportError(CStringU(line->file), line->line, kErrorPlain,
                 gFormat(gTranslateU(kTextFlatNetlistTooLarge), std::to_string(limit), name));
    std::terminate(); // not reached: gReportError throws
}

void gReportFlatNetlistBeyondMemory(double elements, double need, double available)
{
    gReportError(CStringU(), 0, kErrorPlain,
                 gFormat(gTranslateU(kTextFlatNetlistBeyondMemory), gFormatRaw("%.0f", elements),
                         gMemoryText(need), gMemoryText(available)));
    std::terminate(); // not reached: gReportError throws
}

double gRefuseOversizedFlatNetlist(SubcktRec* top, TExpandedSubcktFn expanded, std::int64_t limit)
{
    TFlatSize size;
    TFlatSizes sizes(expanded, true);
    TFlatSizes::TOutcome outcome = sizes.SizeTop(top, size);
    if (outcome == TFlatSizes::TOutcome::kTooMuchWork)
    {
        // NOTE: instances that see values of their own beyond the work allowed: each
        // subcircuit is sized once, with its constant multiplicities.
        sizes = TFlatSizes(expanded, false);
        outcome = sizes.SizeTop(top, size);
    }
    if (outcome != TFlatSizes::TOutcome::kSized)
        return -1;
    gRefuseOversizedHierarchy(top, sizes, limit, size);
    return gRefuseFlatNetlistBeyondMemory(size);
}
