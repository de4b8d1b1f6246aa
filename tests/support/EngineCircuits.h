// Circuits and a state text for tests (and benchmarks) of the comparison engine.
//
// TEngineScope is a fresh model with the netlist paths "layout.sp" and "schematic.sp", the
// default engine options, a command-line run with no warnings or errors counted yet, and a
// recording of everything the engine writes. The circuit
// helpers add devices to a TCircuitBuilder on one side: inverter chains with anonymous
// internal nets, arrays of independent inverters, and random circuits whose schematic copy
// lists the devices in another order under other net names, with an optional fault.
//
//     TEngineScope engine;
//     gDefineDevices(engine.circuit);
//     gAddInverterChain(engine, kSideLayout, 4, "L");
//     gAddInverterChain(engine, kSideSchematic, 4, "S");
//     engine.Build();
//     gBeginIteration();
//     gIterateUntilStable();
//
// gEngineStateText writes every class of both lists in order (name, magic, flags, member
// count, members with their side), both work lists, the generator's state and the result
// flags: two runs that agree in it agree in everything the engine leaves behind.
#pragma once

#include "context/RunState.h"
#include "engine/RefinementSession.h"
#include "model/ModelFwd.h"
#include "support/ModelBuilders.h"
#include "support/RecordingOutput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSilentOutput;

// A refinement session mode for the guard's lifetime.
class TSessionModeGuard
{
public:
    explicit TSessionModeGuard(TSessionMode mode) : m_previous(gRefinementSessionMode())
    {
        gSetRefinementSessionMode(mode);
    }
    ~TSessionModeGuard() { gSetRefinementSessionMode(m_previous); }
    TSessionModeGuard(const TSessionModeGuard&) = delete;
    TSessionModeGuard& operator=(const TSessionModeGuard&) = delete;

private:
    TSessionMode m_previous;
};

class TEngineScope
{
public:
    // With isRecording false the output goes nowhere (for benchmarks of large circuits).
    explicit TEngineScope(bool isRecording = true);
    ~TEngineScope();
    TEngineScope(const TEngineScope&) = delete;
    TEngineScope& operator=(const TEngineScope&) = delete;

    // A parameter for a device described before the next Build (kind 0 geometric, 1 value).
    void Param(NetlistSide side, const std::string& device, int kind, const char* name, double value);
    // Builds the devices described so far, gives them their parameters, collects the
    // terminal names and sets the progress count to the number of devices built.
    void Build();
    // The recording; only with isRecording.
    TRecordingOutput& Output() { return *m_output; }

    TModelScope model;
    TCircuitBuilder circuit;

private:
    struct TParam
    {
        NetlistSide side;
        std::string device;
        int kind;
        const char* name;
        double value;
    };
    std::vector<TParam> m_params;
    std::unique_ptr<TRecordingOutputScope> m_output;
    std::unique_ptr<TSilentOutput> m_silent;
    std::unique_ptr<TOutputServicesGuard> m_silentGuard;
    std::array<RunFileRec, 2> m_savedNetlists;
    EngineOptions m_savedOptions;
    int m_savedProgressCount;
    int m_savedRunMode;
    int m_savedWarningCount;
    int m_savedErrorCount;
    int m_savedMessageLimit;
};

// Definitions MN and MP ("D G S B", drain and source interchangeable), R ("A B", both ends
// interchangeable) and C ("A B").
void gDefineDevices(TCircuitBuilder& circuit);
// An inverter chain of the given stages on one side: stage k is MP<prefix>k and MN<prefix>k
// between net <prefix>n(k-1) and <prefix>nk, with "in", "out", "vdd" and "vss" named alike on
// both sides.
// Each MOSFET gets W (1u for MN, 2u for MP) and L 0.15u.
void gAddInverterChain(TEngineScope& engine, NetlistSide side, int stages, const std::string& prefix);
// count independent inverters on one side, each between its own two nets, on shared vdd and
// vss.
void gAddInverterArray(TEngineScope& engine, NetlistSide side, int count, const std::string& prefix);
// Capacitors C1, C2, ... between a and b on each side, of the values given per side, after
// gDefineDevices; built (TEngineScope::Build).
void gBuildParallelCapacitors(TEngineScope& engine, const std::vector<double>& layout,
                              const std::vector<double>& schematic);

// A random circuit: devices of gDefineDevices on a pool of nets, the same for both sides but
// listed in another order and with other net names on the schematic side.
struct TRandomCircuit
{
    struct TDevice
    {
        std::string definition;
        std::vector<int> nets;
        double value; // W of a MOSFET, R or C otherwise
    };
    std::vector<TDevice> devices;
    int nets = 0;
};
// Devices drawn from the seed: count devices on nets nets, with the given share of MOSFETs;
// symmetric copies repeat a small random cell copies times on shared supply nets.
TRandomCircuit gRandomCircuit(std::uint32_t seed, int count, int nets);
TRandomCircuit gRepeatedCell(std::uint32_t seed, int cellDevices, int cellNets, int copies);
// A random gate-level circuit of static CMOS cells (inverters, two-input NAND and NOR gates)
// of about the given number of MOSFETs: each gate takes its inputs from earlier nets and
// drives a new one; nets 0 and 1 are the supplies. Irregular: refinement settles it in few
// steps.
TRandomCircuit gRandomLogic(std::uint32_t seed, int mosfets);
// Faults applied to the schematic copy.
enum class TFault
{
    kNone,
    kMissingDevice, // the schematic lacks one device
    kSwappedNets,   // one terminal of one schematic device is on another net
    kOtherValue,    // one schematic device has another W or value
};
// Adds the circuit to both sides (the schematic in a shuffled order, with the fault), with
// parameters, and builds it.
void gAddCircuitPair(TEngineScope& engine, const TRandomCircuit& circuit, std::uint32_t seed, TFault fault);

// The state text described above.
std::string gEngineStateText();
// The texts of every recorded delivery, one line each, with their kind and mask.
std::string gRecordedText(const TRecordingOutput& output);
