// The rule of the compared cell's pins, through whole runs: the cases where a wiring fault at
// the cell's boundary once passed as equal (each in both argument orders, with the pins the
// report names), and generated cells, rewritten (must stay equal) or mutated (judged by a
// search for a wiring of the one that matches the other, pins fixed by name), where the run
// must give the verdict the search gives.
#include "support/PairRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr const char* kModels = ".MODEL pmos PMOS\n.MODEL nmos NMOS\n";

// The names of the pins the run log's pin warnings name ("Warning: Port <name> ...").
std::set<std::string> gNamedPins(const std::string& log)
{
    std::set<std::string> names;
    for (const std::string& line : gLinesStartingWith(log, "Warning: Port "))
    {
        const std::size_t start = std::string("Warning: Port ").size();
        names.insert(line.substr(start, line.find(' ', start) - start));
    }
    return names;
}

// ---- the cases ----

struct TPinCase
{
    const char* name;
    std::string first;  // netlist compared as layout, then as schematic
    std::string second; // the other
    std::string firstCell;
    std::string secondCell;
    std::vector<std::string> options;
    const char* verdict;
    std::set<std::string> named;        // pins named in the first order
    std::set<std::string> namedReverse; // in the other order, when it differs
    std::string line = "";              // a further line the log holds
    std::string lineReverse = "";       // in the other order, when it differs
};

void PrintTo(const TPinCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string gCell(const std::string& ports, const std::string& body, const std::string& name = "top")
{
    return std::string(kModels) + ".SUBCKT " + name + " " + ports + "\n" + body + ".ENDS\n";
}

// Inverters on VDD and VSS, each from its input to its output.
std::string gInverters(const std::vector<std::pair<std::string, std::string>>& stages)
{
    std::string body;
    for (std::size_t i = 0; i < stages.size(); ++i)
    {
        const auto& [in, out] = stages[i];
        body += "MP" + std::to_string(i) + " " + out + " " + in + " VDD VDD pmos\nMN" + std::to_string(i) +
                " " + out + " " + in + " VSS VSS nmos\n";
    }
    return body;
}

// Two stacks of two n-channel transistors from Y to VSS; gates top then bottom.
std::string gTwoStacks(const char* first, const char* second)
{
    return gCell("A B Y VSS", std::string("M1 Y ") + first[0] + " n1 VSS nmos\nM2 n1 " + first[1] +
                                  " VSS VSS nmos\nM3 Y " + second[0] + " n2 VSS nmos\nM4 n2 " + second[1] +
                                  " VSS VSS nmos\n");
}

// An AND-OR-invert cell of inputs A1, A2 (in series below Y) and B1; the gates given for the
// stack's top, the single n-channel device, the first parallel p-channel device and the
// series one.
std::string gAoi(const char* stackTop, const char* single, const char* parallel, const char* series)
{
    return gCell("A1 A2 B1 VGND VNB VPB VPWR Y",
                 std::string("MN1 n0 A2 VGND VNB nmos\nMN2 Y ") + stackTop + " n0 VNB nmos\nMN3 Y " + single +
                     " VGND VNB nmos\nMP1 n1 " + parallel +
                     " VPWR VPB pmos\nMP2 n1 A2 VPWR VPB pmos\nMP3 Y " + series + " n1 VPB pmos\n");
}

// The same cell as an extraction writes it: other port order, statement order, device names
// and inner nets, drains and sources exchanged.
const std::string kAoiExtracted = gCell("VGND VPWR Y A1 A2 B1 VNB VPB",
                                        "M0 Y B1 VGND VNB nmos\nM1 5 A2 VGND VNB nmos\nM2 Y A1 5 VNB nmos\n"
                                        "M3 7 A1 VPWR VPB pmos\nM4 VPWR A2 7 VPB pmos\nM5 Y B1 7 VPB pmos\n");

class PinRule : public ::testing::TestWithParam<TPinCase>
{
};

TEST_P(PinRule, GivesTheVerdictInBothOrdersAndNamesThePinsThatDiffer)
{
    const TPinCase& c = GetParam();
    for (bool isReversed : {false, true})
    {
        std::vector<std::string> options;
        const std::string& layoutCell = isReversed ? c.secondCell : c.firstCell;
        const std::string& schematicCell = isReversed ? c.firstCell : c.secondCell;
        if (!layoutCell.empty())
            options.insert(options.end(), {"-1", layoutCell});
        if (!schematicCell.empty())
            options.insert(options.end(), {"-2", schematicCell});
        options.insert(options.end(), c.options.begin(), c.options.end());
        TPairFiles files{isReversed ? c.second : c.first, isReversed ? c.first : c.second};
        const std::string log = gRunPairLog(files, options);
        SCOPED_TRACE(isReversed ? "reversed" : "as given");
        EXPECT_TRUE(gHasLine(log, c.verdict)) << log;
        EXPECT_EQ(gNamedPins(log), isReversed && !c.namedReverse.empty() ? c.namedReverse : c.named) << log;
        const std::string& line = isReversed && !c.lineReverse.empty() ? c.lineReverse : c.line;
        if (!line.empty())
        {
            EXPECT_TRUE(gHasLine(log, line)) << log;
        }
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PinRule,
    ::testing::Values(TPinCase{"WiringMovedBetweenOpenPins",
                               gCell("A B C", "R1 A B 1k\n"),
                               gCell("A B C", "R1 A C 1k\n"),
                               "top",
                               "top",
                               {},
                               "Circuits are not equal.",
                               {"B", "C"},
                               {}},
                      TPinCase{"AnInverterDrivenFromItsSparePin",
                               gCell("A B Y VDD VSS", "MP Y B VDD VDD pmos\nMN Y B VSS VSS nmos\n"),
                               gCell("A B Y VDD VSS", "MP Y A VDD VDD pmos\nMN Y A VSS VSS nmos\n"),
                               "top",
                               "top",
                               {"-n", "f"},
                               "Circuits are not equal.",
                               {"A", "B"},
                               {}},
                      TPinCase{"APinStrappedToAnotherOnOneSide",
                               gCell("a b c", "R1 a c 1k\nR9 a b 0.1\n"),
                               gCell("a b c", "R1 a c 1k\n"),
                               "top",
                               "top",
                               {"-s", "rmin=1"},
                               "Circuits are not equal.",
                               {"b"},
                               {}},
                      TPinCase{"APinConnectedToAnotherOnOneSide",
                               gCell("a b c", "R1 a c 1k\n.CONNECT a b\n"),
                               gCell("a b c", "R1 a c 1k\n"),
                               "top",
                               "top",
                               {},
                               "Circuits are not equal.",
                               {"b"},
                               {}},
                      TPinCase{"CrossedBitsOfTwoIndexLevels",
                               gCell("x[1][0] x[1][1] y0 y1 VDD VSS",
                                     "MP1 y0 x[1][0] VDD VDD pmos\nMN1 y0 x[1][0] VSS VSS nmos\n"
                                     "MP2 y1 x[1][1] VDD VDD pmos\nMN2 y1 x[1][1] VSS VSS nmos\n"),
                               gCell("x<1><0> x<1><1> y0 y1 VDD VSS",
                                     "MP1 y0 x<1><1> VDD VDD pmos\nMN1 y0 x<1><1> VSS VSS nmos\n"
                                     "MP2 y1 x<1><0> VDD VDD pmos\nMN2 y1 x<1><0> VSS VSS nmos\n"),
                               "top",
                               "top",
                               {},
                               "Circuits are not equal.",
                               {"y0", "y1"},
                               {}},
                      TPinCase{"BitsOfTwoIndexLevelsSpelledApartAreEqual",
                               gCell("x[1][0] x[1][1] y0 y1 VDD VSS",
                                     "MP1 y0 x[1][0] VDD VDD pmos\nMN1 y0 x[1][0] VSS VSS nmos\n"
                                     "MP2 y1 x[1][1] VDD VDD pmos\nMN2 y1 x[1][1] VSS VSS nmos\n"),
                               gCell("x<1><1> x<1><0> y1 y0 VDD VSS",
                                     "MP2 y1 x<1><1> VDD VDD pmos\nMN2 y1 x<1><1> VSS VSS nmos\n"
                                     "MP1 y0 x<1><0> VDD VDD pmos\nMN1 y0 x<1><0> VSS VSS nmos\n"),
                               "top",
                               "top",
                               {},
                               "Circuits are equal.",
                               {},
                               {}},
                      // A cell against its own flat netlist, as -t writes it: the flat side's nets named
                      // like the cell's ports are its pins, for every reduction.
                      TPinCase{"ACellAgainstItsFlatNetlistUnderSeriesMerging",
                               gCell("A B", "R1 A P 1k\nR2 P B 1k\n"),
                               "R1 A P 1k\nR2 P B 1k\n",
                               "top",
                               "",
                               {"-mr", "ALL"},
                               "Circuits are equal.",
                               {},
                               {}},
                      TPinCase{"ACellAgainstItsFlatNetlistWithoutLooseEnds",
                               gCell("A B", "R1 A P 1k\nR2 P B 1k\n"),
                               "R1 A P 1k\nR2 P B 1k\n",
                               "top",
                               "",
                               {"-k"},
                               "Circuits are equal.",
                               {},
                               {}},
                      TPinCase{"AFlatNetlistWhosePinsAreCrossed",
                               gCell("A B C", "R1 A P 1k\nR2 P B 1k\nR3 C VSS 1k\n"),
                               "R1 A P 1k\nR2 P C 1k\nR3 B VSS 1k\n",
                               "top",
                               "",
                               {"-mr", "ALL", "-k"},
                               "Circuits are not equal.",
                               {"B", "C"},
                               {}},
                      TPinCase{"StacksInAnotherOrderUnderTheOrderCheck",
                               gTwoStacks("AB", "AB"),
                               gTwoStacks("AB", "BA"),
                               "top",
                               "top",
                               {"-n", "f", "-r", "ALL", "-q"},
                               "Circuits are not equal.",
                               {},
                               {},
                               "1 series MOSFET(s) that differ in order."},
                      TPinCase{"StacksInAnotherOrderUnderTheStrictChains",
                               gTwoStacks("AB", "AB"),
                               gTwoStacks("AB", "BA"),
                               "top",
                               "top",
                               {"-n", "f", "-rs", "ALL"},
                               "Circuits are not equal.",
                               {},
                               {},
                               "1 series MOSFET(s) that differ in order."},
                      TPinCase{"StacksInTheSameOrdersUnderTheOrderCheck",
                               gTwoStacks("AB", "BA"),
                               gTwoStacks("BA", "AB"),
                               "top",
                               "top",
                               {"-n", "f", "-r", "ALL", "-q"},
                               "Circuits are equal.",
                               {},
                               {}},
                      // The gates of the n-channel stack's top and of the single n-channel device
                      // exchanged: the gate pins differ, not the supply the two devices also touch.
                      TPinCase{"NChannelGatesExchangedNameTheGates",
                               kAoiExtracted,
                               gAoi("B1", "A1", "A1", "B1"),
                               "top",
                               "top",
                               {"-n", "f", "-c", "2", "-mm", "ALL"},
                               "Circuits are not equal.",
                               {"A1", "B1"},
                               {}},
                      TPinCase{"PChannelGatesExchangedNameTheGates",
                               kAoiExtracted,
                               gAoi("A1", "B1", "B1", "A1"),
                               "top",
                               "top",
                               {"-n", "f", "-c", "2", "-mm", "ALL"},
                               "Circuits are not equal.",
                               {"A1", "B1"},
                               {}},
                      TPinCase{"TheExtractedCellIsEqual",
                               kAoiExtracted,
                               gAoi("A1", "B1", "A1", "B1"),
                               "top",
                               "top",
                               {"-n", "f", "-c", "2", "-mm", "ALL"},
                               "Circuits are equal.",
                               {},
                               {}},
                      // A pin renamed on one side: paired by its connections, and said.
                      TPinCase{"APinWithoutANamesakeIsSaid",
                               gCell("A Y VDD VSS", "MP Y A VDD VDD pmos\nMN Y A VSS VSS nmos\n"),
                               gCell("VSS VDD IN Y", "M0 VDD IN Y VDD pmos\nM1 VSS IN Y VSS nmos\n"),
                               "top",
                               "top",
                               {"-n", "f"},
                               "Circuits are equal.",
                               {"A"},
                               {"IN"},
                               "         l.sp: net A, which matches port IN of s.sp",
                               "         l.sp: net IN, which matches port A of s.sp"},
                      // Outputs crossed behind inner nets: no pin's own devices tell, and no device class
                      // falls apart; the pins that break the rule are named.
                      TPinCase{
                          "OutputsCrossedBehindInnerNets",
                          gCell("IN1 IN2 OUT1 OUT2 VDD VSS",
                                gInverters({{"IN1", "a1"}, {"a1", "OUT1"}, {"IN2", "a2"}, {"a2", "OUT2"}})),
                          gCell("IN1 IN2 OUT1 OUT2 VDD VSS",
                                gInverters({{"IN1", "a1"}, {"a1", "OUT2"}, {"IN2", "a2"}, {"a2", "OUT1"}})),
                          "top",
                          "top",
                          {},
                          "Circuits are not equal.",
                          {"OUT1", "OUT2"},
                          {}},
                      TPinCase{"GroundSpelledTwoWaysIsOnePin",
                               gCell("A Y VDD GND", "MP Y A VDD VDD pmos\nMN Y A GND GND nmos\n"),
                               gCell("A Y VDD 0", "MP Y A VDD VDD pmos\nMN Y A 0 0 nmos\n"),
                               "top",
                               "top",
                               {},
                               "Circuits are equal.",
                               {},
                               {}},
                      TPinCase{"PortsStrappedOnBothSidesWithNothingElseAreEqual",
                               gCell("a b c d", "R1 a c 1k\nR9 b d 0.1\n"),
                               gCell("a b c d", "R1 a c 1k\nR9 d b 0.1\n"),
                               "top",
                               "top",
                               {"-s", "rmin=1"},
                               "Circuits are equal.",
                               {},
                               {}},
                      TPinCase{"PortsStrappedOnOneSideWithNothingElse",
                               gCell("a b c d", "R1 a c 1k\nR9 b d 0.1\n"),
                               gCell("a b c d", "R1 a c 1k\n"),
                               "top",
                               "top",
                               {"-s", "rmin=1"},
                               "Circuits are not equal.",
                               {"b", "d"},
                               {}}),
    [](const ::testing::TestParamInfo<TPinCase>& info) { return info.param.name; });

// ---- generated cells ----

// One device: its kind and model, and the net of each terminal (MOSFET: d g s b).
struct TDevice
{
    char kind; // 'R', 'C' or 'M'
    std::string model;
    std::vector<int> nets;
};

// A cell: devices on nets 0..netCount-1, the pins (by name) of each net that has any, and the
// port list in its order. A pin none of whose nets has a device reaches no device.
struct TCircuit
{
    std::vector<TDevice> devices;
    int netCount = 0;
    std::map<std::string, int> netOfPin;
    std::vector<std::string> ports;
};

// The pins on each net, and whether a device touches it.
std::vector<std::set<std::string>> gPinsOfNets(const TCircuit& c)
{
    std::vector<std::set<std::string>> pins(static_cast<std::size_t>(c.netCount));
    for (const auto& [pin, net] : c.netOfPin)
        pins[static_cast<std::size_t>(net)].insert(pin);
    return pins;
}

std::vector<bool> gTouchedNets(const TCircuit& c)
{
    std::vector<bool> touched(static_cast<std::size_t>(c.netCount), false);
    for (const TDevice& d : c.devices)
        for (int net : d.nets)
            touched[static_cast<std::size_t>(net)] = true;
    return touched;
}

// Whether the two cells are one circuit with the pins as names: a wiring of b's devices onto
// a's that keeps each device's kind and model, lets a MOSFET's drain and source change places,
// maps each net to one net, and takes every pin's net to its namesake's net. A pin that
// reaches no device must reach none on the other side.
class TOracle
{
public:
    TOracle(const TCircuit& a, const TCircuit& b)
        : m_a(a), m_b(b), m_pinsA(gPinsOfNets(a)), m_pinsB(gPinsOfNets(b)), m_touchedA(gTouchedNets(a)),
          m_touchedB(gTouchedNets(b)), m_map(static_cast<std::size_t>(a.netCount), -1),
          m_reverse(static_cast<std::size_t>(b.netCount), -1), m_used(b.devices.size(), false)
    {
    }

    bool AreEqual()
    {
        if (m_a.devices.size() != m_b.devices.size() || !PinsAgree())
            return false;
        return Place(0);
    }

private:
    // The pins that reach a device on one side reach one on the other; pins of one net are
    // of one net on the other side too, whether they reach a device or not.
    bool PinsAgree() const
    {
        std::set<std::string> names;
        for (const auto& [pin, net] : m_a.netOfPin)
            names.insert(pin);
        for (const auto& [pin, net] : m_b.netOfPin)
            names.insert(pin);
        for (const std::string& pin : names)
        {
            if (Reaches(m_a, m_touchedA, pin) != Reaches(m_b, m_touchedB, pin))
                return false;
            for (const std::string& other : names)
            {
                if (SameNet(m_a, pin, other) != SameNet(m_b, pin, other))
                    return false;
            }
        }
        return true;
    }

    static bool SameNet(const TCircuit& c, const std::string& pin, const std::string& other)
    {
        const auto a = c.netOfPin.find(pin);
        const auto b = c.netOfPin.find(other);
        return a != c.netOfPin.end() && b != c.netOfPin.end() && a->second == b->second;
    }

    static bool Reaches(const TCircuit& c, const std::vector<bool>& touched, const std::string& pin)
    {
        const auto found = c.netOfPin.find(pin);
        return found != c.netOfPin.end() && touched[static_cast<std::size_t>(found->second)];
    }

    // The pins of a net that reaches devices, which its image must carry alike.
    std::set<std::string> Pins(const std::vector<std::set<std::string>>& pins, int net) const
    {
        return pins[static_cast<std::size_t>(net)];
    }

    bool Bind(int netA, int netB, std::vector<int>& bound)
    {
        int& image = m_map[static_cast<std::size_t>(netA)];
        if (image >= 0)
            return image == netB;
        if (m_reverse[static_cast<std::size_t>(netB)] >= 0)
            return false;
        if (Pins(m_pinsA, netA) != Pins(m_pinsB, netB))
            return false;
        image = netB;
        m_reverse[static_cast<std::size_t>(netB)] = netA;
        bound.push_back(netA);
        return true;
    }

    void Unbind(const std::vector<int>& bound)
    {
        for (int netA : bound)
        {
            m_reverse[static_cast<std::size_t>(m_map[static_cast<std::size_t>(netA)])] = -1;
            m_map[static_cast<std::size_t>(netA)] = -1;
        }
    }

    bool Place(std::size_t i)
    {
        if (i == m_a.devices.size())
            return true;
        const TDevice& d = m_a.devices[i];
        for (std::size_t j = 0; j < m_b.devices.size(); ++j)
        {
            const TDevice& e = m_b.devices[j];
            if (m_used[j] || e.kind != d.kind || e.model != d.model)
                continue;
            std::vector<std::vector<int>> orders{e.nets};
            if (d.kind == 'M')
                orders.push_back({e.nets[2], e.nets[1], e.nets[0], e.nets[3]});
            for (const std::vector<int>& nets : orders)
            {
                std::vector<int> bound;
                bool isBound = true;
                for (std::size_t t = 0; t < d.nets.size() && isBound; ++t)
                    isBound = Bind(d.nets[t], nets[t], bound);
                if (isBound)
                {
                    m_used[j] = true;
                    if (Place(i + 1))
                        return true;
                    m_used[j] = false;
                }
                Unbind(bound);
            }
        }
        return false;
    }

    const TCircuit& m_a;
    const TCircuit& m_b;
    std::vector<std::set<std::string>> m_pinsA;
    std::vector<std::set<std::string>> m_pinsB;
    std::vector<bool> m_touchedA;
    std::vector<bool> m_touchedB;
    std::vector<int> m_map;
    std::vector<int> m_reverse;
    std::vector<bool> m_used;
};

// The netlist text of a cell: a subcircuit "top" with its ports, or its body alone (a flat
// netlist, which has no port list). Devices are named by kind and place, inner nets by the
// prefix and number; a net that carries pins is written by its first pin.
std::string gWriteCell(const TCircuit& c, bool isFlat, const std::string& innerPrefix, std::mt19937& random)
{
    const std::vector<std::set<std::string>> pins = gPinsOfNets(c);
    std::vector<std::size_t> order(c.devices.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::ostringstream text;
    text << kModels;
    if (!isFlat)
    {
        text << ".SUBCKT top";
        for (const std::string& port : c.ports)
            text << ' ' << port;
        text << '\n';
    }
    for (std::size_t i : order)
    {
        const TDevice& d = c.devices[i];
        text << d.kind << innerPrefix << i;
        for (int net : d.nets)
        {
            const auto& names = pins[static_cast<std::size_t>(net)];
            text << ' ' << (names.empty() ? innerPrefix + "n" + std::to_string(net) : *names.begin());
        }
        text << (d.kind == 'M' ? " " + d.model + "\n" : d.kind == 'R' ? " 1k\n" : " 1p\n");
    }
    if (!isFlat)
        text << ".ENDS\n";
    return text.str();
}

// A random cell of 2-5 pins and 1-6 devices on those pins and up to three inner nets.
TCircuit gRandomCell(std::mt19937& random)
{
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    TCircuit c;
    const int pins = 2 + pick(4);
    c.netCount = pins + pick(4);
    for (int p = 0; p < pins; ++p)
    {
        c.netOfPin["p" + std::to_string(p)] = p;
        c.ports.push_back("p" + std::to_string(p));
    }
    const int devices = 1 + pick(6);
    for (int i = 0; i < devices; ++i)
    {
        const int kind = pick(4);
        TDevice d{kind == 0 ? 'R' : kind == 1 ? 'C' : 'M', kind == 2 ? "nmos" : kind == 3 ? "pmos" : "", {}};
        const int terminals = d.kind == 'M' ? 4 : 2;
        for (int t = 0; t < terminals; ++t)
            d.nets.push_back(pick(c.netCount));
        c.devices.push_back(d);
    }
    return c;
}

// A net of the cell other than the one given.
int gOtherNet(const TCircuit& c, int net, std::mt19937& random)
{
    const int other = std::uniform_int_distribution<int>(0, c.netCount - 2)(random);
    return other >= net ? other + 1 : other;
}

// The faults a generated cell is given: each returns the changed cell and the options its run
// needs beyond the common ones (nothing when the fault does not apply to the cell).
enum TFault
{
    kMoveTerminal,
    kExchangeGates,
    kOpenPin,
    kCrossPins,
    kStrapPins,
    kFaultCount,
};

std::optional<std::pair<TCircuit, std::vector<std::string>>> gApplyFault(TCircuit c, TFault fault,
                                                                         std::mt19937& random)
{
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    switch (fault)
    {
    case kMoveTerminal:
    {
        TDevice& d = c.devices[pick(c.devices.size())];
        int& net = d.nets[pick(d.nets.size())];
        net = gOtherNet(c, net, random);
        return std::make_pair(c, std::vector<std::string>{});
    }
    case kExchangeGates:
    {
        std::vector<std::size_t> mosfets;
        for (std::size_t i = 0; i < c.devices.size(); ++i)
            if (c.devices[i].kind == 'M')
                mosfets.push_back(i);
        if (mosfets.size() < 2)
            return std::nullopt;
        std::shuffle(mosfets.begin(), mosfets.end(), random);
        std::swap(c.devices[mosfets[0]].nets[1], c.devices[mosfets[1]].nets[1]);
        return std::make_pair(c, std::vector<std::string>{});
    }
    case kOpenPin:
    {
        // Every terminal on the pin's net moves to a new inner net.
        const int net = c.netOfPin[c.ports[pick(c.ports.size())]];
        const int inner = c.netCount++;
        for (TDevice& d : c.devices)
            std::replace(d.nets.begin(), d.nets.end(), net, inner);
        return std::make_pair(c, std::vector<std::string>{});
    }
    case kCrossPins:
    {
        // Two pins' names exchanged inside the cell, its port list as it was.
        const std::string a = c.ports[pick(c.ports.size())];
        std::string b = a;
        while (b == a)
            b = c.ports[pick(c.ports.size())];
        std::swap(c.netOfPin[a], c.netOfPin[b]);
        return std::make_pair(c, std::vector<std::string>{});
    }
    case kStrapPins:
    {
        // Two pins strapped by a resistor that the run shorts: one net.
        const int a = c.netOfPin[c.ports[0]];
        const int b = c.netOfPin[c.ports[1]];
        for (TDevice& d : c.devices)
            std::replace(d.nets.begin(), d.nets.end(), b, a);
        for (auto& [pin, net] : c.netOfPin)
            net = net == b ? a : net;
        return std::make_pair(c, std::vector<std::string>{"-s", "rmin=1"});
    }
    default:
        return std::nullopt;
    }
}

// The strap that kStrapPins stands for, as the netlist writes it: a resistor of 0.1 ohm
// between the two pins, which the run with -s rmin=1 shorts.
std::string gStrapped(std::string text, const TCircuit& c)
{
    const std::string strap = "RSTRAP " + c.ports[0] + " " + c.ports[1] + " 0.1\n";
    return text.insert(text.find(".ENDS"), strap);
}

// Cells rewritten as another netlist writes them (other statement order, inner net and
// device names, port order, drains and sources exchanged, the case of the pins' names) stay
// equal, with and without reductions, and against their flat netlist.
TEST(PinRuleGenerated, ARewrittenCellIsEqual)
{
    std::mt19937 random(4660);
    const std::vector<std::vector<std::string>> reductions{
        {}, {"-mr", "ALL"}, {"-k"}, {"-mm", "ALL", "-mr", "ALL", "-k"}};
    for (int round = 0; round < 120; ++round)
    {
        const TCircuit cell = gRandomCell(random);
        TCircuit rewritten = cell;
        std::shuffle(rewritten.ports.begin(), rewritten.ports.end(), random);
        for (TDevice& d : rewritten.devices)
        {
            if (d.kind == 'M' && random() % 2 == 0)
                std::swap(d.nets[0], d.nets[2]);
        }
        std::string other = gWriteCell(rewritten, false, "x", random);
        for (const std::string& port : cell.ports)
        {
            // NOTE: the pins' names in upper case on the other side; SPICE names ignore case.
            std::string upper = port;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](char ch) { return static_cast<char>(std::toupper(ch)); });
            for (std::size_t at = other.find(" " + port); at != std::string::npos;
                 at = other.find(" " + port, at + 1))
            {
                const std::size_t end = at + 1 + port.size();
                if (end == other.size() || other[end] == ' ' || other[end] == '\n')
                    other.replace(at + 1, port.size(), upper);
            }
        }
        const bool isFlat = round % 4 == 3;
        const std::vector<std::string>& options =
            reductions[static_cast<std::size_t>(round) % reductions.size()];
        std::vector<std::string> all{"-1", "top", "-n", "f"};
        if (!isFlat)
            all.insert(all.end(), {"-2", "top"});
        all.insert(all.end(), options.begin(), options.end());
        const std::string flat = gWriteCell(rewritten, true, "x", random);
        const std::string log =
            gRunPairLog({gWriteCell(cell, false, "", random), isFlat ? flat : other}, all);
        // NOTE: -k may remove every device of a cell that no pin reaches.
        if (log.find("Nothing left to compare") != std::string::npos)
            continue;
        ASSERT_TRUE(gHasLine(log, "Circuits are equal.")) << "round " << round << "\n" << log;
    }
}

// A fault at a generated cell's pins gives the verdict the search for a matching wiring
// gives: never "equal" where no wiring matches, and "equal" where one does (a fault can
// leave the circuit as it was, as when two pins of like connections are crossed).
TEST(PinRuleGenerated, AFaultGivesTheVerdictOfTheSearch)
{
    std::mt19937 random(1234);
    int unequal = 0;
    for (int round = 0; round < 400; ++round)
    {
        const TCircuit cell = gRandomCell(random);
        const auto fault = static_cast<TFault>(round % kFaultCount);
        const auto faulty = gApplyFault(cell, fault, random);
        if (!faulty)
            continue;
        const auto& [changed, options] = *faulty;
        const bool isEqual = TOracle(cell, changed).AreEqual();
        unequal += isEqual ? 0 : 1;
        std::string layout = gWriteCell(cell, false, "", random);
        std::string schematic = gWriteCell(fault == kStrapPins ? cell : changed, false, "x", random);
        if (fault == kStrapPins)
            schematic = gStrapped(schematic, cell);
        std::vector<std::string> all{"-1", "top", "-2", "top", "-n", "f"};
        all.insert(all.end(), options.begin(), options.end());
        for (bool isReversed : {false, true})
        {
            const std::string log =
                gRunPairLog({isReversed ? schematic : layout, isReversed ? layout : schematic}, all);
            ASSERT_TRUE(gHasLine(log, isEqual ? "Circuits are equal." : "Circuits are not equal."))
                << "round " << round << " fault " << fault << (isReversed ? " reversed" : "") << "\n"
                << log;
        }
    }
    // NOTE: the generator makes faults that change the circuit far more often than not.
    EXPECT_GT(unequal, 200);
}

} // namespace
