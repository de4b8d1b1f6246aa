// The name checks of the Verilog import. See VerilogConvert.h.
//
// Verilog names tell case apart and netlist names do not: "a" and "A" would become one node,
// and two instances "u1" and "U1" one element name. Each module's names are put in a set
// that compares them with ASCII letters folded; a name that meets a different spelling of
// itself is warned about once. Nets (ports, declarations, every name a connection or an
// assign uses) and instances are checked apart, since a net and an instance may share a
// name. Costs: one hash lookup per name use.
#include "context/Output.h"
#include "netlist/VerilogConvert.h"
#include "netlist/VerilogImport.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <unordered_map>

using namespace VerilogDesign;

namespace
{

struct TFoldedHash
{
    std::size_t operator()(std::string_view name) const
    {
        std::size_t hash = 14695981039346656037ull;
        for (char c : name)
        {
            const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
            hash = (hash ^ static_cast<unsigned char>(lower)) * 1099511628211ull;
        }
        return hash;
    }
};

struct TFoldedEqual
{
    bool operator()(std::string_view a, std::string_view b) const
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
            const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
            if (x != y)
                return false;
        }
        return true;
    }
};

// The names met so far, each by its first spelling, with whether it was warned about.
class TCaseSet
{
public:
    TCaseSet(const Module& module, const char* file) : m_module(module), m_file(file) {}

    void Add(std::string_view name, int line)
    {
        const auto [entry, isNew] = m_names.try_emplace(name, false);
        if (isNew || entry->second || entry->first == name)
            return;
        entry->second = true;
        gMessage(kMsgWarningAt,
                 gFormat(gTranslateU(kTextHdlCaseOnly), std::string(m_module.name), std::string(entry->first),
                         std::string(name)),
                 CStringU(m_file), line);
    }

    void AddExpression(const Expression* expression, int line)
    {
        for (; expression != nullptr; expression = expression->next)
        {
            switch (expression->kind)
            {
            case TExpressionKind::kIdentifier:
            case TExpressionKind::kBitSelect:
            case TExpressionKind::kPartSelect:
            case TExpressionKind::kIndexedUp:
            case TExpressionKind::kIndexedDown:
                Add(expression->text, line);
                break;
            case TExpressionKind::kConcatenation:
                AddExpression(expression->left, line);
                break;
            case TExpressionKind::kReplication:
                AddExpression(expression->right, line);
                break;
            default:
                break;
            }
        }
    }

private:
    const Module& m_module;
    const char* m_file;
    std::unordered_map<std::string_view, bool, TFoldedHash, TFoldedEqual> m_names;
};

} // namespace

void gWarnHdlCaseOnlyNames(const Module& module, const char* file)
{
    TCaseSet nets(module, file);
    for (std::string_view port : module.ports)
        nets.Add(port, module.line);
    for (const Declaration& declaration : module.declarations)
        nets.Add(declaration.name, declaration.line);
    for (const Instance& instance : module.instances)
    {
        for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
        {
            const PortConnection& connection = instance.connections[i];
            if (!connection.netName.empty())
                nets.Add(connection.netName, instance.line);
            else
                nets.AddExpression(connection.net, instance.line);
        }
    }
    for (const Assign& assign : module.assigns)
    {
        nets.AddExpression(assign.lhs, assign.line);
        nets.AddExpression(assign.rhs, assign.line);
    }
    TCaseSet instances(module, file);
    for (const Instance& instance : module.instances)
        instances.Add(instance.name, instance.line);
}

void gRequireHdlLineName(std::string_view name, const Module& module, const char* file, int line)
{
    const auto isKeyword = [&](std::string_view keyword) { return TFoldedEqual()(name, keyword); };
    if (name.find('=') == std::string_view::npos && !isKeyword("PARAMS:") && !isKeyword("TEXT:"))
        return;
    gMessage(kMsgParseError,
             gFormat(gTranslateU(kTextHdlNameNotUsable), std::string(module.name), std::string(name)),
             CStringU(file), line);
}
