// The node connection report.
#include "engine/NodeConnections.h"

#include "context/FormatReport.h"
#include "context/Output.h"
#include "context/OutputRouter.h"
#include "engine/ClassNames.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/NameNumberList.h"
#include "strings/Translate.h"
#include "strings/Utf8Iter.h"
#include "util/Path.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{

// Shown for a terminal code that the terminal-names list does not know.
constexpr const char* kUnknownTerminalNames = "?";

} // namespace

// Builds one text per pin and looks it up in the list made so far, so the cost is pin slots times
// distinct kinds.
PinKindRec* gCollectPinKinds(NodeRec* node)
{
    PinKindRec* list = nullptr;
    std::string kind;
    // Holes are slots without an element, scattered among the pins: with 5 pins and 2 holes, slots
    // 0 to 6 must be read, or the last pins would be missed.
    const std::int32_t entries = node->pinCount + node->pinHoles;
    for (std::int32_t i = 0; i < entries; ++i)
    {
        const PinRec& pin = node->pins[i];
        if (pin.element == nullptr)
            continue;
        const char* device = gClassNameText(pin.element->cls);
        // A pin with an unknown code is still counted, as "R_?" for a device R.
        const char* names = gFindTerminalNames(gPinTerminal(&pin)->code);
        if (names == nullptr)
            names = kUnknownTerminalNames;
        if (std::strlen(device) + std::strlen(names) > kPinKindSize - 1)
        {
            // The error is fatal, so the list built so far has to be freed before it is reported.
            gFreeNameNumberList(list);
            gReportError(CStringU(), 0, kErrorPlain, gTranslateU(kPinNameOverflowText));
        }
        kind.assign(device).append("_").append(names);
        PinKindRec* entry = list;
        while (entry != nullptr && gStricmp(entry->text, kind.c_str()) != 0)
            entry = entry->next;
        if (entry == nullptr)
        {
            // The new entry becomes the head and starts at 0, because the increment below counts
            // this pin too: its first pin makes it 1.
            list = gPushNameNumber(list, kind.c_str(), 0);
            entry = list;
        }
        ++entry->number;
    }
    return gSortNameNumberList(list);
}

void gReportNodeConnections(NodeRec* node, int classNumber, int memberNumber, int subNumber, int mask)
{
    // Collected before any output, so an overflow error leaves no half-written line.
    PinKindRec* kinds = gCollectPinKinds(node);
    if (classNumber != 0 && memberNumber != 0)
    {
        // 3, 2, 1 gives "3.2.1:" and 3, 2, 0 gives "3.2:"; a text longer than 7 characters is not
        // cut but shifts the columns after it.
        const CStringU position = subNumber != 0 ? gFormat("%d.%d.%d:", classNumber, memberNumber, subNumber)
                                                 : gFormat("%d.%d:", classNumber, memberNumber);
        gFormatOutput(mask, false, "%-7s ", position);
    }
    gFormatOutput(mask, false, "%-13s %-20s  %s ", gRunFileOfSide(gNodeSide(node)).path,
                  node->name ? node->name : "", gTranslateU(kConnectedToText));
    for (const PinKindRec* entry = kinds; entry != nullptr; entry = entry->next)
        gFormatOutput(mask, false, "%5ld %s   ", entry->number, entry->text);
    gFreeNameNumberList(kinds);
    // The last piece adds no text; it passes true and brings the item, which is built from the
    // node and needs no pin kinds.
    gOutputMessageItem(CStringU(), mask, true, gCreateNodeListItem(node));
}

TListItemPtr gCreateNodeListItem(const NodeRec* node)
{
    auto item = std::make_unique<CVerifListItemData>();
    const NetlistSide side = gNodeSide(node);
    const RunFileRec& runFile = gRunFileOfSide(side);
    // Any side other than layout is probed as schematic.
    item->probe.target = side == kSideLayout ? ProbeTargetLayout : ProbeTargetSchematic;
    item->probe.kind = ProbeNet;
    // NOTE: no line of a file; a layout viewer script made from the item carries this 0.
    item->probe.number = 0;
    item->probe.context = runFile.cellName.empty() ? gGetFileTitle(CStringU(runFile.path.c_str()))
                                                   : CStringU(runFile.cellName.c_str());
    item->probe.name = CStringU(node->name ? node->name : "");
    return item;
}
