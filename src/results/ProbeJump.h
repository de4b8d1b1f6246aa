// The jump from a layout or schematic line of the result list to its tool: a layout element
// is first located in the layout netlist (a viewer script marking its box becomes the
// payload); a name that still carries its instance path in parentheses is split, the path
// going into the context (M1(X1/X2) in TOP becomes M1 in TOP/X1/X2, kept in the item so a
// later jump sends the same); then the probe is sent to the instance last used for the
// target, which is remembered for the next jump.
#pragma once

#include "context/ListItem.h"
#include "results/ProbeClient.h"
#include "strings/CStringU.h"

#include <map>
#include <string>

// The instance that last received a probe, per target, for the whole process.
using TProbeTargetWindows = std::map<int, std::string>;

// Moves an instance path in parentheses from the name to the context: only when the payload
// is empty, the name has "(" after its first character and a ")" after it.
void gSplitInstancePath(TProbe& probe);

// Jumps from an item of the layout or schematic target: locates a layout element in the
// layout netlist (an absolute path; empty: none) when there is one, splits the name, sends
// the probe and remembers the instance that took it. False for a file item and when the
// probe reached no instance: the viewer script written for it is removed again and the
// item keeps its probe as it was.
bool gJumpToTool(CVerifListItemData& item, const CStringU& layoutNetlist, TProbeClient& client,
                 TProbeTargetWindows& targetWindows);
