// Device types and small read-outs for tests of the reduction passes.
//
// gDefineReductionDevices defines the types the tests build circuits from: resistors,
// capacitors and inductors polarized (R, C, L: terminals A B) and not (R_NP, C_NP, L_NP:
// A=B), MOSFETs with interchangeable drain and source (M_N, M_P) and without (M_POL), a diode
// (D), a one-terminal black box (X_TAP) and a transmission line (T).
#pragma once

#include "model/ModelFwd.h"
#include "support/ModelBuilders.h"
#include "support/RecordingOutput.h"

#include <string>

void gDefineReductionDevices(TCircuitBuilder& circuit);
// The optimisation details written (so the merged-name record is kept) for the guard's
// lifetime.
class TDetailsWritten
{
public:
    TDetailsWritten();
    ~TDetailsWritten();
    TDetailsWritten(const TDetailsWritten&) = delete;
    TDetailsWritten& operator=(const TDetailsWritten&) = delete;

private:
    int m_previous;
};
// The class of that name on the element class list, or null.
ClassRec* gElementClassNamed(const char* name);
// The names of the class's members in list order, separated by blanks.
std::string gMemberNames(const ClassRec* cls);
// The value of the element's parameter (kind 0 geometric, 1 value); -1 when it has none or
// there is no such element.
double gParamOf(NetlistSide side, const char* element, int kind, const char* name);
// The name of the node bound to the element's terminal, or "-" when there is none.
std::string gTerminalNode(NetlistSide side, const char* element, std::uint32_t terminal);
// The names of the nodes of a side, in node class order, separated by blanks.
std::string gNodeNames(NetlistSide side);
// The first line of the first warning written as run-log lines (as gWarningWithItems writes
// them), without "Warning: "; empty when there is none.
std::string gFirstWarningLine(const TRecordingOutput& output);
// Every element class in list order with its members, their parameters and, withNodes, the
// nodes of their terminals; one class a line.
std::string gElementClassesText(bool withNodes);
