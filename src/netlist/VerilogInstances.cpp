// The conversion of a Verilog module's instances and assigns into netlist lines. See
// VerilogConvert.h and VerilogImport.h.
//
// For one instance: the called cell (a module of the file, a subcircuit of the netlist, a
// gate subcircuit named by its pin count, or an implicit subcircuit of the pins of the
// cell's device definition or, when it has none, of its calls); its formal pins; one net per
// formal pin from the connections (by name through the pin names, by position in pin order),
// no pin taking two; an "NoConn<n>" net for every pin left open (passing over the numbers of
// the module's own nets of that name); and the line "X<instance> <nets> <cell>" handed to
// the element dispatcher. The pins of a called subcircuit that is no module of the file are
// found by name among its formal pins: the port itself, or its bits written "port<k>" or
// "port[k]", highest bit first.
//
// A cell that nothing declares takes its pins from all its calls, not from the first: the
// calls by name of every converted module are gathered once, the first time such a cell is
// met, and their pins put in name order, so that two netlists that name a cell's pins in
// other orders give it the same pins. Such an order is no order that a call by position could
// follow: one is refused, in this netlist and, through the reader's run state, in the next.
//
// Costs: what a cell resolves to is looked up once per statement and cell name; a
// connection of one scalar name to a scalar pin (nearly every connection of a gate-level
// netlist) costs a pin lookup and a copy of the name; the line is then parsed like any
// netlist line. The buffers are reused from instance to instance. Gathering the calls of
// undeclared cells costs a lookup per instance by name and a pin expansion per port and
// width met.
#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "model/ElementDefs.h"
#include "model/SymbolTable.h"
#include "netlist/SpiceElements.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceReaderState.h"
#include "netlist/SpiceStatements.h"
#include "netlist/SpiceSubckts.h"
#include "netlist/VerilogConvert.h"
#include "netlist/VerilogImport.h"
#include "strings/Format.h"
#include "strings/PinNames.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"

#include <algorithm>
#include <deque>
#include <set>
#include <stdexcept>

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
    bool isOrderUnknown = false;    // the pins have names but no declared order
    bool isKnownByPosition = false; // the pins are P1 .. Pn: they have no names
};

// How the instances of the converted modules connect by name one cell that nothing declares.
struct TUndeclaredCell
{
    std::set<std::string> pins;                                     // the pins they name
    std::set<std::pair<std::string_view, std::int64_t>> portWidths; // each port and width met
    std::set<std::string_view> emptyPorts;                          // ports met only empty
    std::vector<std::string> ordered;                               // pins, in gPinPrecedes order
};

// The bit number of a formal pin "<port><k>" or "<port>[k]" of the port, or false.
bool gPinBit(std::string_view pin, std::string_view port, std::int64_t& bit)
{
    std::string_view base;
    return gSplitBusIndex(pin, base, bit) && base == port;
}

// A pin name as its port and bit: "d<3>" is d and 3, "d" is d and -1. Only the import's own
// spelling of a bit counts: an escaped name "d[3]" is a port of its own.
std::pair<std::string_view, std::int64_t> gPortAndBit(std::string_view pin)
{
    std::string_view base;
    std::int64_t bit = 0;
    if (!pin.empty() && pin.back() == '>' && gSplitBusIndex(pin, base, bit))
        return {base, bit};
    return {pin, -1};
}

// The order of the pins of a cell that nothing declares: ports by name, a port's bits highest
// first. It depends on the names alone, never on the order the connections are written in.
bool gPinPrecedes(const std::string& a, const std::string& b)
{
    const auto [portA, bitA] = gPortAndBit(a);
    const auto [portB, bitB] = gPortAndBit(b);
    if (portA != portB)
        return portA < portB;
    if (bitA != bitB)
        return bitA > bitB;
    return a < b;
}

// The device definition that a cell stands for, "X<cell>", when it has terminals; else null.
const ElementDefRec* gCellDefinition(std::string_view cell)
{
    const ElementDefRec* definition =
        gFindElementDefinition(CStringU(std::string(1, 'X').append(cell).c_str()));
    return definition != nullptr && definition->terminalCount > 0 ? definition : nullptr;
}

// The terminal names of the definition, in order, into names. True when they can name a
// cell's pins: no two are one name (case ignored, as for pins), and they are not P1 .. Pn,
// the names of a definition made of calls by position, which only number the pins.
bool gTerminalsNamePins(const ElementDefRec& definition, std::vector<std::string>& names)
{
    names.clear();
    std::unordered_set<std::string_view, TSymbolNameHash, TSymbolNameEqual> distinct;
    bool isDistinct = true;
    bool isNumbered = true;
    for (const TerminalDefRec* terminal = definition.firstTerminal; terminal != nullptr;
         terminal = terminal->next)
    {
        names.emplace_back(terminal->name);
        isDistinct = distinct.insert(terminal->name).second && isDistinct;
        isNumbered = isNumbered && names.back() == "P" + std::to_string(names.size());
    }
    return isDistinct && !isNumbered;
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
    std::string onlyModule; // the one module converted, or empty for all
    // The pin count that keeps each gate's plain subcircuit name; 0 until known.
    int gateBaseCount[kGateKindCount] = {};
    // The cells met, by the instances' cell names (views of the design's text) and by gate
    // subcircuit name; deque entries never move.
    std::deque<TCell> cellStore;
    std::unordered_map<std::string_view, TCell*> cellsByName;
    std::unordered_map<std::string, TCell*> gateCells;
    // The cells that nothing declares and that some instance connects by name, once gathered.
    bool isUndeclaredGathered = false;
    std::unordered_map<std::string_view, TUndeclaredCell> undeclaredCells;

    // The bits the file's assigns may join, and those joined so far.
    std::int64_t mostAssignBits = kHdlMostAssignBits;
    std::int64_t assignBits = 0;
    THdlPinBudget& pinBudget;
    // The module being converted and its counters.
    const Module* module = nullptr;
    TVerilogMadeNets& madeNets;
    std::int64_t noConnCounter = 1;
    TMadeNames noConns;                 // the module's own nets "NoConn<n>"
    std::vector<std::string> gateNames; // the names of its unnamed gates (gHdlGateNames)
    int assignCounter = 0;

    // Buffers reused from instance to instance.
    std::vector<std::string> slots; // one net per formal pin; empty while open
    std::vector<std::string> pins;
    std::vector<std::string> nets;
    std::vector<std::int64_t> pinSlots;    // the slot of each of pins, or -1
    std::vector<std::uint32_t> slotStamps; // the stamp of the instance that connected each slot
    std::uint32_t stamp = 0;               // the instance's, one more per instance
    std::string lineText;
    TSpiceElementScratch scratch;

    TState(const Design& d, const char* f, const std::string& only, THdlPinBudget& pins,
           TVerilogMadeNets& made)
        : design(d), file(f), fileText(f), onlyModule(only), pinBudget(pins), madeNets(made)
    {
        mostAssignBits = std::max(kHdlMostAssignBits, gGetFileSize(fileText));
    }

    void SetLine(int line)
    {
        if (gSpiceCurrentInput != nullptr)
            gSpiceCurrentInput->line = line + 1;
    }

    void Warn(const CStringU& text, int line) { gMessage(kMsgWarningAt, text, fileText, line); }
    // Ends the run with a parse error at the line.
    [[noreturn]] void Fail(const CStringU& text, int line)
    {
        SetLine(line);
        gMessage(kMsgParseError, text, fileText, line);
        throw std::logic_error("a parse error returned");
    }

    std::string ModuleName() const { return std::string(module->name); }
    // The name of an instance of the module: as written, or the one made for an unnamed gate.
    std::string_view NameOf(const Instance& instance) const
    {
        return instance.isUnnamed
                   ? std::string_view(
                         gateNames[static_cast<std::size_t>(&instance - module->instances.data())])
                   : instance.name;
    }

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
            else if (cell.cellModule == nullptr && instance.gate == kGateNone)
                FollowImplicitCell(cell);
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
            Warn(gFormat(gTranslateU(kTextHdlNoPins), ModuleName(), std::string(NameOf(instance)), cell.name),
                 instance.line);
        }
        return false;
    }

    // P1 ... for the nets of a call by position (an empty connection one pin).
    void NumberedPins(const Instance& instance, std::vector<std::string>& header) const
    {
        int position = 0;
        for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
        {
            const auto width = gVerilogConnectionWidth(instance.connections[i], *module);
            for (std::int64_t bit = 0; bit < std::max<std::int64_t>(width, 1); ++bit)
                header.push_back(std::string(1, 'P').append(std::to_string(++position)));
        }
    }

    // Whether a cell name is declared nowhere: no module of the file, no subcircuit of the
    // netlist, no device definition.
    bool IsDeclaredNowhere(std::string_view name) const
    {
        return design.FindModule(name) == nullptr && gSpiceFindSubckt(name) == nullptr &&
               gCellDefinition(name) == nullptr;
    }

    // Gathers the pins that the instances of the converted modules connect by name to cells
    // declared nowhere (the parser refuses an instance that mixes names and positions).
    void GatherUndeclaredCells()
    {
        isUndeclaredGathered = true;
        std::unordered_map<std::string_view, bool> isUndeclared;
        std::vector<std::string> expanded;
        for (const Module& each : design.modules)
        {
            if (!onlyModule.empty() && each.name != onlyModule)
                continue;
            gRunContinueCheck();
            for (const Instance& instance : each.instances)
            {
                if (instance.gate != kGateNone || instance.connectionCount == 0 ||
                    instance.connections[0].position >= 0)
                    continue;
                const auto [known, isNew] = isUndeclared.try_emplace(instance.moduleName, false);
                if (isNew)
                    known->second = IsDeclaredNowhere(instance.moduleName);
                if (!known->second)
                    continue;
                TUndeclaredCell& cell = undeclaredCells[instance.moduleName];
                for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
                {
                    const PortConnection& connection = instance.connections[i];
                    const std::int64_t width = gVerilogConnectionWidth(connection, each);
                    if (!cell.portWidths.emplace(connection.PortName(), width).second)
                        continue;
                    if (width == 0)
                    {
                        cell.emptyPorts.insert(connection.PortName());
                        continue;
                    }
                    expanded.clear();
                    gExpandVerilogPins(connection, nullptr, each, &madeNets, expanded);
                    for (std::string& pin : expanded)
                        cell.pins.insert(std::move(pin));
                }
            }
        }
        for (auto& [name, cell] : undeclaredCells)
        {
            // NOTE: a port that every call leaves open is still a pin of the cell.
            std::set<std::string_view> ports;
            for (const std::string& pin : cell.pins)
                ports.insert(gPortAndBit(pin).first);
            for (std::string_view port : cell.emptyPorts)
                if (ports.count(port) == 0)
                    cell.pins.emplace(port);
            cell.ordered.assign(cell.pins.begin(), cell.pins.end());
            std::sort(cell.ordered.begin(), cell.ordered.end(), gPinPrecedes);
            cell.pins.clear();
            cell.portWidths.clear();
            cell.emptyPorts.clear();
        }
    }

    // The pins of a cell that nothing declares: those its calls by name name, in name order;
    // P1 ... of this first call when it is called only by position.
    void UndeclaredPins(TCell& cell, const Instance& instance, std::vector<std::string>& header)
    {
        if (!isUndeclaredGathered)
            GatherUndeclaredCells();
        const auto found = undeclaredCells.find(instance.moduleName);
        const CStringIU key(CStringU(cell.name.c_str()));
        if (found == undeclaredCells.end())
        {
            cell.isKnownByPosition = true;
            gSpiceReader.netlist.hdlImplicitCells[key] = false;
            return NumberedPins(instance, header);
        }
        header = found->second.ordered;
        cell.isOrderUnknown = true;
        gSpiceReader.netlist.hdlImplicitCells[key] = true;
        gSpiceReader.hdlNameOrderedCells.insert(key);
    }

    // A subcircuit that an earlier .HDL statement of the netlist made for a cell that
    // nothing declares is known only as far as it made it.
    void FollowImplicitCell(TCell& cell) const
    {
        const auto& made = gSpiceReader.netlist.hdlImplicitCells;
        const auto found = made.find(CStringIU(CStringU(cell.name.c_str())));
        if (found == made.end())
            return;
        cell.isOrderUnknown = found->second;
        cell.isKnownByPosition = !found->second;
    }

    // A subcircuit of the cell's pins (see VerilogImport.h): the module's ports for a module
    // of the file; P1 ... of this first call for a gate; the terminals of the cell's device
    // definition; the pins its calls name. Null when there would be no pin.
    SubcktRec* DefineImplicitly(TCell& cell, const Instance& instance)
    {
        std::vector<std::string> header;
        const ElementDefRec* definition =
            cell.cellModule == nullptr && instance.gate == kGateNone ? gCellDefinition(cell.name) : nullptr;
        if (cell.cellModule != nullptr)
            header = gHdlModulePins(*cell.cellModule, madeNets);
        else if (instance.gate != kGateNone)
            NumberedPins(instance, header);
        else if (definition != nullptr)
        {
            if (gTerminalsNamePins(*definition, header))
                cell.isOrderUnknown =
                    gSpiceReader.hdlNameOrderedCells.count(CStringIU(CStringU(cell.name.c_str()))) != 0;
            else
            {
                header.clear();
                for (std::int32_t pin = 1; pin <= definition->terminalCount; ++pin)
                    header.push_back(std::string(1, 'P').append(std::to_string(pin)));
                cell.isKnownByPosition = true;
            }
        }
        else
            UndeclaredPins(cell, instance, header);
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
            return gExpandVerilogPins(connection, cell.cellModule, *module, &madeNets, pins);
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
            return gExpandVerilogPins(connection, nullptr, *module, &madeNets, pins);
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

    // Notes that the instance connects the slot; a slot it connected before ends the run.
    void Take(std::int64_t slot, const Instance& instance, const TCell& cell)
    {
        std::uint32_t& taken = slotStamps[static_cast<std::size_t>(slot)];
        if (taken == stamp)
            Fail(gFormat(gTranslateU(kTextHdlPinConnectedTwice), ModuleName(), std::string(NameOf(instance)),
                         std::string(cell.formals.names[static_cast<std::size_t>(slot)]), cell.name),
                 instance.line);
        taken = stamp;
    }

    void MapByName(const Instance& instance, const TCell& cell, const PortConnection& connection)
    {
        if (const std::int64_t slot = ScalarSlot(connection, cell); slot >= 0)
        {
            Take(slot, instance, cell);
            slots[static_cast<std::size_t>(slot)].assign(connection.NetName());
            return;
        }
        nets.clear();
        gExpandVerilogNets(connection, *module, &madeNets, nets);
        // NOTE: the pins are taken even when the connection is empty or of another width, so
        // that a port named twice is refused whatever either connection connects.
        PinsByName(connection, cell);
        pinSlots.clear();
        for (const std::string& pin : pins)
        {
            const std::int64_t slot = cell.formals.Find(pin);
            if (slot >= 0)
                Take(slot, instance, cell);
            pinSlots.push_back(slot);
        }
        if (nets.empty())
            return;
        if (pins.size() != nets.size())
        {
            Warn(gFormat(gTranslateU(kTextConnectionWidthMismatch), cell.name, std::string(NameOf(instance)),
                         static_cast<int>(pins.size()), static_cast<int>(nets.size())),
                 instance.line);
            return;
        }
        for (std::size_t i = 0; i < pins.size(); ++i)
        {
            const std::int64_t slot = pinSlots[i];
            if (slot < 0)
            {
                // A cell whose pins are only numbered has no pin of any name: none of its
                // pins can be told to be the one meant, and none may be left out unnoticed.
                if (cell.isKnownByPosition)
                    Fail(gFormat(gTranslateU(kTextHdlPinsOnlyByPosition), ModuleName(),
                                 std::string(NameOf(instance)), cell.name, pins[i]),
                         instance.line);
                Warn(gFormat(gTranslateU(kTextHdlNoSuchPin), ModuleName(), std::string(NameOf(instance)),
                             cell.name, pins[i]),
                     instance.line);
                continue;
            }
            slots[static_cast<std::size_t>(slot)].swap(nets[i]);
        }
    }

    // What an instance's connections by position have filled so far.
    struct TPositionalFill
    {
        std::size_t position = 0;   // the next formal pin of a gate or subcircuit to fill
        std::size_t nets = 0;       // the nets of those connections
        bool isOverflowing = false; // whether a connection met no pin left
    };

    // Clears the slots of the cell's count formal pins and gives the instance a fresh stamp.
    void StartSlots(std::size_t count)
    {
        if (slots.size() < count)
            slots.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            slots[i].clear();
        if (slotStamps.size() < count)
            slotStamps.resize(count, 0);
        if (++stamp == 0)
        {
            std::fill(slotStamps.begin(), slotStamps.end(), 0);
            stamp = 1;
        }
    }

    // By position to a module of the file: the connection stands for the port of its
    // position, with that port's bits.
    void MapByModulePort(const Instance& instance, const TCell& cell, const PortConnection& connection,
                         TPositionalFill& fill)
    {
        fill.nets += static_cast<std::size_t>(gVerilogConnectionWidth(connection, *module));
        const auto index = static_cast<std::size_t>(connection.position);
        if (index >= cell.cellModule->ports.size())
        {
            fill.isOverflowing = true;
            return;
        }
        PortConnection named = connection;
        const std::string_view port = cell.cellModule->ports[index];
        named.portText = port.data();
        named.portLength = static_cast<std::uint32_t>(port.size());
        MapByName(instance, cell, named);
    }

    // By position to a gate or a subcircuit: the nets fill the formal pins in order; an
    // empty connection leaves one pin open.
    void MapByPosition(const Instance& instance, const TCell& cell, const PortConnection& connection,
                       TPositionalFill& fill)
    {
        if (cell.isOrderUnknown)
            Fail(gFormat(gTranslateU(kTextHdlPinOrderUnknown), ModuleName(), std::string(NameOf(instance)),
                         cell.name),
                 instance.line);
        nets.clear();
        gExpandVerilogNets(connection, *module, &madeNets, nets);
        if (nets.empty())
            nets.emplace_back();
        fill.nets += nets.size();
        const std::size_t count = cell.formals.names.size();
        for (std::string& net : nets)
        {
            if (fill.position >= count)
            {
                fill.isOverflowing = true;
                return;
            }
            slots[fill.position++].swap(net);
        }
    }

    // Fills slots, one net per formal pin of the cell (empty while open), from the
    // instance's connections.
    void ExpandHdlInstance(const Instance& instance, const TCell& cell)
    {
        const std::size_t count = cell.formals.names.size();
        StartSlots(count);
        TPositionalFill fill;
        for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
        {
            const PortConnection& connection = instance.connections[i];
            if (connection.position < 0)
                MapByName(instance, cell, connection);
            else if (cell.cellModule != nullptr)
                MapByModulePort(instance, cell, connection, fill);
            else
                MapByPosition(instance, cell, connection, fill);
        }
        if (fill.isOverflowing)
            Warn(gFormat(gTranslateU(kTextConnectionWidthMismatch), cell.name, std::string(NameOf(instance)),
                         static_cast<int>(count), static_cast<int>(fill.nets)),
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
            Warn(gFormat(gTranslateU(kTextHdlOneTerminalGate), ModuleName(), std::string(NameOf(instance)),
                         std::string(gGateKeyword(instance.gate))),
                 instance.line);
        TCell& cell = CellOf(instance, connected);
        gRequireHdlLineName(NameOf(instance), *module, file, instance.line);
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
        lineText.assign(1, 'X').append(NameOf(instance));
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
        return noConns.MakeNumbered(
            "NoConn", noConnCounter,
            [&](const std::string& taken)
            { Warn(gFormat(gTranslateU(kTextHdlNoConnTaken), ModuleName(), taken), line); });
    }

    // The bits and constants of the module named apart from the nets its source names.
    void WarnMadeNetRenames()
    {
        for (const auto& [folded, rename] : madeNets.Renamed(*module))
            Warn(gFormat(gTranslateU(kTextHdlMadeNetRenamed), ModuleName(), rename.written, rename.made,
                         rename.name),
                 module->line);
    }

    // Each bit of an assign joins its two nets by a zero-volt source; of sides of two
    // widths the low bits are paired, as Verilog aligns them.
    void ConvertAssign(const Assign& assign)
    {
        SetLine(assign.line);
        std::vector<std::string> left;
        std::vector<std::string> right;
        gExpandVerilogNets(*assign.lhs, *module, &madeNets, left);
        gExpandVerilogNets(*assign.rhs, *module, &madeNets, right);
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

THdlConverter::THdlConverter(const Design& design, const char* file, const std::string& onlyModule,
                             THdlPinBudget& pins, TVerilogMadeNets& madeNets)
    : m_state(std::make_unique<TState>(design, file, onlyModule, pins, madeNets))
{
}

THdlConverter::~THdlConverter() = default;

void THdlConverter::ConvertModule(const Module& module)
{
    TState& state = *m_state;
    state.module = &module;
    state.noConnCounter = 1;
    state.assignCounter = 0;
    state.noConns.Clear();
    gCheckHdlNames(module, state.file, state.noConns);
    state.gateNames = gHdlGateNames(module);
    state.CountAssignBits();
    for (const Instance& instance : module.instances)
        state.ConvertInstance(instance);
    for (const Assign& assign : module.assigns)
        state.ConvertAssign(assign);
    state.WarnMadeNetRenames();
    state.module = nullptr;
}

std::vector<std::string> gHdlModulePins(const Module& module, TVerilogMadeNets& madeNets)
{
    std::vector<std::string> pins;
    for (std::string_view port : module.ports)
    {
        PortConnection connection{};
        connection.portText = port.data();
        connection.portLength = static_cast<std::uint32_t>(port.size());
        connection.position = -1;
        gExpandVerilogPins(connection, &module, module, &madeNets, pins);
    }
    return pins;
}
