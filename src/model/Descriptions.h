// How reports and messages name an element: a one-line description with the netlist file,
// the element's name and its parameters; a pair of such lines for a layout and a schematic
// element showing only the parameters that differ; a detailed listing line with the fanout
// seen from every terminal; and the terminal fanout list behind it.
//
// Descriptions are written into the callers' fixed buffers with the bounded copies, which
// cut a text that does not fit and warn; names themselves are never cut before that.
#pragma once

#include "context/ListItem.h"
#include "model/ModelFwd.h"

#include <cstddef>
#include <cstdint>

// The most bytes of the "file: name: " head of a pair description, and of the parameter
// texts of the descriptions.
inline constexpr std::size_t kDescriptionHeadSize = 1000;
inline constexpr std::size_t kDescriptionParamsSize = 500;
inline constexpr std::size_t kDetailParamsSize = 1000;
// The bit of gDumpClassDetail's mask that adds the element's parameters to the line.
inline constexpr int kDetailWithParams = 0x80;

// A new result-list item that probes the element in the layout or schematic tool: target by
// its side, kind device, its name, and as context the cell name given for that side on the
// command line or, without one, the netlist file's title (no folder, no last extension).
TListItemPtr gMakeElementListItem(const ElementRec* e);
// "%s: %s:" with the side's netlist path (as written on the command line) and the element's
// name, followed directly by its parameter list (gFormatParameterList, at most 500 bytes);
// all within size bytes. A chain element has no parameters here.
void gDescribeElement(const ElementRec* e, char* buffer, std::size_t size);
// The layout element of the two into bufferA, the schematic one into bufferB, whatever the
// argument order: "%s: %s: " (path, name; at most 1000 bytes) followed by that side's part
// of gFormatDifferingParameters for the layout element's parameters against the schematic
// element's. Each buffer holds size bytes.
void gDescribeElementPair(const ElementRec* a, char* bufferA, const ElementRec* b, char* bufferB,
                          std::size_t size = kDescriptionHeadSize);
// The element's terminal fanout list: per terminal, the "/"-joined names of its code and the
// pin count of its node minus one (-1 for an unbound terminal), sorted by gSortNameNumberList.
// The caller frees it (gFreeNameNumberList).
NameNumberRec* gElementTerminalFanouts(const ElementRec* e);
// Writes the detailed listing line of the element with the given mask: the position
// "%d.%d.%d:" (or "%d.%d:" when c is 0; none when a or b is 0) in "%-7s ", then
// "%-13s %-20s fanout: " with the netlist path and the name, then the fanouts (runs of equal
// names as "name =  n" or "name (  n,   m)"), then with kDetailWithParams the parameters;
// the line carries the element's list item.
void gDumpClassDetail(const ElementRec* e, int a, int b, int c, int mask);
