// Window placement: the rectangle arithmetic of placing windows on the monitors, and the
// placements the application keeps from one start to the next ("WindowPos" for the main
// window, "VerifWindowPos" for the verification window).
//
// A placement is stored as one text value under the application's settings key:
// "<show>,<left>,<top>,<right>,<bottom>" in decimal, show 1 normal, 2 minimised, 3
// maximised. A value that does not parse, or whose rectangle is empty or absurdly large,
// is no placement. Numbers never go through the process locale.
#pragma once

#include "strings/CStringU.h"

#include <vector>

// A rectangle in screen pixels, right and bottom exclusive.
struct TRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const TRect&) const = default;
};

// How a window was shown.
enum TShowState : int
{
    kShowNormal = 1,
    kShowMinimized = 2,
    kShowMaximized = 3,
};

struct TWindowPlacement
{
    int showState = kShowNormal; // TShowState
    TRect normal;                // the window's rectangle when neither minimised nor maximised
    bool operator==(const TWindowPlacement&) const = default;
};

// The settings key under the user's root that holds the placements.
inline constexpr char16_t kPlacementKey[] = u"Software\\Quenby EDA\\ZMC\\Settings";
// The value names of the main window's and the verification window's placements.
inline constexpr char16_t kMainWindowPlacementName[] = u"WindowPos";
inline constexpr char16_t kVerificationPlacementName[] = u"VerifWindowPos";

// The text form of a placement, and back; false (placement untouched) for a text that is
// not a placement.
CStringU gFormatPlacement(const TWindowPlacement& placement);
bool gParsePlacement(const CStringU& text, TWindowPlacement& placement);

// Reads or writes a placement by its value name; false when there is none or it cannot
// be written.
bool gReadWindowPlacement(TWindowPlacement& placement, const char16_t* valueName);
bool gWriteWindowPlacement(const TWindowPlacement& placement, const char16_t* valueName);

// The middle of two coordinates, rounded toward minus infinity and free of overflow.
int gMidpoint(int a, int b);
// A rectangle of the size centred on the middle of another (halves of the size truncated
// toward zero).
TRect gCenteredRect(const TRect& around, int width, int height);

// Flags of gClipOrCenterRectToMonitor.
enum TMonitorPlacement : unsigned
{
    kPlaceClip = 0,   // move the rectangle into the monitor's work area
    kPlaceCenter = 1, // centre it in the monitor's work area
};

// The rectangle placed on the monitor it overlaps most (the nearest when it overlaps
// none): centred in that monitor's work area, or moved just enough to lie inside it; a
// rectangle larger than the work area keeps its size with its left and top edge on the
// area's. Unchanged when there is no monitor.
TRect gClipOrCenterRectToMonitor(const TRect& rect, const std::vector<TRect>& workAreas, unsigned flags);
