// Moving the keyboard focus among the controls of a window in the tabs of the main window.
//
// The toolkit's own traversal goes wrong there: the frame of a tab takes the focus itself
// (an invisible stop, after which the keys go nowhere), and it orders the controls of a page
// by where it last measured them on the screen, passing some by. The windows of the tabs
// therefore keep the focus off their frame and move it themselves, in reading order.
//
// A window's tab stops are its controls that take the keyboard, in the order they were made,
// each group box's controls in the place of the box: the pages make their controls row by
// row, left to right, as their labels read. Hidden and disabled controls are no stops, and a
// group of radio buttons is one stop: its chosen button (its first usable one when none is
// chosen). Finding the stops walks the window's children once.
#pragma once

#include <vector>

class wxWindow;

// The tab stops of the window, in reading order.
std::vector<wxWindow*> gTabStops(wxWindow* container);

// The stop after (forward) or before the control among the container's stops: the first
// (or last) one when the control is none of them, null past the last (or before the first)
// one and when there are none.
wxWindow* gNextTabStop(wxWindow* container, const wxWindow* control, bool forward);

// Makes the frame of a tab pass the focus on to its controls instead of taking it itself.
void gKeepFocusOffFrame(wxWindow* frame);
