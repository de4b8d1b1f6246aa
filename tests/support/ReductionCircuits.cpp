// Device types and read-outs of the reduction tests. See ReductionCircuits.h.
#include "support/ReductionCircuits.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"

#include <sstream>

// Lets a reduction test build a circuit from ready device types and compare the result as plain
// text or numbers. The types are declared through the builder before elements use them; after a
// pass has run, the read-outs look up elements by name and side or walk the global class lists.
// They follow the linked order of the lists, so an expected text pins that order too. A missing
// element or unbound terminal gives a marker instead of a failure.
void gDefineReductionDevices(TCircuitBuilder& circuit)
{
    for (const char* statement :
         {"|| d R A B ;", "|| d R_NP A B (A=B) ;", "|| d C A B ;", "|| d C_NP A B (A=B) ;", "|| d L A B ;",
          "|| d L_NP A B (A=B) ;", "|| d M_N D G S B (D=S) ;", "|| d M_P D G S B (D=S) ;",
          "|| d M_POL D G S B ;", "|| d D A K ;", "|| d X_TAP A ;", "|| d T A B ;"})
        circuit.Define(statement);
}

TDetailsWritten::TDetailsWritten() : m_previous(gVerbosity)
{
    // The details bits are added to the current verbosity, so a test's other bits stay. The
    // destructor puts back the whole saved value, which also drops changes made to gVerbosity in
    // between.
    gVerbosity |= kMaskFileDetails;
}

TDetailsWritten::~TDetailsWritten()
{
    gVerbosity = m_previous;
}

ClassRec* gElementClassNamed(const char* name)
{
    return gFindClassByName(name, gElementClasses);
}

std::string gMemberNames(const ClassRec* cls)
{
    std::string names;
    for (const ElementRec* e = cls != nullptr ? gFirstElement(cls) : nullptr; e != nullptr; e = e->next)
        names += (names.empty() ? "" : " ") + std::string(e->name);
    return names;
}

double gParamOf(NetlistSide side, const char* element, int kind, const char* name)
{
    const ElementRec* e = gFindElementByName(element, side);
    const ParamRec* found = e != nullptr ? gElementParam(e, kind, name) : nullptr;
    // A parameter whose stored value is -1 reads the same as a missing one.
    return found != nullptr ? found->value : -1;
}

std::string gTerminalNode(NetlistSide side, const char* element, std::uint32_t terminal)
{
    const ElementRec* e = gFindElementByName(element, side);
    // The order matters: the element must exist and the index be in range before its terminal is
    // read.
    if (e == nullptr || terminal >= e->terminalCount || e->terminals[terminal].node == nullptr)
        return "-";
    return e->terminals[terminal].node->name;
}

std::string gNodeNames(NetlistSide side)
{
    std::string names;
    for (const ClassRec* cls = gNodeClasses != nullptr ? gNodeClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
        {
            if (gNodeSide(n) == side)
                names += (names.empty() ? "" : " ") + std::string(n->name);
        }
    }
    return names;
}

std::string gFirstWarningLine(const TRecordingOutput& output)
{
    for (const std::string& line : gRecordedLines(output, kMaskRunLog))
    {
        // rfind from position 0 matches only at the start of the line; 9 is the length of the
        // prefix.
        if (line.rfind("Warning: ", 0) == 0)
            return line.substr(9);
    }
    return "";
}

std::string gElementClassesText(bool withNodes)
{
    std::ostringstream out;
    for (const ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        out << gClassName(cls) << ":";
        for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
        {
            char text[500] = "";
            gFormatParameterList(gElementParamLists(e), text, sizeof text);
            out << " " << e->name;
            if (withNodes)
            {
                out << "(";
                // Each name is followed by a blank, the last one too: terminals on A and B print
                // as "(A B )".
                for (std::uint32_t t = 0; t < e->terminalCount; ++t)
                    out << (e->terminals[t].node != nullptr ? e->terminals[t].node->name : "-") << " ";
                out << ")";
            }
            out << "[" << text << "]";
        }
        out << "\n";
    }
    return out.str();
}
