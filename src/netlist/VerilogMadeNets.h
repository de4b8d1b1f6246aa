// The names of the nets the Verilog import makes. See TVerilogMadeNets.
#pragma once

#include "netlist/MadeNames.h"
#include "verilog/VerilogParser.h"

#include <map>
#include <string>
#include <unordered_map>

// The names of the nets the import makes in the modules of one design (a bit "name<k>", a
// constant "1'b0" or "1'b1"). A module's source may write such a name for a net of its own,
// as an escaped name (\a<0> , case ignored); the made net then takes kMadeNameMark and the
// first number that gives a name the source does not write ("a<0>#1"), and the renaming is
// noted for a warning. Costs: one walk of the names of each module whose source writes an
// escaped name, the first time a net is made in it; then a lookup per made name in the few
// modules whose source writes a name spelled like a made one.
class TVerilogMadeNets final : public IVerilogMadeNets
{
public:
    // A made name the module's source writes too: the spelling the source writes, the made
    // name as first made, and the name its net takes.
    struct TRename
    {
        std::string written;
        std::string made;
        std::string name;
    };

    std::string NetName(const VerilogDesign::Module& module, std::string made) override;
    // The renamings in the module so far, in order of the made names (case ignored).
    const std::map<std::string, TRename>& Renamed(const VerilogDesign::Module& module) const;

private:
    struct TModuleNames
    {
        TMadeNames written; // the written names a made name could meet; empty when none may
        std::map<std::string, TRename> renamed; // by the made name folded to lower case
    };
    TModuleNames& NamesOf(const VerilogDesign::Module& module);

    std::unordered_map<const VerilogDesign::Module*, TModuleNames> m_modules;
    const VerilogDesign::Module* m_last = nullptr;
    TModuleNames* m_lastNames = nullptr;
};
