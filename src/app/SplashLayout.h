// The start-up splash: its size on screen, where it is shown, and its timing. The splash
// shows the product picture with the version text; 1500 ms after it appeared the main
// window is placed and shown, and 3000 ms after it appeared the splash closes, unless a
// key or a mouse button closed it earlier.
#pragma once

#include "app/WindowPlacement.h"

#include <optional>

// The picture, in pixels at 96 dots per inch, and where the version text is written into it.
inline constexpr int kSplashPictureWidth = 518;
inline constexpr int kSplashPictureHeight = 302;
inline constexpr int kSplashTextX = 10;
inline constexpr int kSplashTextY = 283;

// The times, in milliseconds after the splash appeared.
inline constexpr int kSplashShowMainMs = 1500;
inline constexpr int kSplashCloseMs = 3000;

struct TSize
{
    int width = 0;
    int height = 0;
    bool operator==(const TSize&) const = default;
};

// The picture scaled by the screen's scale in percent (100 at 96 dots per inch), each side
// divided as integers: 150 gives 777 x 453.
TSize gSplashSize(int pictureWidth, int pictureHeight, int scalePercent);

// Where the splash goes: centred on the main window's stored placement and placed on that
// window's monitor; without a stored placement, centred on the first monitor (the desktop).
TRect gSplashRect(TSize size, const std::optional<TWindowPlacement>& mainPlacement,
                  const std::vector<TRect>& workAreas);

// What the start-up timing asks for after this many milliseconds.
enum TSplashStep : int
{
    kSplashWait = 0,     // nothing yet
    kSplashShowMain = 1, // place and show the main window; the splash stays
    kSplashClose = 2,    // close the splash (after showing the main window)
};
TSplashStep gSplashStep(double elapsedMs);
