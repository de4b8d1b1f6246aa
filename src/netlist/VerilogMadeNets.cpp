// The names of the nets the Verilog import makes. See VerilogMadeNets.h.
#include "netlist/VerilogMadeNets.h"

#include "strings/AsciiChars.h"
#include "strings/PinNames.h"
#include "verilog/VerilogEval.h"

#include <algorithm>
#include <string_view>
#include <vector>

using namespace VerilogDesign;

namespace
{

// A name the lexer reads as a simple identifier: a letter or '_', then letters, digits,
// '_' and '$'. Only the other names (escaped ones) can be spelled like a made name.
bool gIsSimpleIdentifier(std::string_view name)
{
    auto isLetter = [](char c) { return gIsAsciiLetter(c) || c == '_'; };
    if (name.empty() || !isLetter(name[0]))
        return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [&](char c) { return isLetter(c) || gIsAsciiDigit(c) || c == '$'; });
}

// A name a bit name (gBusBitName) or a constant name ("1'b0", "1'b1") could have.
bool gMayBeMadeNetName(std::string_view name)
{
    if (gSymbolNamesEqual(name, "1'b0") || gSymbolNamesEqual(name, "1'b1"))
        return true;
    std::string_view base;
    std::int64_t index = 0;
    return !name.empty() && name.back() == '>' && gSplitBusIndex(name, base, index);
}

} // namespace

TVerilogMadeNets::TModuleNames& TVerilogMadeNets::NamesOf(const Module& module)
{
    if (m_last == &module)
        return *m_lastNames;
    const auto [entry, isNew] = m_modules.try_emplace(&module);
    if (isNew)
    {
        // The written names a made name or its suffixed forms could equal: those spelled like
        // a made name, and those holding the mark; none unless some name is of the first kind.
        std::vector<std::string_view> written;
        bool mayMeet = false;
        gVisitNetNames(module,
                       [&](std::string_view name, int)
                       {
                           if (gIsSimpleIdentifier(name))
                               return;
                           const bool isMadeLike = gMayBeMadeNetName(name);
                           mayMeet = mayMeet || isMadeLike;
                           if (isMadeLike || name.find(kMadeNameMark) != std::string_view::npos)
                               written.push_back(name);
                       });
        if (mayMeet)
            for (std::string_view name : written)
                entry->second.written.Reserve(name);
    }
    m_last = &module;
    m_lastNames = &entry->second;
    return entry->second;
}

std::string TVerilogMadeNets::NetName(const Module& module, std::string made)
{
    TModuleNames& names = NamesOf(module);
    if (!names.written.IsTaken(made))
        return made;
    std::string name = names.written.Make(made);
    TRename& rename = names.renamed[gAsciiLowerCopy(made)];
    if (rename.made.empty())
        rename = TRename{*names.written.Filed(made), made, name};
    return name;
}

const std::map<std::string, TVerilogMadeNets::TRename>& TVerilogMadeNets::Renamed(const Module& module) const
{
    static const std::map<std::string, TRename> kNone;
    const auto found = m_modules.find(&module);
    return found != m_modules.end() ? found->second.renamed : kNone;
}
