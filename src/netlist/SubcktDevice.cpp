// Subcircuit calls as devices. See SubcktDevice.h.
#include "netlist/SubcktDevice.h"

#include "context/Output.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/SymbolTable.h"
#include "netlist/DeviceCreation.h"
#include "netlist/FlatNames.h"
#include "netlist/Flatten.h"
#include "netlist/SpiceElements.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

// "X" followed by the called subcircuit's name.
std::string gDeviceTypeName(const SpiceCallRec* call)
{
    // A call without a subcircuit record gives the bare name "X". The device test and the element
    // creation both build the name here, so they look up the same definition.
    return gFormatRaw("X%s", call->subckt != nullptr ? call->subckt->name : "");
}

std::int64_t gActualNodeCount(const SpiceCallRec* call)
{
    std::int64_t count = 0;
    for (const SpiceNodeLinkRec* link = call->firstNode; link != nullptr; link = link->next)
        ++count;
    return count;
}

// The call's multiplicity, or a fatal error.
double gCallMultiplicity(const SpiceCallRec* call, const std::string& path)
{
    if (call->multiplicity == nullptr)
        return 1.0;
    // Starting as true makes a null or empty expression, which is never evaluated, fail like one
    // that cannot be read.
    bool failed = true;
    double m = 0;
    const char* text = call->multiplicity->expression;
    if (text != nullptr && *text != '\0')
        m = gFlattenEvaluate(text, call->file, call->line, path, failed);
    // NOTE: copies are counted while the index is below M; an M beyond a 32-bit count would
    // not end, and is refused like an unreadable one.
    if (failed || m >= kMaxMultiplicityCopies + 1.0)
        gReportError(CStringU(call->file), call->line, kErrorPlain,
                     gTranslateU(kTextIllegalInstanceMultiplicity));
    // Zero and negative values are returned unchanged; the copy loop of gCreateSubcktDevice then
    // makes no element.
    return m;
}

void gAddCallParameters(const SpiceCallRec* call, ElementRec* element, const std::string& flatName)
{
    for (const SpiceParamRec* param = call->params; param != nullptr; param = param->next)
    {
        // Declared inside the loop so that one parameter's outcome cannot carry over to the next.
        bool failed = true;
        double value = 0;
        if (param->expression != nullptr && *param->expression != '\0')
            value = gFlattenEvaluate(param->expression, call->file, call->line, flatName, failed);
        if (failed)
            gMessageAt(kMsgFlattenError, call->line, CStringU(call->file),
                       gTranslateU(kTextIllegalSubcktParameter));
        gSetElementParam(kParamValue, element,
                         gAsciiUpperCopy(param->name != nullptr ? param->name : "").c_str(), value);
    }
    // Called once after the loop, when the element's parameters are all set.
    gShareElementParams(element);
}

} // namespace

// The order of the tests decides: a custom definition wins even over a subcircuit with element
// lines, and any other definition counts only when there are none. The last case changes state,
// since it defines the device type from this call.
bool gSubcktCallIsDevice(SpiceCallRec* call)
{
    const std::string typeName = gDeviceTypeName(call);
    const CStringU typeText(typeName);
    if (gCustomElementDefinitions.count(CStringIU(typeText)) != 0)
        return true;
    if (call->subckt != nullptr && call->subckt->elementLists != nullptr)
        return false;
    if (gFindElementDefinition(typeText) != nullptr)
        return true;
    std::vector<std::string> ports;
    // The name is built from the size before the push, so three nodes give P1, P2 and P3.
    for (const SpiceNodeLinkRec* link = call->firstNode; link != nullptr; link = link->next)
        ports.push_back("P" + std::to_string(ports.size() + 1));
    // This call's node count becomes the type's terminal count, which gCreateSubcktDevice later
    // compares with the nodes of each call.
    gSpiceDefineDevice(typeName, ports);
    gWarning(gFormat(gTranslateU(kTextImplicitSubcktDefinition), typeName));
    return true;
}

// Expects a definition of the type to exist, as it does once gSubcktCallIsDevice has returned true
// for the call.
void gCreateSubcktDevice(int pass, SpiceCallRec* call, const std::string& path, SubcktRec* caller,
                         NetlistSide side)
{
    const double m = gCallMultiplicity(call, path);
    // Copies are made while their index is below m.
    const double copies = m > 0 ? std::ceil(m) : 0;
    gWarnOddMultiplicity(pass, call, m, static_cast<std::int64_t>(copies));
    gCountFlatElements(pass, copies, call);
    const std::string typeName = gDeviceTypeName(call);
    const CStringU file(call->file);
    // With m = 2.5 the indices 0, 1 and 2 pass, matching ceil(2.5) = 3 counted above; m = 0.5
    // makes one copy.
    for (std::int64_t copy = 0; static_cast<double>(copy) < m; ++copy)
    {
        // Only a multiplicity of exactly 1 keeps the plain name; the single copy made for 0.5
        // still gets a copy name.
        const std::string baseName = m == 1.0 ? std::string(call->name) : gCallCopyName(caller, call, copy);
        const std::string flatName = path.empty() ? gFormatRaw("%c%s", call->letter, baseName)
                                                  : gFormatRaw("%c%s(%s)", call->letter, baseName, path);
        ElementDefRec* def = gFindElementDefinition(CStringU(typeName));
        if (def == nullptr)
            gReportInternalError(file, call->line, gFormat(gTranslateU(kTextInternalLookup), typeName));
        ClassRec* cls = gGetOrCreateElementClass(def);
        // Stays null in pass 0, and the terminal binding below is then called with a null element.
        ElementRec* element = nullptr;
        if (pass == 1)
        {
            // The table's size shows a duplicate: if creating the element adds no symbol, its flat
            // name was already filed.
            const std::uint64_t filed = gSymbolCount(gElementNameTable[side]);
            element = gCreateElement(def, cls, side, flatName.c_str());
            if (gSymbolCount(gElementNameTable[side]) == filed)
                gMessageAt(kMsgFlattenError, call->line, file,
                           gFormat(gTranslateU(kTextMultipleSubcktCalls), flatName));
        }
        const std::int64_t actual = gActualNodeCount(call);
        if (actual != def->terminalCount)
            gReportTerminalCountMismatch(call->letter, baseName,
                                         call->subckt != nullptr ? call->subckt->name : "", actual,
                                         def->terminalCount, call->file, call->line);
        // The node list, index and terminal definitions advance together, so the nth node is bound
        // to the nth terminal.
        std::uint32_t index = 0;
        const TerminalDefRec* terminal = def->firstTerminal;
        for (SpiceNodeLinkRec* link = call->firstNode; link != nullptr; link = link->next, ++index)
        {
            gBindDeviceTerminal(pass, caller, link->node, terminal, element, index, side);
            terminal = terminal != nullptr ? terminal->next : nullptr;
        }
        if (pass == 1 && gEngineOptions.considerParams[kParamSubcircuit])
            gAddCallParameters(call, element, flatName);
        gFlattenProgressStep();
    }
}
