// The pop-up windows the toolkit shows on the test's display (an open menu, a tooltip), as
// the X server has them: the windows that no window manager places, mapped now; and the
// windows of another process. Kept apart
// from the tests, so that the X11 headers' macros never meet the toolkit's or the tests'.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle on the screen, in pixels.
struct TScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The pop-up windows mapped on the display now (none when it cannot be opened).
std::vector<TScreenRect> gShownPopupWindows();

// True when the process shows a window on the display now: a top-level window it named as
// its own (the _NET_WM_PID the toolkit gives its windows) that is mapped.
bool gProcessShowsAWindow(long pid);

// The colours of the screen's pixels under the rectangle, row by row, as 0xRRGGBB values, read
// from the X server (empty when the display cannot be opened or the rectangle not read).
std::vector<std::uint32_t> gScreenPixels(const TScreenRect& rect);
