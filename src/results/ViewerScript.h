// Scripts for the layout tool's result viewer. A layout probe carries no coordinates; its
// payload is the path of a small script that selects the cell, marks the probed place (a
// rectangle, a cross of two edges, edges or a polygon) and zooms to it with a margin of 20 %
// of the box on each side. The marker comes either from a device box in top-cell
// coordinates or from a location text of the layout netlist ($X=/$Y= point, "(x1 y1 x2 y2)"
// rectangle or "$ name=value ..." number list).
//
// Text from a netlist never reaches a script unchecked: rectangles are written from their
// parsed numbers, number-list values only when each is a plain number, and the cell name is
// escaped for the viewer's quoted word while a layout file path that could break out of its
// braces is refused. A script file is created anew (never through an existing name or link)
// in the given folder, and named in the payload only once it was written and closed.
#pragma once

#include "context/ListItem.h"
#include "strings/CStringU.h"

#include <optional>
#include <string>
#include <string_view>

// The box a viewer zooms to: (x1, y1) and (x2, y2), as the marker gives them.
struct TViewerBox
{
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

// A marker command (one line ending with "\n"), its box, and the number the probe's
// context line takes with it (none: the probe's own).
struct TViewerMarker
{
    std::string command;
    TViewerBox box;
    std::optional<int> number;
};

// The marker of a device box: "qlx_dvw_rect x1 y1 x2 y2"; none when a value is not finite.
std::optional<TViewerMarker> gRectMarker(double x1, double y1, double x2, double y2);

// The marker of a location text (compared upper-cased): a $X=/$Y= point, a "(...)"
// rectangle or a "$" number list of at least two values; none when the text yields none or
// holds a value that is not a plain number in range.
std::optional<TViewerMarker> gMarkerFromLocation(std::string_view location);

// The script's bytes, CR LF line ends: the context line (the probe's context as the cell,
// its number or the marker's, " -file {...}" when the probe names a layout file), the marker
// and the zoom line. None when the context holds a control character or the layout file
// holds a brace, a backslash or a control character.
std::optional<std::string> gViewerScriptBytes(const TProbe& probe, const TViewerMarker& marker);

// Writes the script into a new file of the folder and, when it was written and closed
// without error, makes its path the probe's payload and takes the marker's number. False,
// the probe unchanged and no file left, otherwise.
bool gWriteViewerScript(TProbe& probe, const CStringU& folder, const TViewerMarker& marker);

// gWriteViewerScript of a device box's marker.
bool gWriteRectScript(TProbe& probe, const CStringU& folder, double x1, double y1, double x2, double y2);

// gWriteViewerScript of a location text's marker; false, the probe unchanged, when the text
// yields none.
bool gLocationToViewerCommand(TProbe& probe, const CStringU& folder, std::string_view location);

// The number at the start of the text (blanks skipped, an optional sign), as the C library's
// reading of a real; 0 when there is none. isNumber tells whether one was there.
double gReadLeadingReal(std::string_view text, bool* isNumber = nullptr);
// True when the whole text is one finite number (an optional sign, digits, a point, an
// exponent).
bool gIsPlainNumber(std::string_view text);
