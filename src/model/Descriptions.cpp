// Element descriptions and the detailed listing line.
#include "model/Descriptions.h"

#include "context/FormatReport.h"
#include "context/Output.h"
#include "context/OutputRouter.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/NameNumberList.h"
#include "model/ParamList.h"
#include "strings/Utf8Iter.h"
#include "util/Path.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace
{

// Shown for a terminal code that the terminal-names list does not know.
constexpr const char* kUnknownTerminalNames = "?";

const CStringA& gNetlistPath(const ElementRec* e)
{
    // The side decides the file, so elements of one side share one path; the reference is to the
    // run file's own string, not to a copy.
    return gRunFileOfSide(gElementSide(e)).path;
}

} // namespace

TListItemPtr gMakeElementListItem(const ElementRec* e)
{
    auto item = std::make_unique<CVerifListItemData>();
    const NetlistSide side = gElementSide(e);
    const RunFileRec& runFile = gRunFileOfSide(side);
    item->probe.target = side == kSideLayout ? ProbeTargetLayout : ProbeTargetSchematic;
    item->probe.kind = ProbeDevice;
    // NOTE: no line of a file; a layout viewer script made from the item carries this 0.
    item->probe.number = 0;
    item->probe.context = runFile.cellName.empty() ? gGetFileTitle(CStringU(runFile.path.c_str()))
                                                   : CStringU(runFile.cellName.c_str());
    item->probe.name = CStringU(e->name);
    return item;
}

void gDescribeElement(const ElementRec* e, char* buffer, std::size_t size)
{
    gFormatToBuffer(buffer, size, "%s: %s:", gNetlistPath(e), e->name);
    const ParamListRec* params = gElementParamLists(e);
    // An element without a parameter list keeps just the head written above.
    if (params == nullptr || size == 0)
        return;
    // Starts as an empty string, so the append below has a terminated text to read.
    char text[kDescriptionParamsSize] = "";
    gFormatParameterList(params, text, sizeof text);
    gStrAppendChecked(buffer, text, size);
}

void gDescribeElementPair(const ElementRec* a, char* bufferA, const ElementRec* b, char* bufferB,
                          std::size_t size)
{
    if (size == 0)
        return;
    // Only the element pointers change places, never the buffers, so bufferA gets the layout
    // element. Two elements of the same side keep the order given.
    if (gElementSide(a) != kSideLayout && gElementSide(b) == kSideLayout)
        std::swap(a, b);
    // The cap binds only in larger buffers: with size 4000 the head stops at 1000 bytes, while
    // with the default size it may fill the whole buffer and leave the parameters no room.
    const std::size_t headSize = std::min(size, kDescriptionHeadSize);
    gFormatToBuffer(bufferA, headSize, "%s: %s: ", gNetlistPath(a), a->name);
    gFormatToBuffer(bufferB, headSize, "%s: %s: ", gNetlistPath(b), b->name);
    char differingA[kDescriptionParamsSize];
    char differingB[kDescriptionParamsSize];
    // Both arrays are uninitialised until this call fills them, so it has to come before the
    // appends.
    gFormatDifferingParameters(gElementParamLists(a), differingA, gElementParamLists(b), differingB,
                               kDescriptionParamsSize);
    gStrAppendChecked(bufferA, differingA, size);
    gStrAppendChecked(bufferB, differingB, size);
}

NameNumberRec* gElementTerminalFanouts(const ElementRec* e)
{
    NameNumberRec* list = nullptr;
    // Pushed from the last terminal so that the list begins with terminal 0.
    for (std::uint32_t i = e->terminalCount; i-- > 0;)
    {
        const TerminalRec& terminal = e->terminals[i];
        const char* names = gFindTerminalNames(terminal.code);
        // A node with 4 pins gives 3 and one with a single pin gives 0, which keeps -1 apart for a
        // terminal without a node.
        const std::int32_t fanout = terminal.node ? gNodePinCount(terminal.node) - 1 : -1;
        list = gPushNameNumber(list, names ? names : kUnknownTerminalNames, fanout);
    }
    // gDumpClassDetail compares neighbours only, so it relies on this sort to bring equal names
    // together.
    return gSortNameNumberList(list);
}

void gDumpClassDetail(const ElementRec* e, int a, int b, int c, int mask)
{
    NameNumberRec* fanouts = gElementTerminalFanouts(e);
    if (a != 0 && b != 0)
    {
        const CStringU position = c != 0 ? gFormat("%d.%d.%d:", a, b, c) : gFormat("%d.%d:", a, b);
        gFormatOutput(mask, false, "%-7s ", position);
    }
    gFormatOutput(mask, false, "%-13s %-20s fanout: ", gNetlistPath(e), e->name);
    for (const NameNumberRec* entry = fanouts; entry != nullptr;)
    {
        // runEnd becomes the first entry with another name, or null at the end of the list. Names
        // are compared without case and the first spelling is printed: entries D 3, D 5, G 2 give
        // "D (  3,   5)" and then "G =  2".
        const NameNumberRec* runEnd = entry->next;
        while (runEnd != nullptr && gStricmp(runEnd->text, entry->text) == 0)
            runEnd = runEnd->next;
        gFormatOutput(mask, false, "%s ", entry->text);
        if (entry->next == runEnd)
        {
            gOutputMessage(mask, false, CStringU("="));
            gFormatOutput(mask, false, "%3ld", entry->number);
            gOutputMessage(mask, false, CStringU("   "));
        }
        else
        {
            gOutputMessage(mask, false, CStringU("("));
            for (const NameNumberRec* member = entry; member != runEnd; member = member->next)
            {
                if (member != entry)
                    gOutputMessage(mask, false, CStringU(", "));
                gFormatOutput(mask, false, "%3ld", member->number);
            }
            gOutputMessage(mask, false, CStringU(")   "));
        }
        entry = runEnd;
    }
    // The printed names are read from the list's entries, so it is freed only after the last run.
    gFreeNameNumberList(fanouts);
    // The mask is also what the output calls receive, and this bit stays set in it.
    if (mask & kDetailWithParams)
    {
        char text[kDetailParamsSize] = "";
        gFormatParameterList(gElementParamLists(e), text, sizeof text);
        gFormatOutput(mask, false, "%s", text);
    }
    // Every earlier piece passes false; this closing call alone passes true and hands over the
    // item, so it must stay last.
    gOutputMessageItem(CStringU(), mask, true, gMakeElementListItem(e));
}
