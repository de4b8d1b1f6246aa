// The engine circuits and state text of tests/support/EngineCircuits.h.
#include "support/EngineCircuits.h"

#include "context/EngineUi.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "platform/Random.h"

#include <algorithm>
#include <random>
#include <sstream>

// Output services that drop everything (and still end a fatal error by throwing).
class TSilentOutput : public TOutputServices
{
public:
    void OutputMessage(int, bool, const CStringU&) override {}
    void WarningAt(const CStringU&, int, const CStringU&) override {}
    [[noreturn]] void ReportError(const CStringU&, int, int, const CStringU&) override
    {
        throw std::runtime_error(kFatalErrorText);
    }
};

// The initialiser list copies the engine's globals before the body resets them, so the destructor
// can put back what an enclosing test had set.
TEngineScope::TEngineScope(bool isRecording)
    : m_savedNetlists{gRunFiles[kRunFileLayout], gRunFiles[kRunFileSchematic]},
      m_savedOptions(gEngineOptions), m_savedProgressCount(gProgressCount), m_savedRunMode(gRunMode),
      m_savedWarningCount(gWarningCount), m_savedErrorCount(gErrorCount), m_savedMessageLimit(gMessageLimit)
{
    if (isRecording)
        m_output = std::make_unique<TRecordingOutputScope>();
    else
    {
        // The guard receives only a bare pointer; m_silent owns the object and has to keep it
        // alive while the guard has it installed.
        m_silent = std::make_unique<TSilentOutput>();
        m_silentGuard = std::make_unique<TOutputServicesGuard>(m_silent.get());
    }
    gRunFiles[kRunFileLayout] = RunFileRec{};
    gRunFiles[kRunFileSchematic] = RunFileRec{};
    gRunFiles[kRunFileLayout].path = "layout.sp";
    gRunFiles[kRunFileSchematic].path = "schematic.sp";
    gEngineOptions = EngineOptions{};
    gRunMode = kRunModeCommandLine;
    gProgressCount = 0;
    gWarningCount = 0;
    gErrorCount = 0;
    gMessageLimit = kDefaultMessageLimit;
}

// The globals go back here, while the output scope or guard is a member and so ends after this
// body.
TEngineScope::~TEngineScope()
{
    gRunFiles[kRunFileLayout] = m_savedNetlists[0];
    gRunFiles[kRunFileSchematic] = m_savedNetlists[1];
    gEngineOptions = m_savedOptions;
    gProgressCount = m_savedProgressCount;
    gRunMode = m_savedRunMode;
    gWarningCount = m_savedWarningCount;
    gErrorCount = m_savedErrorCount;
    gMessageLimit = m_savedMessageLimit;
}

// The parameter is only queued, because the element it belongs to can be looked up by name only
// once Build has built the circuit.
void TEngineScope::Param(NetlistSide side, const std::string& device, int kind, const char* name,
                         double value)
{
    m_params.push_back(TParam{side, device, kind, name, value});
}

// The order matters: the circuit comes first, then the queued parameters, which look up its
// elements by name, and last the counts, which are taken from the finished class lists.
void TEngineScope::Build()
{
    circuit.Build();
    for (const TParam& param : m_params)
        gSetElementParam(param.kind, gFindElementByName(param.device.c_str(), param.side), param.name,
                         param.value);
    // Emptying the queue keeps a later Build from setting the same parameters again.
    m_params.clear();
    gCollectAllTerminalNames();
    std::int64_t devices = 0;
    // The devices of both sides are counted together, by adding up the class sizes; a list that
    // does not exist counts as zero.
    for (const ClassRec* cls = gElementClasses ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
        devices += cls->memberCount;
    gProgressCount = static_cast<int>(devices);
    // The totals report sets the counts that the iteration's progress divides by.
    std::int64_t nodes = 0;
    for (const ClassRec* cls = gNodeClasses ? gNodeClasses->first : nullptr; cls != nullptr; cls = cls->next)
        nodes += cls->memberCount;
    gElementCount = static_cast<std::int32_t>(devices);
    gNodeCount = static_cast<std::int32_t>(nodes);
}

// The terminal order given here is the order in which the Device calls below pass their nets:
// drain, gate, source, bulk for the transistors. The definitions must be in place before such
// devices are added.
void gDefineDevices(TCircuitBuilder& circuit)
{
    circuit.Define("|| d MN D G S B (D=S) ;");
    circuit.Define("|| d MP D G S B (D=S) ;");
    circuit.Define("|| d R A B (A=B) ;");
    circuit.Define("|| d C A B ;");
}

namespace
{

// Both transistors share the output as drain and the input as gate, with source and bulk on their
// own supply. The P device is twice as wide as the N device (2e-6 against 1e-6) at equal length.
void gAddInverter(TEngineScope& engine, NetlistSide side, const std::string& name, const std::string& in,
                  const std::string& out)
{
    engine.circuit.Device(side, "MP", "MP" + name, {out, in, "vdd", "vdd"});
    engine.circuit.Device(side, "MN", "MN" + name, {out, in, "vss", "vss"});
    engine.Param(side, "MP" + name, kParamGeometric, "W", 2e-6);
    engine.Param(side, "MP" + name, kParamGeometric, "L", 0.15e-6);
    engine.Param(side, "MN" + name, kParamGeometric, "W", 1e-6);
    engine.Param(side, "MN" + name, kParamGeometric, "L", 0.15e-6);
}

} // namespace

// The two value lists may differ in length, which gives the sides different numbers of capacitors.
// Names follow the position, so the first value is C1 on both sides. This function defines the
// devices and builds by itself, so nothing can be added in between.
void gBuildParallelCapacitors(TEngineScope& engine, const std::vector<double>& layout,
                              const std::vector<double>& schematic)
{
    gDefineDevices(engine.circuit);
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        const std::vector<double>& values = side == kSideLayout ? layout : schematic;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const std::string name = "C" + std::to_string(i + 1);
            engine.circuit.Device(side, "C", name, {"a", "b"});
            engine.Param(side, name, kParamValue, "C", values[i]);
        }
    }
    engine.Build();
}

// Three stages with prefix "p" run in, pn1, pn2, out. The end nets carry no prefix, so chains with
// different prefixes on one side are joined at both ends. The caller defines the devices
// beforehand and calls Build afterwards.
void gAddInverterChain(TEngineScope& engine, NetlistSide side, int stages, const std::string& prefix)
{
    for (int k = 1; k <= stages; ++k)
    {
        // With a single stage both tests hold, and the inverter goes straight from in to out.
        const std::string in = k == 1 ? "in" : prefix + "n" + std::to_string(k - 1);
        const std::string out = k == stages ? "out" : prefix + "n" + std::to_string(k);
        gAddInverter(engine, side, prefix + std::to_string(k), in, out);
    }
}

// Unlike the chain, the inverters have no signal net in common: number k goes from its own "a" net
// to its own "y" net, and only the supplies are shared.
void gAddInverterArray(TEngineScope& engine, NetlistSide side, int count, const std::string& prefix)
{
    for (int k = 1; k <= count; ++k)
        gAddInverter(engine, side, prefix + std::to_string(k), prefix + "a" + std::to_string(k),
                     prefix + "y" + std::to_string(k));
}

namespace
{

// The nets count must be at least 1, since it is used as a divisor, and at least 2 for the bulk
// net 1 to exist. One net may be drawn for several terminals of a device.
TRandomCircuit::TDevice gRandomDevice(std::mt19937& random, int nets)
{
    TRandomCircuit::TDevice device;
    // Of the eight values 0 to 2 give MN, 3 to 5 MP, 6 R and 7 C, so three devices in four are
    // transistors on average.
    const int which = static_cast<int>(random() % 8);
    device.definition = which < 3 ? "MN" : which < 6 ? "MP" : which < 7 ? "R" : "C";
    const int terminals = device.definition[0] == 'M' ? 4 : 2;
    for (int t = 0; t < terminals; ++t)
        device.nets.push_back(static_cast<int>(random() % static_cast<unsigned>(nets)));
    if (device.definition[0] == 'M')
        device.nets[3] = device.definition == "MN" ? 0 : 1; // bulk on a supply
    // Only 1, 2 or 3 can come out, so many devices share a value and cannot be told apart by it.
    device.value = 1.0 + static_cast<double>(random() % 3);
    return device;
}

} // namespace

// The generator's sequence is fixed by the C++ standard and only remainders are taken from it, so
// a seed gives the same circuit with every standard library.
TRandomCircuit gRandomCircuit(std::uint32_t seed, int count, int nets)
{
    std::mt19937 random(seed);
    TRandomCircuit circuit;
    circuit.nets = nets;
    for (int i = 0; i < count; ++i)
        circuit.devices.push_back(gRandomDevice(random, nets));
    return circuit;
}

// One random cell is drawn and then repeated, so the copies are alike in everything but the
// numbers of their own nets.
TRandomCircuit gRepeatedCell(std::uint32_t seed, int cellDevices, int cellNets, int copies)
{
    // Nets 0 and 1 are shared supplies; each copy has its own cellNets internal nets.
    const TRandomCircuit cell = gRandomCircuit(seed, cellDevices, cellNets + 2);
    TRandomCircuit circuit;
    circuit.nets = 2 + cellNets * copies;
    for (int copy = 0; copy < copies; ++copy)
    {
        // The device is taken by value, because its nets are renumbered below and the cell must
        // stay as drawn for the next copy.
        for (TRandomCircuit::TDevice device : cell.devices)
        {
            for (int& net : device.nets)
            {
                // Supplies keep their numbers and the other nets move to the block of this copy:
                // with cellNets 5, net 3 of copy 2 becomes 2 + 10 + 1 = 13.
                if (net >= 2)
                    net = 2 + copy * cellNets + (net - 2);
            }
            circuit.devices.push_back(device);
        }
    }
    return circuit;
}

// Whole gates are added until the count is reached, so the result can exceed mosfets by up to
// three: a four-transistor gate started at one short of the target ends three over.
TRandomCircuit gRandomLogic(std::uint32_t seed, int mosfets)
{
    std::mt19937 random(seed);
    TRandomCircuit circuit;
    // One input for every 50 transistors, but at least four: 1000 gives 20, and 100 gives 4 rather
    // than 2. The minimum also guarantees that two different inputs can be picked.
    const int inputs = std::max(4, mosfets / 50);
    circuit.nets = 2 + inputs;
    auto mosfet = [&circuit](const char* definition, int d, int g, int s)
    {
        const int bulk = definition[1] == 'N' ? 0 : 1;
        circuit.devices.push_back(TRandomCircuit::TDevice{definition, {d, g, s, bulk}, 1.0});
    };
    while (static_cast<int>(circuit.devices.size()) < mosfets)
    {
        // Inputs from the recent nets mostly, so that the depth stays moderate.
        auto pick = [&]()
        {
            // Leaving the two supplies out of the range keeps them from being picked as inputs:
            // with 6 nets, recent is 4 and the pick lies between 5 and 2.
            const int recent = std::min(circuit.nets - 2, 2000);
            return circuit.nets - 1 - static_cast<int>(random() % static_cast<unsigned>(recent));
        };
        const int a = pick();
        int b = pick();
        while (b == a)
            b = pick(); // two different inputs, as synthesised gates have
        // The output gets its number only after the inputs are chosen, so a gate reads older nets
        // only and the logic has no loops.
        const int y = circuit.nets++;
        switch (random() % 3)
        {
        case 0: // inverter
            mosfet("MP", y, a, 1);
            mosfet("MN", y, a, 0);
            break;
        case 1: // NAND2
        {
            // The net x joins the two N transistors in series. It is numbered like any other net,
            // so later gates may pick it as an input.
            const int x = circuit.nets++;
            mosfet("MP", y, a, 1);
            mosfet("MP", y, b, 1);
            mosfet("MN", y, a, x);
            mosfet("MN", x, b, 0);
            break;
        }
        default: // NOR2
        {
            const int x = circuit.nets++;
            mosfet("MP", x, a, 1);
            mosfet("MP", y, b, x);
            mosfet("MN", y, a, 0);
            mosfet("MN", y, b, 0);
            break;
        }
        }
    }
    return circuit;
}

// The layout side gets the devices as they are, the schematic side the same devices shuffled, with
// at most one changed by the fault. The device number survives the shuffle, so transistor 7 is ML7
// on one side and MS7 on the other. The circuit is built at the end.
void gAddCircuitPair(TEngineScope& engine, const TRandomCircuit& circuit, std::uint32_t seed, TFault fault)
{
    std::mt19937 random(seed);
    // The supplies have the same name on both sides; any other net gets the side's prefix, so net
    // 5 is L5 and S5 and cannot be matched by name.
    auto netName = [](const char* prefix, int net) {
        return net == 0 ? std::string("vss") : net == 1 ? std::string("vdd") : prefix + std::to_string(net);
    };
    // A swappedTerminal of -1 equals no terminal index and leaves all nets as they are.
    auto add = [&](NetlistSide side, const char* prefix, const TRandomCircuit::TDevice& device, int number,
                   int swappedTerminal, int otherNet, double factor)
    {
        const std::string name = device.definition.substr(0, 1) + prefix + std::to_string(number);
        std::vector<std::string> nodes;
        for (std::size_t t = 0; t < device.nets.size(); ++t)
            nodes.push_back(
                netName(prefix, static_cast<int>(t) == swappedTerminal ? otherNet : device.nets[t]));
        engine.circuit.Device(side, device.definition, name, nodes);
        if (device.definition[0] == 'M')
        {
            engine.Param(side, name, kParamGeometric, "W", device.value * 1e-6 * factor);
            engine.Param(side, name, kParamGeometric, "L", 0.15e-6);
        }
        else
            engine.Param(side, name, kParamValue, device.definition.c_str(), device.value * factor);
    };
    for (std::size_t i = 0; i < circuit.devices.size(); ++i)
        add(kSideLayout, "L", circuit.devices[i], static_cast<int>(i), -1, 0, 1.0);
    std::vector<std::size_t> order(circuit.devices.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The standard does not fix how std::shuffle uses the generator, so the order for one seed may
    // differ between standard libraries.
    std::shuffle(order.begin(), order.end(), random);
    // The test for an empty circuit avoids a remainder by zero.
    const std::size_t faulty = order.empty() ? 0 : random() % order.size();
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        const TRandomCircuit::TDevice& device = circuit.devices[order[i]];
        const bool isFaulty = i == faulty;
        if (isFaulty && fault == TFault::kMissingDevice)
            continue;
        // Terminal 1 is the gate of a transistor and the second end of a resistor or capacitor.
        const int swapped = isFaulty && fault == TFault::kSwappedNets ? 1 : -1;
        // The net is drawn from those above the supplies; with no such net it falls back to 0,
        // which also avoids a zero divisor. It has an effect only where swapped is 1.
        const int otherNet = circuit.nets > 2 ? 2 + static_cast<int>(random() % (circuit.nets - 2)) : 0;
        const double factor = isFaulty && fault == TFault::kOtherValue ? 1.5 : 1.0;
        add(kSideSchematic, "S", device, static_cast<int>(order[i]), swapped, otherNet, factor);
    }
    engine.Build();
}

namespace
{

// The letters come in table order whatever the order of the bits, so equal flags give equal text:
// DONE with HOT is "DH", and no flag is "-".
std::string gFlagsText(std::uint8_t flags)
{
    std::string text;
    const std::pair<std::uint8_t, const char*> names[] = {
        {DONE, "D"},    {BAD, "B"},      {SWIZZLED, "Z"},     {SERIES, "S"},
        {EMPTIED, "E"}, {REVERSED, "R"}, {CHAINCHECKED, "C"}, {HOT, "H"}};
    for (const auto& [bit, name] : names)
    {
        if (flags & bit)
            text += name;
    }
    return text.empty() ? "-" : text;
}

void gWriteList(std::ostringstream& out, int kind)
{
    const ClassListRec* list = gClassList(kind);
    out << (kind == kElementClasses ? "elements" : "nodes");
    if (list == nullptr)
    {
        out << " none\n";
        return;
    }
    out << " " << list->count << "\n";
    for (const ClassRec* cls = list->first; cls != nullptr; cls = cls->next)
    {
        // A class without a name is written as "?", since streaming a null character pointer is
        // undefined behaviour.
        out << "  " << (gClassName(cls) ? gClassName(cls) : "?") << " " << cls->magic << " "
            << gFlagsText(cls->flags) << " " << cls->memberCount << ":";
        if (kind == kElementClasses)
        {
            for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
                out << " " << (gElementSide(e) == kSideLayout ? "L:" : "S:") << e->name;
        }
        else
        {
            for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
                out << " " << (gNodeSide(n) == kSideLayout ? "L:" : "S:") << n->name;
        }
        out << "\n";
    }
}

// The entries are written in list order by the magic of their class, so a difference in order
// alone shows up in the text.
void gWriteWorkList(std::ostringstream& out, int kind)
{
    out << (kind == kElementClasses ? "element work:" : "node work:");
    for (const WorkListRec* entry = gWorkList(kind); entry != nullptr; entry = entry->next)
        out << " " << entry->cls->magic;
    out << "\n";
}

} // namespace

// The text covers both partitions, both work lists, the generator state and the result flags.
// Comparing two such texts therefore also reveals a run that reached the same classes with a
// different generator state.
std::string gEngineStateText()
{
    std::ostringstream out;
    gWriteList(out, kElementClasses);
    gWriteList(out, kNodeClasses);
    gWriteWorkList(out, kElementClasses);
    gWriteWorkList(out, kNodeClasses);
    out << "generator " << gRandState() << " class mismatch " << gClassMismatchFound << " param mismatch "
        << gParamMismatchFound << " reported " << gReportedPercent << "\n";
    return out.str();
}

// Each delivery keeps a line of its own, so the way a message was cut into pieces stays visible: "
// + " marks a piece without a flush and " | " one with it. gRecordedLog joins such pieces instead.
std::string gRecordedText(const TRecordingOutput& output)
{
    std::ostringstream out;
    for (const TDelivery& delivery : output.deliveries)
    {
        const char* what = delivery.what == TDelivery::kOutput    ? "out"
                           : delivery.what == TDelivery::kWarning ? "warn"
                                                                  : "error";
        out << what << " " << std::hex << delivery.mask << std::dec << (delivery.flush ? " | " : " + ")
            << delivery.text.GetRaw() << "\n";
    }
    return out.str();
}
