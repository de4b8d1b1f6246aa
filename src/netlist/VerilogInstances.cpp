// The conversion of a Verilog module's instances and assigns into netlist lines. See
// VerilogConvert.h and VerilogImport.h.
//
// For one instance: the called cell (a module of the file, a subcircuit of the netlist, a
// gate subcircuit named by its pin count, or an implicit subcircuit made from this first
// call); its formal pins; one net per formal pin from the connections (by name through the
// pin names, by position in pin order); an "NoConn<n>" net for every pin left open (passing
// over the numbers of the module's own nets of that name); and the
// line "X<instance> <nets> <cell>" handed to the element dispatcher. The pins of a called
// subcircuit that is no module of the file are found by name among its formal pins: the
// port itself, or its bits written "port<k>" or "port[k]", highest bit first.
//
// Costs: what a cell resolves to is looked up once per statement and cell name; a
// connection of one scalar name to a scalar pin (nearly every connection of a gate-level
// netlist) costs a pin lookup and a copy of the name; the line is then parsed like any
// netlist line. The buffers are reused from instance to instance.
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
#include "util/FileSystem.h"

#include <algorithm>
#include <charconv>
#include <deque>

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

// Pin lists this long or shorter are searched in order rather than through the index.
constexpr std::size_t kLinearPinSearch = 16;

// The formal pins of a called subcircuit, with an index by name (exact bytes).
struct TFormals
{
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, std::uint32_t> index; // only for long pin lists

    // The position of the pin, or -1.
    std::int64_t Find(std::string_view name) const
    {
        if (names.size() <= kLinearPinSearch)
        {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == name)
                    return static_cast<std::int64_t>(i);
            return -1;
        }
        const auto found = index.find(name);
        return found == index.end() ? -1 : static_cast<std::int64_t>(found->second);
    }
};

// What a cell name of an instance calls: its subcircuit, the subcircuit's pins and, for a
// module of the file, the module.
struct TCell
{
    std::string name;            // the subcircuit name
    SubcktRec* subckt = nullptr; // null until the first call defines it, or when pinless
    TFormals formals;            // the subcircuit's formal pins
    const Module* cellModule = nullptr;
    std::int64_t modulePins = 0; // the pins of the module of the file
    bool isResolved = false;     // subckt and formals are known
    bool isPinlessWarned = false;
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

void gFillFormals(const SubcktRec* subckt, TFormals& formals)
{
    formals.names.clear();
    formals.index.clear();
    for (const PortMapRec* port = subckt->firstPort; port != nullptr; port = port->next)
        formals.names.emplace_back(port->port->name);
    if (formals.names.size() > kLinearPinSearch)
        for (std::size_t i = 0; i < formals.names.size(); ++i)
            formals.index.try_emplace(formals.names[i], static_cast<std::uint32_t>(i));
}

} // namespace

struct THdlConverter::TState
{
    const Design& design;
    const char* file;
    CStringU fileText;
    // The pin count that keeps each gate's plain subcircuit name; 0 until known.
    int gateBaseCount[kGateKindCount] = {};
    // The cells met, by the instances' cell names (views of the design's text) and by gate
    // subcircuit name; deque entries never move.
    std::deque<TCell> cellStore;
    std::unordered_map<std::string_view, TCell*> cellsByName;
    std::unordered_map<std::string, TCell*> gateCells;

    // The bits the file's assigns may join, and those joined so far.
    std::int64_t mostAssignBits = kHdlMostAssignBits;
    std::int64_t assignBits = 0;
    THdlPinBudget& pinBudget;
    // The module being converted and its counters.
    const Module* module = nullptr;
    int noConnCounter = 1;
    std::unordered_set<std::int64_t> takenNoConns; // numbers of the module's own nets "NoConn<n>"
    int assignCounter = 0;

    // Buffers reused from instance to instance.
    std::vector<std::string> slots; // one net per formal pin; empty while open
    std::vector<std::string> pins;
    std::vector<std::string> nets;
    std::string lineText;
    TSpiceElementScratch scratch;

    TState(const Design& d, const char* f, THdlPinBudget& pins)
        : design(d), file(f), fileText(f), pinBudget(pins)
    {
        mostAssignBits = std::max(kHdlMostAssignBits, gGetFileSize(fileText));
    }

    void SetLine(int line)
    {
        if (gSpiceCurrentInput != nullptr)
            gSpiceCurrentInput->line = line + 1;
    }

    void Warn(const CStringU& text, int line) { gMessage(kMsgWarningAt, text, fileText, line); }

    std::string ModuleName() const { return std::string(module->name); }

    // The assigns of the module, counted against the file's bound before any bit is listed
    // (and before the module's instances, which may cost far more than a refused assign).
    void CountAssignBits()
    {
        for (const Assign& assign : module->assigns)
        {
            assignBits += std::min(gVerilogExpressionWidth(*assign.lhs, *module),
                                   gVerilogExpressionWidth(*assign.rhs, *module));
            if (assignBits > mostAssignBits)
            {
                SetLine(assign.line);
                gMessage(kMsgParseError,
                         gFormat(gTranslateU(kTextHdlTooManyAssignBits), ModuleName(),
                                 std::to_string(mostAssignBits)),
                         fileText, assign.line);
            }
        }
    }

    // ---- cells ----

    // The pins an instance connects: one per net, an empty terminal one pin.
    std::size_t ConnectedPinCount(const Instance& instance)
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
        std::string base = kGateSubcktNames[gate];
        int& baseCount = gateBaseCount[gate];
        if (baseCount == 0)
        {
            if (const ElementDefRec* definition = gFindElementDefinition(CStringU(("X" + base).c_str())))
                baseCount = definition->terminalCount;
            else if (const SubcktRec* subckt = gSpiceFindSubckt(base))
            {
                baseCount = 0;
                for (const PortMapRec* port = subckt->firstPort; port != nullptr; port = port->next)
                    ++baseCount;
            }
            else
                baseCount = static_cast<int>(pinCount);
        }
        if (static_cast<std::size_t>(baseCount) == pinCount)
            return base;
        return base.append("_").append(std::to_string(pinCount));
    }

    // The cell of the instance, which connects the pins given.
    TCell& CellOf(const Instance& instance, std::size_t connectedPins)
    {
        if (instance.gate != kGateNone)
        {
            std::string name = GateCellName(instance.gate, connectedPins);
            const auto [entry, isNew] = gateCells.try_emplace(name, nullptr);
            if (isNew)
            {
                entry->second = &cellStore.emplace_back();
                entry->second->name = std::move(name);
            }
            return *entry->second;
        }
        const auto [entry, isNew] = cellsByName.try_emplace(instance.moduleName, nullptr);
        if (isNew)
        {
            entry->second = &cellStore.emplace_back();
            entry->second->name = std::string(instance.moduleName);
            entry->second->cellModule = design.FindModule(instance.moduleName);
            if (entry->second->cellModule != nullptr)
                entry->second->modulePins = gVerilogModulePinCount(*entry->second->cellModule);
        }
        return *entry->second;
    }

    // Finds (or, for a cell the netlist does not define, makes from this call) the cell's
    // subcircuit. False when the cell has no pins.
    bool Resolve(TCell& cell, const Instance& instance)
    {
        if (!cell.isResolved)
        {
            cell.subckt = gSpiceFindSubckt(cell.name);
            if (cell.subckt == nullptr)
                cell.subckt = DefineImplicitly(cell, instance);
            if (cell.subckt != nullptr)
            {
                gFillFormals(cell.subckt, cell.formals);
                cell.isResolved = true;
            }
        }
        if (cell.subckt != nullptr && !cell.formals.names.empty())
            return true;
        if (!cell.isPinlessWarned)
        {
            cell.isPinlessWarned = true;
            Warn(gFormat(gTranslateU(kTextHdlNoPins), ModuleName(), std::string(instance.name), cell.name),
                 instance.line);
        }
        return false;
    }

    // A subcircuit of the pins of this first call: the module's ports for a module of the
    // file, the pins the connections name, or P1 ... for connections by position. Null when
    // there would be no pin.
    SubcktRec* DefineImplicitly(const TCell& cell, const Instance& instance)
    {
        std::vector<std::string> header;
        if (cell.cellModule != nullptr)
            header = gHdlModulePins(*cell.cellModule);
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
                        header.push_back(std::string(1, 'P').append(std::to_string(++position)));
                }
            }
        }
        if (header.empty())
            return nullptr;
        Warn(gFormat(gTranslateU(kTextImplicitSubckt), cell.name), instance.line);
        std::string text = ".subckt " + cell.name;
        for (const std::string& pin : header)
        {
            gRequireHdlLineName(pin, *module, file, instance.line);
            text.append(" ").append(pin);
        }
        return gSpiceParseSubckt(cell.name, text, file, instance.line);
    }

    // ---- connections ----

    // The formal pins a connection by name reaches, in order of the connection's bits, into
    // pins: those of the module of the file, else the called subcircuit's pins of that port
    // (highest bit first), else the names the connection's own width gives.
    void PinsByName(const PortConnection& connection, const TCell& cell)
    {
        pins.clear();
        if (cell.cellModule != nullptr)
            return gExpandVerilogPins(connection, cell.cellModule, *module, pins);
        const std::string_view port = connection.PortName();
        if (cell.formals.Find(port) >= 0)
        {
            pins.emplace_back(port);
            return;
        }
        std::vector<std::pair<std::int64_t, std::string_view>> bits;
        for (std::string_view pin : cell.formals.names)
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

    // A connection of one scalar name to a scalar pin of the cell: its slot, else -1.
    std::int64_t ScalarSlot(const PortConnection& connection, const TCell& cell) const
    {
        const std::string_view net = connection.NetName();
        if (net.empty() || module->FindRange(net) != nullptr || module->FindParameter(net) != nullptr)
            return -1;
        const std::string_view port = connection.PortName();
        if (cell.cellModule != nullptr && cell.cellModule->FindRange(port) != nullptr)
            return -1;
        return cell.formals.Find(port);
    }

    void MapByName(const Instance& instance, const TCell& cell, const PortConnection& connection)
    {
        if (const std::int64_t slot = ScalarSlot(connection, cell); slot >= 0)
        {
            slots[static_cast<std::size_t>(slot)].assign(connection.NetName());
            return;
        }
        nets.clear();
        gExpandVerilogNets(connection, *module, nets);
        if (nets.empty())
            return;
        PinsByName(connection, cell);
        if (pins.size() != nets.size())
        {
            Warn(gFormat(gTranslateU(kTextConnectionWidthMismatch), cell.name, std::string(instance.name),
                         static_cast<int>(pins.size()), static_cast<int>(nets.size())),
                 instance.line);
            return;
        }
        for (std::size_t i = 0; i < pins.size(); ++i)
        {
            const std::int64_t slot = cell.formals.Find(pins[i]);
            if (slot < 0)
            {
                Warn(gFormat(gTranslateU(kTextHdlNoSuchPin), ModuleName(), std::string(instance.name),
                             cell.name, pins[i]),
                     instance.line);
                continue;
            }
            slots[static_cast<std::size_t>(slot)].swap(nets[i]);
        }
    }

    // Fills slots, one net per formal pin of the cell (empty while open), from the
    // instance's connections.
    void ExpandHdlInstance(const Instance& instance, const TCell& cell)
    {
        const std::size_t count = cell.formals.names.size();
        if (slots.size() < count)
            slots.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            slots[i].clear();
        std::size_t position = 0;
        std::size_t positionalNets = 0;
        bool isOverflowing = false;
        for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
        {
            const PortConnection& connection = instance.connections[i];
            if (connection.position < 0)
            {
                MapByName(instance, cell, connection);
                continue;
            }
            if (cell.cellModule != nullptr)
            {
                // By position to a module of the file: the connection stands for the port
                // of its position, with that port's bits.
                positionalNets += static_cast<std::size_t>(gVerilogConnectionWidth(connection, *module));
                const auto index = static_cast<std::size_t>(connection.position);
                if (index >= cell.cellModule->ports.size())
                {
                    isOverflowing = true;
                    continue;
                }
                PortConnection named = connection;
                const std::string_view port = cell.cellModule->ports[index];
                named.portText = port.data();
                named.portLength = static_cast<std::uint32_t>(port.size());
                MapByName(instance, cell, named);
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
                if (position >= count)
                {
                    isOverflowing = true;
                    break;
                }
                slots[position++].swap(net);
            }
        }
        if (isOverflowing)
            Warn(gFormat(gTranslateU(kTextConnectionWidthMismatch), cell.name, std::string(instance.name),
                         static_cast<int>(count), static_cast<int>(positionalNets)),
                 instance.line);
    }

    // ---- lines ----

    void Dispatch()
    {
        gSpiceDispatchElement(lineText, scratch);
        ++gProgressCount;
    }

    void ConvertInstance(const Instance& instance)
    {
        SetLine(instance.line);
        if (instance.gate >= kGateKindCount)
            return;
        // NOTE: every gate but a pull has an output and at least one input; one terminal is
        // kept as it stands (a one-pin gate), but not silently.
        const std::size_t connected = ConnectedPinCount(instance);
        if (instance.gate != kGateNone && instance.gate != kGatePullup && instance.gate != kGatePulldown &&
            instance.connectionCount == 1 && connected == 1 && !instance.connections[0].IsEmpty())
            Warn(gFormat(gTranslateU(kTextHdlOneTerminalGate), ModuleName(), std::string(instance.name),
                         std::string(gGateKeyword(instance.gate))),
                 instance.line);
        TCell& cell = CellOf(instance, connected);
        gRequireHdlLineName(instance.name, *module, file, instance.line);
        gRequireHdlLineName(cell.name, *module, file, instance.line);
        // NOTE: the line has a pin for each formal pin of the cell. Those of a module of the
        // file and those a first call of an undefined cell takes from its connections are
        // counted before they are listed; a subcircuit of the netlist has its pins listed.
        const std::int64_t pins = std::max(static_cast<std::int64_t>(connected), cell.modulePins);
        pinBudget.Count(pins, *module, instance.line);
        if (!Resolve(cell, instance))
            return;
        if (const auto formalPins = static_cast<std::int64_t>(cell.formals.names.size()); formalPins > pins)
            pinBudget.Count(formalPins - pins, *module, instance.line);
        ExpandHdlInstance(instance, cell);
        lineText.assign(1, 'X').append(instance.name);
        for (std::size_t i = 0; i < cell.formals.names.size(); ++i)
        {
            std::string& net = slots[i];
            if (net.empty())
                net = NextNoConn(instance.line);
            else
                gRequireHdlLineName(net, *module, file, instance.line);
            lineText.append(" ").append(net);
        }
        lineText.append(" ").append(cell.name);
        Dispatch();
    }

    // The net of an unconnected pin: "NoConn<n>" of the next number that no net of the
    // module's own has.
    std::string NextNoConn(int line)
    {
        while (!takenNoConns.empty() && takenNoConns.count(noConnCounter) != 0)
        {
            Warn(gFormat(gTranslateU(kTextHdlNoConnTaken), ModuleName(),
                         "NoConn" + std::to_string(noConnCounter)),
                 line);
            takenNoConns.erase(noConnCounter++);
        }
        return "NoConn" + std::to_string(noConnCounter++);
    }

    // The bits and constants of the module named apart from the nets its source names.
    void WarnMadeNetRenames()
    {
        for (const auto& [folded, rename] : module->madeNetRenames)
        {
            if (!rename.made.empty())
                Warn(gFormat(gTranslateU(kTextHdlMadeNetRenamed), ModuleName(), rename.written, rename.made,
                             rename.made + "#" + std::to_string(rename.suffix)),
                     module->line);
        }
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
            lineText.assign(1, 'V').append("assign_").append(std::to_string(++assignCounter));
            lineText.append(" ").append(a).append(" ").append(b).append(" 0");
            Dispatch();
        }
    }
};

THdlPinBudget::THdlPinBudget(const CStringU& file) : m_file(file), m_most(kHdlMostPins)
{
    if (const std::int64_t size = gGetFileSize(file); size > 0)
        m_most = std::max(m_most, std::min(size, INT64_MAX / kHdlPinsPerByte) * kHdlPinsPerByte);
}

void THdlPinBudget::Count(std::int64_t pins, const Module& module, int line)
{
    if (pins <= m_most - m_used)
    {
        m_used += pins;
        return;
    }
    if (gSpiceCurrentInput != nullptr)
        gSpiceCurrentInput->line = line + 1;
    gMessage(kMsgParseError,
             gFormat(gTranslateU(kTextHdlTooManyPins), std::string(module.name), std::to_string(m_most)),
             m_file, line);
}

THdlConverter::THdlConverter(const Design& design, const char* file, THdlPinBudget& pins)
    : m_state(std::make_unique<TState>(design, file, pins))
{
}

THdlConverter::~THdlConverter() = default;

void THdlConverter::ConvertModule(const Module& module)
{
    TState& state = *m_state;
    state.module = &module;
    state.noConnCounter = 1;
    state.assignCounter = 0;
    state.takenNoConns = gCheckHdlNames(module, state.file);
    state.CountAssignBits();
    for (const Instance& instance : module.instances)
        state.ConvertInstance(instance);
    for (const Assign& assign : module.assigns)
        state.ConvertAssign(assign);
    state.WarnMadeNetRenames();
    state.module = nullptr;
}

std::vector<std::string> gHdlModulePins(const Module& module)
{
    std::vector<std::string> pins;
    for (std::string_view port : module.ports)
    {
        PortConnection connection{};
        connection.portText = port.data();
        connection.portLength = static_cast<std::uint32_t>(port.size());
        connection.position = -1;
        gExpandVerilogPins(connection, &module, module, pins);
    }
    return pins;
}
