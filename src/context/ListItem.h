// The item that travels with one line of the verification window's message list: what the
// line jumps to when the user opens it (a file and line, or an element or net in the layout
// or schematic tool) and the colour the line is drawn in.
//
// The engine makes an item, fills its probe and hands it to the output router with the line
// (context/OutputRouter.h); from then on the router owns it, and either the window's list
// keeps it with the line or the router releases it. Items are plain values: no resources
// beyond their texts.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>
#include <memory>

// What a cross-probe request opens.
enum ProbeTarget : int
{
    ProbeTargetFile = 0,      // a file, at the line held in the request's number
    ProbeTargetLayout = 1,    // the layout tool
    ProbeTargetSchematic = 2, // the schematic tool
};

// What a cross-probe request names in a layout or schematic tool.
enum ProbeKind : int
{
    ProbeKindNone = 0,
    ProbeDevice = 1,
    ProbeNet = 2,
};

// A cross-probe request: the fields the engine fills. The defaults are those of a request
// nobody has filled in.
struct TProbe
{
    CStringU name;                        // the element or node probed; empty for a file target
    CStringU context;                     // a file path, a cell name or a netlist file title
    ProbeTarget target = ProbeTargetFile; // where the request goes
    ProbeKind kind = ProbeKindNone;       // device or net, for the layout and schematic targets
    bool isCaseSensitive = true;          // the name is matched with its case
    int fileNumber = -1;                  // the tool's file number; -1 = none
    bool allowsNewProcess = true;         // the tool may be started when it is not running
    int number = 1;                       // the line of a file target
};

// Colours of list lines, as 0x00BBGGRR values. The default stands for the system's window
// text colour, which the window layer resolves when it draws the line.
inline constexpr std::uint32_t kListColourDefault = 0;
inline constexpr std::uint32_t kListColourRed = 0x0000FF;
inline constexpr std::uint32_t kListColourBlue = 0xFF0000;
inline constexpr std::uint32_t kListColourGreen = 0x00A000;

// The item of one list line.
struct CVerifListItemData
{
    TProbe probe;                              // what the line jumps to
    std::uint32_t colour = kListColourDefault; // the line's text colour, set by the router
};

// Owning handle of an item; every call that takes an item takes it this way.
using TListItemPtr = std::unique_ptr<CVerifListItemData>;
