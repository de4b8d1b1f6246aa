// Locating a device of the layout netlist for a layout probe. Netlists written by the layout
// editor (they carry the word "PLEXA") hold a "$T= x y mirror angle magnification" placement
// for every instance and a "(x1 y1 x2 y2)" box on every device line. For a flattened name
// such as M1(X1/X2) the instance path is followed through the subcircuit definitions, the
// placements met on the way are composed from the device outwards (its own placement, then
// the innermost instance's, out to the top cell's), the device's box is mapped into top-cell
// coordinates and a viewer script marking it becomes the probe's payload. A flat name is
// looked for as the first word of lines whose location text ($X=/$Y=, a rectangle or a
// number list) gives the marker.
//
// Anything that cannot be read exactly (a file that is not a readable regular file, no
// "PLEXA", an unknown device, a device line without a full box, a placement with a number
// missing or out of range, an offset that leaves the 32-bit range when composed, a line
// longer than kMaxLayoutLineBytes) gives "not located": the payload stays as it was and the
// probe goes by name. The netlist is read completely on every call; nothing is kept.
#pragma once

#include "context/ListItem.h"
#include "results/PlacementGeometry.h"
#include "results/ViewerScript.h"
#include "strings/CStringU.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The longest logical line (continuations joined) that is used; a longer one is kept only
// as a place holder that never locates anything.
inline constexpr std::size_t kMaxLayoutLineBytes = 1 << 20;

// The lines of a layout netlist as they are searched: continuation lines ("+" first)
// joined to the line before them with one blank, line ends dropped, letters upper-cased.
struct TLayoutLines
{
    std::vector<std::string> lines;  // the logical lines
    std::vector<bool> isTooLong;     // per line: longer than kMaxLayoutLineBytes (then empty)
    bool isFromLayoutEditor = false; // some line holds "PLEXA"
};

// Splits netlist text into its logical lines.
TLayoutLines gSplitLayoutLines(std::string_view text);

// Reads the netlist file into lines; false when it is not a readable regular file.
bool gReadLayoutNetlist(const CStringU& path, TLayoutLines& lines);

// The index of the first line whose first blank-separated word is the instance while the
// line lies in the definition of the cell (empty: outside every definition); -1 for none.
std::int64_t gFindInstanceLine(const std::vector<std::string>& lines, std::string_view instance,
                               std::string_view cell);

// The placement of a "$T=" record of the line; none when the line has none or when it
// lacks a number or holds one out of range (offset beyond the 32-bit range in layout
// units, angle beyond 2147 degrees, magnification not within 1e-6 to 1e6 in size).
// hasRecord tells whether the line holds "$T=" at all.
std::optional<TPlacement> gReadPlacementRecord(std::string_view line, bool& hasRecord);

// The viewer marker of the named device (upper-case comparisons; a flattened name carries
// its instance path in parentheses); none when it cannot be located.
std::optional<TViewerMarker> gLocateInLayoutLines(const TLayoutLines& lines, const CStringU& name);

// Locates the probe's device in the layout netlist at the path and, when located, writes the
// viewer script into the folder and makes its path the probe's payload. True when located
// and written.
bool gLocateInLayoutNetlist(TProbe& probe, const CStringU& path, const CStringU& scriptFolder);
