// The name checks of the Verilog import. See VerilogConvert.h.
//
// Verilog names tell case apart and netlist names do not: "a" and "A" would become one node,
// and two instances "u1" and "U1" one element name. Nets (ports, declarations, every name a
// connection or an assign uses) and instance names are checked apart, since a net and an
// instance may share a name.
//
// Two names can only collide when at least one of them holds an upper-case letter. The
// check first collects, folded to lower case, the names that hold one; when there are none
// (as in most generated netlists) it is done. Otherwise it walks the names again in order,
// and each name whose folded form was collected is compared with the first spelling met;
// a different spelling is warned about once per name. Costs: one scan of every name's
// bytes, plus a hash lookup per name use when upper-case names exist. The same walk of the
// nets files the module's own nets "NoConn<n>", whose names the unconnected pins pass over.
#include "context/Output.h"
#include "model/SymbolTable.h"
#include "netlist/VerilogConvert.h"
#include "netlist/VerilogImport.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "verilog/VerilogEval.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

using namespace VerilogDesign;

namespace
{

bool gHasUpper(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return gIsAsciiUpper(c); });
}

// The first spelling met of a folded name, and whether it was warned about.
struct TSpelling
{
    std::string_view first;
    bool isWarned = false;
};

void gVisitInstances(const Module& module, const TNameVisitor& visit)
{
    for (const Instance& instance : module.instances)
        visit(instance.name, instance.line);
}

// The number n of a name "NoConn<n>" (case ignored, n written without leading zeros, as the
// import numbers its nets), or 0.
std::int64_t gNoConnNumber(std::string_view name)
{
    constexpr std::string_view kPrefix = "noconn";
    if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 18 ||
        !gSymbolNamesEqual(name.substr(0, kPrefix.size()), kPrefix) || name[kPrefix.size()] == '0')
        return 0;
    std::int64_t number = 0;
    for (char c : name.substr(kPrefix.size()))
    {
        if (!gIsAsciiDigit(c))
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// noConns, when given, files the names "NoConn<n>" the walk meets.
void gCheckNames(const Module& module, const char* file, void (*walk)(const Module&, const TNameVisitor&),
                 TMadeNames* noConns)
{
    std::unordered_map<std::string_view, TSpelling, TSymbolNameHash, TSymbolNameEqual> spellings;
    walk(module,
         [&](std::string_view name, int)
         {
             if (gHasUpper(name))
                 spellings.try_emplace(name);
             // NOTE: the first byte decides for nearly every name.
             if (noConns != nullptr && !name.empty() && (name[0] == 'N' || name[0] == 'n') &&
                 gNoConnNumber(name) > 0)
                 noConns->Reserve(name);
         });
    if (spellings.empty())
        return;
    walk(module,
         [&](std::string_view name, int line)
         {
             const auto found = spellings.find(name);
             if (found == spellings.end())
                 return;
             TSpelling& spelling = found->second;
             if (spelling.first.empty())
                 spelling.first = name;
             else if (spelling.first != name && !spelling.isWarned)
             {
                 spelling.isWarned = true;
                 gMessage(kMsgWarningAt,
                          gFormat(gTranslateU(kTextHdlCaseOnly), std::string(module.name),
                                  std::string(spelling.first), std::string(name)),
                          CStringU(file), line);
             }
         });
}

} // namespace

void gCheckHdlNames(const Module& module, const char* file, TMadeNames& noConns)
{
    gCheckNames(module, file, gVisitNetNames, &noConns);
    gCheckNames(module, file, gVisitInstances, nullptr);
}

void gRequireHdlLineName(std::string_view name, const Module& module, const char* file, int line)
{
    if (name.find('=') == std::string_view::npos && !gSymbolNamesEqual(name, "params:") &&
        !gSymbolNamesEqual(name, "text:"))
        return;
    gMessage(kMsgParseError,
             gFormat(gTranslateU(kTextHdlNameNotUsable), std::string(module.name), std::string(name)),
             CStringU(file), line);
}

std::vector<std::string> gHdlGateNames(const Module& module)
{
    std::vector<std::string> names;
    if (std::none_of(module.instances.begin(), module.instances.end(),
                     [](const Instance& instance) { return instance.isUnnamed; }))
        return names;
    TMadeNames used;
    for (const Instance& instance : module.instances)
        if (!instance.isUnnamed)
            used.Reserve(instance.name);
    names.resize(module.instances.size());
    std::int64_t next = 1;
    for (std::size_t i = 0; i < module.instances.size(); ++i)
    {
        const Instance& instance = module.instances[i];
        if (!instance.isUnnamed)
            continue;
        names[i] = used.MakeNumbered(std::string(gGateKeyword(instance.gate)) + "_", next);
        used.Reserve(names[i]);
    }
    return names;
}
