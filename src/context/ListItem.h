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
#include <map>
#include <memory>

// What a cross-probe request opens.
enum ProbeTarget : int
{
    ProbeTargetFile = 0,      // a file, at the line held in the request's number
    ProbeTargetLayout = 1,    // the layout tool
    ProbeTargetSchematic = 2, // the schematic tool
    ProbeTargetWaveform = 3,  // the waveform tool
    ProbeTargetNotify = 4,    // the notifier (never looked for or started)
    ProbeTargetKilnor = 5,    // the design front-end (looked for, never started)
    ProbeTargetFerro = 6,     // the simulator
};

// What a cross-probe request names in a layout or schematic tool.
enum ProbeKind : int
{
    ProbeKindNone = 0,
    ProbeDevice = 1,
    ProbeNet = 2,
    ProbeView = 3,
    ProbeWaveform = 4,
    ProbeBalloonTip = 5,
    ProbeAppVersionRun = 6,
    ProbeLogEvent = 7,
    ProbeSDL = 8,
    ProbeDeviceForeground = 9,
    ProbeNetForeground = 10,
    ProbePort = 11,
    ProbePortForeground = 12,
    ProbeRunTcl = 13,
    ProbeRunSimulation = 14,
    ProbeSimulationStatus = 15,
    ProbeOpenAggregation = 16,
    ProbeWaveformDir = 17,
    ProbeLaunchTargetApp = 18,
    ProbePromptLaunchTargetApp = 19,
};

// What a numbered additional item of a cross-probe request links to.
enum ProbeLinkKind : int
{
    FileLink = 0,
    ViewAndHighlightDeviceLink = 1,
    ViewAndHighlightNetLink = 2,
    TulvanTraceLink = 3,
    TclLink = 4,
};

// One numbered additional item of a cross-probe request.
struct TProbeLinkItem
{
    ProbeLinkKind kind = FileLink; // what the texts link to
    CStringU text1;                // first text
    CStringU text2;                // second text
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
    int number = 1;                       // the line of a file target; a viewer script's number
    CStringU payload;                     // free text for the tool: a layout viewer script's path
    CStringU layoutFile;                  // when set, the layout file a viewer script names
    std::map<std::uint16_t, TProbeLinkItem> linkItems; // numbered additional items, by id

    // Inserts the item, or replaces kind and texts of the item with that id.
    void AddLinkItem(std::uint16_t id, ProbeLinkKind kind, const CStringU& text1, const CStringU& text2)
    {
        linkItems.insert_or_assign(id, TProbeLinkItem{kind, text1, text2});
    }
    // Copies the item with that id out; false (outputs untouched) when there is none.
    bool GetLinkItem(std::uint16_t id, TProbeLinkItem& item) const
    {
        const auto found = linkItems.find(id);
        if (found == linkItems.end())
            return false;
        item = found->second;
        return true;
    }
};

// Colours of list lines, as 0x00BBGGRR values. The default stands for the system's window
// text colour, which the window layer resolves when it draws the line.
inline constexpr std::uint32_t kListColourDefault = 0;
inline constexpr std::uint32_t kListColourRed = 0x0000FF;
inline constexpr std::uint32_t kListColourBlue = 0xFF0000;
inline constexpr std::uint32_t kListColourGreen = 0x00A000;
// An amber for a verdict that is neither equal nor not equal: dark enough to read on a light
// list, light enough to read on a dark one, and apart from the red of errors.
inline constexpr std::uint32_t kListColourCaution = 0x0064C8;

// The item of one list line.
struct CVerifListItemData
{
    TProbe probe;                              // what the line jumps to
    std::uint32_t colour = kListColourDefault; // the line's text colour, set by the router
};

// Owning handle of an item; every call that takes an item takes it this way.
using TListItemPtr = std::unique_ptr<CVerifListItemData>;
