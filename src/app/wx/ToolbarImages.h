// The images of the standard toolbar, at every size of ui/ToolbarSizes.h: the file and
// editing commands take the desktop theme's icons through the toolkit's art provider, and
// the verification commands (Run, Stop, the queue) are drawn here, as vector shapes scaled
// to the size, so they are sharp at every size. The images are written as PNG strips by
// the screenshot program; nothing is copied from any other program.
#pragma once

#include <wx/bitmap.h>

#include <vector>

// One button of the standard toolbar, in order; id 0 marks a separator.
struct TToolbarButton
{
    int commandId;
};

// The buttons of the standard toolbar: New, Open, Save, Print, Print Preview | Cut, Copy,
// Paste, Undo, Redo | Find | Run, Stop | Verification Queue, Start Queue, Add to Queue |
// Users Guide (17 images).
const std::vector<TToolbarButton>& gStandardToolbarButtons();

// The image of a toolbar command at a size in pixels; an empty bitmap for an unknown command.
wxBitmap gToolbarImage(int commandId, int size);
// The image of a disabled tool: the tool's image in light grey, so that a disabled command
// reads as disabled at a glance whatever its colours.
wxBitmap gToolbarDisabledImage(const wxBitmap& image);

// All 17 images side by side at one size (a strip 17 times the size wide), on a transparent
// background.
wxBitmap gToolbarStrip(int size);
