// The steps of the Verilog import that VerilogImport.cpp drives: the conversion of a
// module's instances and assigns into netlist lines (VerilogInstances.cpp), and the checks
// of its names (VerilogNames.cpp). See VerilogImport.h for what they produce.
#pragma once

#include "netlist/MadeNames.h"
#include "netlist/SpiceRecords.h"
#include "netlist/VerilogMadeNets.h"
#include "strings/CStringU.h"
#include "verilog/VerilogParser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The pins the modules and instances of one Verilog file may have in all, and those counted
// so far (see kHdlMostPins).
class THdlPinBudget
{
public:
    explicit THdlPinBudget(const CStringU& file);
    // Counts pins of a line of the module; beyond the bound, the run ends with a parse error
    // at the line.
    void Count(std::int64_t pins, const VerilogDesign::Module& module, int line);

private:
    CStringU m_file;
    std::int64_t m_most;
    std::int64_t m_used = 0;
};

// Converts the instances and assigns of modules into lines of the current subcircuit, in
// statement pass 1. One converter serves one .HDL statement: it remembers the gate names
// it chose, the formal pins of the subcircuits it called and the cells it warned about.
class THdlConverter
{
public:
    // file: the Verilog file's path, a reader-pool copy that the records keep; onlyModule:
    // the one module converted, or empty for every module; pins: the file's budget, which
    // the instances' pins are counted against.
    THdlConverter(const VerilogDesign::Design& design, const char* file, const std::string& onlyModule,
                  THdlPinBudget& pins, TVerilogMadeNets& madeNets);
    ~THdlConverter();
    THdlConverter(const THdlConverter&) = delete;
    THdlConverter& operator=(const THdlConverter&) = delete;

    // Adds the module's instances and assigns to gCurrentSubckt, the module's subcircuit.
    void ConvertModule(const VerilogDesign::Module& module);

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

// The pins of a module's subcircuit, in header order: its ports, a port declared with a
// range giving one pin per bit (named by madeNets).
std::vector<std::string> gHdlModulePins(const VerilogDesign::Module& module, TVerilogMadeNets& madeNets);

// The names of the module's unnamed gates, by the index of the instance (empty for a named
// one; none at all when every instance is named): "<gate>_<n>", n counting from 1 in the
// module and passing over the names its instances have (case ignored, as netlist names
// compare).
std::vector<std::string> gHdlGateNames(const VerilogDesign::Module& module);

// Stops the run with a parse error at the line when the name cannot stand as one token of
// a netlist line: it holds '=' (a parameter), or it is PARAMS: or TEXT: (header keywords).
void gRequireHdlLineName(std::string_view name, const VerilogDesign::Module& module, const char* file,
                         int line);

// Warns once per name about the nets, ports and instance names of the module that differ
// only in case, which the netlist (whose names ignore case) would take as one. Files in
// noConns the module's nets named "NoConn<n>" (case ignored, n without leading zeros), which
// no unconnected pin of the module may take.
void gCheckHdlNames(const VerilogDesign::Module& module, const char* file, TMadeNames& noConns);
