// The node connection report: one line per node that says what the node is connected to,
// by device and terminal ("2 M_N_G   1 R_A"), with a result-list item that probes the node in
// the layout or schematic tool. The class listings describe unmatched nodes this way.
#pragma once

#include "context/ListItem.h"
#include "model/ModelFwd.h"
#include "model/NameNumberList.h"

#include <cstdint>

// The fatal error of a device and terminal name too long for a pin kind.
inline constexpr const char16_t kPinNameOverflowText[] =
    u"__$$Translatable$$_Internal table overflow: pin name size";
inline constexpr const char16_t kConnectedToText[] = u"__$$Translatable$$_connected to";
// The longest pin kind text, terminator included.
inline constexpr std::size_t kPinKindSize = 4096;

// The node's pins tallied by kind ("%s_%s" of the device's class name and the terminal's
// names; kinds that differ only in case are one, shown as first met), sorted by text without
// case and then by count. Null for a node without pins. The caller frees the list
// (gFreeNameNumberList). A device and terminal name of more than 4095 bytes together is the
// fatal error "Internal table overflow: pin name size".
PinKindRec* gCollectPinKinds(NodeRec* node);
// Writes the node's line with the mask: the position "%d.%d.%d:" (or "%d.%d:" when subNumber
// is 0; none when classNumber or memberNumber is 0) in "%-7s ", then "%-13s %-20s  %s " with
// the netlist path, the node's name and "connected to", then "%5ld %s   " per pin kind; the
// line carries the node's list item.
void gReportNodeConnections(NodeRec* node, int classNumber, int memberNumber, int subNumber, int mask);
// A result-list item probing the node: target by its side, kind net, the node's name, and as
// context the side's cell name or, without one, the netlist file's title.
TListItemPtr gCreateNodeListItem(const NodeRec* node);
