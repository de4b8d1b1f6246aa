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
// nets notes the module's own nets "NoConn<n>", whose numbers the unconnected pins pass over.
#include "context/Output.h"
#include "netlist/VerilogConvert.h"
#include "netlist/VerilogImport.h"
#include "platform/VerilogEval.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/HashMix.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>

using namespace VerilogDesign;

namespace
{

inline char gFold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool gHasUpper(std::string_view name)
{
    for (char c : name)
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

struct TFoldedHash
{
    std::size_t operator()(std::string_view name) const
    {
        std::uint64_t hash = gHashCombine(kHashSeed, name.size());
        for (char c : name)
            hash = gHashCombine(hash, static_cast<unsigned char>(gFold(c)));
        return static_cast<std::size_t>(hash);
    }
};

struct TFoldedEqual
{
    bool operator()(std::string_view a, std::string_view b) const
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (gFold(a[i]) != gFold(b[i]))
                return false;
        return true;
    }
};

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
        !TFoldedEqual()(name.substr(0, kPrefix.size()), kPrefix) || name[kPrefix.size()] == '0')
        return 0;
    std::int64_t number = 0;
    for (char c : name.substr(kPrefix.size()))
    {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

// noConnNumbers, when given, receives the numbers of the names "NoConn<n>" the walk meets.
void gCheckNames(const Module& module, const char* file, void (*walk)(const Module&, const TNameVisitor&),
                 std::unordered_set<std::int64_t>* noConnNumbers)
{
    std::unordered_map<std::string_view, TSpelling, TFoldedHash, TFoldedEqual> spellings;
    walk(module,
         [&](std::string_view name, int)
         {
             if (gHasUpper(name))
                 spellings.try_emplace(name);
             // NOTE: the first byte decides for nearly every name.
             if (noConnNumbers != nullptr && !name.empty() && (name[0] == 'N' || name[0] == 'n'))
                 if (const std::int64_t number = gNoConnNumber(name); number > 0)
                     noConnNumbers->insert(number);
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

std::unordered_set<std::int64_t> gCheckHdlNames(const Module& module, const char* file)
{
    std::unordered_set<std::int64_t> noConnNumbers;
    gCheckNames(module, file, gVisitNetNames, &noConnNumbers);
    gCheckNames(module, file, gVisitInstances, nullptr);
    return noConnNumbers;
}

void gRequireHdlLineName(std::string_view name, const Module& module, const char* file, int line)
{
    if (name.find('=') == std::string_view::npos && !(name.size() == 7 && TFoldedEqual()(name, "params:")) &&
        !(name.size() == 5 && TFoldedEqual()(name, "text:")))
        return;
    gMessage(kMsgParseError,
             gFormat(gTranslateU(kTextHdlNameNotUsable), std::string(module.name), std::string(name)),
             CStringU(file), line);
}
