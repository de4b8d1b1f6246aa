// The conversion of a Verilog module's instances and assigns into netlist lines. See
// VerilogConvert.h and VerilogImport.h.
//
// For one instance: the called cell (a module of the file, a subcircuit of the netlist, a
// gate subcircuit named by its pin count, or an implicit subcircuit made from this first
// call); its formal pins; one net per formal pin from the connections (by name through the
// pin names, by position in pin order); an "NoConn<n>" net for every pin left open; and the
// line "X<instance> <nets> <cell>" handed to the element dispatcher. The pins of a called
// subcircuit that is no module of the file are found by name among its formal pins: the
// port itself, or its bits written "port<k>" or "port[k]", highest bit first. Costs: per
// instance a few hash lookups and the line's parse; a subcircuit's pin index is built once
// per statement.
#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "model/ElementDefs.h"
#include "netlist/SpiceElements.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceStatements.h"
#include "netlist/SpiceSubckts.h"
#include "netlist/VerilogConvert.h"
#include "netlist/VerilogImport.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <algorithm>
#include <charconv>
#include <set>

using namespace VerilogDesign;

namespace
{

constexpr const char* kGateSubcktNames[] = {
    "VERILOG_ERROR",   "VERILOG_AND",     "VERILOG_NAND",   "VERILOG_OR",       "VERILOG_NOR",
    "VERILOG_XOR",     "VERILOG_XNOR",    "VERILOG_NOT",    "VERILOG_BUF",      "VERILOG_BUFIF0",
    "VERILOG_BUFIF1",  "VERILOG_NOTIF0",  "VERILOG_NOTIF1", "VERILOG_NMOS",     "VERILOG_PMOS",
    "VERILOG_CMOS",    "VERILOG_RNMOS",   "VERILOG_RPMOS",  "VERILOG_RCMOS",    "VERILOG_TRAN",
    "VERILOG_TRANIF0", "VERILOG_TRANIF1", "VERILOG_RTRAN",  "VERILOG_RTRANIF0", "VERILOG_RTRANIF1",
    "VERILOG_PULLUP",  "VERILOG_PULLDOWN"};

constexpr int kGateKindCount = static_cast<int>(sizeof kGateSubcktNames / sizeof kGateSubcktNames[0]);

// The formal pins of a called subcircuit, with an index by name (exact bytes).
struct TFormals
{
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, std::uint32_t> index;

    const std::uint32_t* Find(std::string_view name) const
    {
        const auto found = index.find(name);
        return found == index.end() ? nullptr : &found->second;
    }
};

// The bit number of a formal pin "<port><k>" or "<port>[k]" of the port, or false.
bool gPinBit(std::string_view pin, std::string_view port, std::int64_t& bit)
{
    if (pin.size() < port.size() + 3 || pin.compare(0, port.size(), port) != 0)
        return false;
    const char open = pin[port.size()];
    const char close = pin.back();
    if (!((open == '<' && close == '>') || (open == '[' && close == ']')))
        return false;
    const char* first = pin.data() + port.size() + 1;
    const char* last = pin.data() + pin.size() - 1;
    const auto [end, error] = std::from_chars(first, last, bit);
    return error == std::errc() && end == last;
}

} // namespace

struct THdlConverter::TState
{
    const Design& design;
    const char* file;
    CStringU fileText;
    // The pin count that keeps each gate's plain subcircuit name; 0 until known.
    int gateBaseCount[kGateKindCount] = {};
    std::unordered_map<const SubcktRec*, TFormals> formals;
    std::set<std::string> pinlessCells;

    // The module being converted and its counters.
    const Module* module = nullptr;
    int noConnCounter = 1;
    int assignCounter = 0;

    // Buffers reused from instance to instance.
    std::vector<std::string> slots;
    std::vector<std::string> pins;
    std::vector<std::string> nets;
    std::string lineText;

    TState(const Design& d, const char* f) : design(d), file(f), fileText(f) {}

    void SetLine(int line)
    {
        if (gSpiceCurrentInput != nullptr)
            gSpiceCurrentInput->line = line + 1;
    }

    void Warn(const CStringU& text, int line) { gMessage(kMsgWarningAt, text, fileText, line); }

    std::string ModuleName() const { return std::string(module->name); }

    const TFormals& FormalsOf(const SubcktRec* subckt)
    {
        const auto [entry, isNew] = formals.try_emplace(subckt);
        if (isNew)
        {
            for (const PortMapRec* port = subckt->firstPort; port != nullptr; port = port->next)
            {
                const std::string_view name = port->port->name;
                entry->second.index.try_emplace(name, static_cast<std::uint32_t>(entry->second.names.size()));
                entry->second.names.push_back(name);
            }
        }
        return entry->second;
    }

    // ---- gates ----

    // The pins a gate instance connects: one per net, an empty terminal one pin.
    std::size_t GatePinCount(const Instance& instance)
    {
        std::size_t count = 0;
        for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
        {
            const auto width = gVerilogConnectionWidth(instance.connections[i], *module);
            count += width > 0 ? static_cast<std::size_t>(width) : 1;
        }
        return count;
    }

    // The subcircuit a gate calls: its plain name when its pin count is the one the run
    // settled for that gate, else the name with "_<pins>".
    std::string GateCellName(int gate, std::size_t pinCount)
    {
        const std::string base = kGateSubcktNames[gate];
        int& baseCount = gateBaseCount[gate];
        if (baseCount == 0)
        {
            if (const ElementDefRec* definition = gFindElementDefinition(CStringU(("X" + base).c_str())))
                baseCount = definition->terminalCount;
            else if (const SubcktRec* subckt = gSpiceFindSubckt(base))
                baseCount = static_cast<int>(FormalsOf(subckt).names.size());
            else
                baseCount = static_cast<int>(pinCount);
        }
        return static_cast<std::size_t>(baseCount) == pinCount ? base : base + "_" + std::to_string(pinCount);
    }

    // ---- the called subcircuit ----

    // The subcircuit an instance calls; an implicit one, defined by this call's pins, when
    // the netlist has none of that name. Null when it would have no pins.
    SubcktRec* CalledSubckt(const Instance& instance, const std::string& cell, const Module* cellModule)
    {
        if (SubcktRec* subckt = gSpiceFindSubckt(cell))
            return subckt;
        std::vector<std::string> header;
        if (cellModule != nullptr)
            header = gHdlModulePins(*cellModule);
        else
        {
            int position = 0;
            for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
            {
                const PortConnection& connection = instance.connections[i];
                if (connection.position < 0)
                    gExpandVerilogPins(connection, nullptr, *module, header);
                else
                {
                    const auto width = gVerilogConnectionWidth(connection, *module);
                    for (std::int64_t bit = 0; bit < std::max<std::int64_t>(width, 1); ++bit)
                        header.push_back("P" + std::to_string(++position));
                }
            }
        }
        if (header.empty())
            return nullptr;
        Warn(gFormat(gTranslateU(kTextImplicitSubckt), cell), instance.line);
        std::string text = ".subckt " + cell;
        for (const std::string& pin : header)
        {
            gRequireHdlLineName(pin, *module, file, instance.line);
            text.append(" ").append(pin);
        }
        return gSpiceParseSubckt(cell, text, file, instance.line);
    }

    // The formal pins a connection by name reaches, in order of the connection's bits, into
    // pins: those of the module of the file, else the called subcircuit's pins of that port
    // (highest bit first), else the names the connection's own width gives.
    void PinsByName(const PortConnection& connection, const Module* cellModule, const TFormals& formals)
    {
        pins.clear();
        if (cellModule != nullptr)
            return gExpandVerilogPins(connection, cellModule, *module, pins);
        const std::string_view port = connection.portName;
        if (formals.Find(port) != nullptr)
        {
            pins.emplace_back(port);
            return;
        }
        std::vector<std::pair<std::int64_t, std::string_view>> bits;
        for (std::string_view pin : formals.names)
        {
            std::int64_t bit = 0;
            if (gPinBit(pin, port, bit))
                bits.emplace_back(bit, pin);
        }
        if (bits.empty())
            return gExpandVerilogPins(connection, nullptr, *module, pins);
        std::stable_sort(bits.begin(), bits.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [bit, pin] : bits)
            pins.emplace_back(pin);
    }

    // ---- connections ----

    // Fills slots (one per formal pin, empty while open) from the instance's connections.
    void MapConnections(const Instance& instance, const std::string& cell, const Module* cellModule,
                        const TFormals& formals)
    {
        slots.assign(formals.names.size(), std::string());
        std::size_t position = 0;
        std::size_t positionalNets = 0;
        bool isOverflowing = false;
        for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
        {
            const PortConnection& connection = instance.connections[i];
            if (connection.position >= 0 && cellModule != nullptr)
            {
                // By position to a module of the file: the connection stands for the port
                // of its position, with that port's bits.
                PortConnection named = connection;
                if (static_cast<std::size_t>(connection.position) >= cellModule->ports.size())
                {
                    isOverflowing = true;
                    positionalNets += static_cast<std::size_t>(gVerilogConnectionWidth(connection, *module));
                    continue;
                }
                named.portName = cellModule->ports[static_cast<std::size_t>(connection.position)];
                positionalNets += static_cast<std::size_t>(gVerilogConnectionWidth(connection, *module));
                MapByName(instance, cell, named, cellModule, formals);
                continue;
            }
            if (connection.position < 0)
            {
                MapByName(instance, cell, connection, cellModule, formals);
                continue;
            }
            // By position to a gate or a subcircuit: the nets fill the formal pins in order;
            // an empty connection leaves one pin open.
            nets.clear();
            gExpandVerilogNets(connection, *module, nets);
            if (nets.empty())
                nets.emplace_back();
            positionalNets += nets.size();
            for (std::string& net : nets)
            {
                if (position >= slots.size())
                {
                    isOverflowing = true;
                    break;
                }
                slots[position++] = std::move(net);
            }
        }
        if (isOverflowing)
            Warn(gFormat(gTranslateU(kTextConnectionWidthMismatch), cell, std::string(instance.name),
                         static_cast<int>(formals.names.size()), static_cast<int>(positionalNets)),
                 instance.line);
    }

    void MapByName(const Instance& instance, const std::string& cell, const PortConnection& connection,
                   const Module* cellModule, const TFormals& formals)
    {
        nets.clear();
        gExpandVerilogNets(connection, *module, nets);
        if (nets.empty())
            return;
        PinsByName(connection, cellModule, formals);
        if (pins.size() != nets.size())
        {
            Warn(gFormat(gTranslateU(kTextConnectionWidthMismatch), cell, std::string(instance.name),
                         static_cast<int>(pins.size()), static_cast<int>(nets.size())),
                 instance.line);
            return;
        }
        for (std::size_t i = 0; i < pins.size(); ++i)
        {
            const std::uint32_t* slot = formals.Find(pins[i]);
            if (slot == nullptr)
            {
                Warn(gFormat(gTranslateU(kTextHdlNoSuchPin), ModuleName(), std::string(instance.name), cell,
                             pins[i]),
                     instance.line);
                continue;
            }
            slots[*slot] = std::move(nets[i]);
        }
    }

    // ---- lines ----

    void Dispatch()
    {
        gSpiceDispatchElement(lineText);
        ++gProgressCount;
    }

    void ConvertInstance(const Instance& instance)
    {
        SetLine(instance.line);
        const Module* cellModule = nullptr;
        std::string cell;
        if (instance.gate != kGateNone)
        {
            if (instance.gate >= kGateKindCount)
                return;
            cell = GateCellName(instance.gate, GatePinCount(instance));
        }
        else
        {
            cell = std::string(instance.moduleName);
            if (instance.connectionCount > 0)
                cellModule = design.FindModule(instance.moduleName);
        }
        gRequireHdlLineName(instance.name, *module, file, instance.line);
        gRequireHdlLineName(cell, *module, file, instance.line);
        SubcktRec* subckt = CalledSubckt(instance, cell, cellModule);
        const TFormals* called = subckt != nullptr ? &FormalsOf(subckt) : nullptr;
        if (called == nullptr || called->names.empty())
        {
            if (pinlessCells.insert(cell).second)
                Warn(gFormat(gTranslateU(kTextHdlNoPins), ModuleName(), std::string(instance.name), cell),
                     instance.line);
            return;
        }
        MapConnections(instance, cell, cellModule, *called);
        lineText.assign("X").append(instance.name);
        for (std::string& net : slots)
        {
            if (net.empty())
                net = "NoConn" + std::to_string(noConnCounter++);
            else
                gRequireHdlLineName(net, *module, file, instance.line);
            lineText.append(" ").append(net);
        }
        lineText.append(" ").append(cell);
        Dispatch();
    }

    // Each bit of an assign joins its two nets by a zero-volt source; of sides of two
    // widths the low bits are paired, as Verilog aligns them.
    void ConvertAssign(const Assign& assign)
    {
        SetLine(assign.line);
        std::vector<std::string> left;
        std::vector<std::string> right;
        gExpandVerilogNets(*assign.lhs, *module, left);
        gExpandVerilogNets(*assign.rhs, *module, right);
        const std::size_t common = std::min(left.size(), right.size());
        if (left.size() != right.size())
            Warn(gFormat(gTranslateU(kTextHdlAssignWidth), ModuleName(), static_cast<int>(right.size()),
                         static_cast<int>(left.size()), static_cast<int>(common)),
                 assign.line);
        for (std::size_t k = common; k >= 1; --k)
        {
            const std::string& a = left[left.size() - k];
            const std::string& b = right[right.size() - k];
            if (a.empty() || b.empty() || a == b)
                continue;
            gRequireHdlLineName(a, *module, file, assign.line);
            gRequireHdlLineName(b, *module, file, assign.line);
            lineText.assign("Vassign_").append(std::to_string(++assignCounter));
            lineText.append(" ").append(a).append(" ").append(b).append(" 0");
            Dispatch();
        }
    }
};

THdlConverter::THdlConverter(const Design& design, const char* file)
    : m_state(std::make_unique<TState>(design, file))
{
}

THdlConverter::~THdlConverter() = default;

void THdlConverter::ConvertModule(const Module& module)
{
    TState& state = *m_state;
    state.module = &module;
    state.noConnCounter = 1;
    state.assignCounter = 0;
    gWarnHdlCaseOnlyNames(module, state.file);
    for (const Instance& instance : module.instances)
        state.ConvertInstance(instance);
    for (const Assign& assign : module.assigns)
        state.ConvertAssign(assign);
    state.module = nullptr;
}

std::vector<std::string> gHdlModulePins(const Module& module)
{
    std::vector<std::string> pins;
    for (std::string_view port : module.ports)
    {
        PortConnection connection{};
        connection.portName = port;
        connection.position = -1;
        gExpandVerilogPins(connection, &module, module, pins);
    }
    return pins;
}
